#pragma once

#include "platform/Error.h"

#include <QNetworkReply>

// The errors of the WebDAV client. Transport failures and rejected answers use the "network_error"
// domain with the codes below; a multi-status body that libxml2 cannot read uses "xml_error" with
// libxml2's own error code.
class WebDavError {
public:
    static inline const QString NetworkDomain = QStringLiteral("network_error");
    static inline const QString XmlDomain = QStringLiteral("xml_error");

    enum Code {
        Unknown = -1,
        Cancelled = -999,
        BadUrl = -1000,
        TimedOut = -1001,
        HostNotFound = -1003,
        CannotConnect = -1004,
        ConnectionLost = -1005,
        BadServerResponse = -1011,
        // An untrusted server certificate ends the request as an abandoned authentication.
        ServerCertificateUntrusted = -1012,
        SecureConnectionFailed = -1200,
    };

    // A status outside 200 to 299, or an answer no reader accepts.
    static Error badServerResponse(int statusCode, const QString &reason = QString());
    // A 2xx answer to PROPFIND that is not a readable multi-status.
    static Error notMultiStatus(const QString &reason);
    static Error transport(QNetworkReply::NetworkError error, const QString &text, bool timedOut);
    static Error cancelled();
};
