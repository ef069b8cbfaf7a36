/*
 * Turns one parsed autofill request into one signed reply, and carries out what the request asks
 * of the card databases. handleRequest looks the command up in a table, filters out replays and
 * locked-out commands, then calls an operation that verifies, decrypts, checks the token and fills
 * the response. Reads are answered inside that call, while edits go through queue() and reach the
 * cards later via editCardOfAccount or addAccount. The held key, token store, lock flag and
 * failure count are shared by all operations, so a handshake must set the key before other
 * commands can succeed, and lock and unlock notifications reset parts of that state.
 */
#include "autofill/AutofillHandler.h"

#include "autofill/AFAccountUtils.h"
#include "autofill/AFCardUtils.h"
#include "autofill/AutofillCipher.h"
#include "autofill/AutofillConstants.h"
#include "autofill/AutofillVerifier.h"
#include "autofill/RecentLoginUtils.h"
#include "foundation/MiscUtils.h"
#include "foundation/SettingsModel.h"
#include "foundation/XCardBuilder.h"
#include "platform/Clock.h"
#include "platform/Crypto.h"
#include "platform/DispatchQueue.h"
#include "platform/Strings.h"
#include "storage/Model.h"
#include "storage/PasswordStore.h"
#include "storage/StorageConstants.h"
#include "storage/TouchIDModel.h"
#include "storage/UnlockModel.h"
#include "sync/Cloud.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"

#include <QSet>
#include <QUrl>

AutofillHandler::AutofillHandler() {
    // A command missing from this table gets no reply object at all, since handleRequest returns
    // none for it. A command added here is refused while locked unless it is also listed in
    // isAllowedWhileLocked.
    m_handlers = {
        {AutofillCommand::testHandshake, &AutofillHandler::handleTestHandshakeRequest},
        {AutofillCommand::handshake, &AutofillHandler::handleHandshakeRequest},
        {AutofillCommand::authenticate, &AutofillHandler::handleAuthenticateRequest},
        {AutofillCommand::getWebAccounts, &AutofillHandler::handleGetAccountsRequest},
        {AutofillCommand::getLogins, &AutofillHandler::handleGetLoginsRequest},
        {AutofillCommand::addCard, &AutofillHandler::handleAddAccountRequest},
        {AutofillCommand::canFastUnlock, &AutofillHandler::handleCanFastUnlockRequest},
        {AutofillCommand::fastUnlock, &AutofillHandler::handleFastUnlockRequest},
        {AutofillCommand::formSubmit, &AutofillHandler::handleFormSubmitRequest},
        {AutofillCommand::getCards, &AutofillHandler::handleGetCardsRequest},
        {AutofillCommand::startAuthorization, &AutofillHandler::handleStartAuthorizationRequest},
        {AutofillCommand::getAuthorizationResult, &AutofillHandler::handleGetAuthorizationResultRequest},
        {AutofillCommand::canAuthorize, &AutofillHandler::handleCanAuthorizeRequest},
        {AutofillCommand::getAllAccounts, &AutofillHandler::handleGetAllAccountsRequest},
        {AutofillCommand::assignAccount, &AutofillHandler::handleAssignAccountRequest},
        {AutofillCommand::changePassword, &AutofillHandler::handleChangePasswordRequest},
        {AutofillCommand::getCount, &AutofillHandler::handleGetCountRequest},
        {AutofillCommand::changeSubmit, &AutofillHandler::handleChangeSubmitRequest},
        {AutofillCommand::setHasStar, &AutofillHandler::handleSetHasStarRequest},
    };
}

// Needs the handler to be owned by a shared_ptr already, because shared_from_this throws
// otherwise; that is why this cannot be done in the constructor. The lock state is read after both
// observers are registered, so the flag starts from the model's current state and is kept current
// by the callbacks.
void AutofillHandler::listenToNotifications() {
    UnlockModel::instance().addObserver(shared_from_this(), &AutofillHandler::desktopDidUnlock,
                                        Storage::UpdateName::unlock);
    UnlockModel::instance().addObserver(shared_from_this(), &AutofillHandler::desktopDidLock,
                                        Storage::UpdateName::lock);
    // A lock announced before the handler existed (the program starts locked).
    m_locked = UnlockModel::instance().isLocked();
}

