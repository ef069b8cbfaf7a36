/*
 * Runs the main window: three panes side by side for labels, cards and one card, with a toolbar
 * and a menu bar joined to them by one CommandRouter. An action carries a command name, and the
 * router brings it to a target that responds to it, such as this controller or the card list.
 * Updates from DatabaseManager and the database proxy arrive under one observer token and refresh
 * the title and the commands. The router must exist before the panes, and the toolbar before the
 * menus. Editors, preferences and similar windows open through the MainWindowOpeners handed over
 * at creation.
 */
#include "mainwindow/ui/MainWindowController.h"

#include "exchange/ExchangeConstants.h"
#include "exchange/ExportUtils.h"
#include "exchange/ui/ExportSheets.h"
#include "exchange/ui/ImportSheetController.h"
#include "foundation/MiscUtils.h"
#include "foundation/SettingsModel.h"
#include "foundation/UrlUtils.h"
#include "foundation/ui/MenuUtils.h"
#include "mainwindow/AddActionSet.h"
#include "mainwindow/CardCommand.h"
#include "mainwindow/MainWindowCommands.h"
#include "mainwindow/MainWindowNames.h"
#include "mainwindow/ui/AddLabelSheetController.h"
#include "mainwindow/ui/CardListViewController.h"
#include "mainwindow/ui/LabelListViewController.h"
#include "mainwindow/ui/MainWindowOpeners.h"
#include "mainwindow/ui/SelectColorViewController.h"
#include "mainwindow/ui/SelectSymbolViewController.h"
#include "mainwindow/ui/SetLabelsViewController.h"
#include "mainwindow/ui/SortingSheetController.h"
#include "mainwindow/ui/SplitView.h"
#include "mainwindow/ui/StripPane.h"
#include "mainwindow/ui/ViewCardViewController.h"
#include "platform/Reachability.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/TintedImage.h"
#include "shell/AboutModel.h"
#include "shell/ClipboardModel.h"
#include "shell/RateAppModel.h"
#include "shell/SetupPlanModel.h"
#include "shell/ShellNames.h"
#include "shell/WindowModel.h"
#include "shell/ui/AppActions.h"
#include "shell/ui/CompromisedPasswordsSheetController.h"
#include "shell/ui/CompromisedPasswordsViewController.h"
#include "shell/ui/GeneratePasswordSheetController.h"
#include "shell/ui/HistorySheetController.h"
#include "shell/ui/Outlet.h"
#include "shell/ui/SetupPlanViewController.h"
#include "shell/ui/SetupProgressViewController.h"
#include "storage/CardListModel.h"
#include "storage/EditCardModel.h"
#include "storage/EraseDataModel.h"
#include "storage/ExpiringCardsModel.h"
#include "storage/LabelListModel.h"
#include "storage/MLabel.h"
#include "storage/StorageConstants.h"
#include "sync/Cloud.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/DatabaseModelProxy.h"
#include "sync/SyncNames.h"
#include "sync/ui/ConfigureCloudSheetController.h"
#include "sync/ui/SyncProgressViewController.h"
#include "tools/PasswordGenerator.h"
#include "tools/ui/CustomIconUtils.h"
#include "widgets/CommandRouter.h"
#include "widgets/Popover.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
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
// Returned by reference so that instance() and windowWillClose() can assign to it. The QPointer
// turns null by itself when the controller is deleted, so a stale address is never handed out.
QPointer<MainWindowController> &currentMainWindow() {
    static QPointer<MainWindowController> instance;
    return instance;
}

// Asked anew at each use instead of being kept, so a switch to another database is seen at once.
// The result may be null, and the callers test it before using it.
std::shared_ptr<DatabaseModel> currentDatabase() {
    return DatabaseManager::instance().currentDatabaseModel();
}

// Serves as the window title and as the heading of the cloud question. Without a database the
// application's name takes its place, so neither is left blank.
QString currentDisplayName() {
    const std::shared_ptr<DatabaseModel> database = currentDatabase();
    return database ? database->displayName() : MiscUtils::appName();
}

// Commands carried out by a window of another folder, through its opener.
// The commands whose windows this window opens itself or through its openers.
const QStringList &windowCommands() {
    // respondsToCommand() joins this list with its own. A command that has a branch in
    // performCommand() but stands in neither list is not claimed by this window, so the router has
    // no reason to bring it here.
    static const QStringList commands{Command::changePassword, Command::checkPasswords,  Command::configureCloud,
                                      Command::generator,      Command::passwordHistory, Command::databaseInfo,
                                      Command::preferences,    Command::addCard};
    return commands;
}

// The card list's commands by name, for the window's command router: reached first while the focus
// is in the list, and from the window's menus wherever the focus is.
class CardListCommandTarget : public QObject, public CommandTarget {
public:
    // The parent is the router, while the pane belongs to its place in the window, so the two can
    // be destroyed at different times. Holding the pane by QPointer lets the methods below test
    // for one that is already gone.
    CardListCommandTarget(CardListViewController *pane, QObject *parent) : QObject(parent), m_pane(pane) {}

    // Answers from the name alone, whatever is selected and even when the pane is gone. Whether
    // the command can run just now is left to validateCommand(), which says no without a pane.
    bool respondsToCommand(const QString &command) const override { return cardCommandNamed(command).has_value(); }
    bool validateCommand(const QString &command) const override { return m_pane && m_pane->validateCommand(command); }
    void performCommand(const QString &command) override {
        if (m_pane)
            m_pane->performCommand(command);
    }

private:
    QPointer<CardListViewController> m_pane;
};

// Null when no database is open; setCardLabels() relies on that to leave before it builds its
// popover.
std::shared_ptr<Model> currentCardModel() {
    const std::shared_ptr<DatabaseModel> database = currentDatabase();
    return database ? database->model() : nullptr;
}
} // namespace

