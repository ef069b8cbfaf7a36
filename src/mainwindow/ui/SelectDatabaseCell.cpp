/*
 * Shows one database as a list row, laid out as a two-row grid with the tile on the left, name
 * above state in the middle and the mark on the right. The constructor builds the widgets once,
 * and setDatabase() refills them, keeping a shared reference to the database it shows.
 */
#include "mainwindow/ui/SelectDatabaseCell.h"

#include "mainwindow/ui/DatabaseIcon.h"
#include "platform/ui/Outlet.h"
#include "platform/ui/WidgetUtils.h"
#include "sync/MDatabase.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>

SelectDatabaseCell::SelectDatabaseCell(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("select_database_cell"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 3, 6, 3);
    m_databaseIcon = new DatabaseIcon;
    m_nameField = Outlet::named(new QLabel, QStringLiteral("nameField"));
    QFont bold = m_nameField->font();
    bold.setBold(true);
    m_nameField->setFont(bold);
    m_stateField = Outlet::named(new QLabel, QStringLiteral("stateField"));
    m_isCurrentImage = Outlet::named(new QLabel, QStringLiteral("isCurrentImage"));
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
    m_isCurrentImage->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(size, size));
    grid->addWidget(m_databaseIcon, 0, 0, 2, 1, Qt::AlignVCenter);
    grid->addWidget(m_nameField, 0, 1);
    grid->addWidget(m_stateField, 1, 1);
    grid->addWidget(m_isCurrentImage, 0, 2, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    grid->setColumnStretch(1, 1);
}

void SelectDatabaseCell::setDatabase(const std::shared_ptr<const MDatabase> &database, bool isCurrent) {
    m_database = database;
    // With no database the tile keeps its last content but is hidden below, and both texts go
    // blank.
    if (database)
        m_databaseIcon->setDatabase(*database);
    m_databaseIcon->setVisible(database != nullptr);
    m_nameField->setText(database ? database->displayName() : QString());
    m_stateField->setText(database ? database->summaryState() : QString());
    WidgetUtils::setWarningColor(m_stateField, database && database->summaryStateColor() == 1);
    // A reused row hides the mark of the row it showed before.
    m_isCurrentImage->setVisible(isCurrent);
}

// Asks for the hidden flag and not isVisible(), which is also false while the list around the row
// is not on screen.
bool SelectDatabaseCell::isCurrentShown() const {
    return !m_isCurrentImage->isHidden();
}
