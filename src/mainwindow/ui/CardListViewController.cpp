/*
 * Shows the card list with its search field and database button, and carries out the commands on
 * the selected cards. User input goes through the pane model to the shared card list model, whose
 * updates come back through observers and refresh the rows and the selection. A flag marks
 * selections set by the code, so they are not sent back to the model as the user's. Menu, keyboard
 * and double click all end in performCommand, which validates first and then acts, asks or emits a
 * signal. Sheets and alerts answer later, so their callbacks check that this widget still exists.
 * Observers must be removed before it is destroyed.
 */
#include "mainwindow/ui/CardListViewController.h"

#include "exchange/ExportUtils.h"
#include "exchange/ui/ExportSheets.h"
#include "foundation/UrlUtils.h"
#include "mainwindow/CardListItemModel.h"
#include "mainwindow/CardListPaneModel.h"
#include "mainwindow/CardListStrategy.h"
#include "mainwindow/DatabaseSwitcher.h"
#include "mainwindow/ui/CardListCell.h"
#include "mainwindow/ui/DatabaseIcon.h"
#include "mainwindow/ui/SelectDatabaseSheetController.h"
#include "mainwindow/ui/SelectDatabaseViewController.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "shell/ui/ClipboardToast.h"
#include "shell/ui/EditTextSheetController.h"
#include "shell/ui/Outlet.h"
#include "storage/CardListModel.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/LocalModel.h"
#include "storage/StorageConstants.h"
#include "storage/WebsiteIconModel.h"
#include "storage/ui/EnterPasswordSheetController.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/MDatabase.h"
#include "widgets/Popover.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Empty when the current source has no database model; callers use it as a title or tooltip and
// need no check of their own.
QString currentDatabaseDisplayName() {
    const auto database = DataSourceFactory::currentSource()->databaseModel();
    return database ? database->displayName() : QString();
}
} // namespace

