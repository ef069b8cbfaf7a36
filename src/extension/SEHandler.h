#pragma once

#include "autofill/AFAccount.h"
#include "extension/SEHost.h"
#include "extension/SEScriptResponse.h"

#include <QHash>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>

// The extension's door to the browser: receives the page script's messages and context-menu
// commands, and sends the page script of the active page its requests. Replies find their request
// through a message id; a request keeps its entry until the first reply with its id.
class SEHandler {
public:
    using Json = AutofillJson::Json;
    using RequestHandler = std::function<void(bool delivered)>;
    using ResponseHandler = std::function<void(const SEScriptResponse &)>;
    using UrlHandler = std::function<void(const std::optional<SEPage> &)>;

    static SEHandler &instance();

    // The browser; none until the program installs it (nothing is sent without one).
    void setHost(SEHost *host) { m_host = host; }
    SEHost *host() const { return m_host; }

    // Entry points of the browser.
    void messageReceived(const QString &name, const SEPage &page, const Json &userInfo);
    void contextMenuItemSelected(const QString &command, const SEPage &page);

    // Requests to the page script of the active page.
    void getDocument(RequestHandler requestHandler, ResponseHandler responseHandler);
    void findForms(const Json &data, RequestHandler requestHandler, ResponseHandler responseHandler);
    void findInputs(const Json &data, RequestHandler requestHandler, ResponseHandler responseHandler);
    void getAutofillIds(const Json &data, RequestHandler requestHandler, ResponseHandler responseHandler);
    // Filling and pasting name the host they were chosen for: when the active page is on another host
    // by the time the message would leave, nothing is sent.
    void autofill(const Json &data, const QString &host);
    void pasteAccount(const Json &data, const QString &host);
    // Nothing is sent for an absent text.
    void showMessage(const std::optional<QString> &text);

    // The one sender behind the requests above. An absent request sends only "messageId".
    void sendMessage(const QString &name, const std::optional<Json> &request, RequestHandler requestHandler = {},
                     ResponseHandler responseHandler = {}, const std::optional<QString> &expectedHost = std::nullopt);
    // The active page, none when there is none.
    void getUrl(UrlHandler handler);

    // Requests still waiting for their reply.
    qsizetype pendingCount() const;

    // Identifier-first sign-ins ask for the login on one page and the password on the next: the
    // login of the first step is kept for the password step on the same host, for a while.
    static constexpr qint64 loginStepLifetimeMs = 10 * 60 * 1000;
    void rememberLoginStep(const QString &host, const QString &login);
    // The submitted account, given the login of that host's first step when the page showed none.
    AFAccount completedSubmission(const AFAccount &account, const QString &host);

private:
    struct LoginStep {
        QString login;
        qint64 atMs = 0;
    };
    SEHost *m_host = nullptr;
    mutable std::mutex m_mutex;
    QHash<quint32, ResponseHandler> m_responseHandlers;
    QHash<QString, LoginStep> m_loginSteps; // by host; main thread
};
