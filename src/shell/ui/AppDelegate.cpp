#include "shell/ui/AppDelegate.h"

#include "autofill/AutofillService.h"
#include "autofill/ui/AutofillWindows.h"
#include "exchange/ui/ImportSheetController.h"
#include "foundation/MiscUtils.h"
#include "foundation/SettingsModel.h"
#include "foundation/UrlUtils.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "platform/ui/CustomAlert.h"
#include "shell/AboutModel.h"
#include "shell/AppServices.h"
#include "shell/ClipboardModel.h"
#include "shell/HelpModel.h"
#include "shell/QuitSequence.h"
#include "shell/SetupPlanModel.h"
#include "shell/ShellNames.h"
#include "shell/SingleInstance.h"
#include "shell/WindowModel.h"
#include "shell/ui/AboutWindowController.h"
#include "shell/ui/AppActions.h"
#include "shell/ui/AppShellPort.h"
#include "shell/ui/BrowserRequestWindowController.h"
#include "shell/ui/PreferencesWindowController.h"
#include "shell/ui/RootWindowController.h"
#include "shell/ui/SetupWindowController.h"
#include "storage/DatabaseService.h"
#include "storage/EraseDataModel.h"
#include "sync/Cloud.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/GDriveDriver.h"
#include "sync/ICloudDriver.h"
#include "sync/WebDavDriver.h"
#include "sync/ui/GDriveSheetController.h"
#include "sync/ui/ResolveErrorUtils.h"
#include "sync/ui/RestoreFromCloudSheetController.h"
#include "sync/ui/WebDavSheetController.h"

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
QPointer<AppDelegate> &runningDelegate() {
    static QPointer<AppDelegate> delegate;
    return delegate;
}

// A signal handler may only write to a descriptor; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

void quitSignalHandler(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

QWidget *activeWindowOrNone() {
    return QApplication::activeWindow();
}
} // namespace

AppDelegate::AppDelegate() : m_port(std::make_shared<AppShellPort>()) {
    runningDelegate() = this;
}

AppDelegate::~AppDelegate() {
    if (qApp)
        qApp->removeEventFilter(this);
}

AppDelegate *AppDelegate::instance() {
    return runningDelegate();
}

bool AppDelegate::applicationDidFinishLaunching(const QStringList &arguments) {
    // A later launch hands its URL to the running program and ends.
    if (SingleInstance::sendToRunningInstance(arguments))
        return false;
    m_singleInstance = new SingleInstance(this);
    m_singleInstance->listen();
    connect(m_singleInstance, &SingleInstance::activationRequested, this, &AppDelegate::activationRequested);

    setCrashReporting();
    AppServices::install();
    installPresenters();
    WindowModel::instance().setPort(m_port);

    // Closing the last window is decided here, not by Qt; a quit request is ours too.
    QApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QGuiApplication::lastWindowClosed, this, [this] {
        if (applicationShouldTerminateAfterLastWindowClosed())
            requestQuit();
    });
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &AppDelegate::applicationStateDidChange);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { requestQuit(false); });
    listenToSignals();

    AppServices::createModels();
    HelpModel::instance();
    createTrayIcon();
    // The browser's requests for authorization and for saving or changing a login open their windows
    // through the window model, above every other window.
    AutofillWindows::install(AutofillService::instance(),
                             BrowserRequestWindowController::presenter(WindowModel::instance()));
    AppServices::startAutofillService();

    if (DatabaseManager::mainDatabaseExists())
        WindowModel::instance().lockAutomatically(false);
    else
        WindowModel::instance().setup();

    for (const QString &argument : arguments.mid(1))
        handleGetURLEvent(argument);
    return true;
}

void AppDelegate::setCrashReporting() {
    // No crash reporter is linked: the switch is read here, at start, and nothing is ever sent.
    [[maybe_unused]] const bool crashReporting = SettingsModel::instance().isCrashReporting();
}

