/*
 * Displays the current card as a column of rows above a bar of buttons. Each observed change of
 * the card list, the current card or the search query ends in updateCard, which rebuilds the rows,
 * refreshes the buttons and then restores the Tab order. ViewCardModel decides which rows appear
 * and what is enabled. Clicks come back from the row cells as signals and lead to a copy, a
 * popover, a sheet or a call on the card list; edits that need another view leave the pane as
 * signals.
 */
#include "mainwindow/ui/ViewCardViewController.h"

#include "foundation/UrlUtils.h"
#include "mainwindow/CardListCellModel.h"
#include "mainwindow/ViewCardModel.h"
#include "mainwindow/ui/HistoryViewController.h"
#include "mainwindow/ui/ViewCardFieldCell.h"
#include "mainwindow/ui/ViewCardFileCell.h"
#include "mainwindow/ui/ViewCardFooterCell.h"
#include "mainwindow/ui/ViewCardHeaderCell.h"
#include "mainwindow/ui/ViewCardImageCell.h"
#include "mainwindow/ui/ViewCardNotesCell.h"
#include "mainwindow/ui/ViewCardOneTimePasswordCell.h"
#include "mainwindow/ui/ViewCardPasswordCell.h"
#include "mainwindow/ui/ViewImageSheetController.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/WidgetUtils.h"
#include "shell/ClipboardModel.h"
#include "shell/ui/ClipboardToast.h"
#include "shell/ui/Outlet.h"
#include "storage/CardListModel.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/SamePasswordsModel.h"
#include "storage/StorageConstants.h"
#include "widgets/Popover.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// Without a list of its own the pane follows the shared CardListModel. The buttons and the icon
// menu are built before the first updateCard, which already sets the buttons' state.
ViewCardViewController::ViewCardViewController(std::shared_ptr<CardListModel> cards, QWidget *parent)
    : QWidget(parent), m_cards(cards ? std::move(cards) : CardListModel::instance().shared_from_this()),
      m_scrollArea(new QScrollArea(this)), m_rowsView(new QWidget), m_rowsLayout(new QVBoxLayout(m_rowsView)),
      m_clipboardToast(new ClipboardToast(Strings::localized(QStringLiteral("text_copied_message")), this)) {
    setObjectName(QStringLiteral("ViewCardViewController"));
    m_rowsView->setObjectName(QStringLiteral("tableView"));
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // This stretch stays the layout's last item: it pushes the rows to the top, addRow inserts in
    // front of it and reloadRows leaves it in place.
    m_rowsLayout->addStretch();
    m_scrollArea->setWidget(m_rowsView);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setBackgroundRole(QPalette::Base);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scrollArea, 1);
    buildButtons(layout);
    buildCardIconMenu();
    m_clipboardToast->adjustSize();

    // The callbacks hold the pane weakly and do nothing once it is gone. The registrations share
    // one token, which is what removeObserver is given later.
    QPointer<ViewCardViewController> self(this);
    for (const QString &name : {Storage::UpdateName::cardListModelUpdate, Storage::UpdateName::currentCardChange,
                                Storage::UpdateName::searchQueryUpdated}) {
        m_cards->addObserver(
            m_observerToken,
            [self](int &, const Update &update) {
                if (self)
                    self->cardListDidUpdate(update);
            },
            name);
    }
    updateCard();
}

ViewCardViewController::~ViewCardViewController() {
    // Also covers a pane destroyed without windowWillClose; after that call it is a repeat.
    m_cards->removeObserver(m_observerToken);
}

void ViewCardViewController::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeButtons();
}

