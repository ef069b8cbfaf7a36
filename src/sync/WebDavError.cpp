/*
 * Builds the client's network errors from HTTP answers, cancellations and Qt transport failures.
 * Each function returns a finished Error in the network domain and keeps no state, so callers can
 * tell failures apart by code while the text stays readable.
 */
#include "sync/WebDavError.h"

// The reason is lowercased and the number follows it: 404 with "Not Found" gives "Request failed:
// not found (404)", and without a reason "Request failed: 404".
Error WebDavError::badServerResponse(int statusCode, const QString &reason) {
    const QString status = reason.isEmpty() ? QString::number(statusCode)
                                            : QStringLiteral("%1 (%2)").arg(reason.toLower()).arg(statusCode);
    return Error(NetworkDomain, BadServerResponse, QStringLiteral("Request failed: %1").arg(status));
}

Error WebDavError::notMultiStatus(const QString &reason) {
    return Error(NetworkDomain, BadServerResponse, QStringLiteral("Request failed: %1").arg(reason));
}

Error WebDavError::cancelled() {
    return Error(NetworkDomain, Cancelled, QStringLiteral("The request was canceled."));
}

Error WebDavError::transport(QNetworkReply::NetworkError error, const QString &text, bool timedOut) {
    // The flag outranks Qt's error code: a request that ran out of time and ended as
    // OperationCanceledError would otherwise be reported as Cancelled.
    if (timedOut)
        return Error(NetworkDomain, TimedOut, QStringLiteral("The request timed out."));
    // Stays in force for errors the switch does not list; Qt's text is then the only detail.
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
    // Qt has one code for failed handshakes, so the text decides; unrecognised wording counts as a
    // certificate problem.
    case QNetworkReply::SslHandshakeFailedError:
        // A server that speaks plain http answers the TLS greeting with an http answer, which the
        // TLS library reads as a record of a wrong version: that is no certificate problem.
        code = text.contains(QLatin1String("wrong version number"), Qt::CaseInsensitive) ||
                       text.contains(QLatin1String("http request"), Qt::CaseInsensitive) ||
                       text.contains(QLatin1String("packet length too long"), Qt::CaseInsensitive)
                   ? SecureConnectionFailed
                   : ServerCertificateUntrusted;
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