void AppDelegate::installPresenters() {
    AppActions::Handlers handlers;
    handlers.quit = [this] { requestQuit(); };
    handlers.help = [this] { help(); };
    handlers.about = [this] { about(); };
    // The settings are the unlocked user's: without a main window the command does nothing.
    handlers.preferences = [] { PreferencesWindowController::showPane(PreferencesWindowController::DatabasesPane); };
    handlers.mainWindow = [this] { mainWindow(); };
    handlers.hideApplicationAndLock = [this] {
        m_port->hideApplication();
        WindowModel::instance().lockAutomatically(false);
    };
    AppActions::setHandlers(std::move(handlers));

    ICloudDriver::setAlertPresenter([](QObject *controller, const QString &message, const QString &informativeText,
                                       const QStringList &buttons, std::function<void(int)> done) {
        QWidget *window = qobject_cast<QWidget *>(controller);
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(message, buttons, informativeText, CustomAlert::WarningStyle),
            window ? window->window() : activeWindowOrNone(), std::move(done));
    });
    GDriveDriver::setActivator([this] { mainWindow(); });
    GDriveDriver::setSheetPresenter(&GDriveSheetController::present);
    WebDavDriver::setSheetPresenter(&WebDavSheetController::present);
    ResolveErrorUtils::setTextCopier([](const QString &text) { ClipboardModel::instance().copyText(text, false); });
    SetupWindowController::setCloudRestorePresenter([](QWidget *window, std::function<void()> done) {
        if (const std::shared_ptr<DatabaseModel> database = DatabaseManager::instance().mainDatabaseModel())
            RestoreFromCloudSheetController::begin(database, window, std::move(done));
    });

    SetupPlanModel::Actions setupActions;
    setupActions.importPasswords = [](QObject *window) {
        auto *widget = qobject_cast<QWidget *>(window);
        (new ImportSheetController(widget ? widget->window() : nullptr))->open();
    };
    setupActions.showOptions = [](int pane) { PreferencesWindowController::showPane(pane); };
    setupActions.openMobileDownloadPage = [] { UrlUtils::openWebsite(AboutModel::mobileStoreAddress()); };
    SetupPlanModel::setActions(std::move(setupActions));

    // Erasing all data and the drained queues both end through the quit sequence.
    EraseDataModel::instance().setTerminateRequest([this] { requestQuit(false); });
    DatabaseService::instance().setTerminateHook([this] { requestQuit(false); });
}

void AppDelegate::createTrayIcon() {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayIcon = new QSystemTrayIcon(QApplication::windowIcon(), this);
    m_trayIcon->setObjectName(QStringLiteral("trayIcon"));
    m_trayIcon->setToolTip(MiscUtils::appName());
    auto *menu = new QMenu;
    menu->setObjectName(QStringLiteral("trayMenu"));
    menu->addAction(AppActions::mainWindowAction());
    menu->addSeparator();
    menu->addAction(AppActions::preferencesAction());
    menu->addAction(AppActions::aboutAction());
    menu->addAction(AppActions::helpAction());
    menu->addSeparator();
    menu->addAction(AppActions::quitAction());
    m_trayIcon->setContextMenu(menu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            mainWindow();
    });
    m_trayIcon->show();
}

void AppDelegate::listenToSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[1], &byte, 1);
        requestQuit(false);
    });
    struct sigaction action = {};
    action.sa_handler = quitSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void AppDelegate::requestQuit(bool interactive) {
    if (m_quitting)
        return;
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
    if (model.pendingState() || (model.state() && model.state()->isTopmost()))
        return false;
    return !DatabaseManager::mainDatabaseExists();
}

void AppDelegate::handleGetURLEvent(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    if (url.scheme() == ShellNames::ownUrlScheme)
        return;
    for (const std::shared_ptr<DatabaseModel> &database : DatabaseManager::instance().allDatabaseModels()) {
        const std::shared_ptr<Cloud> cloud = database->cloud();
        if (cloud && cloud->isAuthenticating())
            cloud->handleOpenURL(url);
    }
}

void AppDelegate::mainWindow() {
    m_port->activateApplication();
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
        m_port->applicationDidBecomeActive();
        WindowModel::instance().applicationDidBecomeActive();
    } else if (state == Qt::ApplicationInactive) {
        WindowModel::instance().applicationWillResignActive();
    }
}

void AppDelegate::activationRequested(const QStringList &arguments) {
    mainWindow();
    for (const QString &argument : arguments.mid(1))
        handleGetURLEvent(argument);
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event) {
    // Qt's own quit requests (the window manager, the platform) take the quit sequence too.
    if (watched == qApp && event->type() == QEvent::Quit && !m_quitting) {
        requestQuit();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
