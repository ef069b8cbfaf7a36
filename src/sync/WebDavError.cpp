#include "sync/WebDavError.h"

Error WebDavError::badServerResponse(int statusCode, const QString &reason) {
    const QString status = reason.isEmpty() ? QString::number(statusCode)
                                            : QStringLiteral("%1 (%2)").arg(reason.toLower()).arg(statusCode);
    return Error(NetworkDomain, BadServerResponse, QStringLiteral("Request failed: %1").arg(status));
}

Error WebDavError::notMultiStatus(const QString &reason) {
    return Error(NetworkDomain, BadServerResponse, QStringLiteral("Request failed: %1").arg(reason));
}

Error WebDavError::cancelled() {
    return Error(NetworkDomain, Cancelled, QStringLiteral("The request was cancelled."));
}

Error WebDavError::transport(QNetworkReply::NetworkError error, const QString &text, bool timedOut) {
    if (timedOut)
        return Error(NetworkDomain, TimedOut, QStringLiteral("The request timed out."));
    int code = Unknown;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        code = CannotConnect;
        break;
    case QNetworkReply::RemoteHostClosedError:
        code = ConnectionLost;
        break;
    case QNetworkReply::HostNotFoundError:
        code = HostNotFound;
        break;
    case QNetworkReply::TimeoutError:
        code = TimedOut;
        break;
    case QNetworkReply::OperationCanceledError:
        code = Cancelled;
        break;
    case QNetworkReply::SslHandshakeFailedError:
        code = ServerCertificateUntrusted;
        break;
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        code = CannotConnect;
        break;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        code = BadUrl;
        break;
    default:
        break;
    }
    return Error(NetworkDomain, code, text);
}
