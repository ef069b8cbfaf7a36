/*
 * Turns the browser's byte stream into frames and back. readAvailable gathers what each read
 * returns in m_buffer, cuts off complete frames and passes each payload to handleFrame, which
 * picks an event callback or a waiting page request by the frame's type. Outgoing calls build a
 * JSON object and hand it to writeFrame, which puts the length in front. A getActivePage call and
 * its later answer are joined through m_pageRequests by a request number.
 */
#include "extension/SEStdioHost.h"

#include "extension/ExtensionConstants.h"

#include <QRect>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {
std::string text(const QString &value) {
    return value.toStdString();
}

QString jsonString(const SEHost::Json &object, const char *key) {
    return AutofillJson::string(object, key).value_or(QString());
}
} // namespace

SEStdioHost::SEStdioHost(int inFd, int outFd, QObject *parent) : QObject(parent), m_inFd(inFd), m_outFd(outFd) {
    m_notifier = new QSocketNotifier(m_inFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SEStdioHost::readAvailable);
}

SEStdioHost::~SEStdioHost() = default;

int SEStdioHost::takeStandardOutput() {
    // Flushing before the switch sends text still buffered by stdio to the old target, not to
    // standard error.
    std::fflush(stdout);
    const int copy = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    return copy;
}

void SEStdioHost::readAvailable() {
    char chunk[65536];
    const ssize_t count = ::read(m_inFd, chunk, sizeof chunk);
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // Zero means end of input, and other read errors end the session the same way. The notifier is
    // switched off because a closed descriptor stays readable and would fire again and again.
    if (count <= 0) {
        m_notifier->setEnabled(false);
        Q_EMIT finished();
        return;
    }
    qint64 offset = 0;
    if (m_skip > 0) {
        // Drops the rest of a refused frame before anything is buffered: with m_skip at 100 and 30
        // bytes read, all 30 go and 70 remain to be skipped.
        offset = std::min<qint64>(m_skip, count);
        m_skip -= offset;
    }
    m_buffer.append(chunk + offset, count - offset);
    // A handler that turns a nested event loop (a keychain call) lets this run again: the frames
    // read meanwhile wait in the buffer for the outer loop, so each is handled once and in order.
    if (m_handling)
        return;
    m_handling = true;
    // The guard clears the flag however the function is left; if it stayed set, later frames would
    // be buffered but not handled.
    const auto done = qScopeGuard([this] { m_handling = false; });
    while (m_skip == 0 && m_buffer.size() >= 4) {
        quint32 length = 0;
        std::memcpy(&length, m_buffer.constData(), 4);
        // Tested before waiting for the payload, so an oversized frame is not collected in memory.
        if (length > RelayFrame::maxFrameBytes) {
            std::fprintf(stderr, "kestrova-extension: refused a frame of %u bytes\n", length);
            const qint64 available = m_buffer.size() - 4;
            // Example: with 10 payload bytes buffered, 14 bytes are removed with the prefix and
            // m_skip becomes length - 10, which ends the loop. If the whole frame was buffered,
            // m_skip is 0 and the next frame follows directly.
            const qint64 dropped = std::min<qint64>(available, length);
            m_buffer.remove(0, 4 + dropped);
            m_skip = length - dropped;
            continue;
        }
        // The frame is still incomplete: its prefix stays in the buffer and is read again when
        // more bytes arrive.
        if (m_buffer.size() < 4 + qint64(length))
            break;
        const QByteArray payload = m_buffer.mid(4, length);
        // Removed before the handler runs, since a nested read may append to the buffer meanwhile
        // and the loop must then continue at the next frame.
        m_buffer.remove(0, 4 + length);
        handleFrame(payload);
    }
}

SEPage SEStdioHost::pageFromJson(const Json &object) {
    SEPage page;
    if (!object.is_object())
        return page;
    page.tabId = AutofillJson::integer(object, RelayFrame::tabId, -1);
    page.documentId = jsonString(object, RelayFrame::documentId);
    // Strict mode makes a malformed address an invalid QUrl instead of having Qt repair it.
    page.url = QUrl(jsonString(object, RelayFrame::url), QUrl::StrictMode);
    page.title = jsonString(object, RelayFrame::title);
    return page;
}

