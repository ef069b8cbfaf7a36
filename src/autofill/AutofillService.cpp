/*
 * Ties the life of the two listeners, TCP port and Unix-domain socket, to one wish held in
 * m_wanted. start() records the wish, opens the socket and tries the port; a failed bind arms
 * m_rebind, whose ticks call startServer() until the port is bound or stop() withdraws the wish.
 * Requests reach the shared m_handler through the responder set in the constructor.
 */
#include "autofill/AutofillService.h"

#include "autofill/AutofillChannel.h"
#include "autofill/AutofillConstants.h"
#include "autofill/AutofillHandler.h"
#include "autofill/AutofillLocalServer.h"
#include "autofill/AutofillResponseHandler.h"
#include "autofill/MGHTTPServer.h"
#include "foundation/FoundationNames.h"
#include "foundation/SettingsModel.h"
#include "platform/NeverDestroyed.h"
#include "platform/Strings.h"

#include <QTimer>
#include <cstdio>

AutofillService &AutofillService::instance() {
    static NeverDestroyed<AutofillService> service([] { return AutofillService(); });
    return *service;
}

// m_local holds on to *m_server, so the server must be built first; the order of the members in
// the class guarantees it, and also that m_local is destroyed before the server.
AutofillService::AutofillService()
    : m_handler(std::make_shared<AutofillHandler>()), m_server(std::make_unique<MGHTTPServer>(configuredPort())),
      m_local(std::make_unique<AutofillLocalServer>(*m_server)), m_rebind(std::make_unique<QTimer>()) {
    m_rebind->setInterval(defaultRebindIntervalMs);
    QObject::connect(m_rebind.get(), &QTimer::timeout, [this] { startServer(); });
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
    // Remembered before the flag is set, so a second start() while the port is still held tries
    // again without reporting again.
    const bool wasWanted = m_wanted;
    m_wanted = true;
    if (!m_local->isListening() && !m_local->start(AutofillChannel::socketPath()))
        std::fprintf(stderr, "kestrova: autofill socket: %s\n", qPrintable(m_local->lastError()));
    if (m_server->state() != MGHTTPServer::Idle)
        return;
    // Binding is synchronous: on return the server is either Running or back to Idle, so its state
    // can be read at once.
    startServer();
    if (m_server->state() == MGHTTPServer::Running || wasWanted)
        return;
    // Held by another program: say so once, and keep trying until it is free.
    if (m_portUnavailable)
        m_portUnavailable(portUnavailableText(m_server->port()));
    else
        std::fprintf(stderr, "kestrova: %s\n", qPrintable(portUnavailableText(m_server->port())));
}

void AutofillService::startServer() {
    // Serves both start() and the timer; a tick that finds the server unwanted or already up only
    // ends the retries.
    if (!m_wanted || m_server->state() != MGHTTPServer::Idle) {
        m_rebind->stop();
        return;
    }
    m_server->start();
    // An active timer is left alone, since it repeats by itself until a bind succeeds.
    if (m_server->state() == MGHTTPServer::Running)
        m_rebind->stop();
    else if (!m_rebind->isActive())
        m_rebind->start();
}

void AutofillService::stop() {
    m_wanted = false;
    m_rebind->stop();
    m_local->stop();
    if (m_server->state() == MGHTTPServer::Running)
        m_server->stop();
}

void AutofillService::setRebindIntervalMs(int ms) {
    m_rebind->setInterval(ms);
}

bool AutofillService::isLocalChannelListening() const {
    return m_local->isListening();
}

QString AutofillService::portUnavailableText(quint16 port) {
    return Strings::localized(QStringLiteral("autofill_port_unavailable_message"))
        .replace(QStringLiteral("%port%"), QString::number(port));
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
    // Unset or non-numeric text leaves ok false; "0" and "70000" parse but fall outside 1 to
    // 65535, so these too give the default port.
    const int port = qEnvironmentVariableIntValue(AutofillConstants::portEnvironment, &ok);
    return ok && port > 0 && port <= 65535 ? static_cast<quint16>(port) : AutofillConstants::port;
}
