/*
 * Drives the popup from unlocking to filling. start shows the idle screen and obtains a token, by
 * testing the one it has, by polling for the application's decision, or by fast unlock or
 * password; success leads to tokenDidAcquire. That reads the active page and hands over to the
 * state object in m_state, which decides what follows. The page steps build on each other:
 * getDocument stores the document, findFormsDidComplete picks the next state from the forms, and
 * autofillAccount fetches the autofill ids before it sends the fill message. Members such as
 * m_url, m_document, m_searchFor and m_foundForms carry results between the steps.
 */
#include "extension/SEPopupModel.h"

#include "extension/AutofillAccountState.h"
#include "extension/AutofillCardState.h"
#include "extension/ChangePasswordState.h"
#include "extension/ExtensionConstants.h"
#include "extension/InitalState.h"
#include "extension/SEClient.h"
#include "extension/SEClipboard.h"
#include "extension/SEData.h"
#include "extension/SEHandler.h"
#include "extension/SEPopup.h"
#include "extension/SESettingsModel.h"
#include "extension/SearchState.h"
#include "extension/SelectActionState.h"
#include "extension/SelectFormState.h"
#include "platform/DispatchQueue.h"
#include "platform/NeverDestroyed.h"
#include "platform/Strings.h"

#include <QUrl>
#include <nlohmann/json.hpp>

namespace {
constexpr qint64 pageDelayMs = 250;
// Counted from each undecided answer, not from the previous question: when an answer takes 200 ms,
// the questions go out 700 ms apart.
constexpr qint64 authorizationPollMs = 500;

QString text(const char *key) {
    return Strings::localized(QString::fromLatin1(key));
}

// All three keys are written each time, so a kind of form that is not wanted is sent as an
// explicit false.
SEPopupModel::Json searchForObject(bool login, bool registration, bool changePassword) {
    SEPopupModel::Json object = SEPopupModel::Json::object();
    object[PageMessage::loginForm] = login;
    object[PageMessage::registrationForm] = registration;
    object[PageMessage::changePasswordForm] = changePassword;
    return object;
}

// A change-password form does not count here; findFormsDidComplete tests for it separately.
bool hasAccountForm(const SEScriptResponse &response) {
    return response.boolWithName(PageMessage::loginForm) || response.boolWithName(PageMessage::registrationForm);
}
} // namespace

SEPopupModel::SEPopupModel() : m_searchFor(std::make_unique<Json>(Json::object())) {}

// Defaulted here, after nlohmann/json.hpp is included, because destroying the unique_ptr in
// m_searchFor needs the complete Json type.
SEPopupModel::~SEPopupModel() = default;

SEPopupModel &SEPopupModel::instance() {
    static NeverDestroyed<SEPopupModel> model([] { return SEPopupModel(); });
    return *model;
}

SEClient &SEPopupModel::client() const {
    return SEClient::instance();
}

// Without a popup the screen is dropped, so the other methods can push without checking m_popup
// themselves.
void SEPopupModel::pushLayout(const QString &name, const QVariantMap &params) {
    if (m_popup)
        m_popup->pushLayout(name, params);
}

void SEPopupModel::showError(const QString &errorText, bool reportProblem) {
    pushLayout(LayoutName::error,
               {{QStringLiteral("error"), errorText}, {QStringLiteral("reportProblem"), reportProblem}});
}

void SEPopupModel::showReloadPageError() {
    showError(text("reload_page_error"), false);
}

// --- A: start

void SEPopupModel::start() {
    // Each start forgets the choices of the one before: the first state is back, and login,
    // registration and change-password forms are all searched for again.
    m_state = std::make_shared<InitalState>();
    *m_searchFor = searchForObject(true, true, true);
    if (m_popup) {
        m_popup->resetLayoutStack();
        m_popup->pushLayout(LayoutName::idle, {});
    }
    // Having a token does not mean that the application still accepts it, so it is tested before
    // use.
    if (client().token()) {
        checkToken();
        return;
    }
    // Without a token the handshake has to succeed before authorization is asked for; an error
    // ends the start on the error screen.
    client().shakeHands([this](const SEClientResponse &response, const QString &) {
        if (response.hasError())
            showError(*response.error(), false);
        else
            acquireToken();
    });
}

// --- B, C, D: the token

void SEPopupModel::checkToken() {
    // A lookup for a placeholder host serves as the test of the token. Only its success matters:
    // the accounts are not read, and an error leads to a new token instead of the error screen.
    client().getAccountsForUrl(ExtensionConstants::placeholderHost, [this](const SEClientResponse &response) {
        if (!response.hasError() && response.isSuccess())
            tokenDidAcquire();
        else
            acquireToken();
    });
}

