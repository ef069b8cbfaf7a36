#pragma once

#include <QObject>
#include <QString>

class MGHTTPServer;
class QLocalServer;

// The autofill server's second door: the Unix-domain socket of the user's runtime folder. Each
// connection whose peer is another user is closed unread; the rest are served by the HTTP server
// like its own loopback connections. Main thread.
class AutofillLocalServer : public QObject {
    Q_OBJECT
public:
    explicit AutofillLocalServer(MGHTTPServer &http, QObject *parent = nullptr);
    ~AutofillLocalServer() override;

    // Listens on the path (its folder made private first); false, with lastError, when it cannot.
    // A socket file left by an earlier run is replaced; one a live server answers on is not.
    bool start(const QString &path);
    void stop();
    bool isListening() const;
    const QString &path() const { return m_path; }
    const QString &lastError() const { return m_lastError; }

private:
    void acceptConnections();

    MGHTTPServer &m_http;
    QLocalServer *m_listener = nullptr;
    QString m_path;
    QString m_lastError;
};