// Without a list of its own the controller shares the application's single instance. The pane and
// item models are built from m_cards, not from the parameter, which has been moved from by then.
CardListViewController::CardListViewController(std::shared_ptr<CardListModel> cards, QWidget *parent)
    : QWidget(parent), m_cards(cards ? std::move(cards) : CardListModel::instance().shared_from_this()),
      m_paneModel(new CardListPaneModel(m_cards, this)), m_itemModel(new CardListItemModel(m_cards, this)),
      m_cell(new CardListCell(m_itemModel, this)),
      m_searchField(Outlet::named(new QLineEdit(this), QStringLiteral("searchField"))),
      m_tableView(Outlet::named(new QListView(this), QStringLiteral("tableView"))),
      m_emptyTextField(Outlet::named(new QLabel(this), QStringLiteral("emptyTextField"))),
      m_clipboardToast(new ClipboardToast(Strings::localized(QStringLiteral("otp_copied_message")), this)),
      m_databaseIconButton(Outlet::named(new QToolButton(this), QStringLiteral("databaseIconButton"))),
      m_switcher(new DatabaseSwitcher(this)) {
    setObjectName(QStringLiteral("CardListViewController"));
    m_searchField->setPlaceholderText(Strings::localized(QStringLiteral("search_text")));
    m_searchField->setAccessibleName(m_searchField->placeholderText());
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setText(m_cards->searchQuery());
    // setModel() gives the view a new selection model, so this has to come before the connection
    // to selectionChanged below, which would otherwise listen to the wrong object.
    m_tableView->setModel(m_itemModel);
    m_tableView->setItemDelegate(m_cell);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // CardListCell gives every row the same height, which lets the view measure one row instead of
    // all of them.
    m_tableView->setUniformItemSizes(true);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No inline editors: a double click or a key leads to the edit command instead.
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setMouseTracking(true);
    // Keys arrive at the view itself but mouse events at its viewport, so both are filtered.
    m_tableView->installEventFilter(this);
    m_searchField->installEventFilter(this);
    m_tableView->viewport()->installEventFilter(this);
    m_emptyTextField->setAlignment(Qt::AlignCenter);
    m_emptyTextField->setWordWrap(true);
    m_emptyTextField->setForegroundRole(QPalette::PlaceholderText);
    m_emptyTextField->setBackgroundRole(QPalette::Base);
    m_emptyTextField->setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *searchBar = new QHBoxLayout;
    searchBar->setContentsMargins(8, 8, 8, 8);
    searchBar->addWidget(m_databaseIconButton);
    searchBar->addWidget(m_searchField, 1);
    m_databaseIconButton->setAutoRaise(true);
    m_databaseIconButton->setFocusPolicy(Qt::TabFocus);
    layout->addLayout(searchBar);
    // The table and the empty text take the same stretch because they stand in for each other:
    // updateTableView() shows one and hides the other.
    layout->addWidget(m_tableView, 1);
    layout->addWidget(m_emptyTextField, 1);
    setTabOrder(m_searchField, m_tableView);
    buildContextMenu();

    // textEdited fires for typing only, not for setText(). That keeps the connection below from
    // feeding the pane model's own text back to it as a new search.
    connect(m_searchField, &QLineEdit::textEdited, m_paneModel, &CardListPaneModel::searchTextDidChange);
    connect(m_paneModel, &CardListPaneModel::searchFieldTextChanged, m_searchField, &QLineEdit::setText);
    // The text shown for an empty list comes from the pane model, so it is read again when the
    // label changes, even if no card did.
    connect(m_paneModel, &CardListPaneModel::currentLabelChanged, this, &CardListViewController::updateTableView);
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CardListViewController::tableSelectionDidChange);
    connect(m_tableView, &QListView::doubleClicked, this, &CardListViewController::doubleClick);
    connect(m_tableView, &QListView::customContextMenuRequested, this, [this](const QPoint &at) {
        // Nothing opens over empty space. On a row the selection is changed before the popup, so
        // the commands are validated against the cards the menu will act on.
        const QModelIndex index = m_tableView->indexAt(at);
        if (!index.isValid())
            return;
        // A click outside the selection acts on that row alone.
        if (!m_tableView->selectionModel()->isSelected(index))
            m_tableView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        m_contextMenu->popup(m_tableView->viewport()->mapToGlobal(at));
    });
    connect(m_cell, &CardListCell::cellStarDidClick, this, &CardListViewController::cellStarDidClick);
    connect(m_cell, &CardListCell::cellOtpDidClick, this, &CardListViewController::cellOtpDidClick);
    connect(m_databaseIconButton, &QToolButton::clicked, this, &CardListViewController::databaseIconButtonDidClick);
    // The switch is announced only when the load really changed the current database.
    connect(m_switcher, &DatabaseSwitcher::databaseDidLoad, this, [this](const QString &, bool changed) {
        if (changed)
            Q_EMIT currentDatabaseDidSwitch();
    });
    connect(m_switcher, &DatabaseSwitcher::databaseDidFailToLoad, this,
            [this](const QString &, const QString &displayName) {
                CustomAlert::beginSheetModal(
                    CustomAlert::alertWithMessage(
                        displayName, Strings::localized(QStringLiteral("ok_button")), QString(), QString(),
                        Strings::localized(QStringLiteral("wrong_password_error")), CustomAlert::WarningStyle),
                    window(), nullptr);
            });

    // The observers capture a guarded pointer, which turns null when the widget is destroyed,
    // instead of a bare this.
    QPointer<CardListViewController> self(this);
    for (const QString &name : {Storage::UpdateName::cardListModelUpdate, Storage::UpdateName::selectedCardsChange}) {
        // Both names are registered under the same token, and cardListDidUpdate() tells them apart
        // by the update's name.
        m_cards->addObserver(
            m_observerToken,
            [self](int &, const Update &update) {
                if (self)
                    self->cardListDidUpdate(update);
            },
            name);
    }
    DatabaseManager::instance().addObserver(m_managerToken, [self](int &, const Update &) {
        if (self)
            self->updateDatabaseIcon();
    });
    // A row drawn while its website icon downloaded shows the downloading mark: draw it again
    // once a download ends.
    WebsiteIconModel::instance().addObserver(m_iconToken, [self](int &, const Update &) {
        if (self)
            self->m_tableView->viewport()->update();
    });
    // The observers report later changes only, so the first contents are fetched here.
    reloadList();
    updateDatabaseIcon();
}

