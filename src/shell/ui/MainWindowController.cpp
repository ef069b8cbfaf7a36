/*
 * Builds the unlocked application's window and keeps its title and label in step with the current
 * database. loadWindow() creates the widgets and menus, then registers an observer with
 * DatabaseManager that calls updateTitle() on each update. The observer is removed in the
 * destructor, which runs only after windowWillClose() has scheduled the deletion. As with the lock
 * window, a guarded pointer holds the current controller, and closing empties it.
 */
#include "shell/ui/MainWindowController.h"

#include "foundation/MiscUtils.h"
#include "foundation/SettingsModel.h"
#include "platform/Strings.h"
#include "shell/WindowModel.h"
#include "shell/ui/AppActions.h"
#include "shell/ui/Outlet.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/DatabaseModelProxy.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QPointer<MainWindowController> &currentInstance() {
    static QPointer<MainWindowController> instance;
    return instance;
}
} // namespace

MainWindowController *MainWindowController::instance() {
    if (!currentInstance())
        currentInstance() = new MainWindowController;
    return currentInstance();
}

MainWindowController *MainWindowController::current() {
    return currentInstance();
}

MainWindowController::MainWindowController() = default;

MainWindowController::~MainWindowController() {
    // The token is null if the window was never loaded, and then there is no observer to remove.
    if (m_observerToken)
        DatabaseManager::instance().removeObserver(m_observerToken);
}

QWidget *MainWindowController::loadWindow() {
    auto *w = new QMainWindow;
    w->setObjectName(QStringLiteral("MainWindowController"));
    // Scripts and window rules tell the windows apart by role; their titles may be equal.
    w->setWindowRole(QStringLiteral("MainWindowController"));
    auto *central = new QWidget(w);
    auto *layout = new QVBoxLayout(central);
    m_databaseField = Outlet::named(new QLabel(central), QStringLiteral("databaseField"));
    m_databaseField->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_databaseField);
    w->setCentralWidget(central);

    QMenu *file = w->menuBar()->addMenu(Strings::localized(QStringLiteral("file_menu")));
    QAction *lockAction =
        file->addAction(Strings::localized(QStringLiteral("lock_menu")), this, &MainWindowController::lock);
    lockAction->setObjectName(QStringLiteral("lock_menu"));
    lockAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    file->addSeparator();
    // Adding an existing action does not make the menu its owner, unlike the lock action, which
    // the menu creates itself.
    file->addAction(AppActions::preferencesAction());
    file->addSeparator();
    file->addAction(AppActions::quitAction());
    QMenu *help = w->menuBar()->addMenu(Strings::localized(QStringLiteral("help_menu")));
    help->addAction(AppActions::helpAction());
    help->addAction(AppActions::aboutAction());

    // The number is not used; the pointer itself identifies the observer when it is removed.
    m_observerToken = std::make_shared<int>(0);
    QPointer<MainWindowController> self(this);
    DatabaseManager::instance().addObserver(m_observerToken, [self](int &, const Update &) {
        // An update can arrive when the controller is gone or its window is not loaded; window()
        // and the label are used only after both checks.
        if (self && self->isWindowLoaded())
            self->updateTitle(self->window());
    });
    // The window is passed in because loadWindow() has not returned it yet. The label must exist
    // by now, as updateTitle() writes to it too.
    updateTitle(w);
    w->resize(760, 520);
    return w;
}

void MainWindowController::updateTitle(QWidget *w) {
    const std::shared_ptr<DatabaseModel> database = DatabaseManager::instance().currentDatabaseModel();
    const QString name = database ? database->displayName() : MiscUtils::appName();
    w->setWindowTitle(name);
    m_databaseField->setText(name);
}

void MainWindowController::askQuestions() {}

// Only asks the window model to lock; it closes nothing itself.
void MainWindowController::lock() {
    WindowModel::instance().lockAutomatically(false);
}

void MainWindowController::windowWillClose() {
    // The base class goes first. The controller stays registered while the application hides and
    // locks, so current() still finds it during that step.
    RootWindowController::windowWillClose();
    // Closing the main window locks when the user asked for it; the application hides first.
    if (SettingsModel::instance().isLockIfWindowClosed())
        AppActions::hideApplicationAndLock();
    if (currentInstance() == this)
        currentInstance() = nullptr;
    // Deferred, as this method is still running on the object; the destructor, and with it the
    // observer's removal, comes later.
    deleteLater();
}
