#include "mainwindow/ui/MainWindowController.h"

#include "exchange/ExchangeConstants.h"
#include "exchange/ExportUtils.h"
#include "exchange/ui/ExportSheets.h"
#include "exchange/ui/ImportSheetController.h"
#include "foundation/MiscUtils.h"
#include "foundation/SettingsModel.h"
#include "foundation/ui/MenuUtils.h"
#include "mainwindow/AddActionSet.h"
#include "mainwindow/MainWindowCommands.h"
#include "mainwindow/MainWindowNames.h"
#include "mainwindow/ui/AddLabelSheetController.h"
#include "mainwindow/ui/LabelListViewController.h"
#include "mainwindow/ui/MainWindowOpeners.h"
#include "mainwindow/ui/SortingSheetController.h"
#include "mainwindow/ui/SplitView.h"
#include "mainwindow/ui/StripPane.h"
#include "mainwindow/ui/TintedImage.h"
#include "platform/Reachability.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "platform/ui/CustomAlert.h"
#include "shell/SetupPlanModel.h"
#include "shell/ShellNames.h"
#include "shell/WindowModel.h"
#include "shell/ui/AppActions.h"
#include "shell/ui/CommandRouter.h"
#include "shell/ui/MainWindowPresenter.h"
#include "shell/ui/Outlet.h"
#include "shell/ui/Popover.h"
#include "storage/EditCardModel.h"
#include "storage/EraseDataModel.h"
#include "storage/LabelListModel.h"
#include "storage/MLabel.h"
#include "storage/StorageConstants.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/DatabaseModelProxy.h"
#include "sync/ui/SyncProgressViewController.h"
#include "tools/PasswordGenerator.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace Command = MainWindowNames::Command;

