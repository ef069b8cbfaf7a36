#pragma once

#include "autofill/AFAccount.h"
#include "autofill/AFCard.h"
#include "autofill/AutofillRequest.h"
#include "extension/SEClientResponse.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class KeychainStore;
class QNetworkAccessManager;
class SESettingsModel;
class UserDefaults;

// The extension's client of the application's local autofill server. Shakes hands before every
// command, sends each as one POST over the application's Unix-domain socket (a test's loopback port
// when KST_AUTOFILL_PORT names one), checks the verifier of every reply and
// decrypts the secret fields. The access token lives in the keychain, never in the settings. Main
// thread; completions run there too.
class SEClient {
public:
    using Completion = std::function<void(const SEClientResponse &)>;

    static SEClient &instance();
    // The port is 19756 unless KST_AUTOFILL_PORT names another.
    SEClient(std::shared_ptr<KeychainStore> keychain, UserDefaults &defaults, SESettingsModel &settings);
    ~SEClient();
    SEClient(SEClient &&) noexcept;

    const std::optional<QString> &token() const { return m_token; }
    // Keeps the token in the keychain item; none deletes the item.
    void setToken(const std::optional<QString> &token);
    const QString &clientId() const { return m_clientId; }
    const std::optional<QString> &key() const { return m_key; }
    quint16 port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    // The application's Unix-domain socket in the user's runtime folder, where the requests go; an
    // empty path sends them to the loopback port instead (a test server, or no runtime folder).
    const QString &socketPath() const { return m_socketPath; }
    void setSocketPath(const QString &path) { m_socketPath = path; }

    void canAuthorize(Completion completion);
    void startAuthorization(Completion completion);
    void getAuthorizationResult(Completion completion);
    void authenticateWithPassword(const QString &password, Completion completion);
    void canFastUnlock(Completion completion);
    void fastUnlockWithSymbols(const QString &symbols, Completion completion);
    void getCards(Completion completion);
    void getAccountsForUrl(const QString &host, Completion completion);
    void getAllAccounts(Completion completion);
    void getLogins(Completion completion);
    // Writing commands carry the access token: the application refuses a change from a client it
    // has not authorised, and saves a submitted login without asking only for one it has. The
    // completion, when given, sees the refusal (`success` false) or the transport's error.
    void addAccount(const AFAccount &account, const QString &url, const QString &href, Completion completion = {});
    void formSubmit(const AFAccount &account, const QString &url, const QString &href, Completion completion = {});
    void assignAccount(const AFAccount &account, const QString &url, const QString &href, Completion completion = {});
    void changeAccountPassword(const AFAccount &account, Completion completion = {});
    void changeSubmitForAccount(const AFAccount &account, const QString &url, Completion completion = {});
    void setAccountHasStar(const AFAccount &account, Completion completion = {});
    void setCardHasStar(const AFCard &card, Completion completion = {});

    // The handshake alone; its completion also receives the key the reply was checked with.
    using HandshakeCompletion = std::function<void(const SEClientResponse &, const QString &key)>;
    void shakeHands(HandshakeCompletion completion);

    // A copy of the account with its secret fields encrypted; the original stays in clear.
    static AFAccount encryptedAccount(const AFAccount &account, const QString &key, const QString &iv);

private:
    struct Sealed {
        AutofillRequest &request;
        const QString &key;
        QString nonce() const { return request.nonce().value_or(QString()); }
        std::optional<QString> encrypt(const std::optional<QString> &text) const;
    };
    using Fill = std::function<void(Sealed &)>;
    using Process = std::function<void(SEClientResponse &, const QString &key, const QString &nonce)>;

    void command(const QString &type, Fill fill, Process process, Completion completion);
    void makeNewHandshake(HandshakeCompletion completion);
    void sendRequest(AutofillRequest request, const QString &key, Completion completion);
    // Whether an HTTP answer came, and its body.
    using Delivered = std::function<void(bool answered, const QByteArray &body)>;
    void postOverTcp(const QByteArray &body, Delivered delivered);
    void postOverSocket(const QByteArray &body, Delivered delivered);
    void adoptToken(SEClientResponse &response, const QString &key, const QString &nonce);
    Fill withToken() const;
    Fill writing(const AFAccount &account, const std::optional<QString> &url, const std::optional<QString> &href) const;
    void loadToken();
    QNetworkAccessManager &network();

    std::shared_ptr<KeychainStore> m_keychain;
    UserDefaults *m_defaults;
    SESettingsModel *m_settings;
    QNetworkAccessManager *m_network = nullptr;
    std::optional<QString> m_token;
    QString m_clientId;
    std::optional<QString> m_key;
    QList<HandshakeCompletion> m_handshakeWaiters; // of the handshake in flight
    quint16 m_port;
    QString m_socketPath;
};