// The openers count only when this call creates the controller. While one exists, later calls
// return it and ignore the openers they pass. The window itself is not built here but in
// loadWindow().
MainWindowController *MainWindowController::instance(const MainWindowOpeners &openers) {
    if (!currentMainWindow())
        currentMainWindow() = new MainWindowController(openers);
    return currentMainWindow();
}

MainWindowController *MainWindowController::current() {
    return currentMainWindow();
}

// The int in the token is not used for its value: the shared pointer is the identity under which
// observers are added, and the same token later removes them.
MainWindowController::MainWindowController(MainWindowOpeners openers)
    : m_observerToken(std::make_shared<int>(0)), m_openers(std::move(openers)) {}

// Removes the token again even though windowWillClose() does so too, which covers a controller
// that is destroyed without its window having been closed. SetupPlanModel is released here and not
// there.
MainWindowController::~MainWindowController() {
    DatabaseManager::instance().removeObserver(m_observerToken);
    if (const auto proxy = DatabaseManager::instance().currentDatabaseModelProxy())
        proxy->removeObserver(m_observerToken);
    SetupPlanModel::instance().removeObserver(m_observerToken);
}

void MainWindowController::rateApp() {
    if (RateAppModel::shouldAskToRateApp())
        RateAppModel::rateApp();
}

// Needs m_router, which is both the parent of the command target and the place it is registered,
// so loadWindow() creates the router before the panes.
CardListViewController *MainWindowController::createCardListPane(QWidget *parent) {
    auto *list = new CardListViewController(nullptr, parent);
    auto *target = new CardListCommandTarget(list, m_router);
    // The same target is registered twice on purpose: on the list widget, for commands given while
    // the focus is inside it, and on the window's router, for menu commands given from elsewhere.
    CommandRouter::setTarget(list, target);
    m_router->addTarget(target);
    connect(list, &CardListViewController::editCurrentCardRequested, this, &MainWindowController::editCurrentCard);
    // Requests from the list act on the selected cards, and their popover opens at the right edge
    // of the given rectangle. Those from the card view act on the current card alone and open
    // below the button that was pressed.
    connect(list, &CardListViewController::selectCardColorRequested, this,
            [this, list](QWidget *anchor, const QRect &rect) {
                selectCardColor(Cards::Selected, list, anchor, rect, Qt::RightEdge);
            });
    connect(list, &CardListViewController::selectCardSymbolRequested, this,
            [this, list](QWidget *anchor, const QRect &rect) {
                selectCardSymbol(Cards::Selected, list, anchor, rect, Qt::RightEdge);
            });
    connect(list, &CardListViewController::setCardLabelsRequested, this,
            [this, list](QWidget *anchor, const QRect &rect) {
                setCardLabels(Cards::Selected, list, anchor, rect, Qt::RightEdge);
            });
    connect(list, &CardListViewController::useCustomIconRequested, this, [this] { useCustomIcon(Cards::Selected); });
    // A switch of database is the moment for the warnings about sync and expiring cards, as they
    // concern the database that has just become current.
    connect(list, &CardListViewController::currentDatabaseDidSwitch, this, &MainWindowController::askQuestions);
    connect(list, &CardListViewController::manageDatabasesRequested, this, [this] { showOptionsWithTab(0); });
    return list;
}

// Differs from the list pane in taking no command target here: its buttons reach this controller
// by signals, and the anchor's whole rectangle places the popover.
ViewCardViewController *MainWindowController::createCardViewPane(QWidget *parent) {
    auto *view = new ViewCardViewController(nullptr, parent);
    connect(view, &ViewCardViewController::editCurrentCardRequested, this, &MainWindowController::editCurrentCard);
    connect(view, &ViewCardViewController::selectCardColorRequested, this, [this, view](QWidget *anchor) {
        selectCardColor(Cards::Current, view, anchor, anchor->rect(), Qt::BottomEdge);
    });
    connect(view, &ViewCardViewController::selectCardSymbolRequested, this, [this, view](QWidget *anchor) {
        selectCardSymbol(Cards::Current, view, anchor, anchor->rect(), Qt::BottomEdge);
    });
    connect(view, &ViewCardViewController::setLabelsRequested, this, [this, view](QWidget *anchor) {
        setCardLabels(Cards::Current, view, anchor, anchor->rect(), Qt::BottomEdge);
    });
    connect(view, &ViewCardViewController::useCustomIconRequested, this, [this] { useCustomIcon(Cards::Current); });
    return view;
}

namespace {
// The card whose colour and symbol a picker starts from.
XCardPtr pickerCard() {
    // Used for a selection of several cards too: the picker then shows the colour and symbol of
    // the current card, while the choice is applied to the whole selection.
    return CardListModel::instance().currentCard();
}
} // namespace

// Shows the picker and returns at once; the change is made later, in didSelectColor. Without a
// current card the picker keeps its own starting colour and symbol.
void MainWindowController::selectCardColor(Cards cards, QWidget *owner, QWidget *anchor, const QRect &rect,
                                           Qt::Edge edge) {
    auto *picker = new SelectColorViewController;
    if (const XCardPtr card = pickerCard()) {
        picker->setColor(card->color());
        picker->setSymbol(card->symbol());
    }
    // The callbacks run later, when the pane may have been destroyed, so they keep the owner in a
    // QPointer and not as a bare address. The owner is also the key by which the popover is opened
    // and closed.
    QPointer<QWidget> popoverOwner(owner);
    picker->didSelectColor = [cards, popoverOwner](const std::optional<QString> &color) {
        CardListModel &model = CardListModel::instance();
        // No colour is a valid choice: an empty optional becomes an empty string, and that is what
        // the model receives for the cards.
        const QString value = color.value_or(QString());
        if (cards == Cards::Selected)
            model.setSelectedCardsColor(value);
        else
            model.setCurrentCardColor(value);
        Popover::closePopover(popoverOwner);
    };
    picker->didCancel = [popoverOwner] { Popover::closePopover(popoverOwner); };
    Popover::open(owner, picker, anchor, rect, edge);
}