namespace {
QPointer<MainWindowController> &currentInstance() {
    static QPointer<MainWindowController> instance;
    return instance;
}

std::shared_ptr<DatabaseModel> currentDatabase() {
    return DatabaseManager::instance().currentDatabaseModel();
}

QString currentDisplayName() {
    const std::shared_ptr<DatabaseModel> database = currentDatabase();
    return database ? database->displayName() : MiscUtils::appName();
}

// Commands carried out by a window of another folder, through its opener.
const QStringList &openerCommands() {
    static const QStringList commands{Command::changePassword, Command::checkPasswords,  Command::configureCloud,
                                      Command::generator,      Command::passwordHistory, Command::databaseInfo,
                                      Command::preferences,    Command::addCard};
    return commands;
}

QWidget *placeholderPane(QWidget *parent, const QString &name) {
    auto *pane = new QWidget(parent);
    pane->setObjectName(name);
    pane->setAutoFillBackground(true);
    pane->setBackgroundRole(QPalette::Base);
    return pane;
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

void MainWindowController::installPresenter() {
    MainWindowPresenter presenter;
    presenter.show = [] { instance()->showWindow(); };
    presenter.hide = [] {
        if (MainWindowController *main = current())
            main->hideWindow();
    };
    presenter.askQuestions = [] {
        if (MainWindowController *main = current())
            main->askQuestions();
    };
    presenter.current = []() -> RootWindowController * { return current(); };
    MainWindowPresenter::install(std::move(presenter));
}

MainWindowController::MainWindowController() : m_observerToken(std::make_shared<int>(0)) {}

MainWindowController::~MainWindowController() {
    DatabaseManager::instance().removeObserver(m_observerToken);
    if (const auto proxy = DatabaseManager::instance().currentDatabaseModelProxy())
        proxy->removeObserver(m_observerToken);
    SetupPlanModel::instance().removeObserver(m_observerToken);
}

QWidget *MainWindowController::createCardListPane(QWidget *parent) {
    return placeholderPane(parent, QStringLiteral("CardListViewController"));
}

QWidget *MainWindowController::createCardViewPane(QWidget *parent) {
    return placeholderPane(parent, QStringLiteral("ViewCardViewController"));
}

QWidget *MainWindowController::loadWindow() {
    auto *w = new QMainWindow;
    m_window = w;
    w->setObjectName(QStringLiteral("MainWindowController"));
    // Scripts and window rules tell the windows apart by role; their titles may be equal.
    w->setWindowRole(QStringLiteral("MainWindowController"));
    w->setUnifiedTitleAndToolBarOnMac(true);
    m_router = new CommandRouter(w);
    m_router->addTarget(this);

    m_splitView = Outlet::named(new SplitView(w), QStringLiteral("splitView"));
    w->setCentralWidget(m_splitView);
    restorePaneWidths();
    setLeftPane();
    setMiddlePane();
    setRightPane();

    buildToolbar(w);
    buildMenus(w);
    // The key view loop: sidebar, then the card list's search field and table, back to the sidebar.
    QWidget::setTabOrder(m_labelListController->tableView(), m_cardListPane);
    m_labelListController->tableView()->setFocus();

    listenToModelNotifications();
    // Quitting does not close the window; the widths are kept then too.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindowController::savePaneWidths);
    updateTitle();
    w->resize(int(m_splitView->geometry().handle2()) + 3 + 450, 620);
    setAboveAll();
    m_router->revalidate();
    return w;
}

void MainWindowController::restorePaneWidths() {
    const QList<double> widths = SplitGeometry::widthsFromStored(
        UserDefaults::standard().object(MainWindowNames::paneWidthsKey), MainWindowNames::defaultPaneWidths);
    m_splitView->setPaneWidths(widths, MainWindowNames::minPaneWidths);
}

void MainWindowController::savePaneWidths() {
    if (!m_splitView)
        return;
    QVariantList widths;
    for (double width : m_splitView->paneWidths())
        widths.append(width);
    UserDefaults::standard().setObject(MainWindowNames::paneWidthsKey, widths);
    UserDefaults::standard().synchronize();
}

namespace {
// Fills a pane of the split view with a pane of strips.
StripPane *stripPaneIn(QWidget *pane) {
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *strips = new StripPane(pane);
    layout->addWidget(strips);
    return strips;
}

// The strips' windows come with their subsystems; until then each is an empty, hidden widget.
QWidget *hiddenStrip(const QString &name) {
    auto *strip = new QWidget;
    strip->setObjectName(name);
    strip->hide();
    return strip;
}
} // namespace

void MainWindowController::setLeftPane() {
    StripPane *pane = stripPaneIn(m_splitView->leftPane());
    m_labelListController = new LabelListViewController(LabelListModel::instance());
    pane->setContent(m_labelListController);
    // The sync strip lies above the setup progress strip.
    pane->addBottomStrip(hiddenStrip(QStringLiteral("SetupProgressViewController")));
    pane->addBottomStrip(new SyncProgressViewController);
}

void MainWindowController::setMiddlePane() {
    StripPane *pane = stripPaneIn(m_splitView->middlePane());
    m_cardListPane = createCardListPane(pane);
    pane->setContent(m_cardListPane);
    pane->addBottomStrip(hiddenStrip(QStringLiteral("CompromisedPasswordsViewController")));
}

void MainWindowController::setRightPane() {
    StripPane *pane = stripPaneIn(m_splitView->rightPane());
    m_cardViewPane = createCardViewPane(pane);
    pane->setContent(m_cardViewPane);
    pane->setEdgeStrip(hiddenStrip(QStringLiteral("SetupPlanViewController")));
}

QAction *MainWindowController::commandAction(const QString &command, const QString &titleKey,
                                             const QKeySequence &shortcut) {
    auto *action = new QAction(Strings::localized(titleKey), m_window);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return m_router->addAction(action, command);
}

void MainWindowController::buildMenus(QMainWindow *w) {
    QMenuBar *bar = w->menuBar();
    QMenu *file = bar->addMenu(Strings::localized(QStringLiteral("file_menu")));
    QMenu *newMenu = file->addMenu(Strings::localized(QStringLiteral("new_card_menu")));
    newMenu->setObjectName(QStringLiteral("new_card_menu"));
    fillAddMenu(newMenu);
    newMenu->actions().constFirst()->setShortcut(QKeySequence::New);
    file->addAction(commandAction(Command::addNote, QStringLiteral("new_note_menu"),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)));
    file->addAction(commandAction(Command::addTemplate, QStringLiteral("new_template_menu")));
    file->addAction(commandAction(Command::addLabel, QStringLiteral("new_label_menu"),
                                  QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)));
    file->addSeparator();
    file->addAction(commandAction(Command::importData, QStringLiteral("import_menu")));
    file->addAction(commandAction(Command::exportData, QStringLiteral("export_menu")));
    file->addSeparator();
    file->addAction(commandAction(Command::lock, QStringLiteral("lock_menu"), QKeySequence(Qt::CTRL | Qt::Key_L)));
    file->addAction(commandAction(Command::eraseData, QStringLiteral("erase_data_menu")));
    file->addSeparator();
    file->addAction(AppActions::quitAction());

