#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// Asks the breached-password range service for the digest suffixes under one five-digit prefix:
// GET <service>/range/<prefix>. Only the prefix leaves the computer. Synchronous: it turns an event
// loop of its own, so it belongs on a background queue.
class CompromisedPasswordsRangeClient {
public:
    static constexpr int transferTimeoutMs = 30'000;

    // The service must be https; plain http is allowed only on the loopback interface (local tests).
    // The API key header is sent only when a key is configured.
    CompromisedPasswordsRangeClient(QUrl serviceUrl, QString apiKey);

    // The body of a 200 answer; none with a description when the request failed in transport, the
    // service answered another status or the service address is not acceptable.
    std::optional<QByteArray> fetchRange(const QString &prefix, QString *error) const;

    static bool isAcceptableServiceUrl(const QUrl &url);

private:
    QUrl m_serviceUrl;
    QString m_apiKey;
};
