#pragma once

#include "autofill/AFAccount.h"
#include "autofill/AutofillHooks.h"
#include "autofill/AutofillIgnoreList.h"
#include "autofill/AutofillRequest.h"
#include "autofill/AutofillResponse.h"
#include "autofill/AutofillTokenStore.h"
#include "autofill/RottenBool.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class DatabaseModel;
struct Update;

// Answers every request of the autofill protocol. It holds the one shared key, the issued access
// tokens, the ignore list and the state of a running authorization, and maps each command name to
// its operation. Every command first verifies the request's nonce and verifier under the held key;
// a verified request always gets a reply nonce and verifier, an unverified one never.
//
// Reading commands and the commands that change cards need a valid access token; form submissions
// without one always ask the user. Failed password checks are counted: past five, "authenticate"
// and "fast_unlock" are refused for a growing time until the user unlocks at the desktop.
//
// While the application is locked every token is gone and the commands that read or change cards
// or count accounts are refused; a client must enter the master password again (which lifts the
// refusal) or wait for the desktop unlock. A request whose token has come with the same nonce
// before is a replay and does nothing.
//
// Card edits are queued on the main queue and run after the reply is written. Main thread only.
class AutofillHandler : public std::enable_shared_from_this<AutofillHandler> {
public:
    AutofillHandler();

    // Follows the desktop unlock (which resets the password hold). Call once after creation.
    void listenToNotifications();
    void setHooks(AutofillHooks hooks) { m_hooks = std::move(hooks); }
    const AutofillHooks &hooks() const { return m_hooks; }

    // The reply's JSON bytes; none for a request without a known command (the server answers 400).
    std::optional<QByteArray> handleRequest(const AutofillRequest &request);

    const std::optional<QString> &key() const { return m_key; }
    bool verifyRequest(const AutofillRequest &request) const;
    static bool verifyRequest(const AutofillRequest &request, const std::optional<QString> &key);
    void setResponseVerifier(AutofillResponse &response) const;

    AutofillTokenStore &tokens() { return m_tokens; }
    void resetTokens() { m_tokens.resetTokens(); }
    // Empties the ignore list and the token list.
    void eraseData();
    AutofillIgnoreList &ignoreList() { return m_ignoreList; }
    void ignoreUrl(const QString &host) { m_ignoreList.addUrl(host); }

    // The authorization window's outcome; ends the authorizing phase.
    void setAuthorizationResult(const RottenBool &result);
    bool isAuthorizing() const { return m_isAuthorizing; }
    void startAuthorization();

    // Checks the main database's master password, loading the databases when they are not loaded.
    // A text that differs from the password held in memory or in the keychain is refused without a
    // load, so a wrong guess can never make the application forget the stored password.
    bool validatePassword(const std::optional<QString> &password);
    // Failed checks so far, and whether "authenticate" is held off now.
    int passwordFailures() const { return m_passwordFailures; }
    bool isPasswordCheckHeld() const;
    // A desktop unlock: the hold and the failure count start afresh, and the lock is lifted.
    void desktopDidUnlock(const Update &update);
    // The application locked: every token and any granted authorization is dropped, and the card
    // commands are refused until an unlock.
    void desktopDidLock(const Update &update);
    bool isLocked() const { return m_locked; }

    // That database when it exists, the main one when none has the name; none when not loaded.
    static std::shared_ptr<DatabaseModel> databaseModelByName(const QString &databaseName);

    // Edits (each one transaction per card).
    void addAccount(const AFAccount &account, const QString &href);
    void assignAccount(const AFAccount &account, const QString &href);
    void changeAccountPassword(const AFAccount &account);
    void setAccountHasStar(const AFAccount &account, bool hasStar);
    void formDidSubmitWithHost(const QString &host, const QString &href, const AFAccount &account,
                               const QString &option);
    void changeDidSubmitWithHost(const QString &host, const std::optional<QString> &oldPassword,
                                 const std::optional<QString> &password, const QString &option);
    // Saves at once and answers true; with the main database not open (the program is locked) the
    // save waits for the next unlock and the answer is false, so the caller can say so.
    bool savePasswordWithHref(const QString &href, const AFAccount &account, const QList<AFAccount> &outdated);
    qsizetype pendingSaveCount() const { return m_pendingSaves.size(); }
    void changePasswordWithHost(const QString &host, const QString &password, const QList<AFAccount> &accounts);
    void updatePassword(const std::optional<QString> &password, const QList<AFAccount> &accounts);

    static bool isMaskedPassword(const std::optional<QString> &password);
    static QString websiteFromHref(const QString &href);

private:
    using Operation = void (AutofillHandler::*)(const AutofillRequest &, AutofillResponse &);
    // Whether the command works while the application is locked: the handshakes and the ways to
    // enter the master password.
    static bool isAllowedWhileLocked(const QString &command);

    void handleTestHandshakeRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleHandshakeRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleAuthenticateRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleGetAccountsRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleGetLoginsRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleAddAccountRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleCanFastUnlockRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleFastUnlockRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleFormSubmitRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleGetCardsRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleStartAuthorizationRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleGetAuthorizationResultRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleCanAuthorizeRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleGetAllAccountsRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleAssignAccountRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleChangePasswordRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleGetCountRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleChangeSubmitRequest(const AutofillRequest &request, AutofillResponse &response);
    void handleSetHasStarRequest(const AutofillRequest &request, AutofillResponse &response);

    std::optional<QString> decrypt(const std::optional<QString> &value, const AutofillRequest &request) const;
    // The request's account decrypted, or none.
    std::optional<AFAccount> decryptedAccount(const AutofillRequest &request) const;
    // The hosts of "hosts" (decrypted) or else of "url".
    QList<AFAccount> accountsOfRequest(const AutofillRequest &request) const;
    bool hasValidToken(const AutofillRequest &request, bool requireUnexpired);
    void passwordCheckDidFail();
    void issueToken(const AutofillRequest &request, AutofillResponse &response);
    // Runs the edit on the main queue while the handler lives.
    void queue(std::function<void(AutofillHandler &)> edit);
    // Finds the card of an account and saves what the edit makes of it.
    void editCardOfAccount(const AFAccount &account, const std::function<void(class XCardBuilder &)> &edit);

    std::optional<QString> m_key;
    AutofillTokenStore m_tokens;
    QHash<QString, Operation> m_handlers;
    AutofillIgnoreList m_ignoreList;
    std::optional<RottenBool> m_authorizationResult;
    bool m_isAuthorizing = false;
    AutofillHooks m_hooks;
    bool m_locked = false;
    int m_passwordFailures = 0;
    qint64 m_passwordHeldUntilMs = 0;
    struct PendingSave {
        QString href;
        AFAccount account;
        QList<AFAccount> outdated;
    };
    QList<PendingSave> m_pendingSaves;
};