// Being listed only lets a command reach its operation, which may still refuse. Both fast unlock
// commands pass here, yet their handlers test m_locked themselves: the query then reports no
// success, and the attempt is counted as a failed password check.
bool AutofillHandler::isAllowedWhileLocked(const QString &command) {
    static const QSet<QString> allowed{AutofillCommand::testHandshake,      AutofillCommand::handshake,
                                       AutofillCommand::authenticate,       AutofillCommand::canFastUnlock,
                                       AutofillCommand::fastUnlock,         AutofillCommand::canAuthorize,
                                       AutofillCommand::startAuthorization, AutofillCommand::getAuthorizationResult};
    return allowed.contains(command);
}

// --- dispatch and the frame of every command

std::optional<QByteArray> AutofillHandler::handleRequest(const AutofillRequest &request) {
    // Returning none, rather than an empty response, is how the caller learns that there is no
    // command to answer.
    if (!request.type())
        return std::nullopt;
    const auto found = m_handlers.constFind(*request.type());
    if (found == m_handlers.cend())
        return std::nullopt;
    // In the replay test below the order of the conditions matters: the nonce is spent only once
    // the request has been verified, so an unverified request cannot use up a nonce that a genuine
    // one still needs. Requests without a token skip the test, so handshakes and password entry
    // are not affected by it.
    AutofillResponse response(*request.type());
    // A verified request whose token has come with this nonce before is a copy of an earlier one:
    // it does nothing, whatever its command.
    if (request.token() && verifyRequest(request) && !m_tokens.spendNonce(request, m_key)) {
        // The reply is signed but setSuccess is not called, so a replay gets an authentic answer
        // that reports nothing done.
        setResponseVerifier(response);
        return response.data();
    }
    // Locked: no card leaves and none changes, whatever token the client still holds.
    if (m_locked && !isAllowedWhileLocked(*request.type())) {
        // An unverified request gets the bare response without a verifier, the same as it would
        // get from an operation that returns early.
        if (verifyRequest(request))
            setResponseVerifier(response);
        return response.data();
    }
    (this->*found.value())(request, response);
    // The operation writes into the response by reference, so an operation that returns early
    // still leaves a reply carrying only the command's type.
    return response.data();
}

bool AutofillHandler::verifyRequest(const AutofillRequest &request) const {
    return verifyRequest(request, m_key);
}

// The key is a parameter because the handshake must check a request against the key it brings
// along, while other commands use the held one.
bool AutofillHandler::verifyRequest(const AutofillRequest &request, const std::optional<QString> &key) {
    return AutofillVerifier::verifyRequest(request, key);
}

// Does nothing until a handshake has set the key. Operations call it last, after the other fields
// of the reply are filled in.
void AutofillHandler::setResponseVerifier(AutofillResponse &response) const {
    if (m_key)
        AutofillVerifier::signResponse(response, *m_key);
}

// None stands for a missing value, key or nonce as well as for whatever the cipher refuses.
// Callers either turn it into an empty text or treat it as a failed check, so they need no
// separate tests for the parts.
std::optional<QString> AutofillHandler::decrypt(const std::optional<QString> &value,
                                                const AutofillRequest &request) const {
    if (!value || !m_key || !request.nonce())
        return std::nullopt;
    return AutofillCipher::decryptString(value, *m_key, *request.nonce());
}

std::optional<AFAccount> AutofillHandler::decryptedAccount(const AutofillRequest &request) const {
    if (!request.account() || !m_key || !request.nonce())
        return std::nullopt;
    // Decrypts a copy, because the request is const and its other fields are still read in
    // encrypted form afterwards.
    AFAccount account = *request.account();
    account.decryptWithKey(*m_key, *request.nonce());
    return account;
}

bool AutofillHandler::hasValidToken(const AutofillRequest &request, bool requireUnexpired) {
    return m_tokens.validateToken(request, m_key, requireUnexpired);
}

void AutofillHandler::issueToken(const AutofillRequest &request, AutofillResponse &response) {
    // Tokens are issued only after the master password was entered (here or in the authorization
    // window): the client has done what the lock asks.
    m_locked = false;
    // Expired tokens are dropped whenever a new one is issued, which keeps the list from growing
    // with each unlock. Clearing m_locked first matters too: with it still set, the client's next
    // card command would be refused in handleRequest despite the new token.
    m_tokens.pruneExpired();
    m_tokens.issueToken(SettingsModel::instance().askPassword(), request, response, m_key);
}

