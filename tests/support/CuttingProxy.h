#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A TCP proxy on 127.0.0.1 in front of an HTTP server that drops the connection of a PUT once a
// given number of its bytes (request line and headers included) have gone through: an upload cut
// off by a network drop or a killed program. Everything else passes untouched. It reads the
// requests it forwards (bodies by Content-Length, as Qt sends them), so a body never passes for the
// start of a request, and keeps their method and target.
//
// With a clock step, it also shows the server's clock coarser than it is: every HTTP date in the
// answers' headers and XML bodies (Date, getlastmodified) moves back to the start of its step, so
// that writes seconds apart carry one date, as writes within one second do. Main thread.
class CuttingProxy : public QObject {
public:
    // The target may change before start() and between connections (a restarted server listens elsewhere).
    explicit CuttingProxy(const QUrl &target = QUrl(), QObject *parent = nullptr);
    ~CuttingProxy() override;

    // Starts listening on a free port; false when that fails.
    bool start();
    // The proxy's own address: the target's scheme and host, the proxy's port.
    QUrl baseUrl() const;

    void setTarget(const QUrl &target) { m_target = target; }
    // Below 0, nothing is cut (the default).
    void setPutCutAfter(qint64 bytes) { m_cutAfter = bytes; }
    int cutCount() const { return m_cutCount; }
    // Seconds; 1 or less leaves the answers untouched (the default).
    void setClockStep(int seconds) { m_clockStep = seconds; }

    // "METHOD target" of every request that began to pass, oldest first.
    const QList<QByteArray> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    struct Connection;
    void accept();
    void forward(Connection &connection);
    void answer(Connection &connection);
    QByteArray coarsened(const QByteArray &text) const;

    QUrl m_target;
    quint16 m_port = 0;
    QTcpServer *m_server;
    qint64 m_cutAfter = -1;
    int m_clockStep = 0;
    int m_cutCount = 0;
    QList<QByteArray> m_requests;
};
