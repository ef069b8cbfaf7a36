#pragma once

#include "sync/CloudDriver.h"
#include "sync/OAuthLoopbackClient.h"
#include "sync/OAuthTokens.h"
#include "sync/RestClient.h"

#include <QPointer>
#include <functional>
#include <mutex>
#include <nlohmann/json_fwd.hpp>

// The cloud driver of OneDrive (kind "msgraph"): each database file is one file of the same name in
// the drive's application folder "approot", reached by path through the Microsoft Graph REST service.
//
// Sign-in is OAuth 2.0 in the browser with a loopback redirect; the tokens live in the keychain store
// only, one item per account ("Kestrova msgraph", the home-account identifier), shared by every
// database signed in with that account. The configuration keeps the account identifier and whether
// the full scope set was granted. prepare() refreshes the access token; a request answered 401 gets
// one more token refresh and is sent again, and a second 401 (or 403) becomes "sync_error" 2.
//
// Settings (application-wide): "msgraph_client_id", "msgraph_authorization_url", "msgraph_token_url",
// "msgraph_service_root" (the Graph version 1.0 root). No client secret is used.
class MsGraphDriver : public CloudDriver {
public:
    // One request of the Graph client: everything but the access token.
    using GraphRequest = RestClient::Request;

    explicit MsGraphDriver(Cloud &cloud);
    ~MsGraphDriver() override;

    void migrate() override;
    void authenticateFromController(QObject *controller) override;
    void cancelAuthentication() override;
    bool prepare(Error *error) override;
    // Forgets the account identifier and the client; the token cache stays.
    void reset() override;
    std::optional<CloudUserInfo> userInfo() override;

    std::optional<QString> fileRevision(const QString &fileName, Error *error) override;
    std::optional<QByteArray> downloadFile(const QString &fileName, Error *error) override;
    // The revision check is the base's: read the revision, then upload or refuse.
    using CloudDriver::uploadFile;
    std::optional<QString> overwriteFile(const QString &fileName, const QByteArray &data, Error *error) override;
    std::optional<QStringList> listDatabases(Error *error) override;
    bool deleteFile(const QString &fileName, Error *error) override;

    // Stores the bytes through an upload session and answers the new revision.
    std::optional<QString> uploadFile(const QString &fileName, const QByteArray &data, Error *error);

    std::optional<QString> accountIdentifier() const;
    void setAccountIdentifier(const std::optional<QString> &identifier);
    bool isFullScopes() const;
    void setIsFullScopes(bool isFullScopes);
    // The cached tokens of the configured account; none when signed out.
    std::optional<OAuthTokens> account() const;
    // The database file name as stored (unchanged).
    static QString remoteFileName(const QString &fileName);

    // GET/POST/DELETE through the bridge; status 200 answers the body as JSON (none when it does not
    // parse), any other status fails with "http_error" and the status. 401 refreshes the token once.
    std::optional<nlohmann::ordered_json> executeDataTaskWithRequest(const GraphRequest &request, Error *error);
    // The sha1 hash of the item's file, else its modification text; none for no item; code 1
    // "Failed to get file revision" otherwise.
    static std::optional<QString> revisionFromItem(const std::optional<nlohmann::ordered_json> &item, Error *error);
    // Logs "<spot>: <description>"; "http_error" 401 or 403 becomes "sync_error" 2.
    static void handleError(Error *error, const QString &spot);
    // The access token the Graph requests carry; "MSGraphDriver" "Failed to provide auth token" when
    // there is none. Never fetches one.
    QString authenticationToken(Error *error) const;

    // The service root and the item address of a file in the application folder.
    static QString serviceRoot();
    static QString itemPath(const QString &fileName);
    static OAuthLoopbackClient::Settings oauthSettings(bool fullScopes);
    static const QStringList &fullScopes();
    static const QStringList &reducedScopes();

private:
    struct Answer;
    using Starter = std::function<void(const CloudCall &call, const QString &accessToken)>;

    // Runs a Graph call through the bridge with the current token; on 401 refreshes once and runs it again.
    QVariant performAuthorized(const Starter &start, Error *error);
    // Refreshes the account's access token through the bridge; false with the mapped error.
    bool refreshAccessToken(Error *error);
    void authenticationDidEnd(const std::optional<OAuthTokens> &tokens, const Error &error);
    void setAccessToken(const QString &token);

    mutable std::mutex m_mutex; // guards the token and the client flag
    QString m_accessToken;
    bool m_client = false;
    QPointer<OAuthLoopbackClient> m_identityApplication; // main thread
};