// The handler is captured weakly, so an edit still waiting when the handler is destroyed is
// dropped instead of running on a dead object. The edit must own all it uses: the request it came
// from may be gone by the time it runs, so callers capture decrypted values by copy and never a
// reference to the request.
void AutofillHandler::queue(std::function<void(AutofillHandler &)> edit) {
    std::weak_ptr<AutofillHandler> weak = weak_from_this();
    DispatchQueue::main().async([weak, edit = std::move(edit)] {
        if (const auto self = weak.lock())
            edit(*self);
    });
}

// --- handshake and authorization

void AutofillHandler::handleTestHandshakeRequest(const AutofillRequest &request, AutofillResponse &response) {
    // Proves to the client that both sides hold the same key, without changing any state.
    if (!verifyRequest(request))
        return;
    response.setSuccess(true);
    setResponseVerifier(response);
}

void AutofillHandler::handleHandshakeRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!request.key() || !verifyRequest(request, request.key()))
        return;
    // The key must be stored before the reply is signed, since setResponseVerifier uses the held
    // key; in the other order the reply would carry the previous key's verifier or none. Only one
    // key is held, so a later handshake replaces it and requests made under the earlier key no
    // longer verify.
    m_key = request.key();
    response.setSuccess(true);
    setResponseVerifier(response);
}

void AutofillHandler::handleAuthenticateRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    // During a hold the password is neither decrypted nor compared, and the attempt is not
    // counted, so trying again does not lengthen the hold. The reply then looks the same as for a
    // wrong password: signed, with no success set.
    if (!isPasswordCheckHeld()) {
        if (validatePassword(decrypt(request.password(), request))) {
            response.setSuccess(true);
            issueToken(request, response);
        } else {
            passwordCheckDidFail();
        }
    }
    setResponseVerifier(response);
}

// The mode is sent only together with success, so a client that may not use fast unlock learns
// nothing about the setting.
void AutofillHandler::handleCanFastUnlockRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    // Four characters never stand in for the master password after a lock.
    if (!m_locked && UnlockModel::instance().canFastUnlock()) {
        response.setSuccess(true);
        response.setMode(SettingsModel::instance().fastUnlock());
    }
    setResponseVerifier(response);
}

void AutofillHandler::handleFastUnlockRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    if (!isPasswordCheckHeld()) {
        // After one wrong attempt four characters are never tried again until a full unlock:
        // otherwise a client could run through them.
        UnlockModel &unlock = UnlockModel::instance();
        const std::optional<QString> symbols = decrypt(request.fastUnlock(), request);
        // The symbols are exchanged for the full password, which then goes through the same
        // validatePassword as a typed one. Undecryptable symbols, a locked program and a disabled
        // fast unlock all end as none and count as a failure, in the counter shared with
        // handleAuthenticateRequest.
        const std::optional<QString> password =
            symbols && !m_locked && unlock.canFastUnlock() ? unlock.fastUnlockWithSymbols(*symbols) : std::nullopt;
        if (password && validatePassword(password)) {
            response.setSuccess(true);
            issueToken(request, response);
        } else {
            passwordCheckDidFail();
        }
    }
    setResponseVerifier(response);
}

void AutofillHandler::handleCanAuthorizeRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    const auto main = DatabaseManager::instance().mainDatabaseModel();
    // Without a main database the left side already decides the answer, so the model is never
    // dereferenced when it is null.
    response.setSuccess(main &&
                        TouchIDModel::canAuthenticateDatabase(*main, SettingsModel::instance().isTouchIDForAutofill()));
    setResponseVerifier(response);
}

void AutofillHandler::handleStartAuthorizationRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    const auto main = DatabaseManager::instance().mainDatabaseModel();
    if (main && main->databaseExists()) {
        response.setSuccess(true);
        // Success only says that an authorization can be waited for. No new window is asked for
        // when one is already running or when a granted result still waits to be collected. The
        // flag is set here and not in the queued call, so a second request arriving before the
        // queue runs does not start another, and polls in between see the authorization as
        // pending.
        if (!(m_authorizationResult && m_authorizationResult->value()) && !m_isAuthorizing) {
            m_isAuthorizing = true;
            queue([](AutofillHandler &self) { self.startAuthorization(); });
        }
    }
    setResponseVerifier(response);
}

