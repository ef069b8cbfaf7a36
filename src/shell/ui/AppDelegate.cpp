/*
 * Connects the process to the rest of the program: start-up, the tray icon, activation, URLs and
 * quitting. claimSingleInstance() comes first, and applicationDidFinishLaunching() then installs
 * the port, the event hooks and the models before it chooses the first window. Quit requests from
 * the last window, Qt, the session manager and signals meet in requestQuit(), where m_quitting
 * makes sure that the shutdown runs once. Activation from the tray or a later launch goes through
 * mainWindow(), and URLs from either launch path end in handleGetURLEvent().
 */
#include "shell/ui/AppDelegate.h"

#include "autofill/AutofillService.h"
#include "autofill/ui/AutofillWindows.h"
#include "foundation/MiscUtils.h"
#include "foundation/SettingsModel.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "platform/ui/CustomAlert.h"
#include "shell/AppServices.h"
#include "shell/HelpModel.h"
#include "shell/QuitSequence.h"
#include "shell/ShellNames.h"
#include "shell/SingleInstance.h"
#include "shell/WindowModel.h"
#include "shell/ui/AboutWindowController.h"
#include "shell/ui/AppActions.h"
#include "shell/ui/AppShellPort.h"
#include "shell/ui/RootWindowController.h"
#include "storage/DatabaseService.h"
#include "sync/Cloud.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QWidget>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Set by the constructor and cleared by QPointer when the delegate is destroyed, so instance() can
// return null.
QPointer<AppDelegate> &runningDelegate() {
    static QPointer<AppDelegate> delegate;
    return delegate;
}

// A signal handler may only write to a descriptor; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

// Only write() is called, which is allowed in a signal handler; the byte's value carries no
// meaning, its arrival is the message.
void quitSignalHandler(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}
} // namespace

AppDelegate::AppDelegate() : m_port(std::make_shared<AppShellPort>()) {
    runningDelegate() = this;
}

AppDelegate::~AppDelegate() {
    // The delegate may outlive the application object, in which case qApp is null and there is no
    // filter to remove.
    if (qApp)
        qApp->removeEventFilter(this);
}

AppDelegate *AppDelegate::instance() {
    return runningDelegate();
}

// False means that another process took the arguments and this one should end; true means that
// this process goes on as the running instance.
bool AppDelegate::claimSingleInstance(const QStringList &arguments) {
    // A later launch hands its URL to the running program and ends.
    if (SingleInstance::sendToRunningInstance(arguments))
        return false;
    m_singleInstance = new SingleInstance(this);
    m_singleInstance->listen();
    connect(m_singleInstance, &SingleInstance::activationRequested, this, &AppDelegate::activationRequested);
    return true;
}

void AppDelegate::applicationDidFinishLaunching(const QStringList &arguments) {
    setCrashReporting();
    // Must precede the first window request: setup() and lockAutomatically() return without doing
    // anything while the model has no port.
    WindowModel::instance().setPort(m_port);

    // Closing the last window is decided here, not by Qt; a quit request is ours too.
    QApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QGuiApplication::lastWindowClosed, this, [this] {
        if (applicationShouldTerminateAfterLastWindowClosed())
            requestQuit();
    });
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &AppDelegate::applicationStateDidChange);
    // The end of the session passes false for interactive, as the signals do.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { requestQuit(false); });
    listenToSignals();

    AppServices::createModels();
    HelpModel::instance();
    createTrayIcon();
    AppServices::startAutofillService();

    // With a main database the first window is the lock; without one it is setup. The model would
    // ignore a lock request here if no database existed.
    if (DatabaseManager::mainDatabaseExists())
        WindowModel::instance().lockAutomatically(false);
    else
        WindowModel::instance().setup();

    // URLs come last, because they are offered to database models. The first entry is skipped, so
    // a list with just the program's name does nothing.
    for (const QString &argument : arguments.mid(1))
        handleGetURLEvent(argument);
}

void AppDelegate::setCrashReporting() {
    // No crash reporter is linked: the switch is read here, at start, and nothing is ever sent.
    [[maybe_unused]] const bool crashReporting = SettingsModel::instance().isCrashReporting();
}

void AppDelegate::createTrayIcon() {
    // Some desktops have no tray; the program then runs without an icon.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayIcon = new QSystemTrayIcon(QApplication::windowIcon(), this);
    m_trayIcon->setObjectName(QStringLiteral("trayIcon"));
    m_trayIcon->setToolTip(MiscUtils::appName());
    auto *menu = new QMenu;
    menu->setObjectName(QStringLiteral("trayMenu"));
    // These are the shared actions from AppActions, so the tray menu and other menus show the same
    // objects.
    menu->addAction(AppActions::mainWindowAction());
    menu->addSeparator();
    menu->addAction(AppActions::preferencesAction());
    menu->addAction(AppActions::aboutAction());
    menu->addAction(AppActions::helpAction());
    menu->addSeparator();
    menu->addAction(AppActions::quitAction());
    m_trayIcon->setContextMenu(menu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons, such as the context click that opens the menu, must not raise the main
        // window.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            mainWindow();
    });
    m_trayIcon->show();
}

