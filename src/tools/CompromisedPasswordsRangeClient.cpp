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
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

std::optional<QByteArray> CompromisedPasswordsRangeClient::fetchRange(const QString &prefix, QString *error) const {
    if (!isAcceptableServiceUrl(m_serviceUrl)) {
        if (error)
            *error = QStringLiteral("The breached-password service address is not a secure address");
        return std::nullopt;
    }
    QUrl url = m_serviceUrl;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("range/") + prefix);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    if (!m_apiKey.isEmpty())
        request.setRawHeader(apiKeyHeader, m_apiKey.toUtf8());
    request.setTransferTimeout(transferTimeoutMs);

    // The manager lives and dies on this thread with its loop.
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    std::optional<QByteArray> body;
    // A reply with an HTTP error status still carries an answer: only transport failures count.
    const bool transportFailed = reply->error() != QNetworkReply::NoError &&
                                 !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (transportFailed) {
        if (error)
            *error = reply->errorString();
    } else {
        body = reply->readAll();
    }
    delete reply;
    return body;
}