// When the hook accepts, nothing more happens here: the outcome arrives later through
// setAuthorizationResult, and m_isAuthorizing stays true until then.
void AutofillHandler::startAuthorization() {
    // Without a window layer nobody can answer: the request ends refused at once.
    // A request nobody can answer, or one dropped for another window, ends refused at once rather
    // than leaving the client waiting for good.
    if (!m_hooks.authorize || !m_hooks.authorize())
        setAuthorizationResult(RottenBool(false, AutofillConstants::authorizationLifetime));
}

// Must be called for every authorization that was started, granted or refused, because this is
// where the authorizing phase ends. Until then handleGetAuthorizationResultRequest reports no
// success and handleStartAuthorizationRequest opens nothing new.
void AutofillHandler::setAuthorizationResult(const RottenBool &result) {
    m_authorizationResult = result;
    m_isAuthorizing = false;
}

void AutofillHandler::handleGetAuthorizationResultRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    // The client polls this command and tells three states apart: no success means still running,
    // success without a token means refused, expired or never started, and success with a token
    // means granted.
    if (!m_isAuthorizing) {
        response.setSuccess(true);
        if (m_authorizationResult && m_authorizationResult->value()) {
            issueToken(request, response);
            // One authorization yields one token.
            m_authorizationResult->setValue(false);
        }
    }
    setResponseVerifier(response);
}

// Works in two stages. An unloaded main database is first loaded with the given text, then the
// loaded database checks the text itself; an already loaded one goes straight to that check.
// Beyond the answer it has effects: it may load databases, and success reports an unlock to
// UnlockModel.
bool AutofillHandler::validatePassword(const std::optional<QString> &password) {
    if (!password || password->isEmpty())
        return false;
    DatabaseManager &manager = DatabaseManager::instance();
    const auto main = manager.mainDatabaseModel();
    if (!main)
        return false;
    if (main->isUnloaded()) {
        // The password in memory comes first and the stored one is the fallback. With neither
        // present there is nothing to compare, so the load itself becomes the test of the text.
        std::optional<QString> known = main->password();
        if (!known || known->isEmpty())
            known = PasswordStore::instance().loadPasswordForDatabaseName(main->name());
        // A failed load forgets the stored password; a guess is checked against it instead.
        if (known && !known->isEmpty() && !Crypto::constantTimeEquals(known->toUtf8(), password->toUtf8()))
            return false;
        main->loadDatabaseWithPassword(*password, false);
        // The extra databases are loaded only after the main one has opened, so a failed load
        // leaves them untouched.
        if (main->isLoaded())
            manager.loadExtraDatabasesAsync(false);
    }
    if (!main->validatePassword(*password))
        return false;
    // Reached only with a proven password. The unlock is announced from here so that observers
    // learn of an unlock made through the browser too.
    UnlockModel::instance().applicationDidUnlock(false);
    return true;
}

// Strictly less than: at the very millisecond stored the hold is over. The initial value 0
// therefore means no hold.
bool AutofillHandler::isPasswordCheckHeld() const {
    return Clock::nowMs() < m_passwordHeldUntilMs;
}

// Shared by the full password and fast unlock, so switching between the two commands gives no
// extra attempts. The count goes back to zero in desktopDidUnlock.
void AutofillHandler::passwordCheckDidFail() {
    ++m_passwordFailures;
    if (m_passwordFailures < AutofillConstants::freePasswordFailures)
        return;
    // One second after the fifth failure, doubling with each further one, at most a minute.
    const int doublings = qMin(m_passwordFailures - AutofillConstants::freePasswordFailures, 16);
    // With five free failures, the fifth gives 1000 << 0 = 1000 ms, the sixth 2000 ms and the
    // tenth 32000 ms; the eleventh would give 64000 ms and is cut to 60000. Limiting the doublings
    // to 16 keeps the shift within 64 bits however high the count climbs.
    const qint64 hold = qMin<qint64>(1000LL << doublings, AutofillConstants::maxPasswordHoldMs);
    m_passwordHeldUntilMs = Clock::nowMs() + hold;
}

