#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// One HTTP GET over the shared network manager, asynchronous so that a slow site never holds the
// window. Only http and https are fetched (also after a redirect, of which a few are followed);
// every request has a transfer time-out and ends as soon as the byte cap is passed. Main thread.
class DownloadHelper {
public:
    // The bytes, or none when nothing arrived, the request failed or (strict) the cap was passed.
    using Completion = std::function<void(std::optional<QByteArray>)>;

    void setUserAgent(const QString &userAgent) { m_userAgent = userAgent; }
    void setAccept(const QString &accept) { m_accept = accept; }
    // 0: no cap.
    void setMaxSize(qint64 maxSize) { m_maxSize = maxSize; }
    // On the cap: true drops everything, false keeps the first maxSize bytes.
    void setStrictMode(bool strict) { m_strictMode = strict; }

    // The completion always runs later on the main queue, never inside this call.
    void downloadDataFromUrl(const QUrl &url, Completion completion) const;

    static bool isFetchable(const QUrl &url);
    // Transfer time-out of every request (5 seconds); tests shorten it.
    static void setTimeoutMs(int ms);
    static int timeoutMs();
    static constexpr int maxRedirects = 5;

private:
    std::optional<QString> m_userAgent;
    QString m_accept;
    qint64 m_maxSize = 0;
    bool m_strictMode = false;
};