// Works like selectCardColor(), except that the picker takes both starting values in its
// constructor. They are empty strings when there is no current card.
void MainWindowController::selectCardSymbol(Cards cards, QWidget *owner, QWidget *anchor, const QRect &rect,
                                            Qt::Edge edge) {
    const XCardPtr card = pickerCard();
    auto *picker = new SelectSymbolViewController(card ? card->color() : QString(), card ? card->symbol() : QString());
    QPointer<QWidget> popoverOwner(owner);
    picker->didSelectSymbol = [cards, popoverOwner](const QString &symbol) {
        CardListModel &model = CardListModel::instance();
        if (cards == Cards::Selected)
            model.setSelectedCardsSymbol(symbol);
        else
            model.setCurrentCardSymbol(symbol);
        Popover::closePopover(popoverOwner);
    };
    picker->didCancel = [popoverOwner] { Popover::closePopover(popoverOwner); };
    Popover::open(owner, picker, anchor, rect, edge);
}

// Opens the label popover for the selected cards or for the current one. It does nothing without a
// database, or when the current card is asked for and there is none.
void MainWindowController::setCardLabels(Cards cards, QWidget *owner, QWidget *anchor, const QRect &rect,
                                         Qt::Edge edge) {
    const std::shared_ptr<Model> model = currentCardModel();
    if (!model)
        return;
    CardListModel &list = CardListModel::instance();
    auto *setter = new SetLabelsViewController(model);
    if (cards == Cards::Selected) {
        setter->setCards(list.selectedCards());
    } else if (const XCardPtr card = list.currentCard()) {
        setter->setCard(card);
    } else {
        // The setter has not been handed to a popover yet and has no parent, so nothing else would
        // free it on this way out.
        delete setter;
        return;
    }
    QPointer<QWidget> popoverOwner(owner);
    // didSetLabels is stored in the setter itself and reads the setter's states. The QPointer
    // avoids a bare pointer to the object that holds the callback and lets it stop if the content
    // is gone.
    QPointer<SetLabelsViewController> content(setter);
    setter->didSetLabels = [cards, popoverOwner, content] {
        if (!content)
            return;
        // Labels left mixed stay as they are on each card.
        const QList<qint32> on = content->labelIdsWithState(SetLabelsModel::On);
        // Say the selected cards A and B both have label 1 and only A has label 2. Switching label
        // 1 off gives an empty on list and an off list of 1. Label 2 is mixed and stands in
        // neither list, so A keeps it and B does not gain it.
        const QList<qint32> off = content->labelIdsWithState(SetLabelsModel::Off);
        CardListModel &cardList = CardListModel::instance();
        // A selection needs both lists, since a label missing from the on list may be off or
        // mixed. For the current card the on list is passed alone.
        if (cards == Cards::Selected)
            cardList.setSelectedCardLabels(on, off);
        else
            cardList.setCurrentCardLabels(on);
        Popover::closePopover(popoverOwner);
    };
    setter->didCancel = [popoverOwner] { Popover::closePopover(popoverOwner); };
    Popover::open(owner, setter, anchor, rect, edge);
}

// The callback captures which cards are meant but not this controller, so it does not depend on
// the controller still being there when the picture has been chosen. The model is likewise looked
// up at that later time.
void MainWindowController::useCustomIcon(Cards cards) {
    CustomIconUtils::selectCustomIconForWindow(m_window, [cards](const QByteArray &png) {
        CardListModel &model = CardListModel::instance();
        if (cards == Cards::Selected)
            model.setSelectedCardsCustomIcon(png);
        else
            model.setCurrentCardCustomIcon(png);
    });
}

// Builds the window from the inside out, and the order of steps carries dependencies. Panes
// register with the router, the width fit measures widgets made by setLeftPane(), the View menu
// reuses an action made by the toolbar, and the tab order needs the toolbar and all three panes.
// The window is returned without being shown.
QWidget *MainWindowController::loadWindow() {
    auto *w = new QMainWindow;
    m_window = w;
    w->setObjectName(QStringLiteral("MainWindowController"));
    // Scripts and window rules tell the windows apart by role; their titles may be equal.
    w->setWindowRole(QStringLiteral("MainWindowController"));
    w->setUnifiedTitleAndToolBarOnMac(true);
    // m_window is already set at this point; commandAction() uses it as the parent of the actions
    // it makes, and the sheets use it as their window.
    m_router = new CommandRouter(w);
    m_router->addTarget(this);

    m_splitView = Outlet::named(new SplitView(w), QStringLiteral("splitView"));
    w->setCentralWidget(m_splitView);
    // Gives the split view its stored or default widths while the panes are still empty.
    // fitLeftPaneToItsNames() may widen the left one after the panes have been filled.
    restorePaneWidths();
    setLeftPane();
    setMiddlePane();
    setRightPane();
    fitLeftPaneToItsNames();

    buildToolbar(w);
    buildMenus(w);
    orderTabStops();
    // Typing in a fresh window searches.
    m_cardListController->searchField()->setFocus();

    listenToModelNotifications();
    // Quitting does not close the window; the widths are kept then too.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindowController::savePaneWidths);
    updateTitle();
    // The starting size when no geometry has been stored. With handle2 at 600 the window opens 600
    // + 3 + 450 = 1053 wide and 620 high. It must come before restoreGeometry(), or it would
    // overwrite the size the user left.
    w->resize(int(m_splitView->geometry().handle2()) + 3 + 450, 620);
    // The size and place the user last gave the window (a restored place is not centred again).
    const QByteArray geometry =
        QByteArray::fromBase64(UserDefaults::standard().stringForKey(MainWindowNames::windowGeometryKey).toLatin1());
    if (!geometry.isEmpty())
        w->restoreGeometry(geometry);
    setAboveAll();
    // Comes last, when the menus, the toolbar and the targets are all in place, so that the
    // commands start out with the right enabled state.
    m_router->revalidate();
    return w;
}