void ViewCardViewController::placeButtons() {
    const QMargins margins = m_buttonGrid->contentsMargins();
    // Four buttons on one row have three gaps between them. The spacing can be negative when the
    // style gives no single value, hence the floor of 0.
    int oneRow = margins.left() + margins.right() + 3 * qMax(0, m_buttonGrid->horizontalSpacing());
    for (const QPushButton *button : {m_editButton, m_setLabelsButton, m_shareButton, m_autofillButton})
        oneRow += button->sizeHint().width();
    // With margins of 24, gaps of 18 and buttons totalling 440, one row needs 482: a width of 482
    // keeps one row, 481 makes two.
    const bool twoRows = width() < oneRow;
    // Resizing that does not cross the limit leaves the layout alone. On the first call the button
    // is not in the grid yet, so indexOf gives -1 and it is placed whatever the flag says.
    if (twoRows == m_buttonsInTwoRows && m_buttonGrid->indexOf(m_autofillButton) >= 0)
        return;
    m_buttonsInTwoRows = twoRows;
    // Takes the button out of the grid only; it remains a child of the bar and is added again at
    // once.
    m_buttonGrid->removeWidget(m_autofillButton);
    if (twoRows)
        m_buttonGrid->addWidget(m_autofillButton, 1, 0, 1, 4, Qt::AlignLeft);
    else
        m_buttonGrid->addWidget(m_autofillButton, 0, 4);
}

// Creates the button bar once and connects it. The autofill button is not added with the others:
// placeButtons picks its cell, now and on each resize.
void ViewCardViewController::buildButtons(QVBoxLayout *layout) {
    auto *bar = new QWidget(this);
    m_buttonGrid = new QGridLayout(bar);
    m_buttonGrid->setContentsMargins(12, 6, 12, 6);
    m_editButton = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("edit_button")), bar),
                                 QStringLiteral("editButton"));
    m_setLabelsButton = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("set_labels_button")), bar),
                                      QStringLiteral("setLabelsButton"));
    m_shareButton = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("share_button")), bar),
                                  QStringLiteral("shareButton"));
    m_autofillButton =
        Outlet::named(new QPushButton(Strings::localized(QStringLiteral("use_for_autofill_button")), bar),
                      QStringLiteral("autofillButton"));
    m_autofillButton->setCheckable(true);
    // Sharing on this desktop: by mail, or as text on the clipboard.
    m_shareMenu = new QMenu(m_shareButton);
    m_shareMenu->setObjectName(QStringLiteral("shareMenu"));
    QAction *mail = m_shareMenu->addAction(Strings::localized(QStringLiteral("share_by_email_command")));
    mail->setObjectName(QStringLiteral("shareByEmail"));
    connect(mail, &QAction::triggered, this, [this] {
        // The card is looked up when the command runs, not when the menu is built, so the menu
        // serves whichever card is current by then.
        if (const XCardPtr card = currentCard())
            UrlUtils::sendEmail(QString(), card->title(), card->asPlainText());
    });
    QAction *copy = m_shareMenu->addAction(Strings::localized(QStringLiteral("copy_card_as_text_command")));
    copy->setObjectName(QStringLiteral("shareAsText"));
    connect(copy, &QAction::triggered, this, [this] {
        if (const XCardPtr card = currentCard())
            ClipboardModel::instance().copyText(card->asPlainText(), true);
    });
    // Opens on press, as a menu button does.
    m_shareButton->setMenu(m_shareMenu);

    m_buttonGrid->addWidget(m_editButton, 0, 0);
    m_buttonGrid->addWidget(m_setLabelsButton, 0, 1);
    m_buttonGrid->addWidget(m_shareButton, 0, 2);
    // Column 3 is empty and takes the spare width, which separates the first three buttons from
    // the autofill button in column 4.
    m_buttonGrid->setColumnStretch(3, 1);
    placeButtons();
    layout->addWidget(bar);

    connect(m_editButton, &QPushButton::clicked, this, &ViewCardViewController::editCurrentCardRequested);
    connect(m_setLabelsButton, &QPushButton::clicked, this, [this] {
        // While a popover is open on the pane the click is dropped, so a second one is not asked
        // for on top of it. The colour and symbol commands do the same.
        if (!Popover::openPopover(this))
            Q_EMIT setLabelsRequested(m_setLabelsButton);
    });
    // A checkable button has already toggled when clicked arrives, so isChecked is the state the
    // user wants.
    connect(m_autofillButton, &QPushButton::clicked, this,
            [this] { m_cards->setCurrentCardAutofill(m_autofillButton->isChecked()); });
}