void SEPopupModel::acquireToken() {
    // Whatever is not a success falls through to canFastUnlock, and from there to the password
    // screen, so the chain ends where the user can still unlock.
    client().canAuthorize([this](const SEClientResponse &response) {
        if (response.isSuccess())
            startAuthorization();
        else
            canFastUnlock();
    });
}

void SEPopupModel::startAuthorization() {
    client().startAuthorization([this](const SEClientResponse &response) {
        if (response.isSuccess())
            getAuthorizationResult();
        else
            canFastUnlock();
    });
}

void SEPopupModel::getAuthorizationResult() {
    // Tested on every round, so hiding the popup ends the polling without a timer to cancel.
    if (!m_popup || !m_popup->isVisible())
        return;
    // Four answers are told apart: an error; success with a token, which is consent; success
    // without a token, which is a refusal; and neither error nor success, which means undecided
    // and asks again later.
    client().getAuthorizationResult([this](const SEClientResponse &response) {
        if (response.hasError())
            showError(*response.error(), false);
        else if (response.isSuccess() && response.token())
            tokenDidAcquire();
        else if (response.isSuccess())
            showError(text("access_denied_error"), false);
        else
            DispatchQueue::main().asyncAfter(authorizationPollMs, [this] { getAuthorizationResult(); });
    });
}

void SEPopupModel::canFastUnlock() {
    client().canFastUnlock([this](const SEClientResponse &response) {
        if (response.isSuccess())
            pushLayout(LayoutName::fastUnlock, {{QStringLiteral("mode"), response.mode()}});
        else
            pushLayout(LayoutName::password, {});
    });
}

void SEPopupModel::fastUnlockWithSymbols(const QString &symbols) {
    client().fastUnlockWithSymbols(symbols, [this](const SEClientResponse &response) {
        // A refusal without an error moves on to the password screen. Passed to
        // authenticateDidComplete, it would call wrongPasswordDidEnter instead.
        if (!response.hasError() && !response.isSuccess())
            pushLayout(LayoutName::password, {});
        else
            authenticateDidComplete(response);
    });
}

void SEPopupModel::authenticateWithPassword(const QString &password) {
    client().authenticateWithPassword(password,
                                      [this](const SEClientResponse &response) { authenticateDidComplete(response); });
}

void SEPopupModel::authenticateDidComplete(const SEClientResponse &response) {
    if (response.hasError())
        showError(*response.error(), false);
    else if (response.isSuccess())
        tokenDidAcquire();
    else if (m_popup)
        m_popup->wrongPasswordDidEnter();
}

// --- E: token acquired

void SEPopupModel::tokenDidAcquire() {
    // The unlock screens go before anything else is pushed, so that going back from a later screen
    // does not land on one of them.
    if (m_popup)
        m_popup->popAuthorizationLayout();
    DispatchQueue::main().asyncAfter(pageDelayMs, [this] {
        SEHandler::instance().getUrl([this](const std::optional<SEPage> &page) {
            if (!page) {
                showReloadPageError();
                return;
            }
            // This is the host alone, while m_href keeps the whole address. Account lookups and
            // the host check before filling both work with this value.
            m_url = page->url.host();
            m_href = page->url.toString(QUrl::FullyEncoded);
            m_title = page->title;
            // The local pointer keeps the state alive while its method runs, since the steps it
            // starts may put another state into m_state. The other calls on a state do the same.
            const std::shared_ptr<PopupModelState> state = m_state;
            state->urlDidGet();
        });
    });
}

// --- F: the page

SEPopupModel::Json SEPopupModel::pageRequest() const {
    // The document comes from the page's reply to getDocument, so a request built before that
    // reply carries an older or empty one.
    Json request = Json::object();
    request[PageMessage::href] = m_href.toStdString();
    request[PageMessage::document] = m_document.toStdString();
    return request;
}

void SEPopupModel::getDocument() {
    // Forms found earlier must not count for this page: until findFormsDidComplete stores new
    // ones, canAutofillAccount returns false.
    m_foundForms.reset();
    SEHandler::instance().getDocument(
        [this](bool delivered) {
            if (!delivered)
                showReloadPageError();
        },
        [this](const SEScriptResponse &response) {
            // A reply without a document and one with an empty document are treated alike.
            m_document = response.stringWithName(PageMessage::document).value_or(QString());
            if (m_document.isEmpty()) {
                showReloadPageError();
                return;
            }
            // Sent from inside the reply because pageRequest needs the m_document that was just
            // stored.
            SEHandler::instance().findForms(pageRequest(), {},
                                            [this](const SEScriptResponse &forms) { findFormsDidComplete(forms); });
        });
}

