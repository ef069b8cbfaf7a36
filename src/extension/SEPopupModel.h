#pragma once

#include "autofill/AFAccount.h"
#include "autofill/AFCard.h"
#include "extension/PopupModelState.h"
#include "extension/SEClientResponse.h"
#include "extension/SEScriptResponse.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class SEClient;
class SEPopup;

// Drives the popup from the moment it opens: obtains an access token (the application's
// authorisation, fast unlock or the master password), reads the active page, asks the page script
// which forms it holds, decides what to offer, and has the page script fill the form. It never builds
// screens: it pushes them by name on the popup. Main thread.
class SEPopupModel {
public:
    using Json = AutofillJson::Json;

    static SEPopupModel &instance();
    ~SEPopupModel();

    void setPopup(SEPopup *popup) { m_popup = popup; }
    SEPopup *popup() const { return m_popup; }
    SEClient &client() const;

    const QString &href() const { return m_href; }
    const QString &url() const { return m_url; }
    const QString &title() const { return m_title; }
    const std::shared_ptr<PopupModelState> &state() const { return m_state; }
    void setState(std::shared_ptr<PopupModelState> state) { m_state = std::move(state); }
    const std::optional<SEScriptResponse> &foundForms() const { return m_foundForms; }
    const Json &searchFor() const { return *m_searchFor; }
    const QString &document() const { return m_document; }

    // Called by the popup and its screens.
    void start();
    void authenticateWithPassword(const QString &password);
    void fastUnlockWithSymbols(const QString &symbols);
    void actionDidSelect(const QString &action);
    void formDidSelect(const QString &form);
    void accountDidSelect(const AFAccount &account);
    void tryAutofillAccount(const AFAccount &account);
    void autofillAccount(const AFAccount &account);
    void showAccount(const AFAccount &account);
    void autofillCard(const AFCard &card);
    void searchAccount();
    // Sends the new login and fills it in once the application has saved it.
    void addAccount(const AFAccount &account);
    void assignAccount(const AFAccount &account);
    void changeAccountPassword(const AFAccount &account);
    void setAccountHasStar(const AFAccount &account);
    void setCardHasStar(const AFCard &card);
    void getLogins();
    void getPrefilledData(std::function<void(const Json &)> completion);
    bool canAutofillAccount() const;
    // A login whose websites are all https, offered on an http page: filled only once the user picks
    // it, never silently.
    static bool isSchemeDowngrade(const AFAccount &account, const QString &href);

    // The steps of a run, for the states.
    void checkToken();
    void acquireToken();
    void startAuthorization();
    void getAuthorizationResult();
    void canFastUnlock();
    void tokenDidAcquire();
    void getDocument();
    void getAccounts();
    void getCards();
    void getChangePasswordAccounts();
    void pushLayout(const QString &name, const QVariantMap &params);

private:
    SEPopupModel();

    void authenticateDidComplete(const SEClientResponse &response);
    void findFormsDidComplete(const SEScriptResponse &response);
    void showError(const QString &text, bool reportProblem);
    void showReloadPageError();
    std::function<void(const SEClientResponse &)> writeCompletion(std::function<void()> done);
    void autofillAccountWithInputs(const AFAccount &account);
    Json pageRequest() const;

    SEPopup *m_popup = nullptr;
    QString m_href;
    QString m_url;
    QString m_title;
    std::shared_ptr<PopupModelState> m_state;
    std::optional<SEScriptResponse> m_foundForms;
    std::unique_ptr<Json> m_searchFor; // never null; behind a pointer so this header needs no JSON definitions
    QString m_document;
};