// Builds one menu that outlives the header cells and is popped up under the icon of the current
// one.
void ViewCardViewController::buildCardIconMenu() {
    m_cardIconMenu = new QMenu(this);
    m_cardIconMenu->setObjectName(QStringLiteral("cardIconMenu"));
    // The key serves both to look up the label and as the action's object name.
    const auto add = [this](const char *key) {
        QAction *action = m_cardIconMenu->addAction(Strings::localized(QString::fromLatin1(key)));
        action->setObjectName(QString::fromLatin1(key));
        return action;
    };
    QAction *color = add("select_color_command");
    QAction *symbol = add("select_symbol_command");
    QAction *custom = add("use_custom_icon_command");
    QAction *website = add("use_website_icon_command");
    // What is allowed depends on the card, so it is worked out each time the menu opens.
    connect(m_cardIconMenu, &QMenu::aboutToShow, this, [this, color, symbol, custom, website] {
        const XCardPtr card = currentCard();
        color->setEnabled(ViewCardModel::canStyleCard(card));
        symbol->setEnabled(ViewCardModel::canStyleCard(card));
        custom->setEnabled(ViewCardModel::canStyleCard(card));
        website->setEnabled(ViewCardModel::canUseWebsiteIcon(card));
    });
    // Evaluated when a command runs, because reloadRows replaces the header cell. Without a header
    // the pane itself is the anchor.
    const auto anchor = [this]() -> QWidget * {
        return m_headerCell ? static_cast<QWidget *>(m_headerCell->cardIconButton()) : this;
    };
    connect(color, &QAction::triggered, this, [this, anchor] {
        if (!Popover::openPopover(this))
            Q_EMIT selectCardColorRequested(anchor());
    });
    connect(symbol, &QAction::triggered, this, [this, anchor] {
        if (!Popover::openPopover(this))
            Q_EMIT selectCardSymbolRequested(anchor());
    });
    connect(custom, &QAction::triggered, this, &ViewCardViewController::useCustomIconRequested);
    connect(website, &QAction::triggered, this, [this] { m_cards->setCurrentCardUseWebsiteIcon(); });
}

ViewCardHeaderCell *ViewCardViewController::headerCell() const {
    return m_headerCell;
}

XCardPtr ViewCardViewController::currentCard() const {
    return m_cards->currentCard();
}

// The kind of update is not examined: all three observed names lead to the same full rebuild.
void ViewCardViewController::cardListDidUpdate(const Update &) {
    updateCard();
}

// The Tab order comes last because it is made from the rows that reloadRows has just created.
void ViewCardViewController::updateCard() {
    reloadRows();
    updateButtons();
    orderTabStops();
}

// Stops the field rows and the observation of the list while the pane still exists; from then on
// changes to the list no longer rebuild it.
void ViewCardViewController::windowWillClose() {
    for (ViewCardFieldCell *cell : fieldCells())
        cell->stop();
    m_cards->removeObserver(m_observerToken);
}

QList<ViewCardFieldCell *> ViewCardViewController::fieldCells() const {
    // Field cells are created as direct children of the rows view, so the search need not descend
    // into the rows.
    return m_rowsView->findChildren<ViewCardFieldCell *>(QString(), Qt::FindDirectChildrenOnly);
}

// A height of 0 leaves the row to its own size, as the wrapped notes need; a positive one fixes
// it.
void ViewCardViewController::addRow(QWidget *row, int height) {
    if (height > 0)
        row->setFixedHeight(height);
    // The last index belongs to the stretch. With two rows present the count is 3, so the new row
    // goes in at 2, after both.
    m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
}

