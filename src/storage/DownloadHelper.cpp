/*
 * Fetches one URL and hands back its body, or none. Each request gets its own small state block,
 * shared by the reply's signal handlers: they judge redirects, collect bytes and watch the cap,
 * and the finished handler turns the result into the single completion call. The handlers work on
 * copies of the settings, so a helper may be changed or destroyed while its request runs.
 */
#include "storage/DownloadHelper.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <atomic>
#include <memory>

namespace {
// Read when a request starts, so a change leaves requests already running as they are.
std::atomic<int> g_timeoutMs{5000};

QNetworkAccessManager &manager() {
    // Lives for the rest of the run, like the other process-wide services.
    static auto *shared = new QNetworkAccessManager();
    return *shared;
}
} // namespace

void DownloadHelper::setTimeoutMs(int ms) {
    g_timeoutMs = ms;
}

int DownloadHelper::timeoutMs() {
    return g_timeoutMs;
}

bool DownloadHelper::isFetchable(const QUrl &url) {
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

void DownloadHelper::downloadDataFromUrl(const QUrl &url, Completion completion) const {
    if (!isFetchable(url)) {
        // The manager is the timer's context object, so the completion runs in the manager's
        // thread.
        QTimer::singleShot(0, &manager(), [completion = std::move(completion)] { completion(std::nullopt); });
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Under this policy the reply waits at each redirect until redirectAllowed is emitted, which
    // lets the handler below check the target first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setTransferTimeout(timeoutMs());
    if (m_userAgent && !m_userAgent->isEmpty())
        request.setRawHeader("User-Agent", m_userAgent->toUtf8());
    request.setRawHeader("Accept", m_accept.toUtf8());

    struct State {
        QByteArray data;
        bool overCap = false;
    };
    auto state = std::make_shared<State>();
    QNetworkReply *reply = manager().get(request);
    const qint64 maxSize = m_maxSize;
    const bool strict = m_strictMode;

    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        // A page may send us anywhere; only the web schemes are followed.
        if (isFetchable(target))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, state, maxSize, strict] {
        // Headers can arrive again after a redirect; bytes gathered from the earlier response must
        // not be joined to the final body.
        state->data.clear();
        // A declared length past a strict cap ends the request before any body is read.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Without strict mode a long declared length is no reason to stop, because the first
        // maxSize bytes are still wanted.
        if (strict && maxSize > 0 && length.isValid() && length.toLongLong() > maxSize) {
            state->overCap = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, maxSize, strict] {
        if (state->overCap)
            return;
        state->data += reply->readAll();
        if (maxSize > 0 && state->data.size() > maxSize) {
            // abort() leads to the finished handler, which reads this state, so the flag and the
            // trimmed data must be in place before it.
            state->overCap = true;
            if (strict)
                state->data.clear();
            else
                state->data.truncate(maxSize);
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, state, strict, completion = std::move(completion)] {
                         // The reply is still emitting its signal here, so it cannot be deleted
                         // directly.
                         reply->deleteLater();
                         // An HTTP error status still carries content, which must pass the same
                         // tests as any other; only a failed transfer is no answer.
                         const int code = reply->error();
                         // These are Qt's NetworkError numbers, not HTTP statuses: a 404 arrives
                         // as 203 and a 500 as 401.
                         const bool httpStatus = (code >= 201 && code < 300) || (code >= 401 && code < 500);
                         // Passing the cap aborts the reply, which sets an error of its own, so
                         // the cap is judged first. With a cap of 100 and 150 bytes received,
                         // strict mode gives none and the other mode gives the first 100.
                         const bool failed = state->overCap ? strict : (code != 0 && !httpStatus);
                         if (failed || state->data.isEmpty())
                             completion(std::nullopt);
                         else
                             completion(state->data);
                     });
}
