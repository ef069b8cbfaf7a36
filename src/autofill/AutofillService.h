#pragma once

#include "autofill/AutofillHooks.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class AutofillHandler;
class AutofillLocalServer;
class MGHTTPServer;
class QTimer;

// The application-wide owner of the autofill server: the command dispatcher and the local HTTP
// server on 127.0.0.1, port 19756 (KST_AUTOFILL_PORT in the environment moves it, for tests).
// The application starts it at launch and stops it at quit; every token is dropped when
// "ask_password" changes, when all data is erased and at quit. Main thread.
//
// Beside the port it listens on the Unix-domain socket of the user's runtime folder, the channel of
// the program's own extension, which no other user can take. A port that another program holds at
// start is reported once (see setPortUnavailableHandler) and bound as soon as it is free.
class AutofillService {
public:
    static AutofillService &instance();

    // Starts the server when idle; stops it when running.
    void start();
    void stop();
    // The user's login session became active or inactive (fast user switching, a locked seat).
    void sessionDidBecomeActive() { start(); }
    void sessionDidResignActive() { stop(); }
    // Told, once per start, when the port is held by another program; the text is for the user.
    void setPortUnavailableHandler(std::function<void(const QString &text)> handler) {
        m_portUnavailable = std::move(handler);
    }
    static QString portUnavailableText(quint16 port);
    // How often a held port is tried again.
    static constexpr int defaultRebindIntervalMs = 5000;
    void setRebindIntervalMs(int ms);
    bool isLocalChannelListening() const;
    AutofillLocalServer &localServer() { return *m_local; }
    // At quit: stops the server and drops every token.
    void applicationWillTerminate();
    // Empties the ignore list and drops every token (erasing all data).
    void eraseData();
    void dropAllTokens();
    void setHooks(AutofillHooks hooks);

    bool isRunning() const;
    quint16 port() const;
    AutofillHandler &handler() { return *m_handler; }
    MGHTTPServer &server() { return *m_server; }

    // Port from the environment, else the protocol's.
    static quint16 configuredPort();

private:
    AutofillService();
    void listenToNotifications();

    void startServer();

    std::shared_ptr<AutofillHandler> m_handler;
    std::unique_ptr<MGHTTPServer> m_server;
    std::unique_ptr<AutofillLocalServer> m_local;
    std::unique_ptr<QTimer> m_rebind;
    std::function<void(const QString &)> m_portUnavailable;
    bool m_wanted = false;
};
