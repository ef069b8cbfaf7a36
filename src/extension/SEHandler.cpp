/*
 * Carries messages between the extension and the script of the active page. A request asks the
 * browser for the active page, draws a random id, files the reply handler under it and dispatches
 * the message; messageReceived later takes that handler out by id and runs it. Sign-in steps and
 * form submissions arrive through the same entry but are told apart by name, and a remembered
 * login completes a later submission on the same host. The mutex guards the table of reply
 * handlers, not the remembered logins.
 */
#include "extension/SEHandler.h"

#include "autofill/AFAccount.h"
#include "extension/ExtensionConstants.h"
#include "extension/SEClient.h"
#include "extension/SEContextMenu.h"
#include "platform/Clock.h"
#include "platform/NeverDestroyed.h"

#include <QRandomGenerator>
#include <nlohmann/json.hpp>

SEHandler &SEHandler::instance() {
    static NeverDestroyed<SEHandler> handler([] { return SEHandler(); });
    return *handler;
}

void SEHandler::messageReceived(const QString &name, const SEPage &, const Json &userInfo) {
    if (!userInfo.is_object())
        return;
    const SEScriptResponse message(userInfo);
    if (name == PageMessage::loginStep) {
        rememberLoginStep(message.stringWithName(PageMessage::url).value_or(QString()),
                          message.stringWithName(PageMessage::login).value_or(QString()));
        return;
    }
    if (name == PageMessage::formSubmit || name == PageMessage::changeSubmit) {
        // The key is looked for first because operator[] on a const JSON object must not be given
        // an absent key. A missing account becomes null and is dropped by the next check.
        const Json object = userInfo.contains(PageMessage::account) ? userInfo[PageMessage::account] : Json();
        if (!object.is_object())
            return;
        const QString url = message.stringWithName(PageMessage::url).value_or(QString());
        const AFAccount account =
            name == PageMessage::formSubmit ? completedSubmission(AFAccount(object), url) : AFAccount(object);
        if (name == PageMessage::formSubmit)
            SEClient::instance().formSubmit(account, url,
                                            message.stringWithName(PageMessage::href).value_or(QString()));
        else
            SEClient::instance().changeSubmitForAccount(account, url);
        return;
    }
    // A message with another name is taken as a reply, and its id alone decides which request it
    // answers.
    if (!userInfo.contains(PageMessage::messageId) || !userInfo[PageMessage::messageId].is_number_integer())
        return;
    const qint64 id = userInfo[PageMessage::messageId].get<qint64>();
    // Checked before the id is narrowed: unchecked, 4294967301 would become 5 as a quint32 and
    // could answer another request.
    if (id < 0 || id >= qint64(PageMessage::messageIdBound))
        return;
    // The handler is taken out under the lock but run after it is released, since it may send a
    // request of its own, as the reply to getDocument does, and that locks the same non-recursive
    // mutex. An unknown or already answered id yields an empty handler.
    ResponseHandler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_responseHandlers.take(quint32(id));
    }
    if (handler)
        handler(message);
}

void SEHandler::rememberLoginStep(const QString &host, const QString &login) {
    if (host.isEmpty() || login.isEmpty())
        return;
    // A second step on the same host replaces the first, so the newest login counts and its time
    // starts again.
    m_loginSteps.insert(host, {login, Clock::nowMs()});
}

AFAccount SEHandler::completedSubmission(const AFAccount &account, const QString &host) {
    const auto step = m_loginSteps.find(host);
    if (step == m_loginSteps.end())
        return account;
    // Used once: the next sign-in on the host is another one and tells its own login.
    const LoginStep remembered = *step;
    // The step is erased even when it turns out to be too old or the submission brings its own
    // login.
    m_loginSteps.erase(step);
    // The limit is 600000 ms: a step exactly that old is still used, one of 600001 ms is not.
    if (!account.login().value_or(QString()).isEmpty() || Clock::nowMs() - remembered.atMs > loginStepLifetimeMs)
        return account;
    AFAccount completed(account.JSONObject());
    completed.setLogin(remembered.login);
    return completed;
}

