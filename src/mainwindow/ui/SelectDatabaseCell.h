#pragma once

#include <QWidget>
#include <memory>

class DatabaseIcon;
class MDatabase;
class QLabel;

// One database in the database pickers: its tile, its name, its summary state (red for a problem) and the
// mark of the current database.
class SelectDatabaseCell : public QWidget {
    Q_OBJECT
public:
    explicit SelectDatabaseCell(QWidget *parent = nullptr);

    void setDatabase(const std::shared_ptr<const MDatabase> &database, bool isCurrent);
    const std::shared_ptr<const MDatabase> &database() const { return m_database; }
    bool isCurrentShown() const;

private:
    std::shared_ptr<const MDatabase> m_database;
    DatabaseIcon *m_databaseIcon = nullptr;
    QLabel *m_nameField = nullptr;
    QLabel *m_stateField = nullptr;
    QLabel *m_isCurrentImage = nullptr;
};
