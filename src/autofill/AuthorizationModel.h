#pragma once

#include <QString>
#include <functional>

class AutofillHandler;

// What the authorization window does: the user grants a browser client access by typing the main
// database's master password. Closing hands the outcome to the command handler, where the client
// can collect it for 30 seconds. Main thread.
class AuthorizationModel {
public:
    explicit AuthorizationModel(AutofillHandler &handler);

    // True (and the window should close) for the master password; a wrong one leaves the window up.
    bool submitPassword(const QString &password);
    bool result() const { return m_result; }
    // Runs once, however the window ends.
    void windowWillClose();
    void setCompletion(std::function<void()> completion) { m_completion = std::move(completion); }
    // The main database's display name, the wrong-password alert's message.
    static QString databaseDisplayName();

private:
    AutofillHandler &m_handler;
    bool m_result = false;
    bool m_closed = false;
    std::function<void()> m_completion;
};