void SEHandler::contextMenuItemSelected(const QString &command, const SEPage &page) {
    SEContextMenu::instance().commandDidSelect(command, page);
}

void SEHandler::getDocument(RequestHandler requestHandler, ResponseHandler responseHandler) {
    sendMessage(PageMessage::getDocument, std::nullopt, std::move(requestHandler), std::move(responseHandler));
}

void SEHandler::findForms(const Json &data, RequestHandler requestHandler, ResponseHandler responseHandler) {
    sendMessage(PageMessage::findForms, data, std::move(requestHandler), std::move(responseHandler));
}

void SEHandler::findInputs(const Json &data, RequestHandler requestHandler, ResponseHandler responseHandler) {
    sendMessage(PageMessage::findInputs, data, std::move(requestHandler), std::move(responseHandler));
}

void SEHandler::getAutofillIds(const Json &data, RequestHandler requestHandler, ResponseHandler responseHandler) {
    sendMessage(PageMessage::getAutofillIds, data, std::move(requestHandler), std::move(responseHandler));
}

namespace {
// The page script fills only frames of this host: the page's other frames hear the message too.
SEHandler::Json withHost(const SEHandler::Json &data, const QString &host) {
    SEHandler::Json message = data;
    // Data that is not an object passes through unchanged, and sendMessage then sends only the
    // message id.
    if (message.is_object())
        message[PageMessage::host] = host.toStdString();
    return message;
}
} // namespace

void SEHandler::autofill(const Json &data, const QString &host) {
    sendMessage(PageMessage::autofill, withHost(data, host), {}, {}, host);
}

void SEHandler::pasteAccount(const Json &data, const QString &host) {
    sendMessage(PageMessage::paste, withHost(data, host), {}, {}, host);
}

void SEHandler::showMessage(const std::optional<QString> &text) {
    if (!text)
        return;
    Json request = Json::object();
    request[PageMessage::message] = text->toStdString();
    sendMessage(PageMessage::showMessage, request);
}

void SEHandler::sendMessage(const QString &name, const std::optional<Json> &request, RequestHandler requestHandler,
                            ResponseHandler responseHandler, const std::optional<QString> &expectedHost) {
    if (!m_host)
        return;
    m_host->getActivePage([this, name, request, requestHandler = std::move(requestHandler),
                           responseHandler = std::move(responseHandler),
                           expectedHost](const std::optional<SEPage> &page) {
        // Without an active page neither handler is called; requestHandler(false) tells of a page
        // that has no usable address or is on another host.
        if (!page)
            return;
        // bounded() excludes its upper limit, so the id lies in the range that messageReceived
        // accepts.
        const quint32 id = QRandomGenerator::system()->bounded(PageMessage::messageIdBound);
        bool delivered = page->hasUrl();
        // Compared only now, when the page is known, because the user may have moved on since the
        // host was chosen.
        if (delivered && expectedHost && page->url.host().compare(*expectedHost, Qt::CaseInsensitive) != 0)
            delivered = false;
        if (delivered) {
            Json message = request && request->is_object() ? *request : Json::object();
            message[PageMessage::messageId] = id;
            // Filed before the dispatch, so a reply that comes back at once finds its handler.
            // Requests without a reply handler, such as autofill, leave no entry behind.
            if (responseHandler) {
                std::lock_guard lock(m_mutex);
                m_responseHandlers.insert(id, responseHandler);
            }
            m_host->dispatchMessage(*page, name, message);
        }
        if (requestHandler)
            requestHandler(delivered);
    });
}

void SEHandler::getUrl(UrlHandler handler) {
    if (!m_host)
        return;
    m_host->getActivePage([handler = std::move(handler)](const std::optional<SEPage> &page) {
        // A page without a usable address is reported like no page at all, so callers need a
        // single check.
        if (handler)
            handler(page && page->hasUrl() ? page : std::nullopt);
    });
}

qsizetype SEHandler::pendingCount() const {
    std::lock_guard lock(m_mutex);
    return m_responseHandlers.size();
}