void SEStdioHost::handleFrame(const QByteArray &payload) {
    const Json frame = AutofillJson::parse(payload, "Browser frame");
    if (!frame.is_object())
        return;
    const QString type = jsonString(frame, RelayFrame::type);
    const Json page = frame.contains(RelayFrame::page) ? frame[RelayFrame::page] : Json();
    if (type == QLatin1String(RelayFrame::activePage)) {
        // Taking the handler out means a second answer with the same number finds nothing. Numbers
        // start at 1, so a frame without one, read as -1, matches no request.
        const PageHandler handler = m_pageRequests.take(AutofillJson::integer(frame, RelayFrame::requestId, -1));
        if (handler)
            handler(page.is_object() ? std::optional<SEPage>(pageFromJson(page)) : std::nullopt);
    } else if (type == QLatin1String(RelayFrame::pageMessage)) {
        // A missing userInfo becomes an empty object, but one of another type drops the message.
        const Json userInfo = frame.contains(RelayFrame::userInfo) ? frame[RelayFrame::userInfo] : Json::object();
        if (events().pageMessage && userInfo.is_object())
            events().pageMessage(jsonString(frame, RelayFrame::name), pageFromJson(page), userInfo);
    } else if (type == QLatin1String(RelayFrame::contextMenu)) {
        if (events().contextMenu)
            events().contextMenu(jsonString(frame, RelayFrame::command), pageFromJson(page));
    } else if (type == QLatin1String(RelayFrame::toolbar)) {
        QRect window;
        if (frame.contains(RelayFrame::window) && frame[RelayFrame::window].is_object()) {
            const Json &w = frame[RelayFrame::window];
            window = QRect(int(AutofillJson::integer(w, "left", 0)), int(AutofillJson::integer(w, "top", 0)),
                           int(AutofillJson::integer(w, "width", 0)), int(AutofillJson::integer(w, "height", 0)));
        }
        if (events().toolbar)
            events().toolbar(window);
    }
}

void SEStdioHost::getActivePage(PageHandler handler) {
    const qint64 id = m_nextRequestId++;
    // Registered before the frame is sent, so the answer has an entry to find.
    m_pageRequests.insert(id, std::move(handler));
    Json frame = Json::object();
    frame[RelayFrame::type] = RelayFrame::getActivePage;
    frame[RelayFrame::requestId] = id;
    if (!writeFrame(frame))
        m_pageRequests.remove(id);
}

void SEStdioHost::dispatchMessage(const SEPage &page, const QString &name, const Json &message) {
    Json target = Json::object();
    target[RelayFrame::tabId] = page.tabId;
    target[RelayFrame::documentId] = text(page.documentId);
    target[RelayFrame::url] = text(page.url.toString(QUrl::FullyEncoded));
    Json frame = Json::object();
    frame[RelayFrame::type] = RelayFrame::dispatch;
    frame[RelayFrame::page] = target;
    frame[RelayFrame::name] = text(name);
    frame[RelayFrame::userInfo] = message;
    writeFrame(frame);
}

void SEStdioHost::openUrl(const QUrl &url) {
    Json frame = Json::object();
    frame[RelayFrame::type] = RelayFrame::openUrl;
    frame[RelayFrame::url] = text(url.toString(QUrl::FullyEncoded));
    writeFrame(frame);
}

bool SEStdioHost::writeFrame(const Json &frame) {
    const QByteArray payload = AutofillJson::dump(frame);
    if (payload.size() > RelayFrame::maxFrameBytes) {
        std::fprintf(stderr, "kestrova-extension: a frame of %lld bytes was not sent\n", qint64(payload.size()));
        return false;
    }
    const quint32 length = quint32(payload.size());
    QByteArray bytes(reinterpret_cast<const char *>(&length), 4);
    bytes.append(payload);
    qint64 written = 0;
    while (written < bytes.size()) {
        // A pipe may accept part of the bytes, so the loop continues from the count already
        // written until the whole frame is out.
        const ssize_t n = ::write(m_outFd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}
