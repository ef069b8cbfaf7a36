#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A TCP proxy on 127.0.0.1 in front of an HTTP server that drops the connection of a PUT once a
// given number of its bytes (request line and headers included) have gone through: an upload cut
// off by a network drop or a killed program. Everything else passes untouched. Main thread.
class CuttingProxy : public QObject {
public:
    explicit CuttingProxy(const QUrl &target, QObject *parent = nullptr);
    ~CuttingProxy() override;

    // Starts listening on a free port; false when that fails.
    bool start();
    QUrl baseUrl() const;

    // The server of later connections (a restarted server listens elsewhere); the proxy's own address stays.
    void setTarget(const QUrl &target) { m_target = target; }
    // Below 0, nothing is cut (the default).
    void setPutCutAfter(qint64 bytes) { m_cutAfter = bytes; }
    int cutCount() const { return m_cutCount; }

private:
    void accept();

    QUrl m_target;
    quint16 m_port = 0;
    QTcpServer *m_server;
    qint64 m_cutAfter = -1;
    int m_cutCount = 0;
};
