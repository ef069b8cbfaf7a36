#pragma once

#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>

class QListWidget;

// The database switcher that the card list opens from its database tile: one row per database
// (main first, the current one marked and current in the list) and a button that leads to the
// databases pane. A click on a row, or Return on the row the arrows reached, tells the opener the
// database's name (the main database's is empty); the opener switches, loads, and closes it.
class SelectDatabaseViewController : public QWidget {
    Q_OBJECT
public:
    using SelectHandler = std::function<void(const QString &databaseName)>;

    explicit SelectDatabaseViewController(QWidget *parent = nullptr);
    ~SelectDatabaseViewController() override;

    void setSelectHandler(SelectHandler handler) { m_selectHandler = std::move(handler); }
    void setManageDatabasesHandler(std::function<void()> handler) { m_manageHandler = std::move(handler); }
    QListWidget *tableView() const { return m_tableView; }

    // 305 points wide, 48 per database and 36 for the rest.
    static QSize preferredContentSize(qint64 databaseCount);
    void reload();
    // Tells the opener the row's database; a row without one tells nothing.
    void selectRow(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<int> m_observerToken;
    QListWidget *m_tableView = nullptr;
    SelectHandler m_selectHandler;
    std::function<void()> m_manageHandler;
    // A click on a style that activates on one click reports the row twice: the opener hears once.
    bool m_didSelect = false;
};
