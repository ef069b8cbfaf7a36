#pragma once

#include "extension/SEHost.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <functional>

class QSocketNotifier;

// The browser host over native messaging: every frame is a 4-byte length in native byte order
// followed by that many bytes of UTF-8 JSON. Frames from the browser carry page messages, the
// toolbar click, context-menu commands and answers about the active page; frames to it ask about
// the active page, dispatch messages to a document and open addresses. Main thread.
class SEStdioHost : public QObject, public SEHost {
    Q_OBJECT
public:
    // Reads frames from inFd and writes them to outFd; neither is closed by the host.
    SEStdioHost(int inFd, int outFd, QObject *parent = nullptr);
    ~SEStdioHost() override;

    // Keeps the process's standard output for frames only: returns a private copy of it and points
    // descriptor 1 at standard error, so stray prints cannot corrupt the stream.
    static int takeStandardOutput();

    void getActivePage(PageHandler handler) override;
    void dispatchMessage(const SEPage &page, const QString &name, const Json &message) override;
    void openUrl(const QUrl &url) override;

    // Sends one frame; false when it is too large or cannot be written.
    bool writeFrame(const Json &frame);

    static SEPage pageFromJson(const Json &object);

Q_SIGNALS:
    // The browser closed our standard input: nothing more will come.
    void finished();

private:
    void readAvailable();
    void handleFrame(const QByteArray &payload);

    int m_inFd;
    int m_outFd;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_buffer;
    // Bytes of a refused frame still to drop.
    qint64 m_skip = 0;
    bool m_handling = false;
    qint64 m_nextRequestId = 1;
    QHash<qint64, PageHandler> m_pageRequests;
};
