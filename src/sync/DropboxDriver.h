#pragma once

#include "sync/CloudDriver.h"
#include "sync/OAuthLoopbackClient.h"
#include "sync/RestClient.h"

#include <QPointer>
#include <functional>
#include <mutex>
#include <nlohmann/json_fwd.hpp>

// The cloud driver of Dropbox (kind "dropbox2", API version 2): each database file is one file of
// the same name at the root of the space the application key grants.
//
// Sign-in is OAuth 2.0 in the browser with PKCE; the browser's redirect reaches a loopback listener,
// which hands it to handleOpenURL(). The tokens of every signed-in account live in the keychain store
// only ("Kestrova dropbox", the account's user id), shared by the databases that use that account;
// each database's configuration keeps the user id ("dropbox_token_uid"). A request answered 401 gets
// one token refresh and is sent again; a second refusal resets the driver and becomes "sync_error" 2.
//
// Uploads are conditional on the server too: a file the caller saw is replaced in "update" mode with
// its revision, a new file is added in "add" mode, so a write that races another device fails with
// "Revisions do not match" instead of replacing its copy.
//
// Settings (application-wide): "dropbox_app_key", "dropbox_authorization_url", "dropbox_token_url",
// "dropbox_api_url", "dropbox_content_url". No application secret is used.
class DropboxDriver : public CloudDriver {
public:
    explicit DropboxDriver(Cloud &cloud);
    ~DropboxDriver() override;

    void authenticateFromController(QObject *controller) override;
    void cancelAuthentication() override;
    // Completes the browser sign-in from its redirect; any other address changes nothing.
    void handleOpenURL(const QUrl &url) override;
    // Drops the client and the user id; the tokens stay in the store for other databases.
    void reset() override;
    bool prepare(Error *error) override;
    std::optional<CloudUserInfo> userInfo() override;

    std::optional<QString> fileRevision(const QString &fileName, Error *error) override;
    std::optional<QByteArray> downloadFile(const QString &fileName, Error *error) override;
    std::optional<QString> uploadFile(const QString &fileName, const QByteArray &data,
                                      const std::optional<QString> &revision, Error *error) override;
    std::optional<QString> overwriteFile(const QString &fileName, const QByteArray &data, Error *error) override;
    std::optional<QStringList> listDatabases(Error *error) override;
    bool deleteFile(const QString &fileName, Error *error) override;

    std::optional<QString> tokenUid() const;
    void setTokenUid(const std::optional<QString> &uid);
    // "/" and the file name.
    static QString remoteFileName(const QString &fileName);
    // The metadata's "rev"; none for no metadata; code 1 "Failed to get file revision" otherwise.
    static std::optional<QString> revisionFromMetadata(const std::optional<nlohmann::ordered_json> &metadata,
                                                       Error *error);
    // A failed request as "sync_error": its user message, else "Error <status>"; code 2 (after
    // reset()) for an authorisation (401) or access (403) error, code 1 otherwise.
    Error errorFromDbError(const RestClient::Reply &reply);
    // Logs "<spot>: <description>".
    static void handleError(const Error *error, const QString &spot);

    static OAuthLoopbackClient::Settings oauthSettings();
    static QString apiUrl();
    static QString contentUrl();

private:
    // POST of an RPC route (JSON argument in the body) or a content route (argument in the
    // "Dropbox-API-Arg" header). Answers any HTTP answer; none with the error for a transport failure.
    std::optional<RestClient::Reply> perform(bool content, const QString &route, const nlohmann::ordered_json &argument,
                                             const QByteArray &body, Error *error);
    std::optional<QString> upload(const QString &fileName, const QByteArray &data, const nlohmann::ordered_json &mode,
                                  Error *error);
    bool refreshAccessToken(const QString &uid, Error *error);
    bool handleRedirect(const QUrl &url);
    void authenticationDidEnd(const std::optional<OAuthTokens> &tokens, const Error &error);
    std::optional<QString> clientUid() const;

    mutable std::mutex m_mutex;
    std::optional<QString> m_client;      // the user id of the authorised client
    QPointer<OAuthLoopbackClient> m_auth; // main thread
};
