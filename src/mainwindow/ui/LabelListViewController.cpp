/*
 * Connects the sidebar's list view to the label models and carries out the label commands. A row
 * the user moves to goes to the item model through chooseRow(), and the model's current row comes
 * back through selectCurrentLabel(); m_isUpdating keeps the second path from triggering the first.
 * Commands arrive by name from the context menu or the command router, are checked by
 * validateCommand() and dispatched by performCommand(). Destructive ones such as emptying the
 * trash ask in a sheet first, and changes to labels go through m_labels.
 */
#include "mainwindow/ui/LabelListViewController.h"

#include "exchange/ExportUtils.h"
#include "exchange/ui/ExportSheets.h"
#include "foundation/ui/MenuUtils.h"
#include "mainwindow/LabelListItemModel.h"
#include "mainwindow/MainWindowNames.h"
#include "mainwindow/ui/LabelListDelegate.h"
#include "mainwindow/ui/SelectColorViewController.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "shell/ui/EditTextSheetController.h"
#include "shell/ui/Outlet.h"
#include "storage/CardListModel.h"
#include "storage/LabelListModel.h"
#include "storage/RecentModel.h"
#include "storage/StorageConstants.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "widgets/CommandRouter.h"
#include "widgets/Popover.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace Command = MainWindowNames::Command;

namespace {
// This one table both builds the context menu and decides in respondsToCommand() which names are
// accepted. A command added here also needs a branch in performCommand(), or choosing it does
// nothing.
const QList<std::pair<QString, QString>> &contextCommands() {
    // Command and title key, in menu order; an empty command is a separator.
    static const QList<std::pair<QString, QString>> commands{
        {Command::renameLabel, QStringLiteral("rename_label_menu")},
        {Command::selectLabelColor, QStringLiteral("label_color_menu")},
        {Command::pinLabelToTop, QStringLiteral("pin_to_top_menu")},
        {Command::deleteLabel, QStringLiteral("delete_label_menu")},
        {QString(), QString()},
        {Command::exportLabel, QStringLiteral("export_label_menu")},
        {Command::clearRecent, QStringLiteral("clear_recent_menu")},
        {Command::emptyTrash, QStringLiteral("empty_trash_menu")},
        {Command::restoreTemplates, QStringLiteral("restore_templates_menu")},
    };
    return commands;
}

// Used as the title of the confirmation alerts; it is empty when there is no current database.
QString databaseDisplayName() {
    const std::shared_ptr<DatabaseModel> database = DatabaseManager::instance().currentDatabaseModel();
    return database ? database->displayName() : QString();
}
} // namespace

// The widest row decides, so all rows are measured, group headers included. The scroll bar and
// both frame edges are added whether or not the bar is showing, so that its appearance does not
// cut the names.
int LabelListViewController::neededWidth() const {
    QStyleOptionViewItem option;
    option.initFrom(m_tableView);
    option.font = m_tableView->font();
    int width = 0;
    for (int row = 0; row < m_items->rowCount(); ++row)
        width = std::max(width, LabelListDelegate::neededWidth(option, m_items->index(row, 0)));
    return width + m_tableView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_tableView) +
           2 * m_tableView->frameWidth();
}