    QMenu *edit = bar->addMenu(Strings::localized(QStringLiteral("edit_menu")));
    edit->addAction(commandAction(Command::find, QStringLiteral("find_menu"), QKeySequence::Find));
    QMenu *label = edit->addMenu(Strings::localized(QStringLiteral("label_menu")));
    label->setObjectName(QStringLiteral("label_menu"));
    label->addAction(commandAction(Command::renameLabel, QStringLiteral("rename_label_menu")));
    label->addAction(commandAction(Command::selectLabelColor, QStringLiteral("label_color_menu")));
    label->addAction(commandAction(Command::pinLabelToTop, QStringLiteral("pin_to_top_menu")));
    label->addAction(commandAction(Command::deleteLabel, QStringLiteral("delete_label_menu")));
    label->addSeparator();
    label->addAction(commandAction(Command::exportLabel, QStringLiteral("export_label_menu")));
    label->addAction(commandAction(Command::clearRecent, QStringLiteral("clear_recent_menu")));
    label->addAction(commandAction(Command::emptyTrash, QStringLiteral("empty_trash_menu")));
    label->addAction(commandAction(Command::restoreTemplates, QStringLiteral("restore_templates_menu")));
    edit->addSeparator();
    edit->addAction(commandAction(Command::preferences, QStringLiteral("preferences_menu"),
                                  QKeySequence(Qt::CTRL | Qt::Key_Comma)));

    QMenu *view = bar->addMenu(Strings::localized(QStringLiteral("view_menu")));
    view->addAction(commandAction(Command::sorting, QStringLiteral("sorting_menu")));
    view->addAction(m_aboveAllButton);