// The guarded pointers in the observers clear only in QWidget's destructor, when this class's
// members are already gone. Removing the observers here closes that gap.
CardListViewController::~CardListViewController() {
    windowWillClose();
}

// May be called before destruction to stop updates early; the destructor then runs the same
// removals again with the same tokens.
void CardListViewController::windowWillClose() {
    m_cards->removeObserver(m_observerToken);
    DatabaseManager::instance().removeObserver(m_managerToken);
    WebsiteIconModel::instance().removeObserver(m_iconToken);
}

void CardListViewController::updateDatabaseIcon() {
    const QString name = currentDatabaseDisplayName();
    // The text is set in both cases but shown only in the text-only style: the first letter in
    // upper case, as "W" for "work", or a symbol when there is no name.
    m_databaseIconButton->setText(name.isEmpty() ? QStringLiteral("\u25A4") : name.left(1).toUpper());
    // The badge is the database's tile: its colour, initial and cloud logo.
    const auto source = DataSourceFactory::currentSource()->databaseModel();
    // The tile is drawn from the manager's entry for the database, found by name. If there is no
    // current database or the manager doesn't know the name, the button falls back to its text.
    const auto database = source ? DatabaseManager::instance().databaseModelByName(source->name()) : nullptr;
    if (database) {
        DatabaseIcon tile;
        tile.setDatabase(MDatabase(*database));
        // The tile is never shown and no layout sizes it, so it needs its size before grab()
        // renders it into a pixmap.
        tile.resize(tile.sizeHint());
        m_databaseIconButton->setIconSize(tile.size());
        m_databaseIconButton->setIcon(QIcon(tile.grab()));
        m_databaseIconButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        m_databaseIconButton->setIcon(QIcon());
        m_databaseIconButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    m_databaseIconButton->setToolTip(name);
    // An icon says nothing to a screen reader, so the name is given here as well as in the
    // tooltip.
    m_databaseIconButton->setAccessibleDescription(name);
}

void CardListViewController::databaseIconButtonDidClick() {
    // While a popover is open for this widget, a click opens no second one.
    if (Popover::openPopover(this))
        return;
    auto *switcher = new SelectDatabaseViewController;
    QPointer<CardListViewController> self(this);
    switcher->setSelectHandler([self](const QString &databaseName) {
        if (self)
            self->databaseSelectorDidSelect(databaseName);
    });
    // The popover is closed before the signal goes out, so whatever the receiver opens doesn't
    // compete with it.
    switcher->setManageDatabasesHandler([self] {
        if (!self)
            return;
        Popover::closePopover(self);
        Q_EMIT self->manageDatabasesRequested();
    });
    Popover::open(this, switcher, m_databaseIconButton, m_databaseIconButton->rect(), Qt::BottomEdge);
    // Opened from the keyboard, the list takes the arrows and Return at once.
    switcher->tableView()->setFocus(Qt::PopupFocusReason);
}

// A loaded database is switched to at once, without a password, and announced only if the
// selection succeeded. Any other name goes on to the password sheet.
void CardListViewController::databaseSelectorDidSelect(const QString &databaseName) {
    Popover::closePopover(this);
    if (DatabaseSwitcher::isLoaded(databaseName)) {
        if (DatabaseSwitcher::selectLoadedDatabase(databaseName))
            Q_EMIT currentDatabaseDidSwitch();
        return;
    }
    loadDatabase(databaseName);
}

// Returns once the sheet is open. The outcome arrives later through the switcher's two signals
// connected in the constructor; a name the manager no longer knows is ignored.
void CardListViewController::loadDatabase(const QString &databaseName) {
    const auto database = DatabaseManager::instance().databaseModelByName(databaseName);
    if (!database)
        return;
    auto *sheet =
        new EnterPasswordSheetController(Strings::localized(QStringLiteral("enter_password_prompt")), database, this);
    QPointer<CardListViewController> self(this);
    // The sheet is guarded too, because the callback reads the password from it. No password means
    // that the sheet was left without an answer, and nothing is loaded.
    QPointer<EnterPasswordSheetController> ended(sheet);
    sheet->beginSheet(window(), [self, ended, databaseName] {
        if (self && ended && ended->password())
            self->m_switcher->loadDatabase(databaseName, *ended->password());
    });
}

void CardListViewController::buildContextMenu() {
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("contextMenu"));
    struct Item {
        CardCommand command;
        const char *key;
    };
    // The order here is the order in the menu. A new command needs a string key here and a case in
    // performCommand().
    const Item items[] = {
        {CardCommand::EditCard, "edit_card_command"},
        {CardCommand::CopyCardAsText, "copy_card_as_text_command"},
        {CardCommand::PrintCard, "print_card_command"},
        {CardCommand::ShareCard, "share_card_command"},
        {CardCommand::SaveCardAsTemplate, "save_as_template_command"},
        {CardCommand::DuplicateCards, "duplicate_cards_command"},
        {CardCommand::MoveCards, "move_cards_command"},
        {CardCommand::SetCardLabels, "set_labels_command"},
        {CardCommand::SelectCardColor, "select_color_command"},
        {CardCommand::SelectCardSymbol, "select_symbol_command"},
        {CardCommand::UseCustomIcon, "use_custom_icon_command"},
        {CardCommand::UseWebsiteIcon, "use_website_icon_command"},
        {CardCommand::MergeCards, "merge_cards_command"},
        {CardCommand::ExportCard, "export_cards_command"},
        {CardCommand::ArchiveCard, "archive_card_command"},
        {CardCommand::UnarchiveCard, "unarchive_card_command"},
        {CardCommand::RestoreCard, "restore_card_command"},
        {CardCommand::Delete, "delete_command"},
    };
    for (const Item &item : items) {
        if (item.command == CardCommand::MergeCards || item.command == CardCommand::ArchiveCard ||
            item.command == CardCommand::SetCardLabels || item.command == CardCommand::DuplicateCards)
            m_contextMenu->addSeparator();
        QAction *action = m_contextMenu->addAction(Strings::localized(QString::fromLatin1(item.key)));
        // The object name ties the action to its command: aboutToShow reads it back to decide
        // whether the action is enabled.
        action->setObjectName(cardCommandName(item.command));
        // Copied because item refers to an array that is gone by the time the action is triggered.
        const CardCommand command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { performCommand(command); });
    }
    // Enabled by the strategy of the label shown, as the menu opens.
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this] {
        // Actions whose name gives no command are left as they are; separators are given no name.
        for (QAction *action : m_contextMenu->actions()) {
            if (const std::optional<CardCommand> command = cardCommandNamed(action->objectName()))
                action->setEnabled(validateCommand(*command));
        }
    });
}

