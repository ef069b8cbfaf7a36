#pragma once

#include "autofill/AutofillHooks.h"

#include <QtGlobal>
#include <memory>

class AutofillHandler;
class MGHTTPServer;

// The application-wide owner of the autofill server: the command dispatcher and the local HTTP
// server on 127.0.0.1, port 19756 (KST_AUTOFILL_PORT in the environment moves it, for tests).
// The application starts it at launch and stops it at quit; every token is dropped when
// "ask_password" changes, when all data is erased and at quit. Main thread.
class AutofillService {
public:
    static AutofillService &instance();

    // Starts the server when idle; stops it when running.
    void start();
    void stop();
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

    std::shared_ptr<AutofillHandler> m_handler;
    std::unique_ptr<MGHTTPServer> m_server;
};