void MainWindowController::orderTabStops() {
    // Tab walks the window as it is laid out: the toolbar's add button, the sidebar, the card list
    // (its search field first, where the window starts), the card with its buttons, and round again.
    QList<QWidget *> chain{m_addButton, m_labelListController->tableView()};
    // Appends the widgets of one pane that accept Tab and are not in the chain yet. Qt's focus
    // chain is a ring, so the walk starts after the window and ends on coming back to it.
    const auto addRestOf = [this, &chain](QWidget *pane) {
        for (QWidget *widget = m_window->nextInFocusChain(); widget != m_window; widget = widget->nextInFocusChain()) {
            // The contains test keeps widgets placed by hand, such as the search field, at their
            // chosen spot. A second entry would make setTabOrder() move the widget again, to the
            // later place.
            if ((widget->focusPolicy() & Qt::TabFocus) && pane->isAncestorOf(widget) && !chain.contains(widget))
                chain << widget;
        }
    };
    addRestOf(m_splitView->leftPane());
    chain << m_cardListController->searchField() << m_cardListController->databaseIconButton()
          << m_cardListController->tableView();
    addRestOf(m_splitView->middlePane());
    chain << m_viewCardController->tabStops();
    addRestOf(m_splitView->rightPane());
    // Links neighbours: a chain of A, B, C gives the calls (A, B) and (B, C). It runs after the
    // whole chain is collected, because setTabOrder() rearranges the very ring that addRestOf
    // walks.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

// The minimum widths are passed along with the widths on each call to setPaneWidths(), here and in
// fitLeftPaneToItsNames().
void MainWindowController::restorePaneWidths() {
    const QList<double> widths = SplitGeometry::widthsFromStored(
        UserDefaults::standard().object(MainWindowNames::paneWidthsKey), MainWindowNames::defaultPaneWidths);
    m_splitView->setPaneWidths(widths, MainWindowNames::minPaneWidths);
}

// Has to run after setLeftPane(), which creates both widgets measured here. The stored key tells
// whether widths were kept before: savePaneWidths() writes it, so once that has run this method
// returns at once.
void MainWindowController::fitLeftPaneToItsNames() {
    // Widths the user chose stay as chosen; the first ones grow with the font.
    if (UserDefaults::standard().object(MainWindowNames::paneWidthsKey).isValid())
        return;
    QList<double> widths = m_splitView->paneWidths();
    const double needed =
        std::max(m_labelListController->neededWidth(), m_syncProgressController->minimumSizeHint().width());
    // With a default left width of 200, a need of 240 gives 240 for the left pane and the defaults
    // for the other two, while a need of 180 changes nothing. The test for three widths confirms
    // that the split view reports its full set before it is given a new one.
    if (widths.size() == 3 && needed > MainWindowNames::defaultPaneWidths.at(0)) {
        widths = MainWindowNames::defaultPaneWidths;
        widths[0] = needed;
        m_splitView->setPaneWidths(widths, MainWindowNames::minPaneWidths);
    }
}

// Called when the window closes and again when the application is about to quit, so it may run
// with or without a window. Running it twice just stores the present state again. Without a split
// view there is nothing to store.
void MainWindowController::savePaneWidths() {
    if (!m_splitView)
        return;
    QVariantList widths;
    for (double width : m_splitView->paneWidths())
        widths.append(width);
    UserDefaults::standard().setObject(MainWindowNames::paneWidthsKey, widths);
    // saveGeometry() gives raw bytes, which are stored as Base64 text. loadWindow() decodes them
    // the same way, so the two must be changed together.
    if (m_window)
        UserDefaults::standard().setObject(MainWindowNames::windowGeometryKey,
                                           QString::fromLatin1(m_window->saveGeometry().toBase64()));
    UserDefaults::standard().synchronize();
}

namespace {
// Fills a pane of the split view with a pane of strips.
StripPane *stripPaneIn(QWidget *pane) {
    // Margins of zero let the strips reach the pane's edges; a layout otherwise adds the style's
    // own margins around them.
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *strips = new StripPane(pane);
    layout->addWidget(strips);
    return strips;
}

} // namespace

void MainWindowController::setLeftPane() {
    StripPane *pane = stripPaneIn(m_splitView->leftPane());
    m_labelListController = new LabelListViewController(LabelListModel::instance());
    pane->setContent(m_labelListController);
    // The sync strip lies above the setup progress strip.
    pane->addBottomStrip(new SetupProgressViewController);
    // Kept in a member, unlike the setup progress strip, because it is needed later: its minimum
    // width counts in fitLeftPaneToItsNames(), and askQuestions() has it resolve sync errors.
    m_syncProgressController = new SyncProgressViewController;
    pane->addBottomStrip(m_syncProgressController);
}

// Fills the middle pane through createCardListPane(), so the list arrives with its signals and
// command target already connected. The strip about compromised passwords is not kept, as nothing
// here refers to it again.
void MainWindowController::setMiddlePane() {
    StripPane *pane = stripPaneIn(m_splitView->middlePane());
    m_cardListController = createCardListPane(pane);
    pane->setContent(m_cardListController);
    pane->addBottomStrip(new CompromisedPasswordsViewController);
}

// The actions offered by the setup plan. Three of them return true once their sheet or window has
// been asked for, and the last returns what openWebsite() reports. The two that open sheets attach
// them to the top-level window of the widget they are given, or to none when it is null.
SetupPlanActions MainWindowController::setupPlanActions() {
    QPointer<MainWindowController> self(this);
    return SetupPlanActions{
        .importPasswords =
            [](QWidget *window) {
                (new ImportSheetController(window ? window->window() : nullptr))->open();
                return true;
            },
        .configureCloud =
            [](QWidget *window) {
                // The database is looked up when the action runs, not when the plan is built.
                // False tells the caller that nothing was opened.
                const std::shared_ptr<DatabaseModel> database = currentDatabase();
                if (!database)
                    return false;
                ConfigureCloudSheetController::begin(database, window ? window->window() : nullptr);
                return true;
            },
        .showOptions =
            [self](int pane) {
                // The plan's view holds these functions, so the controller is reached through a
                // QPointer; when it is gone the action reports false.
                if (!self)
                    return false;
                self->showOptionsWithTab(pane);
                return true;
            },
        .openMobileDownloadPage = [] { return UrlUtils::openWebsite(AboutModel::mobileStoreAddress()); },
    };
}

// Reads the password in the closing callback. When the sheet ends without one, the clipboard is
// left as it was.
void MainWindowController::showGenerator() {
    auto *sheet = new GeneratePasswordSheetController;
    sheet->beginSheet(m_window, [sheet] {
        if (sheet->password())
            ClipboardModel::instance().copyText(*sheet->password(), false);
    });
}

void MainWindowController::setRightPane() {
    StripPane *pane = stripPaneIn(m_splitView->rightPane());
    m_viewCardController = createCardViewPane(pane);
    pane->setContent(m_viewCardController);
    pane->setEdgeStrip(new SetupPlanViewController(setupPlanActions()));
}

// Makes a new action at each call and registers it with the router under the command's name. A
// command found in both the menu and the toolbar therefore has two actions. Only the menu's gets a
// shortcut, since Qt treats a key sequence shared by two active actions as ambiguous and triggers
// neither.
QAction *MainWindowController::commandAction(const QString &command, const QString &titleKey,
                                             const QKeySequence &shortcut) {
    auto *action = new QAction(Strings::localized(titleKey), m_window);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return m_router->addAction(action, command);
}

// Must run after buildToolbar(), whose m_aboveAllButton goes into the View menu. Most items name a
// command and leave its execution to the router, so a menu needs no knowledge of which pane
// carries it out.
void MainWindowController::buildMenus(QMainWindow *w) {
    QMenuBar *bar = w->menuBar();
    QMenu *file = bar->addMenu(Strings::localized(QStringLiteral("file_menu")));
    QMenu *newMenu = file->addMenu(Strings::localized(QStringLiteral("new_card_menu")));
    newMenu->setObjectName(QStringLiteral("new_card_menu"));
    // The menu has to be filled before the shortcut is set: constLast() needs at least one action.
    // The toolbar's add menu is filled by the same method but gets no shortcut, so the key belongs
    // to one action.
    fillAddMenu(newMenu);
    // New Card asks for the kind of card first: its last item opens the template picker.
    newMenu->actions().constLast()->setShortcut(QKeySequence::New);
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
    // This window does not respond to the label commands from here to the separator and below it.
    // They are registered by name and reach whichever target answers to them.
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

    buildCardMenu(bar->addMenu(Strings::localized(QStringLiteral("card_menu"))));

    QMenu *view = bar->addMenu(Strings::localized(QStringLiteral("view_menu")));
    view->addAction(commandAction(Command::sorting, QStringLiteral("sorting_menu")));
    // The toolbar's own action is added, not a second one made by commandAction(), so the tick in
    // the menu and the pressed button are one state.
    view->addAction(m_aboveAllButton);
    view->addSeparator();
    view->addAction(AppActions::showApplicationAction());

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
    help->addAction(AppActions::videoChannelAction());
    help->addAction(AppActions::aboutAction());

    // Alt and a letter open each menu from the keyboard.
    MenuUtils::addMnemonics(bar);
    // The search is recursive, so submenus such as New Card and Label are found as well. It must
    // stay after the last menu is made, since a menu added later would not be watched.
    for (QMenu *menu : bar->findChildren<QMenu *>())
        m_router->watchMenu(menu);
}

// The table keeps the order of the menu. Both the action's command and its object name come from
// cardCommandName(), the names by which the card list's target recognises its commands.
void MainWindowController::buildCardMenu(QMenu *menu) {
    menu->setObjectName(QStringLiteral("card_menu"));
    struct Item {
        CardCommand command;
        const char *key;
        QKeySequence shortcut;
    };
    const Item items[] = {
        {CardCommand::EditCard, "edit_card_command", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {CardCommand::CopyCardAsText, "copy_card_as_text_command", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {CardCommand::DuplicateCards, "duplicate_cards_command", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {CardCommand::MoveCards, "move_cards_command", {}},
        {CardCommand::SaveCardAsTemplate, "save_as_template_command", {}},
        {CardCommand::PrintCard, "print_card_command", QKeySequence::Print},
        {CardCommand::SetCardLabels, "set_labels_command", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
        {CardCommand::SelectCardColor, "select_color_command", {}},
        {CardCommand::SelectCardSymbol, "select_symbol_command", {}},
        {CardCommand::UseCustomIcon, "use_custom_icon_command", {}},
        {CardCommand::UseWebsiteIcon, "use_website_icon_command", {}},
        {CardCommand::MergeCards, "merge_cards_command", {}},
        {CardCommand::ExportCard, "export_cards_command", {}},
        {CardCommand::ArchiveCard, "archive_card_command", {}},
        {CardCommand::UnarchiveCard, "unarchive_card_command", {}},
        {CardCommand::RestoreCard, "restore_card_command", {}},
        {CardCommand::Delete, "delete_command", QKeySequence::Delete},
    };
    for (const Item &item : items) {
        // A line is drawn before each of these four commands, which splits the 17 items into
        // groups of 6, 5, 2, 3 and 1. Moving one of the four in the table moves its line with it.
        if (item.command == CardCommand::SetCardLabels || item.command == CardCommand::MergeCards ||
            item.command == CardCommand::ArchiveCard || item.command == CardCommand::Delete)
            menu->addSeparator();
        QAction *action = commandAction(cardCommandName(item.command), QString::fromLatin1(item.key), item.shortcut);
        action->setObjectName(cardCommandName(item.command));
        menu->addAction(action);
    }
}

// Serves both the File menu and the toolbar's add button. The values, images and names are three
// parallel lists read by the same row, so they must agree in length and order. The value is copied
// into the callback, which goes straight to addActionDidSelect() without passing the router.
void MainWindowController::fillAddMenu(QMenu *menu) {
    for (qsizetype row = 0; row < AddActionSet::values().size(); ++row) {
        const QString value = AddActionSet::values().at(row);
        QAction *item = menu->addAction(TintedImage::icon(AddActionSet::images().at(row)),
                                        Strings::localized(AddActionSet::names().at(row), Strings::databaseTable));
        item->setObjectName(value);
        connect(item, &QAction::triggered, this, [this, value] { addActionDidSelect(value); });
    }
}

// Creates two members that later steps rely on: m_addButton, the first tab stop, and
// m_aboveAllButton, which the View menu shares.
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
    // Icon-only: what a screen reader (and a desktop check) reads is the tip.
    m_addButton->setAccessibleName(m_addButton->toolTip());
    m_addButton->setMenu(addMenu);
    // The button has no action of its own, so a single click opens the menu instead of needing a
    // long press.
    m_addButton->setPopupMode(QToolButton::InstantPopup);
    toolbar->addWidget(m_addButton);

    // Adds one icon button for a command. The toolbar makes the button while adding the action, so
    // it can only be named afterwards, through widgetForAction(). Its object name is the command's
    // name followed by Button.
    const auto addTool = [&](const QString &command, const QString &image, const QString &tipKey) {
        QAction *action = commandAction(command, tipKey);
        action->setIcon(TintedImage::icon(image));
        action->setToolTip(Strings::localized(tipKey));
        toolbar->addAction(action);
        if (QWidget *button = toolbar->widgetForAction(action)) {
            Outlet::named(button, command + QStringLiteral("Button"));
            button->setAccessibleName(action->toolTip());
        }
        return action;
    };
    addTool(Command::addLabel, QStringLiteral("add_label"), QStringLiteral("new_label_menu"));
    addTool(Command::sorting, QStringLiteral("sorting"), QStringLiteral("sorting_menu"));
    toolbar->addSeparator();
    addTool(Command::sync, QStringLiteral("sync"), QStringLiteral("sync_menu"));
    addTool(Command::generator, QStringLiteral("generator"), QStringLiteral("generator_menu"));
    addTool(Command::databaseInfo, QStringLiteral("database_info"), QStringLiteral("database_info_menu"));
    // An empty widget that takes up the spare width, which pushes the two buttons added after it
    // to the far end of the toolbar.
    auto *spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    m_aboveAllButton = addTool(Command::aboveAll, QStringLiteral("above_all"), QStringLiteral("above_all_menu"));
    // A checkable action flips its state before triggered is sent, so performCommand() can read
    // the new state from isChecked().
    m_aboveAllButton->setCheckable(true);
    addTool(Command::lock, QStringLiteral("lock"), QStringLiteral("lock_menu"));
}

// Observers added without an update name refresh the window; those added with one react to that
// update alone. All are held under m_observerToken, so removing the token from the manager and the
// proxy releases them together. The callbacks hold the controller in a QPointer or do not refer to
// it.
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
                // This update must carry the exported path as a QString, because any_cast throws
                // for any other type. The path is copied for the answer's callback, which runs
                // after the update is gone.
                const QString path = std::any_cast<QString>(update.object);
                auto alert = CustomAlert::alertWithMessage(
                    QStringLiteral("%1 %2").arg(Strings::localized(QStringLiteral("data_exported_message")), path),
                    Strings::localized(QStringLiteral("ok_button")), Strings::localized(QStringLiteral("show_button")),
                    QString(), Strings::localized(QStringLiteral("export_warning_message")),
                    CustomAlert::InformationalStyle);
                // The second button opens the folder and not the file: for /home/user/cards.csv it
                // opens /home/user. Any other answer just closes the sheet.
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
                // A failure may come without a text. The has_value test avoids a throwing cast
                // then, and the alert is shown with its title alone.
                const QString text = update.object.has_value() ? std::any_cast<QString>(update.object) : QString();
                CustomAlert::beginSheetModal(
                    CustomAlert::alertWithMessage(Strings::localized(QStringLiteral("error_title")),
                                                  Strings::localized(QStringLiteral("ok_button")), QString(), QString(),
                                                  text, CustomAlert::WarningStyle),
                    self->m_window, nullptr);
            },
            Exchange::UpdateName::exportDatabaseFail);
        // Importing and synchronising with a cloud are steps of the setup plan however the user got
        // there (the File menu, the information sheet): the plan ticks them once they have happened.
        const auto tick = [](const QString &taskId) {
            // Keeps a copy of the task's id and nothing of the controller. Synchronising can
            // complete many times, and the test leaves a task that is already done untouched.
            return [taskId](int &, const Update &) {
                if (!SetupPlanModel::instance().isTaskDone(taskId))
                    SetupPlanModel::instance().setTaskDone(taskId, true);
            };
        };
        proxy->addObserver(m_observerToken, tick(ShellNames::Task::importPasswords),
                           Exchange::UpdateName::importDatabaseCompletion);
        proxy->addObserver(m_observerToken, tick(ShellNames::Task::cloudSync), SyncNames::syncDatabaseCompletion);
    }
}