// Only the two names registered in the constructor arrive here, so anything but a list update is a
// change of selection.
void CardListViewController::cardListDidUpdate(const Update &update) {
    if (update.name == Storage::UpdateName::cardListModelUpdate)
        reloadList();
    else
        selectCards();
}

void CardListViewController::reloadList() {
    // The item model has reset its rows already.
    selectCards();
    updateTableView();
}

// Brings the view in line with the model's selection. The view would report this as a user's
// selection, so m_isUpdating makes tableSelectionDidChange() ignore it until the end.
void CardListViewController::selectCards() {
    m_isUpdating = true;
    QList<qsizetype> rows(m_cards->selectedCardIndexes().begin(), m_cards->selectedCardIndexes().end());
    // Sorted so that first() is the topmost row: for 7, 2 and 5 the list scrolls to 2.
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    for (qsizetype row : rows) {
        const QModelIndex index = m_itemModel->index(int(row));
        selection.select(index, index);
    }
    // With no rows selected this passes an empty selection, which clears the view's old one.
    m_tableView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.isEmpty()) {
        const QModelIndex first = m_itemModel->index(int(rows.first()));
        // The keyboard continues from the current row, so it moves to the first selected one.
        // NoUpdate keeps the rest of the selection, which setting the current index could
        // otherwise replace.
        m_tableView->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        m_tableView->scrollTo(first);
    }
    m_isUpdating = false;
}

