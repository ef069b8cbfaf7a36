#pragma once

#include "platform/Error.h"
#include "platform/Seam.h"
#include "sync/OAuthTokens.h"
#include "sync/RestClient.h"

#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

// OAuth 2.0 authorization-code sign-in in the user's web browser with a loopback redirect
// (RFC 8252): a one-shot listener on 127.0.0.1 and a free port receives the browser's redirect; the
// answer must carry this sign-in's `state`, and the code is exchanged with a PKCE S256 verifier. A
// client secret goes with the grants only when the settings hold one. Also the refresh-token grant.
// Main thread only; completions run on the main thread. Destroying the client ends its sign-in
// without a completion.
//
// The browser gets a page of its own: after a good answer a short page (or the settings' success
// page), 400 with the reason after a refused one, 404 for anything that is not this sign-in's answer.
class CloudDriver;

class OAuthLoopbackClient : public QObject {
public:
    struct Settings {
        QUrl authorizationUrl;
        QUrl tokenUrl;
        QString clientId;
        // Sent with the code and refresh grants when not empty (a provider that issues installed
        // applications a secret, which proves nothing but is required).
        QString clientSecret;
        QStringList scopes;
        // More parameters of the authorization address (a provider's own).
        QList<QPair<QString, QString>> authorizationParameters;
        // Where the browser is sent after a good answer; empty: a short page of our own.
        QUrl successPageUrl;
        qint64 transferTimeoutMs = 60000;
    };

    // Tokens, or an error: the transport's, "oauth_error" (the code is the status) when the token
    // endpoint refused the grant, "http_error" for another status, "sync_error" 2 for a sign-in the
    // browser answer ended (denied, wrong state, no code).
    using Completion = std::function<void(const std::optional<OAuthTokens> &tokens, const Error &error)>;
    // Opens the address in the user's browser; false when it cannot.
    using BrowserOpener = std::function<bool(const QUrl &url)>;
    // Gets every request that reaches the listener as a URL under redirectUri(); answers whether it
    // was this sign-in's redirect.
    using RedirectHandler = std::function<bool(const QUrl &url)>;

    explicit OAuthLoopbackClient(Settings settings, QObject *parent = nullptr);
    ~OAuthLoopbackClient() override;

    // Starts listening and opens the authorization page; false with a "sync_error" 2 when it cannot.
    // A sign-in already in progress is abandoned first.
    bool authorize(Completion completion, Error *error);
    // By default the listener's requests go to handleRedirect().
    void setRedirectHandler(RedirectHandler handler);
    // False, doing nothing, when the URL is not this sign-in's redirect (another address, or no
    // "state", "code" or "error" in it). Otherwise the sign-in ends: a wrong state or an error answer
    // fails it, a code is exchanged for tokens.
    bool handleRedirect(const QUrl &url);
    // Ends the sign-in without a completion and closes the listener.
    void cancel();
    bool isAuthorizing() const;
    // http://127.0.0.1:<port>/ while listening; empty otherwise.
    QUrl redirectUri() const;

    // The refresh-token grant; scopes may be empty.
    static RestClient::Handle refresh(const Settings &settings, const QString &refreshToken, Completion completion);
    // The same grant from a driver's task thread, through the driver's main-queue bridge: the new
    // tokens, or none with the bridge's or the token service's error.
    static std::optional<OAuthTokens> refreshThroughDriver(CloudDriver &driver, const Settings &settings,
                                                           const QString &refreshToken, Error *error);

    // The browser the sign-in opens: the desktop's, plugged in at start-up; tests plug their own.
    // None (a headless process) fails the sign-in with "cannot open the browser".
    static Seam<BrowserOpener> browserOpenerSeam;

    // PKCE (RFC 7636): the S256 challenge of a verifier.
    static QString codeChallenge(const QString &verifier);

private:
    void acceptConnections();
    void answerBrowser(QTcpSocket *socket, bool handled) const;
    void closeListener();
    void refuse(const QString &reason);
    void finish(const std::optional<OAuthTokens> &tokens, const Error &error);
    static RestClient::Handle requestTokens(const Settings &settings, QList<QPair<QString, QString>> fields,
                                            const QString &previousRefreshToken, Completion completion);

    Settings m_settings;
    QTcpServer *m_server = nullptr;
    RedirectHandler m_redirectHandler;
    Completion m_completion;
    QString m_state;
    QString m_verifier;
    QUrl m_redirectUri;
    // Why the last answer that reached handleRedirect() ended the sign-in; empty when it was good.
    QString m_refusal;
    bool m_exchanging = false;
    RestClient::Handle m_exchange;
};