LabelListViewController::LabelListViewController(LabelListModel &labels, QWidget *parent)
    : QWidget(parent), m_labels(labels), m_items(new LabelListItemModel(labels, this)),
      m_tableView(Outlet::named(new QListView(this), QStringLiteral("labelList"))), m_contextMenu(new QMenu(this)) {
    setObjectName(QStringLiteral("LabelListViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
    m_tableView->setFrameShape(QFrame::NoFrame);
    // The model must be set before the connections to selectionModel() below, because setModel()
    // gives the view a new selection model.
    m_tableView->setModel(m_items);
    m_tableView->setItemDelegate(new LabelListDelegate(m_tableView));
    // The view may then measure one row and use its height for all, which holds because the
    // delegate's height depends on the font and not on the row.
    m_tableView->setUniformItemSizes(true);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_tableView->installEventFilter(this);
    m_tableView->viewport()->installEventFilter(this);
    // The sidebar draws on the window's ground, like the desktop's file managers.
    m_tableView->setAutoFillBackground(false);
    m_tableView->viewport()->setBackgroundRole(QPalette::Window);
    // The destructor takes this registration back.
    CommandRouter::setTarget(m_tableView, this);

    m_contextMenu->setObjectName(QStringLiteral("contextMenu"));
    for (const auto &[command, title] : contextCommands()) {
        if (command.isEmpty()) {
            m_contextMenu->addSeparator();
            continue;
        }
        QAction *action = m_contextMenu->addAction(Strings::localized(title));
        // The object name carries the command, which the aboutToShow handler reads back;
        // separators have no name and are skipped there.
        action->setObjectName(command);
        action->setProperty("kestrovaCommand", command);
        if (command == Command::pinLabelToTop)
            action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, command] {
            // The check is made here because performCommand() runs most commands without asking
            // validateCommand().
            if (validateCommand(command))
                performCommand(command);
        });
    }
    // Enabled states and the pin mark are worked out afresh at each opening, since the current
    // label may have changed. This also corrects the mark that Qt flips by itself when a checkable
    // action is triggered.
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction *action : m_contextMenu->actions()) {
            const QString command = action->objectName();
            if (command.isEmpty())
                continue;
            action->setEnabled(validateCommand(command));
            if (action->isCheckable()) {
                const MLabelPtr label = m_items->currentLabel();
                action->setChecked(label && label->isPinToTop());
            }
        }
    });

    connect(m_items, &LabelListItemModel::currentRowChanged, this, &LabelListViewController::selectCurrentLabel);
    // A reset makes the view drop its current row. The flag marks such changes as the model's own,
    // so that they are not sent back as a user's choice.
    connect(m_items, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_isUpdating = true; });
    connect(m_items, &QAbstractItemModel::modelReset, this, [this] { m_isUpdating = false; });
    // Covers mouse and keyboard alike, as both move the current index. An invalid index, left when
    // the selection is cleared, chooses nothing.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!m_isUpdating && current.isValid())
                    m_items->chooseRow(current.row());
            });
    connect(m_tableView, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (m_items->isGroupRow(index.row()))
            m_items->toggleGroup(index.row());
    });
    // The model may already have a current row, and no signal has announced it to this view, so
    // the first selection is made by hand.
    selectCurrentLabel();
}

LabelListViewController::~LabelListViewController() {
    // The list is a child and is destroyed after this body, so the router must forget this object
    // while the list still exists.
    CommandRouter::setTarget(m_tableView, nullptr);
}

void LabelListViewController::windowWillClose() {
    // The colour picker's callbacks hold a plain pointer to this controller, so the picker should
    // not stay open once the window goes.
    if (m_popover)
        m_popover->close();
}

void LabelListViewController::selectCurrentLabel() {
    // The earlier value is put back at the end instead of false: when this runs inside a model
    // reset the flag is already true and must stay so until the reset is over.
    const bool wasUpdating = std::exchange(m_isUpdating, true);
    const int row = m_items->currentRow();
    QItemSelectionModel *selection = m_tableView->selectionModel();
    // A negative row means that there is no current label, so both the selection and the current
    // index are dropped.
    if (row < 0) {
        selection->clear();
    } else {
        const QModelIndex index = m_items->index(row);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_tableView->scrollTo(index);
    }
    m_isUpdating = wasUpdating;
}