// A change in the model can alter more than the title: whether a sync is running decides which
// commands are enabled, so the router checks them again after each update.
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
    // setChecked() does not send triggered, so showing the stored setting does not run the command
    // as a click would.
    m_aboveAllButton->setChecked(aboveAll);
    // Off leaves the window as it is.
    if (aboveAll)
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// The names listed here and in windowCommands() must match the branches of performCommand(): a
// listed name without a branch would be accepted and then do nothing. The label and card commands
// are left out, so that other targets can claim them.
bool MainWindowController::respondsToCommand(const QString &command) const {
    static const QStringList own{Command::sync,           Command::lock,     Command::eraseData, Command::importData,
                                 Command::exportData,     Command::find,     Command::aboveAll,  Command::addNote,
                                 Command::addTemplate,    Command::addLabel, Command::sorting,   Command::setup,
                                 Command::manageDatabases};
    return own.contains(command) || windowCommands().contains(command);
}

// Without a database the command is judged as if no sync were running. A missing database is
// therefore not reported here; sync(), openEditor() and the cloud branch of performCommand() test
// for it themselves.
bool MainWindowController::validateCommand(const QString &command) const {
    const std::shared_ptr<DatabaseModel> database = currentDatabase();
    if (!MainWindowCommands::isEnabled(command, database && database->isSyncing(),
                                       PasswordGenerator::instance().history().size()))
        return false;
    return true;
}

