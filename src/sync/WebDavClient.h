#pragma once

#include "platform/Error.h"
#include "sync/WebDavMultiStatusResponse.h"
#include "sync/WebDavOperation.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

class WebDavClientPrivate;

// A WebDAV (RFC 4918) client for one server: PROPFIND, PUT, MKCOL and MOVE of its own, plain GET and DELETE.
//
// The client may be created and configured on any thread, but every request must be started on the
// main thread. Requests run one at a time in the order they were queued. Each request reports through
// exactly one of its two callbacks, always on the main thread and never before the call that queued
// it has returned:
// - success for a status from 200 to 299 (for PROPFIND: only a 207 multi-status that reads cleanly);
// - failure otherwise: a status outside 200 to 299 gives WebDavError::BadServerResponse and the
//   operation keeps the status; a transport failure gives a "network_error" code and no HTTP answer;
//   a 2xx answer to PROPFIND that is not a readable multi-status is a failure, never an empty result;
//   destroying the client fails its outstanding requests with WebDavError::Cancelled.
// The credential answers the first authentication challenge of each request (Basic, Digest or NTLM);
// a repeated challenge goes unanswered, so that the server's 401 reaches the failure callback.
class WebDavClient {
public:
    using OperationPtr = std::shared_ptr<WebDavOperation>;
    using Failure = std::function<void(const OperationPtr &operation, const Error &error)>;
    using DataSuccess = std::function<void(const OperationPtr &operation, const QByteArray &data)>;
    using MultiStatusSuccess =
        std::function<void(const OperationPtr &operation, const QList<WebDavMultiStatusResponse> &responses)>;

    static constexpr std::chrono::milliseconds DefaultTimeout{60000};

    // The base address: scheme, host and port, and optionally a path.
    explicit WebDavClient(const QUrl &baseUrl);
    ~WebDavClient();
    WebDavClient(const WebDavClient &) = delete;
    WebDavClient &operator=(const WebDavClient &) = delete;

    QUrl baseUrl() const;
    // Held in memory only.
    void setCredential(const QString &user, const QString &password);
    void setCachePolicy(QNetworkRequest::CacheLoadControl policy);
    // The transfer time-out of every later request: it fails when no data moves for this long.
    void setTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds timeout() const;
    // Namespace prefix to namespace name; every body the client writes declares each on its root.
    QMap<QString, QString> namespacesKeyedByAbbreviation() const;

    // path: plain text, percent-encoded here. depth: 0, 1, anything else is "infinity". propertyNames
    // empty asks for all properties.
    OperationPtr PROPFIND(const QString &path, const QStringList &propertyNames, int depth, MultiStatusSuccess success,
                          Failure failure);
    // path: percent-encoded URL text, resolved against the base address.
    OperationPtr PUT(const QString &path, const QByteArray &data, DataSuccess success, Failure failure);
    // path: plain text.
    OperationPtr MKCOL(const QString &path, DataSuccess success, Failure failure);
    // path: percent-encoded URL text. The body is the success callback's data and the operation's.
    OperationPtr GET(const QString &path, DataSuccess success, Failure failure);
    // Renames path to destination (both percent-encoded URL text), replacing an existing destination
    // only when overwrite is set (RFC 4918 "Overwrite: T").
    OperationPtr MOVE(const QString &path, const QString &destination, bool overwrite, DataSuccess success,
                      Failure failure);
    // path: percent-encoded URL text.
    OperationPtr DELETE(const QString &path, DataSuccess success, Failure failure);

    // The address of a plain path: appended to the base address's path, one slash between them.
    QUrl urlForPlainPath(const QString &path) const;
    // The address of a percent-encoded path: resolved against the base address, so that a path
    // beginning with "/" replaces the base address's path.
    QUrl urlForEncodedPath(const QString &path) const;
    // The PROPFIND body for the client's namespace table.
    QByteArray propfindBody(const QStringList &propertyNames) const;

private:
    WebDavClientPrivate *m_private;
};