// Handles keys and the context menu ahead of the list. Returning true keeps the list from handling
// the event as well; everything else falls through to the base class.
bool LabelListViewController::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_tableView && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const MLabelPtr label = m_items->currentLabel();
        // On a meta label, or with no label, Delete and Backspace are left to the list.
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && label && !label->isMeta()) {
            deleteLabel();
            return true;
        }
        const QModelIndex current = m_tableView->currentIndex();
        // Return, Enter and Space open or close a group only when the cursor is on its header; on
        // a label row they keep the list's usual behaviour.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) &&
            current.isValid() && m_items->isGroupRow(current.row())) {
            m_items->toggleGroup(current.row());
            return true;
        }
    }
    if (watched == m_tableView && event->type() == QEvent::ContextMenu) {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        // The event's position is in the list's coordinates, while indexAt() expects the
        // viewport's.
        const QModelIndex index = m_tableView->indexAt(m_tableView->viewport()->mapFrom(m_tableView, menuEvent->pos()));
        // A right click chooses the label under the pointer first, as the menu acts on the current one.
        if (index.isValid() && !m_items->isGroupRow(index.row()))
            m_items->chooseRow(index.row());
        m_contextMenu->popup(menuEvent->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool LabelListViewController::respondsToCommand(const QString &command) const {
    for (const auto &entry : contextCommands()) {
        // The separator's empty name is excluded, so an empty command is never claimed.
        if (!entry.first.isEmpty() && entry.first == command)
            return true;
    }
    return false;
}

bool LabelListViewController::validateCommand(const QString &command) const {
    return m_items->validateAction(command);
}

void LabelListViewController::performCommand(const QString &command) {
    if (command == Command::deleteLabel)
        deleteLabel();
    else if (command == Command::renameLabel)
        renameLabel();
    else if (command == Command::selectLabelColor)
        selectLabelColor();
    else if (command == Command::pinLabelToTop) {
        // Pinning is a toggle: the new state is the opposite of the label's present one, and
        // without a current label nothing happens.
        if (const MLabelPtr label = m_items->currentLabel())
            m_labels.pinCurrentLabelToTop(!label->isPinToTop());
    } else if (command == Command::exportLabel)
        exportLabel();
    else if (command == Command::clearRecent)
        RecentModel::instance().clearRecentType(Storage::RecentType::cards);
    else if (command == Command::emptyTrash)
        confirm(QStringLiteral("empty_trash_query"), QStringLiteral("ok_button"), QStringLiteral("cancel_button"),
                [this] { m_labels.emptyTrash(); });
    else if (command == Command::restoreTemplates)
        confirm(QStringLiteral("restore_templates_query"), QStringLiteral("ok_button"), QStringLiteral("cancel_button"),
                [this] { m_labels.restoreTemplates(); });
}

void LabelListViewController::confirm(const QString &question, const QString &firstButton, const QString &secondButton,
                                      std::function<void()> action) {
    auto alert = CustomAlert::alertWithMessage(databaseDisplayName(), Strings::localized(firstButton),
                                               Strings::localized(secondButton), QString(),
                                               Strings::localized(question), CustomAlert::WarningStyle);
    // The action is moved into the answer handler, so it outlives this call. It runs only for the
    // first button; any other answer drops it.
    CustomAlert::beginSheetModal(std::move(alert), window(), [action = std::move(action)](int answer) {
        if (answer == CustomAlert::firstButtonReturn)
            action();
    });
}

void LabelListViewController::deleteLabel() {
    // The Delete key comes here straight from eventFilter(), without the check that the menu
    // makes, so the command is validated again before asking.
    if (!validateCommand(Command::deleteLabel))
        return;
    confirm(QStringLiteral("delete_label_query"), QStringLiteral("delete_button"), QStringLiteral("no_button"),
            [this] { m_labels.deleteCurrentLabel(); });
}

void LabelListViewController::renameLabel() {
    const MLabelPtr label = m_items->currentLabel();
    if (!label)
        return;
    auto *sheet = new EditTextSheetController(Strings::localized(QStringLiteral("rename_label_title")),
                                              Strings::localized(QStringLiteral("name_prompt")), label->name());
    // The user may answer after this controller is gone, so the handler holds a guarded pointer
    // and tests it before touching the model. If the sheet has no text, the label keeps its name.
    QPointer<LabelListViewController> self(this);
    sheet->beginSheet(window(), [self, sheet] {
        if (self && sheet->text())
            self->m_labels.renameCurrentLabel(*sheet->text());
    });
}

void LabelListViewController::selectLabelColor() {
    // While one picker is open, a further request is ignored.
    if (m_popover)
        return;
    const MLabelPtr label = m_items->currentLabel();
    if (!label)
        return;
    auto *picker = new SelectColorViewController;
    // A label without a colour is shown as an empty name, and a choice of no colour is likewise
    // passed to the model as an empty string.
    picker->setColor(label->colorName().value_or(QString()));
    picker->setSymbol(MainWindowNames::emptySymbol);
    picker->didSelectColor = [this](const std::optional<QString> &color) {
        if (m_popover)
            m_popover->close();
        m_labels.setCurrentLabelColor(color.value_or(QString()));
    };
    picker->didCancel = [this] {
        if (m_popover)
            m_popover->close();
    };
    const int row = m_items->currentRow();
    // The whole list is the fallback anchor when there is no current row. Otherwise the row's
    // rectangle is mapped from the viewport to the list and stretched to the list's right edge, so
    // that the popover opens beside the sidebar and not over the row.
    QRect anchor = m_tableView->rect();
    if (row >= 0) {
        const QRect rowRect = m_tableView->visualRect(m_items->index(row));
        anchor = QRect(m_tableView->viewport()->mapTo(m_tableView, rowRect.topLeft()), rowRect.size());
        anchor.setRight(m_tableView->rect().right());
    }
    m_popover = Popover::open(this, picker, m_tableView, anchor, Qt::RightEdge);
}

void LabelListViewController::exportLabel() {
    // The cards come from the shared card list model as it stands at this moment, not from
    // m_labels; labelWhat tells the export sheet what kind of export this is.
    ExportSheets::exportCards(CardListModel::instance().cards().objects(), ExportUtils::labelWhat, window());
}