    QMenu *database = bar->addMenu(Strings::localized(QStringLiteral("database_menu")));
    database->addAction(
        commandAction(Command::sync, QStringLiteral("sync_menu"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    database->addAction(commandAction(Command::configureCloud, QStringLiteral("configure_cloud_menu")));
    database->addSeparator();
    database->addAction(
        commandAction(Command::databaseInfo, QStringLiteral("database_info_menu"), QKeySequence(Qt::CTRL | Qt::Key_I)));
    database->addAction(commandAction(Command::changePassword, QStringLiteral("change_password_menu")));
    database->addAction(commandAction(Command::checkPasswords, QStringLiteral("check_passwords_menu")));
    database->addAction(commandAction(Command::manageDatabases, QStringLiteral("manage_databases_menu")));

    QMenu *tools = bar->addMenu(Strings::localized(QStringLiteral("tools_menu")));
    tools->addAction(
        commandAction(Command::generator, QStringLiteral("generator_menu"), QKeySequence(Qt::CTRL | Qt::Key_G)));
    tools->addAction(commandAction(Command::passwordHistory, QStringLiteral("password_history_menu")));
    tools->addSeparator();
    tools->addAction(commandAction(Command::setup, QStringLiteral("setup_menu")));

    QMenu *help = bar->addMenu(Strings::localized(QStringLiteral("help_menu")));
    help->addAction(AppActions::helpAction());
    help->addAction(AppActions::aboutAction());

    for (QMenu *menu : bar->findChildren<QMenu *>())
        m_router->watchMenu(menu);
}

void MainWindowController::fillAddMenu(QMenu *menu) {
    for (qsizetype row = 0; row < AddActionSet::values().size(); ++row) {
        const QString value = AddActionSet::values().at(row);
        QAction *item = menu->addAction(TintedImage::icon(AddActionSet::images().at(row)),
                                        Strings::localized(AddActionSet::names().at(row), Strings::databaseTable));
        item->setObjectName(value);
        connect(item, &QAction::triggered, this, [this, value] { addActionDidSelect(value); });
    }
}

void MainWindowController::buildToolbar(QMainWindow *w) {
    QToolBar *toolbar = w->addToolBar(Strings::localized(QStringLiteral("toolbar_title")));
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setIconSize(QSize(20, 20));
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    auto *addMenu = new QMenu(w);
    addMenu->setObjectName(QStringLiteral("addMenu"));
    fillAddMenu(addMenu);
    m_addButton = Outlet::named(new QToolButton(toolbar), QStringLiteral("addButton"));
    m_addButton->setIcon(TintedImage::icon(QStringLiteral("add")));
    m_addButton->setToolTip(Strings::localized(QStringLiteral("add_button")));
    m_addButton->setMenu(addMenu);
    m_addButton->setPopupMode(QToolButton::InstantPopup);
    toolbar->addWidget(m_addButton);

    const auto addTool = [&](const QString &command, const QString &image, const QString &tipKey) {
        QAction *action = commandAction(command, tipKey);
        action->setIcon(TintedImage::icon(image));
        action->setToolTip(Strings::localized(tipKey));
        toolbar->addAction(action);
        if (QWidget *button = toolbar->widgetForAction(action))
            Outlet::named(button, command + QStringLiteral("Button"));
        return action;
    };
    addTool(Command::addLabel, QStringLiteral("add_label"), QStringLiteral("new_label_menu"));
    addTool(Command::sorting, QStringLiteral("sorting"), QStringLiteral("sorting_menu"));
    toolbar->addSeparator();
    addTool(Command::sync, QStringLiteral("sync"), QStringLiteral("sync_menu"));
    addTool(Command::generator, QStringLiteral("generator"), QStringLiteral("generator_menu"));
    addTool(Command::databaseInfo, QStringLiteral("database_info"), QStringLiteral("database_info_menu"));
    auto *spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    m_aboveAllButton = addTool(Command::aboveAll, QStringLiteral("above_all"), QStringLiteral("above_all_menu"));
    m_aboveAllButton->setCheckable(true);
    addTool(Command::lock, QStringLiteral("lock"), QStringLiteral("lock_menu"));
}

void MainWindowController::listenToModelNotifications() {
    QPointer<MainWindowController> self(this);
    const auto refresh = [self](int &, const Update &) {
        if (self)
            self->modelDidUpdate();
    };
    DatabaseManager::instance().addObserver(m_observerToken, refresh);
    if (const auto proxy = DatabaseManager::instance().currentDatabaseModelProxy()) {
        proxy->addObserver(m_observerToken, refresh);
        proxy->addObserver(
            m_observerToken,
            [self](int &, const Update &update) {
                if (!self || !self->m_window)
                    return;
                const QString path = std::any_cast<QString>(update.object);
                auto alert = CustomAlert::alertWithMessage(
                    QStringLiteral("%1 %2").arg(Strings::localized(QStringLiteral("data_exported_message")), path),
                    Strings::localized(QStringLiteral("ok_button")), Strings::localized(QStringLiteral("show_button")),
                    QString(), Strings::localized(QStringLiteral("export_warning_message")),
                    CustomAlert::InformationalStyle);
                CustomAlert::beginSheetModal(std::move(alert), self->m_window, [path](int answer) {
                    if (answer == CustomAlert::secondButtonReturn)
                        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
                });
            },
            Exchange::UpdateName::exportDatabaseCompletion);
        proxy->addObserver(
            m_observerToken,
            [self](int &, const Update &update) {
                if (!self || !self->m_window)
                    return;
                const QString text = update.object.has_value() ? std::any_cast<QString>(update.object) : QString();
                CustomAlert::beginSheetModal(
                    CustomAlert::alertWithMessage(Strings::localized(QStringLiteral("error_title")),
                                                  Strings::localized(QStringLiteral("ok_button")), QString(), QString(),
                                                  text, CustomAlert::WarningStyle),
                    self->m_window, nullptr);
            },
            Exchange::UpdateName::exportDatabaseFail);
    }
}

void MainWindowController::modelDidUpdate() {
    if (!m_window)
        return;
    updateTitle();
    m_router->revalidate();
}

void MainWindowController::updateTitle() {
    if (m_window)
        m_window->setWindowTitle(currentDisplayName());
}

void MainWindowController::setAboveAll() {
    const bool aboveAll = SettingsModel::instance().isAboveAll();
    m_aboveAllButton->setChecked(aboveAll);
    // Off leaves the window as it is.
    if (aboveAll)
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

bool MainWindowController::respondsToCommand(const QString &command) const {
    static const QStringList own{Command::sync,           Command::lock,     Command::eraseData, Command::importData,
                                 Command::exportData,     Command::find,     Command::aboveAll,  Command::addNote,
                                 Command::addTemplate,    Command::addLabel, Command::sorting,   Command::setup,
                                 Command::manageDatabases};
    return own.contains(command) || openerCommands().contains(command);
}

bool MainWindowController::validateCommand(const QString &command) const {
    const std::shared_ptr<DatabaseModel> database = currentDatabase();
    if (!MainWindowCommands::isEnabled(command, database && database->isSyncing(),
                                       PasswordGenerator::instance().history().size()))
        return false;
    if (command == Command::addNote || command == Command::addTemplate)
        return bool(MainWindowOpeners::editorOpener());
    if (command == Command::manageDatabases)
        return bool(MainWindowOpeners::optionsOpener());
    if (openerCommands().contains(command))
        return bool(MainWindowOpeners::commandOpener(command));
    return true;
}

void MainWindowController::performCommand(const QString &command) {
    if (command == Command::lock) {
        WindowModel::instance().lockAutomatically(false);
    } else if (command == Command::eraseData) {
        eraseData();
    } else if (command == Command::sync) {
        sync();
    } else if (command == Command::importData) {
        (new ImportSheetController(m_window))->open();
    } else if (command == Command::exportData) {
        ExportSheets::exportCards(std::nullopt, ExportUtils::databaseWhat, m_window);
    } else if (command == Command::find) {
        if (QWidget *search = m_cardListPane->findChild<QWidget *>(QStringLiteral("searchField")))
            search->setFocus(Qt::ShortcutFocusReason);
        else
            m_cardListPane->setFocus(Qt::ShortcutFocusReason);
    } else if (command == Command::aboveAll) {
        const bool on = m_aboveAllButton->isChecked();
        SettingsModel::instance().setIsAboveAll(on);
        const bool visible = m_window->isVisible();
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (visible)
            m_window->show();
    } else if (command == Command::addNote) {
        openEditor([](EditCardModel &model) { model.editNewNote(); });
    } else if (command == Command::addTemplate) {
        openEditor([](EditCardModel &model) { model.editNewTemplate(); });
    } else if (command == Command::addLabel) {
        addLabel();
    } else if (command == Command::manageDatabases) {
        showOptionsWithTab(0);
    } else if (command == Command::setup) {
        SetupPlanModel::instance().setIsShowPlan(true);
    } else if (command == Command::sorting) {
        SortingSheetController::run(m_window);
    } else if (const MainWindowOpeners::CommandOpener opener = MainWindowOpeners::commandOpener(command)) {
        opener(m_window);
    }
}

void MainWindowController::addActionDidSelect(const QString &value) {
    if (value == u"add_note")
        performCommand(Command::addNote);
    else if (value == u"add_another")
        m_router->perform(Command::addCard);
    else if (const qint32 templateId = AddActionSet::templateIdByValue(value))
        addCardWithTemplateId(templateId);
}

void MainWindowController::addCardWithTemplateId(qint32 templateId) {
    openEditor([templateId](EditCardModel &model) { model.editNewCardFromTemplate(templateId); });
}

void MainWindowController::openEditor(const std::function<void(EditCardModel &)> &prepare) {
    const MainWindowOpeners::EditorOpener &opener = MainWindowOpeners::editorOpener();
    const std::shared_ptr<DatabaseModel> database = currentDatabase();
    if (!opener || !database)
        return;
    auto model = std::make_shared<EditCardModel>(database);
    prepare(*model);
    opener(model, m_window);
}

void MainWindowController::editCurrentCard() {
    const MainWindowOpeners::EditorOpener &opener = MainWindowOpeners::editorOpener();
    const std::shared_ptr<DatabaseModel> database = currentDatabase();
    if (!opener || !database)
        return;
    auto model = std::make_shared<EditCardModel>(database);
    if (model->editCurrentCard())
        opener(model, m_window);
}

void MainWindowController::showLabelWithId(qint32 labelId) {
    LabelListModel::instance().setCurrentLabelId(labelId);
}

void MainWindowController::showOptionsWithTab(int tab) {
    if (const MainWindowOpeners::OptionsOpener &opener = MainWindowOpeners::optionsOpener())
        opener(m_window, tab);
}

void MainWindowController::databaseInfoDidEnd(int action) {
    switch (action) {
    case 1:
        m_router->perform(Command::changePassword);
        break;
    case 2:
        m_router->perform(Command::configureCloud);
        break;
    case 3:
        showOptionsWithTab(5);
        break;
    case 4:
        showLabelWithId(LabelId::compromisedPasswords);
        break;
    case 5:
        showLabelWithId(LabelId::compromisedPasswords);
        m_router->perform(Command::checkPasswords);
        break;
    case 6:
        showLabelWithId(LabelId::weakPasswords);
        break;
    case 7:
        showLabelWithId(LabelId::samePasswords);
        break;
    default:
        break;
    }
}

void MainWindowController::addLabel() {
    auto *sheet = new AddLabelSheetController;
    sheet->beginSheet(m_window, [sheet] {
        if (sheet->result())
            LabelListModel::instance().addLabelWithName(sheet->name(), sheet->color().value_or(QString()),
                                                        sheet->isPinToTop());
    });
}

void MainWindowController::eraseData() {
    auto alert =
        CustomAlert::alertWithMessage(MiscUtils::appName(), Strings::localized(QStringLiteral("ok_button")),
                                      Strings::localized(QStringLiteral("cancel_button")), QString(),
                                      Strings::localized(QStringLiteral("erase_data_text")), CustomAlert::WarningStyle);
    QPointer<MainWindowController> self(this);
    CustomAlert::beginSheetModal(std::move(alert), m_window, [self](int answer) {
        if (answer != CustomAlert::firstButtonReturn)
            return;
        // The first sheet is gone before the second shows.
        QTimer::singleShot(500, self, [self] {
            if (self)
                self->confirmEraseData();
        });
    });
}

void MainWindowController::confirmEraseData() {
    auto alert = CustomAlert::alertWithMessage(
        MiscUtils::appName(), Strings::localized(QStringLiteral("delete_button")),
        Strings::localized(QStringLiteral("no_button")), QString(),
        Strings::localized(QStringLiteral("delete_all_data_query")), CustomAlert::WarningStyle);
    CustomAlert::beginSheetModal(std::move(alert), m_window, [](int answer) {
        if (answer == CustomAlert::firstButtonReturn)
            EraseDataModel::instance().eraseDataAsync(true);
    });
}

void MainWindowController::sync() {
    const std::shared_ptr<DatabaseModel> database = currentDatabase();
    if (!database || !database->canSync()) {
        configureCloudSync();
        return;
    }
    if (checkConnection())
        DatabaseManager::instance().syncDatabases();
}

bool MainWindowController::checkConnection() {
    if (Reachability::isReachable())
        return true;
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(MiscUtils::appName(), Strings::localized(QStringLiteral("ok_button")), QString(),
                                      QString(), Strings::localized(QStringLiteral("no_connection_error")),
                                      CustomAlert::WarningStyle),
        m_window, nullptr);
    return false;
}

void MainWindowController::configureCloudSync() {
    auto alert = CustomAlert::alertWithMessage(currentDisplayName(), Strings::localized(QStringLiteral("ok_button")),
                                               Strings::localized(QStringLiteral("cancel_button")), QString(),
                                               Strings::localized(QStringLiteral("configure_cloud_sync_query")),
                                               CustomAlert::InformationalStyle);
    QPointer<MainWindowController> self(this);
    CustomAlert::beginSheetModal(std::move(alert), m_window, [self](int answer) {
        if (answer != CustomAlert::firstButtonReturn || !self)
            return;
        SetupPlanModel::instance().setTaskDone(ShellNames::Task::cloudSync, true);
        self->m_router->perform(Command::configureCloud);
    });
}

void MainWindowController::askQuestions() {
    const std::shared_ptr<DatabaseModel> database = currentDatabase();
    if (!database || !m_window)
        return;
    if (database->shouldWarnOutOfSync()) {
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(
                database->displayName(), Strings::localized(QStringLiteral("ok_button")), QString(), QString(),
                Strings::localized(QStringLiteral("out_of_sync_warning")), CustomAlert::WarningStyle),
            m_window, nullptr);
    }
}

void MainWindowController::windowWillClose() {
    DatabaseManager::instance().removeObserver(m_observerToken);
    if (const auto proxy = DatabaseManager::instance().currentDatabaseModelProxy())
        proxy->removeObserver(m_observerToken);
    RootWindowController::windowWillClose();
    savePaneWidths();
    if (m_labelListController)
        m_labelListController->windowWillClose();
    if (currentInstance() == this)
        currentInstance() = nullptr;
    // Closing the main window locks when the user asked for it; the application hides first.
    if (SettingsModel::instance().isLockIfWindowClosed())
        AppActions::hideApplicationAndLock();
    deleteLater();
}
