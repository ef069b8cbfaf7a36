#pragma once

#include "support/FakeHttpServer.h"
#include "support/FakeOAuthServer.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// A local stand-in for the Microsoft identity platform and the Graph endpoints the OneDrive driver
// uses: the application folder "approot" (item by path, content, children, delete), upload sessions
// with segments, and "/me". Requests without the current access token get 401.
class FakeOneDriveServer {
public:
    static inline const QString clientId = QStringLiteral("00000000-0000-0000-0000-00000000c11d");

    FakeOneDriveServer();

    // Points the driver's settings (addresses and client id) at this server.
    void applySettings() const;

    FakeHttpServer &http() { return m_http; }
    FakeOAuthServer &oauth() { return m_oauth; }

    // The stored files of the application folder.
    QMap<QString, QByteArray> m_files;
    // Answers a request before the fake does (for never-answering or odd answers).
    std::function<std::optional<FakeHttpServer::Response>(const FakeHttpServer::Request &)> m_intercept;
    // Leave "sha1Hash" out of the items.
    bool m_omitHashes = false;

    // The content's revision as the items report it.
    static QString sha1Of(const QByteArray &content);
    // The PUT requests of upload segments received so far.
    QList<FakeHttpServer::Request> segments() const;

private:
    FakeHttpServer::Response handle(const FakeHttpServer::Request &request);
    QByteArray item(const QString &name) const;

    FakeHttpServer m_http;
    FakeOAuthServer m_oauth{clientId};
    struct Session {
        QString name;
        QByteArray received;
    };
    QMap<QString, Session> m_sessions;
    int m_serial = 0;
};