void AppDelegate::listenToSignals() {
    // The pair has to exist before the handlers are installed below, otherwise an early signal
    // would write to descriptor -1.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // Takes the byte out of the socket; left there, it would keep the notifier firing.
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[1], &byte, 1);
        requestQuit(false);
    });
    struct sigaction action = {};
    action.sa_handler = quitSignalHandler;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by one of these signals are restarted where possible, and do not
    // fail with EINTR in unrelated code.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void AppDelegate::requestQuit(bool interactive) {
    if (m_quitting)
        return;
    // The hooks give the quit sequence its questions and effects as functions, so the order and
    // the decision stay in QuitSequence and the windows stay here.
    QuitSequence::Hooks hooks;
    hooks.interactive = interactive;
    hooks.mainDatabaseExists = [] { return DatabaseManager::mainDatabaseExists(); };
    hooks.confirmExit = [] {
        auto alert = CustomAlert::alertWithMessage(
            MiscUtils::appName(), Strings::localized(QStringLiteral("yes_button")),
            Strings::localized(QStringLiteral("no_button")), QString(),
            Strings::localized(QStringLiteral("exit_app_query")), CustomAlert::WarningStyle);
        return alert->runModal() == CustomAlert::firstButtonReturn;
    };
    hooks.stopAutofillService = [] { AppServices::stopAutofillService(); };
    hooks.hideApplication = [this] { m_port->hideApplication(); };
    if (QuitSequence::shouldTerminate(DatabaseService::instance(), hooks) == QuitSequence::Reply::TerminateNow) {
        // Set before the window closes: that close can report the last window closed and come back
        // into requestQuit(), which then returns at once. A refused quit leaves the flag unset, so
        // the user can ask again.
        m_quitting = true;
        // A browser request's window ends as if the user closed it: its client hears a refusal now,
        // and nothing reports into the window model while the program comes down.
        if (QWidget *request = AutofillWindows::currentWindow())
            request->close();
        QCoreApplication::exit(0);
    }
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() const {
    // A browser request's window closing during setup returns to the setup window.
    const WindowModel &model = WindowModel::instance();
    // While a request's window shows, the state is topmost; in the half-second after it closes
    // there is no current state, only a pending one. Both cases must keep the program running.
    if (model.pendingState() || (model.state() && model.state()->isTopmost()))
        return false;
    // Once a main database exists, closing the last window leaves the program running; before
    // that, closing setup ends it.
    return !DatabaseManager::mainDatabaseExists();
}

void AppDelegate::handleGetURLEvent(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    // Plain words and file names on the command line stop here: "notes.txt" parses as a URL but
    // has no scheme.
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    if (url.scheme() == ShellNames::ownUrlScheme)
        return;
    // The URL does not say which database it belongs to, so each cloud that is waiting for a
    // sign-in answer gets it; the loop does not stop at the first.
    for (const std::shared_ptr<DatabaseModel> &database : DatabaseManager::instance().allDatabaseModels()) {
        const std::shared_ptr<Cloud> cloud = database->cloud();
        if (cloud && cloud->isAuthenticating())
            cloud->handleOpenURL(url);
    }
}

void AppDelegate::mainWindow() {
    m_port->activateApplication();
    // Called directly, because an application that is already active gets no state change signal
    // and its window would stay closed.
    WindowModel::instance().applicationDidBecomeActive();
}

void AppDelegate::about() {
    AboutWindowController::showAbout();
}

void AppDelegate::help() {
    HelpModel::instance().showHelpWithId(ShellNames::Help::all);
}

void AppDelegate::applicationStateDidChange(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
        // The port hears of the activation before the model, whose current state may show a window
        // in response.
        m_port->applicationDidBecomeActive();
        WindowModel::instance().applicationDidBecomeActive();
    } else if (state == Qt::ApplicationInactive) {
        WindowModel::instance().applicationWillResignActive();
    }
}

void AppDelegate::activationRequested(const QStringList &arguments) {
    // Runs even for an empty list, so starting the program again without a URL still brings its
    // window forward.
    mainWindow();
    for (const QString &argument : arguments.mid(1))
        handleGetURLEvent(argument);
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event) {
    // Qt's own quit requests (the window manager, the platform) take the quit sequence too.
    if (watched == qApp && event->type() == QEvent::Quit && !m_quitting) {
        requestQuit();
        // Swallows the event, so a refused quit leaves the program running. Once m_quitting is
        // set, quit events pass through to Qt.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