// Carries out a command by name and ignores a name it does not know. It does not check validity
// itself, so whoever calls it directly skips validateCommand().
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
        m_cardListController->searchField()->setFocus(Qt::ShortcutFocusReason);
        m_cardListController->searchField()->selectAll();
    } else if (command == Command::aboveAll) {
        // The action has already changed its state when this runs, so the new value is read from
        // it, stored, and then applied to the window.
        const bool on = m_aboveAllButton->isChecked();
        SettingsModel::instance().setIsAboveAll(on);
        // Changing a window flag hides a window that is on screen, so its visibility is noted
        // first and the window shown again afterwards. One that was hidden stays hidden.
        const bool visible = m_window->isVisible();
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (visible)
            m_window->show();
    } else if (command == Command::addNote) {
        // The lambda says what the new model should edit; openEditor() supplies the database and
        // opens the window. Notes, templates and cards made from a template differ only in that
        // lambda.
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
    } else if (command == Command::addCard) {
        m_openers.addCard(m_window);
    } else if (command == Command::changePassword) {
        m_openers.changePassword(m_window);
    } else if (command == Command::databaseInfo) {
        m_openers.databaseInfo(m_window);
    } else if (command == Command::preferences) {
        // An open window keeps the pane it shows; a fresh one starts on the first.
        m_openers.preferences(m_window, -1);
    } else if (command == Command::generator) {
        showGenerator();
    } else if (command == Command::passwordHistory) {
        (new HistorySheetController)->beginSheet(m_window, nullptr);
    } else if (command == Command::checkPasswords) {
        (new CompromisedPasswordsSheetController)->beginSheet(m_window, nullptr);
    } else if (command == Command::configureCloud) {
        // The menu item stays available without a database, so the lookup is repeated here and the
        // command does nothing when it gives null.
        if (const std::shared_ptr<DatabaseModel> database = currentDatabase())
            ConfigureCloudSheetController::begin(database, m_window);
    }
}