void AutofillHandler::desktopDidUnlock(const Update &) {
    m_passwordFailures = 0;
    m_passwordHeldUntilMs = 0;
    m_locked = false;
    // Logins the user chose to save while the program was locked.
    const QList<PendingSave> pending = std::exchange(m_pendingSaves, {});
    for (const PendingSave &save : pending)
        savePasswordWithHref(save.href, save.account, save.outdated);
}

// The key is kept, so clients need no new handshake and can go straight to the commands allowed
// while locked. m_isAuthorizing is left alone, so an authorization already running still ends
// through setAuthorizationResult.
void AutofillHandler::desktopDidLock(const Update &) {
    m_locked = true;
    m_tokens.resetTokens();
    if (m_authorizationResult)
        m_authorizationResult->setValue(false);
}

// --- reading commands

QList<AFAccount> AutofillHandler::accountsOfRequest(const AutofillRequest &request) const {
    // A list of hosts takes precedence, and the single url is then not looked at. A missing or
    // undecryptable url becomes an empty host for the lookup.
    if (request.hosts()) {
        if (!m_key || !request.nonce())
            return {};
        return AFAccountUtils::accountsForHosts(
            AutofillCipher::decryptArray(*request.hosts(), *m_key, *request.nonce()));
    }
    return AFAccountUtils::accountsForHost(decrypt(request.url(), request).value_or(QString()));
}

void AutofillHandler::handleGetAccountsRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    if (hasValidToken(request, true)) {
        response.setSuccess(true);
        QList<AFAccount> accounts = accountsOfRequest(request);
        // Results are encrypted in place on local copies, under the nonce of this request. The key
        // and nonce are dereferenced directly, so this must stay behind the request and token
        // checks above.
        for (AFAccount &account : accounts)
            account.encryptWithKey(*m_key, *request.nonce());
        response.setAccounts(accounts);
    }
    // The url goes back exactly as received, still encrypted, and is set even when the token was
    // not accepted.
    response.setUrl(request.url());
    setResponseVerifier(response);
}

// Asks for no token, so a client that has not authenticated can learn how many accounts match but
// none of their contents. While the program is locked handleRequest refuses it before it gets
// here.
void AutofillHandler::handleGetCountRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    response.setSuccess(true);
    response.setCount(accountsOfRequest(request).size());
    response.setUrl(request.url());
    setResponseVerifier(response);
}

void AutofillHandler::handleGetCardsRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    if (hasValidToken(request, true)) {
        response.setSuccess(true);
        // Follows the same pattern as the accounts: fetch copies, encrypt each under the request's
        // nonce, and send them only behind an unexpired token.
        QList<AFCard> cards = AFCardUtils::cards();
        for (AFCard &card : cards)
            card.encryptWithKey(*m_key, *request.nonce());
        response.setCards(cards);
    }
    setResponseVerifier(response);
}

void AutofillHandler::handleGetAllAccountsRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    if (hasValidToken(request, true)) {
        response.setSuccess(true);
        QList<AFAccount> accounts = AFAccountUtils::accounts();
        for (AFAccount &account : accounts)
            account.encryptWithKey(*m_key, *request.nonce());
        response.setAccounts(accounts);
    }
    setResponseVerifier(response);
}

void AutofillHandler::handleGetLoginsRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    // Passes false for requireUnexpired, unlike the commands that return accounts or cards, so the
    // token's age does not count against this request.
    if (hasValidToken(request, false)) {
        response.setSuccess(true);
        QStringList logins;
        // A login that cannot be encrypted becomes an empty entry, so the list keeps its length
        // and order and no plain text is sent in its place.
        for (const QString &login : RecentLoginUtils::recentLogins())
            logins.append(AutofillCipher::encryptString(login, *m_key, *request.nonce()).value_or(QString()));
        response.setLogins(logins);
    }
    setResponseVerifier(response);
}

// --- writing commands