void SEPopupModel::findFormsDidComplete(const SEScriptResponse &response) {
    const bool card = response.boolWithName(PageMessage::cardForm);
    const bool login = response.boolWithName(PageMessage::loginForm);
    const bool registration = response.boolWithName(PageMessage::registrationForm);
    std::shared_ptr<PopupModelState> state;
    // The order decides when a page has several forms. Card, login and change-password together
    // give the choice of action; card and change-password, or login and change-password, give
    // ChangePasswordState; login and registration alone give the choice of form.
    if (card && hasAccountForm(response))
        state = std::make_shared<SelectActionState>();
    else if (response.boolWithName(PageMessage::changePasswordForm))
        state = std::make_shared<ChangePasswordState>();
    else if (card)
        state = std::make_shared<AutofillCardState>();
    else if (login && registration)
        state = std::make_shared<SelectFormState>();
    else if (login || registration)
        state = std::make_shared<AutofillAccountState>();
    // With no known form m_foundForms stays empty, so getAccounts shows a single match instead of
    // filling it.
    if (!state) {
        getAccounts();
        return;
    }
    // Both members are set before the state is called, because getAccounts and actionDidSelect
    // decide by m_foundForms.
    m_state = state;
    m_foundForms = response;
    state->findFormsDidComplete();
}

void SEPopupModel::getAccounts() {
    client().getAccountsForUrl(m_url, [this](const SEClientResponse &response) {
        if (response.hasError()) {
            showError(*response.error(), false);
            return;
        }
        if (!response.isSuccess()) {
            // A refusal without an error is answered by getting a token again; tokenDidAcquire
            // then continues with the state that is in m_state at that time.
            acquireToken();
            return;
        }
        // Only a single match can be filled without the user picking it, and only when a fillable
        // form was found and the page is no scheme downgrade. An absent list counts as empty.
        const QList<AFAccount> accounts = response.accounts().value_or(QList<AFAccount>());
        if (accounts.isEmpty()) {
            pushLayout(LayoutName::notFound, {});
        } else if (accounts.size() > 1) {
            pushLayout(LayoutName::selectAccount, {{QStringLiteral("accounts"), QVariant::fromValue(accounts)},
                                                   {QStringLiteral("showSearchButton"), true}});
        } else if (!canAutofillAccount()) {
            showAccount(accounts.first());
        } else if (isSchemeDowngrade(accounts.first(), m_href)) {
            // Kept for https pages only: on an http page of its host the user picks it first.
            pushLayout(LayoutName::selectAccount, {{QStringLiteral("accounts"), QVariant::fromValue(accounts)},
                                                   {QStringLiteral("showSearchButton"), true}});
        } else {
            autofillAccountWithInputs(accounts.first());
        }
    });
}

// True when the page is http and the account has websites that are all https. On an http page,
// [https, https] gives true, while [https, http] and an empty list give false.
bool SEPopupModel::isSchemeDowngrade(const AFAccount &account, const QString &href) {
    if (QUrl(href).scheme() != QLatin1String("http"))
        return false;
    bool secure = false;
    for (const QString &website : account.websites().value_or(QStringList())) {
        const QString scheme = QUrl(website).scheme().toLower();
        if (scheme == QLatin1String("https"))
            secure = true;
        else
            return false; // saved for http too (or for no scheme at all)
    }
    return secure;
}

void SEPopupModel::autofillAccountWithInputs(const AFAccount &account) {
    Json request = pageRequest();
    request[PageMessage::searchFor] = *m_searchFor;
    SEHandler::instance().findInputs(request, {}, [this, account](const SEScriptResponse &inputs) {
        // Filling goes ahead when the page reports a login or a login field, or when the account
        // has no login to place. Otherwise, as on a page that asks just for the password, the
        // account is offered for the user to pick.
        if (inputs.stringWithName(PageMessage::login) || inputs.boolWithName(PageMessage::hasLoginInput) ||
            account.login().value_or(QString()).isEmpty()) {
            autofillAccount(account);
        } else {
            pushLayout(LayoutName::selectAccount,
                       {{QStringLiteral("accounts"), QVariant::fromValue(QList<AFAccount>{account})},
                        {QStringLiteral("showSearchButton"), true}});
        }
    });
}

