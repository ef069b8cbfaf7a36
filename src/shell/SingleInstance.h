#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// One running program per user and data folder. The first launch listens on a local socket that
// only its user can open; a later launch hands its URL arguments to it and exits. Main thread.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket's path: in the user's runtime folder, named after the data folder, so that two
    // profiles (or test homes) never meet.
    static QString serverName();

    // Hands the arguments to a running instance; false when none answers.
    static bool sendToRunningInstance(const QStringList &arguments, int timeoutMs = 3000);
    // Starts listening; false when the socket cannot be taken.
    bool listen();

Q_SIGNALS:
    // A later launch started, with its arguments (possibly none).
    void activationRequested(const QStringList &arguments);

private:
    QLocalServer *m_server;
};