void AutofillHandler::handleAddAccountRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    const std::optional<AFAccount> account = decryptedAccount(request);
    if (account && hasValidToken(request, true)) {
        // Success means accepted, not saved. The edit runs later and ends silently if the main
        // database is not loaded by then, which the client does not hear about. The other queued
        // edits answer in the same way.
        response.setSuccess(true);
        const QString href = decrypt(request.href(), request).value_or(QString());
        queue([account = *account, href](AutofillHandler &self) { self.addAccount(account, href); });
    }
    setResponseVerifier(response);
}

void AutofillHandler::handleAssignAccountRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    const std::optional<AFAccount> account = decryptedAccount(request);
    if (account && hasValidToken(request, true)) {
        response.setSuccess(true);
        const QString href = decrypt(request.href(), request).value_or(QString());
        // The account names an existing card by database and card id, and the href supplies the
        // website to add to it.
        queue([account = *account, href](AutofillHandler &self) { self.assignAccount(account, href); });
    }
    setResponseVerifier(response);
}

void AutofillHandler::handleChangePasswordRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    const std::optional<AFAccount> account = decryptedAccount(request);
    if (account && hasValidToken(request, true)) {
        response.setSuccess(true);
        queue([account = *account](AutofillHandler &self) { self.changeAccountPassword(account); });
    }
    setResponseVerifier(response);
}

void AutofillHandler::handleSetHasStarRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    const std::optional<AFAccount> account = decryptedAccount(request);
    if (account && hasValidToken(request, true)) {
        response.setSuccess(true);
        // The account carries the wanted state of the star, not a toggle, so applying the same
        // request twice ends in the same state.
        queue([account = *account](AutofillHandler &self) { self.setAccountHasStar(account, account.hasStar()); });
    }
    setResponseVerifier(response);
}

namespace {
// Settles how a submission is handled. For a client without a valid token "auto" becomes "ask",
// while "off" stays "off", since doing nothing needs no permission. A missing or empty option
// becomes "ask" even with a token.
QString saveOption(const AutofillRequest &request, bool authorized) {
    const QString option = request.savePasswords().value_or(QString());
    if (option.isEmpty())
        return AutofillSaveOption::ask;
    // Only an authorized client may save without asking the user.
    if (!authorized && option != AutofillSaveOption::off)
        return AutofillSaveOption::ask;
    return option;
}
} // namespace

void AutofillHandler::handleFormSubmitRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    const std::optional<AFAccount> account = decryptedAccount(request);
    if (account) {
        response.setSuccess(true);
        const QString host = decrypt(request.url(), request).value_or(QString());
        const QString href = decrypt(request.href(), request).value_or(QString());
        // The token is not a condition for accepting the submission. It only decides whether the
        // requested option is honoured or lowered to asking.
        const QString option = saveOption(request, hasValidToken(request, true));
        queue([host, href, account = *account, option](AutofillHandler &self) {
            self.formDidSubmitWithHost(host, href, account, option);
        });
    }
    setResponseVerifier(response);
}

void AutofillHandler::handleChangeSubmitRequest(const AutofillRequest &request, AutofillResponse &response) {
    if (!verifyRequest(request))
        return;
    const std::optional<AFAccount> account = decryptedAccount(request);
    // The account here carries both passwords: the old one finds the matching cards and the new
    // one is to replace it.
    if (account) {
        response.setSuccess(true);
        const QString host = decrypt(request.url(), request).value_or(QString());
        const QString option = saveOption(request, hasValidToken(request, true));
        queue([host, account = *account, option](AutofillHandler &self) {
            self.changeDidSubmitWithHost(host, account.oldPassword(), account.password(), option);
        });
    }
    setResponseVerifier(response);
}

// --- edits

std::shared_ptr<DatabaseModel> AutofillHandler::databaseModelByName(const QString &databaseName) {
    // The fallback to the main database applies only when no database has the name. One that
    // exists but is not loaded gives null, so an edit is not redirected into a different database.
    DatabaseManager &manager = DatabaseManager::instance();
    std::shared_ptr<DatabaseModel> model = manager.databaseModelByName(databaseName);
    if (!model)
        model = manager.mainDatabaseModel();
    if (!model || !model->isLoaded())
        return nullptr;
    return model;
}

