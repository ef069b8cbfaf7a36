/*
 * Joins the parts of the program at startup by plugging functions into the seams that lower layers
 * declare, so that storage, sync and autofill code can reach windows and desktop services without
 * linking to them. The install step wires the core first, then desktop services, cloud sheets and
 * application commands, and at the end asks the seams which of them are still empty. Most plugged
 * functions look up the running delegate or main window when they are called instead of keeping a
 * pointer, so they may be called when neither exists. The openers for the main window and the
 * panes for the preferences are built on request from the same place.
 */
#include "app/Composition.h"

#include "app/CoreWiring.h"
#include "autofill/AutofillService.h"
#include "autofill/ui/AutofillWindows.h"
#include "editor/ui/ChangePasswordUtils.h"
#include "editor/ui/DatabaseInfoSheetController.h"
#include "editor/ui/EditCardWindowController.h"
#include "editor/ui/ManageDatabasesViewController.h"
#include "editor/ui/SelectTemplateSheetController.h"
#include "foundation/CardIcon.h"
#include "foundation/MiscUtils.h"
#include "mainwindow/ui/MainWindowController.h"
#include "platform/QtKeychainStore.h"
#include "platform/Seam.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/LoginSessionMonitor.h"
#include "shell/ClipboardModel.h"
#include "shell/WindowModel.h"
#include "shell/ui/AppActions.h"
#include "shell/ui/AppDelegate.h"
#include "shell/ui/AppShellPort.h"
#include "shell/ui/BrowserRequestWindowController.h"
#include "shell/ui/MainWindowPresenter.h"
#include "storage/AutoBackupModel.h"
#include "storage/DatabaseService.h"
#include "storage/EditCardModel.h"
#include "storage/EraseDataModel.h"
#include "storage/WebsiteIconModel.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/GDriveDriver.h"
#include "sync/ICloudDriver.h"
#include "sync/OAuthLoopbackClient.h"
#include "sync/WebDavDriver.h"
#include "sync/ui/GDriveSheetController.h"
#include "sync/ui/ResolveErrorUtils.h"
#include "sync/ui/WebDavSheetController.h"
#include "widgets/WindowRoles.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace {
// Every call reaches the delegate that runs now, so nothing dangles while the program comes down.
void withDelegate(void (AppDelegate::*action)()) {
    if (AppDelegate *delegate = AppDelegate::instance())
        (delegate->*action)();
}

// Passes false where the quit command uses the default argument. It is a plain function so that
// the erase seam and the database service's hook can share it.
void quitWithoutQuestion() {
    if (AppDelegate *delegate = AppDelegate::instance())
        delegate->requestQuit(false);
}

