/*
 * Lists the databases of the shared ManageDatabasesModel, with a button under the list that runs
 * its own handler. The list is rebuilt from the model at construction and again on each model
 * update, and the widget is then resized to fit the new count. A selected row is turned back into
 * a database by its row number alone, so the rows must stay in the model's order. The observer
 * token made in the constructor is what the destructor uses to unregister.
 */
#include "editor/ui/SelectDatabaseViewController.h"

#include "editor/ui/SelectDatabaseCell.h"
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
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_tableView = Outlet::named(new QListWidget, QStringLiteral("tableView"));
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_tableView, 1);
    auto *manage = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("manage_databases_button"))),
                                 QStringLiteral("manageDatabasesButton"));
    layout->addWidget(manage);
    connect(manage, &QPushButton::clicked, this, [this] {
        if (m_manageHandler)
            m_manageHandler();
    });
    // The signal also comes when a selection is taken away, so an empty selection is ignored.
    connect(m_tableView, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> selected = m_tableView->selectedItems();
        if (!selected.isEmpty())
            selectRow(m_tableView->row(selected.first()));
    });
    reload();
    m_observerToken = std::make_shared<int>(0);
    // The callback holds a guarded pointer, not a bare this: it turns null once the widget is
    // destroyed, and a late update then does nothing.
    QPointer<SelectDatabaseViewController> self(this);
    ManageDatabasesModel::instance().addObserver(m_observerToken, [self](int &, const Update &) {
        if (self)
            self->reload();
    });
}

SelectDatabaseViewController::~SelectDatabaseViewController() {
    ManageDatabasesModel::instance().removeObserver(m_observerToken);
}

// The height grows by one row per database plus a fixed 36: three databases give 48 * 3 + 36 =
// 180, none gives 36.
QSize SelectDatabaseViewController::preferredContentSize(qint64 databaseCount) {
    return QSize(305, int(rowHeight * databaseCount + 36));
}

void SelectDatabaseViewController::reload() {
    const ManageDatabasesModel &databases = ManageDatabasesModel::instance();
    m_tableView->clear();
    const QString current = databases.currentDatabaseName();
    for (qint64 index = 0; index < databases.databaseCount(); ++index) {
        const auto database = databases.databaseAtIndex(index);
        auto *item = new QListWidgetItem(m_tableView);
        // A widget set on an item does not size its row, so the height is given here; it must
        // match the one preferredContentSize() counts with.
        item->setSizeHint(QSize(0, rowHeight));
        // The item has no text of its own, since the cell shows it; this role gives screen readers
        // the name.
        item->setData(Qt::AccessibleTextRole, database->displayName());
        auto *cell = new SelectDatabaseCell;
        cell->setDatabase(database, database->name() == current);
        m_tableView->setItemWidget(item, cell);
    }
    setFixedSize(preferredContentSize(databases.databaseCount()));
}

void SelectDatabaseViewController::selectRow(int row) {
    const auto database = ManageDatabasesModel::instance().databaseAtIndex(row);
    if (database && m_selectHandler)
        m_selectHandler(database->name());
}