void AutofillHandler::editCardOfAccount(const AFAccount &account, const std::function<void(XCardBuilder &)> &edit) {
    const auto database = databaseModelByName(account.databaseName().value_or(QString()));
    const std::shared_ptr<Model> model = database ? database->model() : nullptr;
    if (!model)
        return;
    // The card is looked up afresh when the edit runs, so the builder starts from its current
    // contents and changes made since the client read the account are kept. If the card has gone
    // in the meantime, the edit ends without a trace.
    const XCardPtr card = model->cardWithId(account.cardId());
    if (!card)
        return;
    XCardBuilder builder(*card);
    edit(builder);
    const XCardPtr built = builder.scoreAndBuild();
    // The lambda's result tells the transaction whether the save worked: saveCard returning 0
    // counts as failure.
    model->executeTransaction([&](Model &m) { return m.saveCard(built) != 0; });
}

void AutofillHandler::addAccount(const AFAccount &account, const QString &href) {
    // New cards go to the main database only; the account's own database name is not consulted,
    // unlike in editCardOfAccount.
    const auto main = DatabaseManager::instance().mainDatabaseModel();
    const std::shared_ptr<Model> model = main && main->isLoaded() ? main->model() : nullptr;
    if (!model)
        return;
    const QString title2 = account.title2().value_or(QString());
    // A title sent by the client wins; otherwise the host taken from the href serves as title.
    const QString title = title2.isEmpty() ? MiscUtils::hostForWebsite(href) : title2;
    XCardBuilder builder;
    builder.setTitle(title)
        .setColor(QStringLiteral("green"))
        .setSymbol(QStringLiteral("web_site"))
        .resetUseWebsiteIcon()
        .setHasStar(account.hasStar())
        .addFieldWithName(Strings::localized(QStringLiteral("login_field"), Strings::databaseTable),
                          account.login().value_or(QString()), QStringLiteral("login"))
        .addFieldWithName(Strings::localized(QStringLiteral("password_field"), Strings::databaseTable),
                          account.password().value_or(QString()), QStringLiteral("password"))
        .addFieldWithName(Strings::localized(QStringLiteral("url_field"), Strings::databaseTable),
                          websiteFromHref(href), QStringLiteral("website"))
        .setAutofill(1);
    // An id of 0 means there is no such label, and the card is then saved without one.
    if (const qint32 labelId = model->webAccountsLabelId())
        builder.addLabelWithId(labelId);
    const XCardPtr card = builder.scoreAndBuild();
    model->executeTransaction([&](Model &m) { return m.saveCard(card) != 0; });
}

void AutofillHandler::assignAccount(const AFAccount &account, const QString &href) {
    // The website is added as a further field, so addresses already on the card stay. Capturing by
    // reference is sound here because editCardOfAccount runs the lambda before it returns.
    editCardOfAccount(account, [&](XCardBuilder &builder) {
        builder
            .addFieldWithName(Strings::localized(QStringLiteral("url_field"), Strings::databaseTable),
                              websiteFromHref(href), QStringLiteral("website"))
            .setAutofill(1);
    });
}

void AutofillHandler::changeAccountPassword(const AFAccount &account) {
    editCardOfAccount(account,
                      [&](XCardBuilder &builder) { builder.updatePassword(account.password().value_or(QString())); });
}

void AutofillHandler::setAccountHasStar(const AFAccount &account, bool hasStar) {
    editCardOfAccount(account, [&](XCardBuilder &builder) { builder.setHasStar(hasStar); });
}

// Sorts a submission into nothing to do, a new card or an update. A masked or empty password is
// dropped first, since it would overwrite a real one with asterisks or nothing. The outdated list
// then decides: empty leads to a new card, otherwise those cards are updated.
void AutofillHandler::formDidSubmitWithHost(const QString &host, const QString &href, const AFAccount &account,
                                            const QString &option) {
    if (isMaskedPassword(account.password()) || option == AutofillSaveOption::off)
        return;
    // The ignore list silences only the question to the user; an authorized automatic save goes
    // ahead for an ignored host.
    if (option == AutofillSaveOption::ask && m_ignoreList.hasUrl(host))
        return;
    const QList<AFAccount> candidates = AFAccountUtils::accountsForHost(host, account.login());
    int withPassword = 0;
    QList<AFAccount> outdated;
    for (const AFAccount &candidate : candidates) {
        if (candidate.password() && !candidate.password()->isEmpty())
            ++withPassword;
        if (candidate.password() != account.password())
            outdated.append(candidate);
    }
    // One card already holding the submitted password gives an empty outdated list and
    // withPassword 1, so nothing is left to save. No card at all gives an empty list and 0, which
    // goes on to create one. A card with another password, or with none, lands in outdated and
    // goes on as an update.
    if (outdated.isEmpty() && withPassword > 0)
        return;
    if (option == AutofillSaveOption::ask) {
        const auto current = DatabaseManager::instance().currentDatabaseModel();
        const auto cloud = current ? current->cloud() : nullptr;
        // While the cloud of the current database is authenticating, the question is dropped and
        // not postponed; the submission is not kept.
        if (cloud && cloud->isAuthenticating())
            return;
        if (m_hooks.savePassword)
            m_hooks.savePassword(host, href, account, outdated);
        return;
    }
    savePasswordWithHref(href, account, outdated);
}