// Receives the values that fillAddMenu() gave its items. One opens a new note, one asks the router
// for the template picker, and the others are looked up as templates. A template id of 0 counts as
// none, so an unmatched value adds nothing.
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

// The model is prepared before the opener sees it, so the editor starts on a model that already
// has its card. The opener receives a shared pointer. Without a database no window opens and no
// message is shown.
void MainWindowController::openEditor(const std::function<void(EditCardModel &)> &prepare) {
    const std::shared_ptr<DatabaseModel> database = currentDatabase();
    if (!database)
        return;
    auto model = std::make_shared<EditCardModel>(database);
    prepare(*model);
    m_openers.editor(model, m_window);
}

void MainWindowController::editCurrentCard() {
    const std::shared_ptr<DatabaseModel> database = currentDatabase();
    if (!database)
        return;
    auto model = std::make_shared<EditCardModel>(database);
    // The editor opens only if the model could take up the current card; on false the fresh model
    // is simply dropped.
    if (model->editCurrentCard())
        m_openers.editor(model, m_window);
}

void MainWindowController::showLabelWithId(qint32 labelId) {
    LabelListModel::instance().setCurrentLabelId(labelId);
}

void MainWindowController::showOptionsWithTab(int tab) {
    m_openers.preferences(m_window, tab);
}

// Turns the number with which the database information ended into the next step. Commands go
// through the router, labels are selected directly, and a number outside 1 to 7 does nothing,
// which covers a plain close.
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
        // The label is selected first, so the list behind the sheet already shows the compromised
        // passwords while the check runs. Number 4 does the first half of this without the check.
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

// The fields are read in the closing callback, and only when the sheet reports a result, so
// cancelling adds no label. A label without a colour is passed on with an empty string.
void MainWindowController::addLabel() {
    auto *sheet = new AddLabelSheetController;
    sheet->beginSheet(m_window, [sheet] {
        if (sheet->result())
            LabelListModel::instance().addLabelWithName(sheet->name(), sheet->color().value_or(QString()),
                                                        sheet->isPinToTop());
    });
}