// Runs after every reload and label change. The text is fetched only when it will be seen.
void CardListViewController::updateTableView() {
    const bool empty = m_cards->cards().count() == 0;
    m_tableView->setVisible(!empty);
    m_emptyTextField->setVisible(empty);
    if (empty)
        m_emptyTextField->setText(m_paneModel->emptyText());
}

void CardListViewController::cancelSearch() {
    m_paneModel->cancelSearch();
}

// Sends the complete selection to the pane model, not just the difference the signal describes.
void CardListViewController::tableSelectionDidChange() {
    if (m_isUpdating)
        return;
    QSet<qsizetype> rows;
    for (const QModelIndex &index : m_tableView->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    // The mouse flag is used up by the first change after a press, so a later change by keyboard
    // isn't taken for a click.
    const bool byMouse = m_isMouseClick;
    m_isMouseClick = false;
    m_paneModel->selectionDidChange(rows, byMouse);
}

// Returning true stops an event here; everything not handled goes on to the widget as usual.
bool CardListViewController::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_tableView->viewport()) {
        // The filter runs before the view, so the flag is set when the press changes the
        // selection. A press on a row already selected may change nothing and leave it set. The
        // release therefore clears it, through a zero timer so that the view handles the release
        // first.
        if (event->type() == QEvent::MouseButtonPress)
            m_isMouseClick = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            // Selections made after this click are the keyboard's or the model's.
            QTimer::singleShot(0, this, [this] { m_isMouseClick = false; });
    } else if (watched == m_searchField && event->type() == QEvent::KeyPress) {
        // Escape ends the search; Down and Return go on to the list.
        const int key = static_cast<QKeyEvent *>(event)->key();
        // With an empty field Escape is passed on, so it can still do its work elsewhere in the
        // window.
        if (key == Qt::Key_Escape && !m_searchField->text().isEmpty()) {
            cancelSearch();
            return true;
        }
        // The list is hidden when it has no rows and couldn't take the focus; the key then stays
        // with the field.
        if ((key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) && m_tableView->isVisible()) {
            m_tableView->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (watched == m_tableView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad's Enter carries KeypadModifier and must count as a plain key. Combinations
        // such as Shift+Delete are left to the view.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            return keyDown(key->key());
    }
    return QWidget::eventFilter(watched, event);
}

// The keys handled here return true even when their command isn't allowed, so the view never gets
// them with a meaning of its own.
bool CardListViewController::keyDown(int key) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (validateCommand(CardCommand::Delete))
            performCommand(CardCommand::Delete);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_cards->cards().count() > 0 && validateCommand(CardCommand::EditCard))
            performCommand(CardCommand::EditCard);
        return true;
    default:
        return false;
    }
}

// The index only shows that a row was hit. The command itself takes no row and works on the
// current card.
void CardListViewController::doubleClick(const QModelIndex &index) {
    if (index.isValid() && validateCommand(CardCommand::EditCard))
        performCommand(CardCommand::EditCard);
}

// Acts on the card of the clicked row, which need not be selected. A row that no longer has a card
// is ignored.
void CardListViewController::cellStarDidClick(int row) {
    if (const XCardPtr card = m_itemModel->cardAtRow(row))
        m_paneModel->toggleStarOfCard(card->itemId());
}

void CardListViewController::cellOtpDidClick(int row) {
    const XCardPtr card = m_itemModel->cardAtRow(row);
    // The toast appears only if a code was really copied.
    if (card && m_paneModel->copyOneTimePassword(*card))
        showClipboardToast();
}

void CardListViewController::showClipboardToast() {
    // The toast is in no layout, so it is sized first and then placed by hand, centred and 24
    // above the bottom. In a widget 400 wide, a toast of 120 starts at 140.
    m_clipboardToast->adjustSize();
    m_clipboardToast->move((width() - m_clipboardToast->width()) / 2, height() - m_clipboardToast->height() - 24);
    m_clipboardToast->showToast();
}

bool CardListViewController::validateCommand(CardCommand command) const {
    return m_paneModel->validateCommand(command);
}