// Unlike a form submission this never changes a card itself. "ask" and "auto" act alike: the hook
// receives the accounts of the host that hold the old password, whatever their login, and the
// change is made later through changePasswordWithHost. Without a match or a hook nothing happens.
void AutofillHandler::changeDidSubmitWithHost(const QString &host, const std::optional<QString> &oldPassword,
                                              const std::optional<QString> &password, const QString &option) {
    if (option == AutofillSaveOption::off)
        return;
    QList<AFAccount> accounts;
    for (const AFAccount &account : AFAccountUtils::accountsForHost(host)) {
        if (account.password() == oldPassword)
            accounts.append(account);
    }
    if (!accounts.isEmpty() && m_hooks.changePassword)
        m_hooks.changePassword(host, password.value_or(QString()), accounts);
}

bool AutofillHandler::savePasswordWithHref(const QString &href, const AFAccount &account,
                                           const QList<AFAccount> &outdated) {
    const auto main = DatabaseManager::instance().mainDatabaseModel();
    if (!main || !main->isLoaded()) {
        // The three values are copied whole, so the outdated list is the one worked out at
        // submission and is not searched again after the unlock.
        m_pendingSaves.append({href, account, outdated});
        return false;
    }
    if (!outdated.isEmpty())
        updatePassword(account.password(), outdated);
    else
        addAccount(account, href);
    return true;
}

void AutofillHandler::changePasswordWithHost(const QString &, const QString &password,
                                             const QList<AFAccount> &accounts) {
    updatePassword(password, accounts);
}

void AutofillHandler::updatePassword(const std::optional<QString> &password, const QList<AFAccount> &accounts) {
    // This test also covers a missing password, which is what makes the dereference in the loop
    // valid.
    if (isMaskedPassword(password))
        return;
    // Each card is saved in a transaction of its own, so one that can no longer be found does not
    // hold back the others.
    for (const AFAccount &account : accounts)
        editCardOfAccount(account, [&](XCardBuilder &builder) { builder.updatePassword(*password); });
}

// Tells whether a text is unfit to be saved as a password. None, an empty text and "****" give
// true; "**a*" gives false at the first character that is not an asterisk.
bool AutofillHandler::isMaskedPassword(const std::optional<QString> &password) {
    if (!password || password->isEmpty())
        return true;
    for (QChar c : *password) {
        if (c != QLatin1Char('*'))
            return false;
    }
    return true;
}

// Reduces a page address to its site, so that the card stores no login path or query. With scheme
// https, host example.com, port 8443 and path /login, the first three are kept and the path
// becomes a single slash. User name, query and fragment are dropped because they are not copied.
QString AutofillHandler::websiteFromHref(const QString &href) {
    const QUrl url(href, QUrl::StrictMode);
    // A text without scheme or host, such as a bare "example.com", is returned unchanged instead
    // of being lost.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return href;
    QUrl site;
    site.setScheme(url.scheme());
    site.setHost(url.host());
    // QUrl reports a missing port as -1 and takes -1 as no port, so the value can be passed on
    // without a test.
    site.setPort(url.port());
    site.setPath(QStringLiteral("/"));
    return site.toString();
}

// The shared key stays, so a connected client can still send verified requests but needs a new
// token before it can read or change cards.
void AutofillHandler::eraseData() {
    m_ignoreList.reset();
    m_tokens.resetTokens();
}
