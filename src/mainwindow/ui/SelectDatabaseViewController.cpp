/*
 * Lists the databases in a widget sized to fit them and reports the chosen one by name. The
 * constructor builds the list, fills it through reload() and then observes the databases model, so
 * each notice from it rebuilds the rows and the size. Clicks and activations meet in selectRow(),
 * which calls the opener's handler at most once in the widget's life.
 */
#include "mainwindow/ui/SelectDatabaseViewController.h"

#include "mainwindow/ui/SelectDatabaseCell.h"
#include "platform/Strings.h"
#include "platform/ui/Outlet.h"
#include "sync/MDatabase.h"
#include "sync/ManageDatabasesModel.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int rowHeight = 48;
} // namespace

SelectDatabaseViewController::SelectDatabaseViewController(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SelectDatabaseViewController"));
    // Every row shows whole: the rows take 48 each and the button and its gap the other 36.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_tableView = Outlet::named(new QListWidget, QStringLiteral("tableView"));
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setFrameShape(QFrame::NoFrame);
    // The list is exactly as high as its rows, so a horizontal scroll bar would cover part of the
    // last one.
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_tableView, 1);
    auto *manage = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("manage_databases_button"))),
                                 QStringLiteral("manageDatabasesButton"));
    // These 32 and the layout spacing of 4 make the 36 in preferredContentSize(); a change to one
    // needs a change to the other.
    manage->setFixedHeight(32);
    layout->addWidget(manage);
    // Focus given to this widget goes to the list, so the arrows and Return work at once.
    setFocusProxy(m_tableView);
    connect(manage, &QPushButton::clicked, this, [this] {
        if (m_manageHandler)
            m_manageHandler();
    });
    // The arrows only move through the rows; a click or Return chooses.
    connect(m_tableView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { selectRow(m_tableView->row(item)); });
    connect(m_tableView, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { selectRow(m_tableView->row(item)); });
    reload();
    m_observerToken = std::make_shared<int>(0);
    QPointer<SelectDatabaseViewController> self(this);
    ManageDatabasesModel::instance().addObserver(m_observerToken, [self](int &, const Update &) {
        if (self)
            self->reload();
    });
}

SelectDatabaseViewController::~SelectDatabaseViewController() {
    ManageDatabasesModel::instance().removeObserver(m_observerToken);
}

QSize SelectDatabaseViewController::preferredContentSize(qint64 databaseCount) {
    // Three databases give 48 * 3 + 36 = 180, so the size is 305 by 180.
    return QSize(305, int(rowHeight * databaseCount + 36));
}

void SelectDatabaseViewController::reload() {
    const ManageDatabasesModel &databases = ManageDatabasesModel::instance();
    // The row the arrows reached stays current when the snapshots change under it.
    const int reached = m_tableView->currentRow();
    // Deletes the old items with their cells and drops the current row, which is why that row was
    // read first.
    m_tableView->clear();
    const QString current = databases.currentDatabaseName();
    int currentRow = -1;
    for (qint64 index = 0; index < databases.databaseCount(); ++index) {
        const auto database = databases.databaseAtIndex(index);
        auto *item = new QListWidgetItem(m_tableView);
        item->setSizeHint(QSize(0, rowHeight));
        item->setData(Qt::AccessibleTextRole, database->displayName());
        auto *cell = new SelectDatabaseCell;
        const bool isCurrent = database->name() == current;
        cell->setDatabase(database, isCurrent);
        m_tableView->setItemWidget(item, cell);
        if (isCurrent)
            currentRow = int(index);
    }
    // On the first fill nothing was reached (-1), so the current database's row is taken. Later, a
    // reached row 2 stays in a list of three, but in a list of two it falls back to the current
    // database. With neither, no row is made current.
    const int row = reached >= 0 && reached < m_tableView->count() ? reached : currentRow;
    if (row >= 0)
        m_tableView->setCurrentRow(row);
    setFixedSize(preferredContentSize(databases.databaseCount()));
    if (m_tableView->isVisible())
        m_tableView->doItemsLayout();
}

void SelectDatabaseViewController::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The rows' widgets take the width of the shown list, not the size they were made with.
    m_tableView->doItemsLayout();
}

void SelectDatabaseViewController::selectRow(int row) {
    const auto database = ManageDatabasesModel::instance().databaseAtIndex(row);
    if (!database || m_didSelect || !m_selectHandler)
        return;
    // Set before the handler runs, because the opener may close this widget from inside it and a
    // second signal for the same click must find the flag. It is never cleared, so another choice
    // needs a new widget.
    m_didSelect = true;
    m_selectHandler(database->name());
}