// Lets callers that know a command only by name use the same check; an unknown name counts as not
// allowed.
bool CardListViewController::validateCommand(const QString &name) const {
    const std::optional<CardCommand> command = cardCommandNamed(name);
    return command && validateCommand(*command);
}

// The result tells whether the name was recognised, not whether the command ran: a known command
// refused by validation still returns true.
bool CardListViewController::performCommand(const QString &name) {
    const std::optional<CardCommand> command = cardCommandNamed(name);
    if (!command)
        return false;
    performCommand(*command);
    return true;
}

// Gives popovers a place to point at: the current row if it is selected, else the topmost selected
// row, else the whole viewport. The rectangle is in viewport coordinates, so it must be passed
// along with the viewport, as performCommand() does.
QRect CardListViewController::activeRowFrame() const {
    const QModelIndex current = m_tableView->currentIndex();
    if (current.isValid() && m_tableView->selectionModel()->isSelected(current))
        return m_tableView->visualRect(current);
    QModelIndexList selected = m_tableView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return m_tableView->viewport()->rect();
    // Selected indexes come in no fixed order. Model indexes compare by row first, so sorting
    // brings the topmost to the front.
    std::sort(selected.begin(), selected.end());
    return m_tableView->visualRect(selected.first());
}

// Returns before the answer is known. The action runs only for the first button, and only while
// this widget exists, which is why callers may capture a bare this in it.
void CardListViewController::ask(const QString &question, const QString &firstButtonKey, int style,
                                 std::function<void()> then) {
    QPointer<CardListViewController> self(this);
    CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(currentDatabaseDisplayName(),
                                                               Strings::localized(firstButtonKey),
                                                               Strings::localized(QStringLiteral("cancel_button")),
                                                               QString(), question, CustomAlert::Style(style)),
                                 window(), [self, then = std::move(then)](int answer) {
                                     if (self && answer == CustomAlert::firstButtonReturn)
                                         then();
                                 });
}

void CardListViewController::performCommand(CardCommand command) {
    // Every command checks its condition again: a menu may have been opened before the list changed.
    if (!validateCommand(command))
        return;
    switch (command) {
    case CardCommand::EditCard:
        Q_EMIT editCurrentCardRequested();
        break;
    case CardCommand::CopyCardAsText:
        m_paneModel->copyCardAsText();
        break;
    case CardCommand::PrintCard:
        printCard();
        break;
    case CardCommand::ShareCard:
        // The mail gets the card's title as subject and its plain text as body, with the recipient
        // left empty.
        if (const XCardPtr card = m_cards->currentCard())
            UrlUtils::sendEmail(QString(), card->title(), card->asPlainText());
        break;
    case CardCommand::SaveCardAsTemplate:
        saveCardAsTemplate();
        break;
    case CardCommand::DuplicateCards:
        transferCards(CardTransfer::Kind::Duplicate);
        break;
    case CardCommand::MoveCards:
        transferCards(CardTransfer::Kind::Move);
        break;
    case CardCommand::SelectCardColor:
        // The signal carries the anchor for the popover that the receiver opens; with one already
        // open, the request is dropped.
        if (!Popover::openPopover(this))
            Q_EMIT selectCardColorRequested(m_tableView->viewport(), activeRowFrame());
        break;
    case CardCommand::SelectCardSymbol:
        if (!Popover::openPopover(this))
            Q_EMIT selectCardSymbolRequested(m_tableView->viewport(), activeRowFrame());
        break;
    case CardCommand::SetCardLabels:
        if (!Popover::openPopover(this))
            Q_EMIT setCardLabelsRequested(m_tableView->viewport(), activeRowFrame());
        break;
    case CardCommand::UseCustomIcon:
        Q_EMIT useCustomIconRequested();
        break;
    case CardCommand::UseWebsiteIcon:
        m_paneModel->useWebsiteIcon();
        break;
    case CardCommand::Delete:
        // The question is worded now, but the cards are deleted when it is answered, so the pane
        // model works on the selection of that moment.
        ask(m_paneModel->deleteQuestion(), QStringLiteral("delete_button"), CustomAlert::WarningStyle,
            [this] { m_paneModel->deleteCards(); });
        break;
    case CardCommand::ArchiveCard:
        ask(m_paneModel->archiveQuestion(), QStringLiteral("ok_button"), CustomAlert::WarningStyle,
            [this] { m_paneModel->archiveCards(); });
        break;
    case CardCommand::UnarchiveCard:
        m_paneModel->unarchiveCards();
        break;
    case CardCommand::RestoreCard:
        m_paneModel->restoreCards();
        break;
    case CardCommand::MergeCards:
        ask(Strings::localized(QStringLiteral("merge_selected_cards_query")), QStringLiteral("ok_button"),
            CustomAlert::InformationalStyle, [this] { m_paneModel->mergeCards(); });
        break;
    case CardCommand::ExportCard:
        ExportSheets::exportCards(m_cards->selectedCards(), ExportUtils::cardsWhat, window());
        break;
    }
}