void SEPopupModel::showAccount(const AFAccount &account) {
    // Made the current account so that a context-menu paste on this host uses it without asking
    // the client.
    SEData::instance().setCurrentAccount(account, m_url);
    pushLayout(LayoutName::showAccount, {{QStringLiteral("account"), QVariant::fromValue(account)},
                                         {QStringLiteral("errorText"), text("no_input_fields_error")},
                                         {QStringLiteral("closeButton"), true}});
}

void SEPopupModel::tryAutofillAccount(const AFAccount &account) {
    // Only the presence of a form is checked here; the scheme and login-field checks of
    // getAccounts are not repeated.
    if (canAutofillAccount())
        autofillAccount(account);
    else
        showAccount(account);
}

void SEPopupModel::autofillAccount(const AFAccount &account) {
    // Stored before the page is asked, so the context menu can paste this account even when no
    // reply comes.
    SEData::instance().setCurrentAccount(account, m_url);
    Json request = pageRequest();
    request[PageMessage::searchFor] = *m_searchFor;
    request[PageMessage::extras] = SEData::packExtras(account);
    // Copied now because m_url may change before the reply arrives; the fill must stay tied to the
    // host this account was chosen for.
    const QString host = m_url;
    SEHandler::instance().getAutofillIds(request, {}, [this, account, host](const SEScriptResponse &ids) {
        Json message = Json::object();
        message[PageMessage::account] = SEData::packAccount(account);
        message[PageMessage::autofillIds] = ids.dictionary();
        SEHandler::instance().autofill(message, host);
        const std::optional<QString> passcode = account.passcode();
        // The passcode is copied once the fill has been handed over, whether or not it reached the
        // page, and only when the setting asks for it.
        if (passcode && SESettingsModel::instance().isCopyOtp())
            SEClipboard::setText(*passcode);
        // Closing waits for the reply with the ids, so the popup stays open when the page does not
        // answer.
        if (m_popup)
            m_popup->close();
    });
}

// Works like autofillAccount, but leaves the current account alone, sends no extras and does not
// close the popup.
void SEPopupModel::autofillCard(const AFCard &card) {
    Json request = pageRequest();
    request[PageMessage::searchFor] = *m_searchFor;
    const QString host = m_url;
    SEHandler::instance().getAutofillIds(request, {}, [card, host](const SEScriptResponse &ids) {
        Json message = Json::object();
        message[PageMessage::card] = card.JSONObject();
        message[PageMessage::autofillIds] = ids.dictionary();
        SEHandler::instance().autofill(message, host);
    });
}

void SEPopupModel::getCards() {
    client().getCards([this](const SEClientResponse &response) {
        if (response.hasError()) {
            showError(*response.error(), false);
        } else if (!response.isSuccess()) {
            acquireToken();
        } else if (response.cards() && !response.cards()->isEmpty()) {
            pushLayout(LayoutName::selectCard, {{QStringLiteral("cards"), QVariant::fromValue(*response.cards())}});
        } else {
            // Unlike the other errors raised here, this one is shown with reportProblem set.
            showError(text("cards_not_found_error"), true);
        }
    });
}

void SEPopupModel::getChangePasswordAccounts() {
    client().getAccountsForUrl(m_url, [this](const SEClientResponse &response) {
        if (response.hasError()) {
            showError(*response.error(), false);
            return;
        }
        if (!response.isSuccess()) {
            acquireToken();
            return;
        }
        const QList<AFAccount> accounts = response.accounts().value_or(QList<AFAccount>());
        // A single match opens the change-password screen and is not filled. With several, the
        // list comes without the search button that getAccounts offers.
        if (accounts.size() == 1)
            pushLayout(LayoutName::changePassword,
                       {{QStringLiteral("account"), QVariant::fromValue(accounts.first())}});
        else if (accounts.size() > 1)
            pushLayout(LayoutName::selectAccount, {{QStringLiteral("accounts"), QVariant::fromValue(accounts)},
                                                   {QStringLiteral("showSearchButton"), false}});
        else
            pushLayout(LayoutName::notFound, {});
    });
}

bool SEPopupModel::canAutofillAccount() const {
    // A card form alone does not count: a page with nothing but a card form gives false, as does a
    // page whose forms are not known yet.
    return m_foundForms && (m_foundForms->boolWithName(PageMessage::loginForm) ||
                            m_foundForms->boolWithName(PageMessage::registrationForm) ||
                            m_foundForms->boolWithName(PageMessage::changePasswordForm));
}

// --- G, H: choices and search

