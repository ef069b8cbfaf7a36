#pragma once

#include "support/FakeHttpServer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <optional>

// A local stand-in for Google's sign-in and Drive v3 REST services on 127.0.0.1, enough for the
// Google Drive driver: the authorisation page (approve() plays the user in the browser), the token
// endpoint with PKCE S256 and refresh tokens, files list/get/create/update/delete and "about".
// Access tokens carry the scope granted at sign-in: the application-data scope reaches only the
// "appDataFolder" space, the full scope only the user's own files.
class FakeGoogleDriveServer {
public:
    struct File {
        QString id;
        QString name;
        bool isAppData = false;
        QString mimeType = QStringLiteral("application/octet-stream");
        QByteArray data;
        QString modifiedTime;
        bool omitMd5 = false;
    };

    static inline const QString clientId = QStringLiteral("test-client.apps.example");

    FakeGoogleDriveServer();

    FakeHttpServer &http() { return m_http; }
    QUrl baseUrl() const { return m_http.baseUrl(); }
    // Points the driver's settings (user defaults) at this server.
    void installSettings() const;
    static void removeSettings();

    // The user approves the authorisation request in the browser: answers the redirect address with a
    // fresh code and the request's state, or none when the request is not a valid one.
    std::optional<QUrl> approve(const QUrl &authorizationUrl);
    // The last authorisation request's parameters.
    QUrlQuery lastAuthorization() const { return m_lastAuthorization; }

    // Every access token handed out so far stops working (the API answers 401).
    void expireAccessTokens() { m_validAccessTokens.clear(); }
    // Refresh tokens are refused with "invalid_grant" from now on.
    void revokeRefreshTokens() { m_refreshTokens.clear(); }
    // The API answers 401 to every request whatever the token.
    void setAlwaysUnauthorized(bool value) { m_alwaysUnauthorized = value; }
    int codeExchanges() const { return m_codeExchanges; }
    int refreshes() const { return m_refreshes; }
    QStringList issuedAccessTokens() const { return m_issued; }

    // Search answers hold at most this many files per page.
    void setPageSize(int size) { m_pageSize = size; }
    QString addFile(const File &file);
    std::optional<File> file(const QString &name, bool isAppData) const;
    const QList<File> &files() const { return m_files; }

private:
    FakeHttpServer::Response handle(const FakeHttpServer::Request &request);
    FakeHttpServer::Response token(const FakeHttpServer::Request &request);
    FakeHttpServer::Response list(const QUrlQuery &query, const QString &scope);
    FakeHttpServer::Response create(const FakeHttpServer::Request &request, const QString &scope);
    FakeHttpServer::Response update(const QString &id, const FakeHttpServer::Request &request, const QString &scope);
    File *fileWithId(const QString &id, const QString &scope);
    void touch(File &file);

    struct PendingCode {
        QString challenge;
        QString redirectUri;
        QString scope;
    };

    FakeHttpServer m_http;
    QUrlQuery m_lastAuthorization;
    QHash<QString, PendingCode> m_codes;
    QHash<QString, QString> m_refreshTokens;     // refresh token -> scope
    QHash<QString, QString> m_validAccessTokens; // access token -> scope
    QStringList m_issued;
    bool m_alwaysUnauthorized = false;
    int m_codeExchanges = 0;
    int m_refreshes = 0;
    int m_pageSize = 100;
    int m_nextId = 1;
    int m_writes = 0;
    QList<File> m_files;
};