// The first of two questions. A yes here erases nothing: it leads to confirmEraseData() after a
// pause of half a second, and any other answer ends the matter.
void MainWindowController::eraseData() {
    auto alert =
        CustomAlert::alertWithMessage(MiscUtils::appName(), Strings::localized(QStringLiteral("ok_button")),
                                      Strings::localized(QStringLiteral("cancel_button")), QString(),
                                      Strings::localized(QStringLiteral("erase_data_text")), CustomAlert::WarningStyle);
    // Erasing cannot be undone: Return and Escape both keep the data.
    alert->setSafeAnswer(CustomAlert::secondButtonReturn);
    // The answer and the timer both come after this method has returned, and the window may be
    // closed in between, so the controller is tested again before the second question.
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

// The second question, and the only place in this controller where erasing starts. Just the first
// button does it; the other button, Return and Escape keep the data.
void MainWindowController::confirmEraseData() {
    auto alert = CustomAlert::alertWithMessage(
        MiscUtils::appName(), Strings::localized(QStringLiteral("delete_button")),
        Strings::localized(QStringLiteral("no_button")), QString(),
        Strings::localized(QStringLiteral("delete_all_data_query")), CustomAlert::WarningStyle);
    alert->setSafeAnswer(CustomAlert::secondButtonReturn);
    CustomAlert::beginSheetModal(std::move(alert), m_window, [](int answer) {
        if (answer == CustomAlert::firstButtonReturn)
            EraseDataModel::instance().eraseDataAsync(true);
    });
}

// A database that cannot sync, or none at all, leads to the offer to set up a cloud, not to an
// error. The connection is tested only after that, so the offer appears offline too. The current
// database decides whether to go on, but the manager is told to sync.
void MainWindowController::sync() {
    const std::shared_ptr<DatabaseModel> database = currentDatabase();
    if (!database || !database->canSync()) {
        configureCloudSync();
        return;
    }
    if (checkConnection())
        DatabaseManager::instance().syncDatabases();
}

// Returns false as soon as the alert has been put up and does not wait for it to be closed. The
// caller only has to stop; the user has been told why.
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

// Asks before opening the cloud sheet. The sheet is opened through the router as the
// configureCloud command, the same one the Database menu uses.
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

// Runs when the card list reports a switch of database. At most one question comes up, in the
// order out of sync, expiring cards, cloud switch. Nothing is asked before the window exists,
// since the sheets need it.
void MainWindowController::askQuestions() {
    const std::shared_ptr<DatabaseModel> database = currentDatabase();
    if (!database || !m_window)
        return;
    // The first that applies, and only that one: the later checks remember that they warned.
    QPointer<MainWindowController> self(this);
    // Shared by the first and the last case. The sync strip belongs to the left pane, so both it
    // and the controller are tested when the answer arrives.
    const auto resolveError = [self] {
        if (self && self->m_syncProgressController)
            self->m_syncProgressController->resolveError();
    };
    if (database->shouldWarnOutOfSync()) {
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(
                database->displayName(), Strings::localized(QStringLiteral("ok_button")), QString(), QString(),
                Strings::localized(QStringLiteral("out_of_sync_warning")), CustomAlert::WarningStyle),
            m_window, [resolveError](int) { resolveError(); });
    } else if (ExpiringCardsModel::shouldWarnExpiringCards()) {
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(database->displayName(), Strings::localized(QStringLiteral("yes_button")),
                                          Strings::localized(QStringLiteral("no_button")), QString(),
                                          Strings::localized(QStringLiteral("expiring_cards_warning")),
                                          CustomAlert::WarningStyle),
            m_window, [self](int answer) {
                // Yes moves to the label of expiring cards and ends a search in progress. No
                // leaves the label and the search as they are.
                if (answer != CustomAlert::firstButtonReturn || !self)
                    return;
                LabelListModel::instance().setCurrentLabelId(LabelId::expiring);
                if (self->m_cardListController)
                    self->m_cardListController->cancelSearch();
            });
    } else if (const std::shared_ptr<Cloud> cloud = database->cloud(); cloud && cloud->shouldWarnSwitch()) {
        // No alert is put up here; the sync strip takes over at once. A database without a cloud
        // never gets this far, because the pointer is tested before the cloud is asked.
        resolveError();
    }
}

// Takes the window apart in order: observers first, so model updates no longer reach a window that
// is closing, then the widths, then the panes. The pane pointers are tested because a controller
// may close without having built them all.
void MainWindowController::windowWillClose() {
    DatabaseManager::instance().removeObserver(m_observerToken);
    if (const auto proxy = DatabaseManager::instance().currentDatabaseModelProxy())
        proxy->removeObserver(m_observerToken);
    RootWindowController::windowWillClose();
    savePaneWidths();
    if (m_labelListController)
        m_labelListController->windowWillClose();
    if (m_cardListController)
        m_cardListController->windowWillClose();
    if (m_viewCardController)
        m_viewCardController->windowWillClose();
    // Cleared here and not left to the QPointer, because deleteLater() keeps the object alive
    // until the event loop runs again. Until then instance() would hand out the closing controller
    // instead of making a new one.
    if (currentMainWindow() == this)
        currentMainWindow() = nullptr;
    // Closing the main window locks when the user asked for it; the application hides first.
    if (SettingsModel::instance().isLockIfWindowClosed())
        AppActions::hideApplicationAndLock();
    // Deleting at once would destroy the controller while its own method, and perhaps the window's
    // close handling, is still running.
    deleteLater();
}
