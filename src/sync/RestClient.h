#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// Plain HTTP requests for the provider drivers' REST and OAuth calls, over one network manager that
// lives on the main thread. Requests are started on the main thread; each ends in exactly one
// completion, on the main thread, after send() has returned. Redirects are followed by hand so that
// an Authorization header never travels to another origin.
class RestClient {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        QByteArray method = "GET";
        QUrl url;
        Headers headers;
        QByteArray body;
        // The request fails when no data moves for this long.
        qint64 transferTimeoutMs = 60000;
        // Follow up to five redirects (http and https only).
        bool followRedirects = false;
    };

    struct Reply {
        // 0 when no HTTP answer arrived; error then holds the transport failure.
        int status = 0;
        QByteArray body;
        Headers headers;
        Error error;
        bool hasResponse() const { return status > 0; }
        QByteArray header(const QByteArray &name) const;
    };

    using Completion = std::function<void(const Reply &reply)>;

    // Stops a request that is still running; its completion then reports a cancelled transport.
    class Handle {
    public:
        void abort() const;

        struct State;

    private:
        friend class RestClient;
        std::shared_ptr<State> m_state;
    };

    static Handle send(Request request, Completion completion);

    // The body as a JSON object; none for anything else.
    static std::optional<nlohmann::ordered_json> jsonObject(const QByteArray &body);
    // application/x-www-form-urlencoded text of the pairs.
    static QByteArray formEncoded(const QList<QPair<QString, QString>> &fields);
    static QByteArray jsonText(const nlohmann::ordered_json &value);
    // The string member, when present and a string.
    static std::optional<QString> string(const nlohmann::ordered_json &object, const char *key);
};

Q_DECLARE_METATYPE(RestClient::Reply)