void CardListViewController::saveCardAsTemplate() {
    auto *sheet =
        new EditTextSheetController(Strings::localized(QStringLiteral("save_as_template_title")),
                                    Strings::localized(QStringLiteral("name_prompt")), QString(), std::nullopt, this);
    QPointer<CardListViewController> self(this);
    QPointer<EditTextSheetController> ended(sheet);
    // No text means that the sheet was left without a name. A result of 0 from saving ends
    // quietly, so the message appears only for a template that was stored.
    sheet->beginSheet(window(), [self, ended] {
        if (!self || !ended || !ended->text())
            return;
        if (self->m_cards->saveCurrentCardAsTemplateWithTitle(*ended->text()) == 0)
            return;
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(
                currentDatabaseDisplayName(), Strings::localized(QStringLiteral("ok_button")), QString(), QString(),
                Strings::localized(QStringLiteral("template_saved_message")), CustomAlert::WarningStyle),
            self->window(), nullptr);
    });
}

void CardListViewController::transferCards(CardTransfer::Kind kind) {
    auto *sheet = new SelectDatabaseSheetController(this);
    QPointer<CardListViewController> self(this);
    QPointer<SelectDatabaseSheetController> ended(sheet);
    sheet->beginSheet(window(), [self, ended, kind] {
        if (!self || !ended || !ended->databaseName())
            return;
        // The cards selected now, when the sheet ends, not those selected when it opened.
        const QString target = *ended->databaseName();
        const std::shared_ptr<DataSource> source = DataSourceFactory::currentSource();
        // Moving cards into the database they are already in does nothing, while duplicating there
        // is allowed. The source is looked up when the sheet ends, so a switch made meanwhile
        // counts.
        if (kind == CardTransfer::Kind::Move && target == source->databaseName())
            return;
        const QList<XCardPtr> cards = self->m_cards->selectedCards();
        if (cards.isEmpty())
            return;
        auto *transfer = new CardTransfer(kind, source->model(), target, self);
        // Connected before run(), so a failure reported while it is still running is shown too.
        connect(transfer, &CardTransfer::didFail, self, [self](const QString &displayName, const QString &reason) {
            CustomAlert::beginSheetModal(
                CustomAlert::alertWithMessage(displayName, Strings::localized(QStringLiteral("ok_button")), QString(),
                                              QString(), reason, CustomAlert::WarningStyle),
                self->window(), nullptr);
        });
        transfer->run(cards);
    });
}

void CardListViewController::printCard() {
    const XCardPtr card = m_cards->currentCard();
    if (!card)
        return;
    // The dialog opens without blocking, so the printer has to outlive this method. It lives on
    // the heap and is deleted when the dialog is destroyed.
    auto *printer = new QPrinter(QPrinter::HighResolution);
    auto *dialog = new QPrintDialog(printer, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The text is taken now, so the print shows the card as it was when the command was given,
    // even if the selection changes while the dialog is open.
    const QString text = card->asPlainText();
    connect(dialog, &QDialog::accepted, dialog, [printer, text] {
        QTextDocument document;
        document.setPlainText(text);
        document.print(printer);
    });
    connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    dialog->open();
}
