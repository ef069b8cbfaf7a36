#include "autofill/AutofillService.h"

#include "autofill/AutofillConstants.h"
#include "autofill/AutofillHandler.h"
#include "autofill/AutofillResponseHandler.h"
#include "autofill/MGHTTPServer.h"
#include "foundation/FoundationNames.h"
#include "foundation/SettingsModel.h"
#include "platform/NeverDestroyed.h"

AutofillService &AutofillService::instance() {
    static NeverDestroyed<AutofillService> service([] { return AutofillService(); });
    return *service;
}

AutofillService::AutofillService()
    : m_handler(std::make_shared<AutofillHandler>()), m_server(std::make_unique<MGHTTPServer>(configuredPort())) {
    m_handler->listenToNotifications();
    const QString port = QString::number(m_server->port());
    m_server->setAllowedHosts({QStringLiteral("127.0.0.1:") + port, QStringLiteral("localhost:") + port});
    m_server->setResponder(
        [this](const MGHTTPRequest &request) { return AutofillResponseHandler::startResponse(request, *m_handler); });
    listenToNotifications();
}

void AutofillService::listenToNotifications() {
    // Tokens were issued for the old lifetime: every client must be authorized again.
    SettingsModel::instance().addObserver(
        m_handler, [](AutofillHandler &handler, const Update &) { handler.resetTokens(); }, SettingsKey::askPassword);
}

void AutofillService::start() {
    if (m_server->state() == MGHTTPServer::Idle)
        m_server->start();
}

void AutofillService::stop() {
    if (m_server->state() == MGHTTPServer::Running)
        m_server->stop();
}

void AutofillService::applicationWillTerminate() {
    stop();
    dropAllTokens();
}

void AutofillService::eraseData() {
    m_handler->eraseData();
}

void AutofillService::dropAllTokens() {
    m_handler->resetTokens();
}

void AutofillService::setHooks(AutofillHooks hooks) {
    m_handler->setHooks(std::move(hooks));
}

bool AutofillService::isRunning() const {
    return m_server->state() == MGHTTPServer::Running;
}

quint16 AutofillService::port() const {
    return m_server->port();
}

quint16 AutofillService::configuredPort() {
    bool ok = false;
    const int port = qEnvironmentVariableIntValue(AutofillConstants::portEnvironment, &ok);
    return ok && port > 0 && port <= 65535 ? static_cast<quint16>(port) : AutofillConstants::port;
}
