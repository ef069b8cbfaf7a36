#pragma once

#include "Error.h"
#include "GDriveDriverToken.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// The OAuth 2.0 authorisation-code flow of an installed application (RFC 8252) and the token
// refresh, as the Google Drive driver uses them. Kept apart from the driver so that it can join the
// program's shared OAuth client.
//
// The browser is sent to the authorisation page; its redirect comes back to a listener bound to
// 127.0.0.1 only, on a free port, which answers the browser and closes. The redirect must carry the
// random `state` this flow sent, or it is refused; the code is exchanged with the PKCE verifier
// (S256) whose challenge went out with the request, so an intercepted code is of no use. Neither
// the code nor the tokens are ever logged.
//
// Main thread only. Completions run on the main thread, exactly once, unless the flow is cancelled
// or destroyed first.
class GDriveDriverOAuth {
public:
    struct Client {
        QUrl authorizationUrl;
        QUrl tokenUrl;
        QUrl successPageUrl; // empty: a short text page
        QString clientId;
        QString clientSecret; // empty: none is sent
    };
    using Completion = std::function<void(const std::optional<GDriveDriverToken> &token, const Error &error)>;
    using BrowserOpener = std::function<void(const QUrl &url)>;

    GDriveDriverOAuth(Client client, QNetworkAccessManager *network);
    ~GDriveDriverOAuth();
    GDriveDriverOAuth(const GDriveDriverOAuth &) = delete;
    GDriveDriverOAuth &operator=(const GDriveDriverOAuth &) = delete;

    // Starts listening and opens the authorisation page for the scope. False with an error when the
    // listener cannot start; the completion then never runs.
    bool start(const QString &scope, const BrowserOpener &openBrowser, Completion completion, Error *error);
    // Stops listening and forgets the flow; its completion never runs.
    void cancel();
    // http://127.0.0.1:<port>/ while listening.
    QUrl redirectUrl() const;

    // Renews the access token with the refresh token. A refusal by the server (an error answer) fails
    // in SyncNames::GDrive::tokenErrorDomain; a transport failure with its network error. Answers a
    // function that aborts the request.
    static std::function<void()> refresh(QNetworkAccessManager *network, const Client &client,
                                         const GDriveDriverToken &token, Completion completion);

    // The PKCE S256 challenge of a verifier: unpadded base64url of its SHA-256 digest.
    static QByteArray codeChallenge(const QByteArray &verifier);
    // The authorisation server's form encoding of the parameters.
    static QByteArray formEncoded(const QList<std::pair<QString, QString>> &parameters);

private:
    struct State;
    std::shared_ptr<State> d;
};