void plugDesktopServices() {
    // The result of openUrl is handed back, so the sign-in code can tell when no browser could be
    // started.
    OAuthLoopbackClient::browserOpenerSeam.plug([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    AutoBackupModel::revealSeam.plug(
        [](const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    // The website icon cache reads and writes pictures, which the developer tool never links.
    CardIcon::deleteIconSeam.plug(
        [](const QString &website) { WebsiteIconModel::instance().deleteIconForWebsite(website); });
    // Each erase step has a seam of its own; this fills the one for website icons.
    EraseDataModel::stepSeam(EraseDataModel::Step::WebsiteIcons).plug([] { WebsiteIconModel::instance().eraseData(); });
    ResolveErrorUtils::textCopierSeam.plug(
        [](const QString &text) { ClipboardModel::instance().copyText(text, false); });
}

void plugCloudPresenters() {
    // The driver knows its controller only as a QObject. A widget leads to its top-level window;
    // null or an object that is not a widget gives a null cast, and the alert then goes to the
    // active window, which may itself be null. The callback is moved on to the alert, which
    // reports the chosen button through it.
    ICloudDriver::alertPresenterSeam.plug([](QObject *controller, const QString &message,
                                             const QString &informativeText, const QStringList &buttons,
                                             std::function<void(int)> done) {
        QWidget *window = qobject_cast<QWidget *>(controller);
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(message, buttons, informativeText, CustomAlert::WarningStyle),
            window ? window->window() : QApplication::activeWindow(), std::move(done));
    });
    GDriveDriver::activatorSeam.plug([] { withDelegate(&AppDelegate::mainWindow); });
    GDriveDriver::sheetPresenterSeam.plug(&GDriveSheetController::present);
    WebDavDriver::sheetPresenterSeam.plug(&WebDavSheetController::present);
}

void plugApplication() {
    AppActions::handlersSeam.plug(AppActions::Handlers{
        .quit =
            [] {
                if (AppDelegate *delegate = AppDelegate::instance())
                    delegate->requestQuit();
            },
        .help = [] { withDelegate(&AppDelegate::help); },
        .about = [] { withDelegate(&AppDelegate::about); },
        // The settings are the unlocked user's: without a main window the command does nothing.
        .preferences =
            [] {
                PreferencesWindowController::showPane(PreferencesWindowController::DatabasesPane,
                                                      Composition::preferencesPanes());
            },
        .mainWindow = [] { withDelegate(&AppDelegate::mainWindow); },
        .hideApplicationAndLock =
            [] {
                // Hiding needs the delegate's port, but locking does not: the lock stays outside
                // the condition so that it happens even when no delegate is running.
                if (AppDelegate *delegate = AppDelegate::instance())
                    delegate->port().hideApplication();
                WindowModel::instance().lockAutomatically(false);
            },
    });
    // Only show goes through instance, which takes the openers. The other entries use current and
    // accept null, so hiding or asking questions does nothing when there is no main window.
    MainWindowPresenter::seam.plug(MainWindowPresenter{
        .show = [] { MainWindowController::instance(Composition::mainWindowOpeners())->showWindow(); },
        .hide =
            [] {
                if (MainWindowController *main = MainWindowController::current())
                    main->hideWindow();
            },
        .askQuestions =
            [] {
                if (MainWindowController *main = MainWindowController::current())
                    main->askQuestions();
            },
        .current = []() -> RootWindowController * { return MainWindowController::current(); },
        .rateApp = [] { MainWindowController::rateApp(); },
    });
    // Erasing all data and the drained queues both end through the quit sequence.
    EraseDataModel::terminateRequestSeam.plug(quitWithoutQuestion);
    // The service takes a hook instead of a seam, so the check at the end of install says nothing
    // about this line.
    DatabaseService::instance().setTerminateHook(quitWithoutQuestion);
    // The browser's requests for authorization and for saving or changing a login open their windows
    // through the window model, above every other window.
    AutofillWindows::install(AutofillService::instance(),
                             BrowserRequestWindowController::presenter(WindowModel::instance()));
    // The browser's port held by another program: the user hears of it once; the service binds
    // when it frees.
    AutofillService::instance().setPortUnavailableHandler([](const QString &text) {
        // The alert gets no parent window and no completion callback: the port can turn out to be
        // taken when no window is open, and nothing waits for the answer.
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(MiscUtils::appName(), Strings::localized(QStringLiteral("ok_button")),
                                          QString(), QString(), text, CustomAlert::WarningStyle),
            nullptr, nullptr);
    });
    // The autofill service serves only while the user's session is the active one on the seat.
    auto *session = new LoginSessionMonitor(qApp);
    // The monitor is a child of the application object and is deleted with it. Naming that object
    // as the context of both connections also drops them when it goes, so neither lambda runs
    // later.
    QObject::connect(session, &LoginSessionMonitor::sessionDidBecomeActive, qApp,
                     [] { AutofillService::instance().sessionDidBecomeActive(); });
    QObject::connect(session, &LoginSessionMonitor::sessionDidResignActive, qApp,
                     [] { AutofillService::instance().sessionDidResignActive(); });
}
} // namespace

MainWindowOpeners Composition::mainWindowOpeners() {
    return MainWindowOpeners{
        .editor =
            [](std::shared_ptr<EditCardModel> model, QWidget *) {
                // A second request for a card already being edited brings its editor forward.
                if (const XCardPtr card = model->isNewCard() ? nullptr : model->card()) {
                    // Only a model that is not new and has a card gets this lookup, by database
                    // and item id. A new card, or a model whose card is null, goes straight to a
                    // fresh editor.
                    if (EditCardWindowController *open =
                            EditCardWindowController::openEditorForCard(model->databaseModel(), card->itemId())) {
                        open->showWindow();
                        return;
                    }
                }
                // The model is moved only here, after its last use above; moving it earlier would
                // leave the lookup with a null pointer.
                EditCardWindowController::showEditor(std::move(model));
            },
        .addCard =
            [](QWidget *mainWindow) {
                auto *sheet = new SelectTemplateSheetController;
                // The main window is looked up again when the sheet ends, since it may have gone
                // while the sheet was open. A template id of 0 means that nothing was chosen, and
                // no card is added.
                sheet->beginSheet(mainWindow, [sheet] {
                    MainWindowController *main = MainWindowController::current();
                    if (sheet->templateId() != 0 && main)
                        main->addCardWithTemplateId(sheet->templateId());
                });
            },
        .changePassword =
            [](QWidget *mainWindow) {
                // With no current database there is no password to change, and the command does
                // nothing.
                if (const auto database = DatabaseManager::instance().currentDatabaseModel())
                    ChangePasswordUtils::changeDatabasePassword(database, mainWindow);
            },
        .databaseInfo =
            [](QWidget *mainWindow) {
                auto *sheet = new DatabaseInfoSheetController;
                // The sheet only records the chosen action; the main window carries it out after
                // the sheet has ended, if there still is one.
                sheet->beginSheet(mainWindow, [sheet] {
                    if (MainWindowController *main = MainWindowController::current())
                        main->databaseInfoDidEnd(sheet->action());
                });
            },
        .preferences = [](QWidget *, int pane) { PreferencesWindowController::showPane(pane, preferencesPanes()); },
    };
}

// The pane is given as a factory, so no controller is built until the preferences ask for one, and
// each call makes a new one.
PreferencesWindowController::Panes Composition::preferencesPanes() {
    return PreferencesWindowController::Panes{
        .databases = [] { return new ManageDatabasesViewController; },
    };
}

QStringList Composition::install() {
    CoreWiring::install(std::make_shared<QtKeychainStore>());
    plugDesktopServices();
    plugCloudPresenters();
    plugApplication();
    // Comes before the alert below, the one window that this function may open itself.
    WindowRoles::tagEveryWindow();
    // Must follow every plug call above: a seam filled after this check would be reported as
    // missing.
    const QStringList missing = SeamBase::verifyAll();
    if (!missing.isEmpty()) {
        // A release build still starts, but says that a part of it will not work.
        CustomAlert::alertWithMessage(Strings::localized(QStringLiteral("wiring_incomplete_message")),
                                      Strings::localized(QStringLiteral("ok_button")), QString(), QString(),
                                      missing.join(QStringLiteral(", ")), CustomAlert::WarningStyle)
            ->runModal();
    }
    // Empty when every seam is filled. Otherwise the caller gets the same names that the alert
    // listed, once the user has closed it.
    return missing;
}
