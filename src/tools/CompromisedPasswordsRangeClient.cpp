/*
 * Fetches one range with a blocking HTTP GET and reports the outcome as a body or an error text.
 * fetchRange() checks the service address before each request, builds the URL, waits in a local
 * event loop and then judges the answer by its status code.
 */
#include "tools/CompromisedPasswordsRangeClient.h"
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
const QByteArray userAgent = "Kestrova Password Manager";
const QByteArray apiKeyHeader = "hibp-api-key";
} // namespace

CompromisedPasswordsRangeClient::CompromisedPasswordsRangeClient(QUrl serviceUrl, QString apiKey)
    : m_serviceUrl(std::move(serviceUrl)), m_apiKey(std::move(apiKey)) {}

bool CompromisedPasswordsRangeClient::isAcceptableServiceUrl(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    // Names are not resolved: one other than localhost parses to a null QHostAddress, which is not
    // loopback, so beyond localhost only loopback address literals pass.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

std::optional<QByteArray> CompromisedPasswordsRangeClient::fetchRange(const QString &prefix, QString *error) const {
    if (!isAcceptableServiceUrl(m_serviceUrl)) {
        if (error)
            *error = QStringLiteral("The breached-password service address is not a secure address");
        return std::nullopt;
    }
    QUrl url = m_serviceUrl;
    // A service path of "/v3" and the prefix "ABCDE" give "/v3/range/ABCDE"; an empty path becomes
    // "/" first.
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("range/") + prefix);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    if (!m_apiKey.isEmpty())
        request.setRawHeader(apiKeyHeader, m_apiKey.toUtf8());
    // A stalled transfer is aborted after this time, which also emits finished and so ends the
    // loop below.
    request.setTransferTimeout(transferTimeoutMs);

    // The manager lives and dies on this thread with its loop.
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A quit() sent before exec() would be lost and the loop would then wait for good, hence the
    // test.
    if (!reply->isFinished())
        loop.exec();
    std::optional<QByteArray> body;
    // Only a 200 answer lists the range: an error page (rate limit, server fault) says nothing about
    // the password, and taking it for "not found" would report a false all-clear.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() == 200) {
        body = reply->readAll();
    } else if (error) {
        *error = status.isValid() ? QStringLiteral("HTTP status %1").arg(status.toInt()) : reply->errorString();
    }
    delete reply;
    return body;
}