// Lists the scroll area, then whatever in the rows accepts Tab focus, at any depth, then the four
// buttons.
QList<QWidget *> ViewCardViewController::tabStops() const {
    QList<QWidget *> stops{m_scrollArea};
    // Rows are made top to bottom, their controls left to right.
    for (QWidget *child : m_rowsView->findChildren<QWidget *>()) {
        if (child->focusPolicy() & Qt::TabFocus)
            stops << child;
    }
    stops << m_editButton << m_setLabelsButton << m_shareButton << m_autofillButton;
    return stops;
}

void ViewCardViewController::orderTabStops() {
    // New rows join the window's Tab order at its end: they go back between the scroll area and the
    // buttons, where the layout shows them.
    const QList<QWidget *> stops = tabStops();
    // Links each stop to the one before it. Without rows there are five stops and so four links.
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

// Rebuilds all rows from the current card: the old cells are stopped and retired, then
// ViewCardModel's list of rows is turned into widgets in order.
void ViewCardViewController::reloadRows() {
    // Hidden rows no longer follow the settings or the tick.
    for (ViewCardFieldCell *cell : fieldCells())
        cell->stop();
    // Stops at one item, the stretch.
    while (m_rowsLayout->count() > 1) {
        QLayoutItem *item = m_rowsLayout->takeAt(0);
        // Later, not now: the model update that rebuilds the rows may come from a click in one of
        // them (the header's star), whose handler is still running.
        if (QWidget *row = item->widget())
            WidgetUtils::retireLater(row);
        // takeAt hands the layout item to the caller. Deleting it does not delete the row widget,
        // which is retired separately.
        delete item;
    }
    const XCardPtr card = currentCard();
    // Remembered for historianDidClear, which titles its question with this card.
    m_shownCard = card;
    // Without a card the pane stays blank, with just the stretch in the layout.
    if (!card)
        return;
    const QString query = m_cards->searchQuery();
    const auto model = DataSourceFactory::currentSource()->model();
    const QList<XFieldPtr> fields = card->fields();
    // The viewport can still be tiny before the window is laid out, for instance during
    // construction; 100 is the least width that images are sized for.
    const int width = qMax(100, m_scrollArea->viewport()->width());
    for (const ViewCardModel::Row &row : ViewCardModel::rowsForCard(card)) {
        switch (row.kind) {
        case ViewCardModel::RowKind::Header: {
            auto *cell = new ViewCardHeaderCell(m_rowsView);
            cell->setCard(card, CardListCellModel::cardLabels(model.get(), *card), query);
            m_headerCell = cell;
            connect(cell, &ViewCardHeaderCell::cellTitleDidClick, this, &ViewCardViewController::cellTitleDidClick);
            // Takes the card from the cell that was clicked and asks for the opposite of its
            // present star.
            connect(cell, &ViewCardHeaderCell::cellStarDidClick, this, [this](ViewCardHeaderCell *c) {
                m_cards->setCardWithIdHasStar(c->card()->itemId(), !c->card()->hasStar());
            });
            connect(cell, &ViewCardHeaderCell::cellCardIconDidClick, this, [this](ViewCardHeaderCell *c) {
                QWidget *icon = c->cardIconButton();
                // Opens 5 pixels below the icon's lower left corner.
                m_cardIconMenu->popup(icon->mapToGlobal(QPoint(0, icon->height() + 5)));
            });
            connect(cell, &ViewCardHeaderCell::compromisedPasswordButtonDidClick, this,
                    [this] { showWarning(Strings::localized(QStringLiteral("compromised_password_message"))); });
            connect(cell, &ViewCardHeaderCell::weakPasswordButtonDidClick, this,
                    [this] { showWarning(Strings::localized(QStringLiteral("weak_password_message"))); });
            connect(cell, &ViewCardHeaderCell::samePasswordButtonDidClick, this, [this] {
                // The warning is worded at the click, from the card current then; when no domains
                // are found an empty list goes to the message.
                if (const XCardPtr c = currentCard())
                    showWarning(ViewCardModel::samePasswordMessage(
                        SamePasswordsModel::instance().domainsForCard(*c).value_or(QStringList())));
            });
            connect(cell, &ViewCardHeaderCell::expiringButtonDidClick, this, [this] {
                if (const XCardPtr c = currentCard())
                    showWarning(ViewCardModel::expiringMessage(c->expiringInDays()));
            });
            connect(cell, &ViewCardHeaderCell::expiredButtonDidClick, this,
                    [this] { showWarning(Strings::localized(QStringLiteral("card_expired_warning"))); });
            addRow(cell, row.height);
            break;
        }
        case ViewCardModel::RowKind::Field:
        case ViewCardModel::RowKind::PasswordField:
        case ViewCardModel::RowKind::OneTimePasswordField: {
            // Both special cells derive from ViewCardFieldCell, so naming, filling and connecting
            // are the same for all three kinds.
            ViewCardFieldCell *cell =
                row.kind == ViewCardModel::RowKind::PasswordField          ? new ViewCardPasswordCell(m_rowsView)
                : row.kind == ViewCardModel::RowKind::OneTimePasswordField ? new ViewCardOneTimePasswordCell(m_rowsView)
                                                                           : new ViewCardFieldCell(m_rowsView);
            cell->setObjectName(QStringLiteral("field_%1").arg(row.index));
            // row.index is the position in the card's fields. The cell keeps it, and it comes back
            // through the history popover to say whose history to clear.
            cell->setField(fields.at(row.index), row.index, query);
            connect(cell, &ViewCardFieldCell::cellValueDidClick, this, &ViewCardViewController::cellValueDidClick);
            connect(cell, &ViewCardFieldCell::cellHistoryButtonDidClick, this,
                    &ViewCardViewController::cellHistoryButtonDidClick);
            addRow(cell, row.height);
            break;
        }
        case ViewCardModel::RowKind::NotesPrompt: {
            auto *prompt = new QLabel(Strings::localized(QStringLiteral("notes_prompt")), m_rowsView);
            prompt->setObjectName(QStringLiteral("notesPrompt"));
            prompt->setContentsMargins(20, 0, 20, 0);
            prompt->setForegroundRole(QPalette::PlaceholderText);
            addRow(prompt, row.height);
            break;
        }
        case ViewCardModel::RowKind::Notes: {
            auto *cell = new ViewCardNotesCell(m_rowsView);
            cell->setNotes(card->notes(), query);
            // Notes wrap to the pane's width, so their height is not fixed here.
            addRow(cell, 0);
            break;
        }
        case ViewCardModel::RowKind::Image: {
            auto *cell = new ViewCardImageCell(m_rowsView);
            const QByteArray bytes = card->images().at(row.index)->data();
            cell->setData(bytes, width);
            connect(cell, &ViewCardImageCell::cellDidClick, this, &ViewCardViewController::cellImageDidClick);
            // Measured with the same bytes and width as setData, so the scaled picture and the row
            // agree. Bytes that are no image still give 10, which fixes a thin row.
            addRow(cell, ViewCardImageCell::heightForWidth(width, bytes));
            break;
        }
        case ViewCardModel::RowKind::File: {
            auto *cell = new ViewCardFileCell(m_rowsView);
            cell->setObjectName(QStringLiteral("file_%1").arg(row.index));
            cell->setFile(card->files().at(row.index));
            addRow(cell, row.height);
            break;
        }
        case ViewCardModel::RowKind::Footer: {
            auto *cell = new ViewCardFooterCell(m_rowsView);
            cell->setTimeStamp(card->timeStamp());
            cell->setFirstStamp(card->firstStamp());
            addRow(cell, row.height);
            break;
        }
        }
    }
}

void ViewCardViewController::updateButtons() {
    const ViewCardModel::Buttons buttons = ViewCardModel::buttonsForCard(currentCard());
    m_editButton->setEnabled(buttons.edit);
    m_setLabelsButton->setEnabled(buttons.setLabels);
    m_shareButton->setEnabled(buttons.share);
    m_autofillButton->setEnabled(buttons.autofill);
    // setChecked does not emit clicked, so showing the model's state here does not write it back
    // to the card list.
    m_autofillButton->setChecked(buttons.autofillOn);
}

void ViewCardViewController::copyValue(const QString &value) {
    // An empty value (an empty field, a code without a readable secret) is not copied.
    if (value.isEmpty())
        return;
    ClipboardModel::instance().copyText(value, true);
    // Sized before it is moved, as its width is needed for centring: in a pane 400 by 600, a toast
    // 120 wide lands at x 140, y 200.
    m_clipboardToast->adjustSize();
    m_clipboardToast->move((width() - m_clipboardToast->width()) / 2, height() / 3);
    m_clipboardToast->showToast();
}

void ViewCardViewController::cellValueDidClick(ViewCardFieldCell *cell) {
    // clipboardValue is virtual: a one-time-password row gives its current code here and not the
    // stored secret.
    copyValue(cell->clipboardValue());
}

void ViewCardViewController::cellTitleDidClick(ViewCardHeaderCell *cell) {
    if (cell->card())
        copyValue(cell->card()->title());
}

void ViewCardViewController::cellHistoryButtonDidClick(ViewCardFieldCell *cell) {
    // The history opens whatever else is open, and becomes the pane's popover.
    Popover::closePopover(this);
    // The popover gets the field's history together with its index, which historianDidClear reads
    // back.
    auto *historian = new HistoryViewController(cell->field()->history(), cell->index());
    connect(historian, &HistoryViewController::historianDidFinish, this, &ViewCardViewController::historianDidFinish);
    connect(historian, &HistoryViewController::historianDidClear, this, &ViewCardViewController::historianDidClear);
    QWidget *anchor = cell->historyButton();
    Popover::open(this, historian, anchor, anchor->rect(), Qt::BottomEdge);
}

void ViewCardViewController::historianDidFinish(HistoryViewController *) {
    Popover::closePopover(this);
}

void ViewCardViewController::historianDidClear(HistoryViewController *historian) {
    // Index and title are read before the popover closes, so nothing below depends on the
    // historian.
    const int fieldIndex = historian->fieldIndex();
    const QString title = m_shownCard ? m_shownCard->title() : QString();
    Popover::closePopover(this);
    // The answer arrives after this method has returned, and the pane may be gone by then.
    QPointer<ViewCardViewController> self(this);
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(title, Strings::localized(QStringLiteral("clear_button")),
                                      Strings::localized(QStringLiteral("cancel_button")), QString(),
                                      Strings::localized(QStringLiteral("clear_history_query")),
                                      CustomAlert::WarningStyle),
        window(), [self, fieldIndex](int answer) {
            // The first button is the clear button; any other answer leaves the history as it is.
            if (self && answer == CustomAlert::firstButtonReturn)
                self->m_cards->clearCurrentCardFieldHistory(fieldIndex);
        });
}

void ViewCardViewController::cellImageDidClick(ViewCardImageCell *cell) {
    // The sheet receives the attachment's bytes, not the pixmap that was scaled down for the row.
    auto *sheet = new ViewImageSheetController(cell->data(), this);
    sheet->beginSheet(window(), nullptr);
}

// Shared by all the header's warning buttons. An empty text opens no alert, and with only an OK
// button there is no answer to handle.
void ViewCardViewController::showWarning(const QString &text) {
    if (text.isEmpty())
        return;
    CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(Strings::localized(QStringLiteral("warning_title")),
                                                               Strings::localized(QStringLiteral("ok_button")),
                                                               QString(), QString(), text, CustomAlert::WarningStyle),
                                 window(), nullptr);
}