void SEPopupModel::actionDidSelect(const QString &action) {
    if (action == QLatin1String("autofill_card")) {
        m_state = std::make_shared<AutofillCardState>();
    } else if (action == QLatin1String("autofill_account")) {
        // With both kinds of form on the page the user still has to say which one is meant. An
        // unknown action changes nothing, and the present state gets the call.
        const bool both = m_foundForms && m_foundForms->boolWithName(PageMessage::loginForm) &&
                          m_foundForms->boolWithName(PageMessage::registrationForm);
        if (both)
            m_state = std::make_shared<SelectFormState>();
        else
            m_state = std::make_shared<AutofillAccountState>();
    }
    const std::shared_ptr<PopupModelState> state = m_state;
    state->actionDidSelect();
}

void SEPopupModel::formDidSelect(const QString &form) {
    m_state = std::make_shared<AutofillAccountState>();
    // Narrows later requests to the chosen form: "login_form" leaves only the login key true.
    // Another name keeps the search as it was.
    if (form == QLatin1String("login_form"))
        *m_searchFor = searchForObject(true, false, false);
    else if (form == QLatin1String("registration_form"))
        *m_searchFor = searchForObject(false, true, false);
    const std::shared_ptr<PopupModelState> state = m_state;
    state->actionDidSelect();
}

void SEPopupModel::accountDidSelect(const AFAccount &account) {
    const std::shared_ptr<PopupModelState> state = m_state;
    if (state)
        state->accountDidSelect(account);
}

void SEPopupModel::searchAccount() {
    // Set before the list is requested, so that an account picked from the search screen goes to
    // SearchState through accountDidSelect.
    m_state = std::make_shared<SearchState>();
    client().getAllAccounts([this](const SEClientResponse &response) {
        if (response.hasError())
            showError(*response.error(), false);
        else if (response.isSuccess())
            pushLayout(
                LayoutName::searchAccount,
                {{QStringLiteral("accounts"), QVariant::fromValue(response.accounts().value_or(QList<AFAccount>()))}});
        else
            acquireToken();
    });
}

// --- forwards to the client

// A change the application refused (locked, or this browser's token no longer valid) must not look
// done: the popup shows why, or the page does once the popup has closed after filling.
SEClient::Completion SEPopupModel::writeCompletion(std::function<void()> done) {
    // An empty done is allowed, and a success then shows nothing. On a failure done is not called,
    // which keeps addAccount from filling an account that was not stored.
    return [this, done = std::move(done)](const SEClientResponse &response) {
        if (!response.hasError() && response.isSuccess()) {
            if (done)
                done();
            return;
        }
        // A refusal without an error has no text of its own, so a general one stands in for it.
        const QString reason = response.hasError() ? *response.error() : text("write_refused_error");
        if (m_popup && m_popup->isVisible())
            showError(reason, false);
        else
            SEHandler::instance().showMessage(reason);
    };
}

void SEPopupModel::addAccount(const AFAccount &account) {
    // Filled only once the application has it: a refused login stays on screen with the reason.
    client().addAccount(account, m_url, m_href, writeCompletion([this, account] { tryAutofillAccount(account); }));
}

void SEPopupModel::assignAccount(const AFAccount &account) {
    client().assignAccount(account, m_url, m_href, writeCompletion({}));
}

void SEPopupModel::changeAccountPassword(const AFAccount &account) {
    client().changeAccountPassword(account, writeCompletion({}));
}

void SEPopupModel::setAccountHasStar(const AFAccount &account) {
    client().setAccountHasStar(account, writeCompletion({}));
}

void SEPopupModel::setCardHasStar(const AFCard &card) {
    client().setCardHasStar(card, writeCompletion({}));
}

void SEPopupModel::getLogins() {
    client().getLogins([this](const SEClientResponse &response) {
        // An error, a refusal and an empty list all end quietly; the popup is simply not asked to
        // show logins.
        if (!response.hasError() && response.isSuccess() && response.logins() && !response.logins()->isEmpty() &&
            m_popup)
            m_popup->showInsertLoginPopupWithLogins(*response.logins());
    });
}

void SEPopupModel::getPrefilledData(std::function<void(const Json &)> completion) {
    Json request = pageRequest();
    request[PageMessage::searchFor] = *m_searchFor;
    // completion runs only when the page script replies. When the request is not delivered it is
    // not called at all, so a caller must not wait for it.
    SEHandler::instance().findInputs(request, {}, [completion = std::move(completion)](const SEScriptResponse &reply) {
        if (completion)
            completion(reply.dictionary());
    });
}
