#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

class AppShellPort;
class QSystemTrayIcon;
class SingleInstance;

// The program's lifecycle: the single-instance socket, then (once the composition root has wired
// the program) the state machine's port, the tray icon, the long-lived models, the autofill service
// and the lock or setup window.
// Every quit request (menu, tray, window manager, SIGTERM, SIGINT, session end, the drained task
// queues) goes through requestQuit(). Main thread.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    // The running delegate, or none.
    static AppDelegate *instance();

    // False when another instance runs: it was handed the arguments, and this launch should end
    // with exit code 0.
    bool claimSingleInstance(const QStringList &arguments);
    // After the wiring: starts the services and shows the first window.
    void applicationDidFinishLaunching(const QStringList &arguments);

    // The quit sequence; interactive requests may ask the once-per-installation question.
    void requestQuit(bool interactive = true);
    // Closing the last window quits only while no main database exists.
    bool applicationShouldTerminateAfterLastWindowClosed() const;

    // A sign-in redirect: handed to every cloud waiting for one; the own scheme is ignored.
    void handleGetURLEvent(const QString &text);
    // Shows the current state's window again.
    void mainWindow();
    void about();
    void help();

    AppShellPort &port() { return *m_port; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setCrashReporting();
    void createTrayIcon();
    void listenToSignals();
    void applicationStateDidChange(Qt::ApplicationState state);
    void activationRequested(const QStringList &arguments);

    std::shared_ptr<AppShellPort> m_port;
    SingleInstance *m_singleInstance = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr;
    bool m_quitting = false;
};
