#pragma once

#include "editor/ManageDatabasesPaneModel.h"

#include <QWidget>
#include <memory>

class CustomAlert;
class DatabaseModel;
class QPushButton;
class QVBoxLayout;

// The databases pane of the preferences: the main and the extra databases in two collapsible
// groups, each database row with its file state, cloud and synchronisation state and an actions
// menu (configure cloud, synchronise, resolve error, rename, delete, load, show, change password,
// back up, restore); below them, a new database and a restore of an extra database from a cloud.
// It follows at most one database's outcomes at a time, for the command that started last.
class ManageDatabasesViewController : public QWidget {
    Q_OBJECT
public:
    explicit ManageDatabasesViewController(QWidget *parent = nullptr);
    ~ManageDatabasesViewController() override;

    void update();

    // The actions, by the database's name (the main database's is empty).
    void runCommand(ManageDatabasesPaneModel::Command command, const QString &databaseName);
    void configureCloud(const QString &databaseName);
    void syncDatabase(const QString &databaseName);
    void resolveError(const QString &databaseName);
    void renameDatabase(const QString &databaseName);
    void deleteDatabase(const QString &databaseName);
    void loadDatabase(const QString &databaseName);
    void showDatabase(const QString &databaseName);
    void changePassword(const QString &databaseName);
    void backupDatabase(const QString &databaseName);
    void restoreDatabase(const QString &databaseName);
    // Restores from the file (after the file panel); public for tests.
    void restoreDatabaseFromFile(const QString &databaseName, const QString &path);
    void backupDatabaseToFile(const QString &databaseName, const QString &path);

    void newDatabaseButtonDidClick();
    void restoreFromCloudButtonDidClick();
    void helpButtonDidClick();
    // Expands or collapses a group of the list.
    void groupDidClick(MGroup::Kind kind);

private:
    void showError(const QString &text, const QString &databaseName);
    // The name of the sheet's text, checked; empty when refused (the alert is then shown).
    std::optional<QString> acceptedName(const QString &typed);
    void listenToDatabaseNotifications(const std::shared_ptr<DatabaseModel> &model);
    std::optional<QString> shutDatabaseNotifications();
    void databaseDidUpdate(const QString &updateName, const QString &text);
    bool loadDatabaseWithPassword(const std::shared_ptr<DatabaseModel> &model, const std::optional<QString> &password);
    void enterPasswordAndLoadDatabase(const std::shared_ptr<DatabaseModel> &model);
    std::unique_ptr<CustomAlert> deleteQuestion(const std::shared_ptr<DatabaseModel> &model, const QString &queryKey);
    void deleteLocally(const std::shared_ptr<DatabaseModel> &model);
    void deleteLocallyAndInCloud(const std::shared_ptr<DatabaseModel> &model);
    QWidget *databaseRow(const std::shared_ptr<const MDatabase> &database);

    std::shared_ptr<int> m_observerToken;
    std::shared_ptr<int> m_databaseToken;
    std::shared_ptr<DatabaseModel> m_databaseModel;
    bool m_tryLoadingAgain = false;
    bool m_isDeletingInCloud = false;
    QWidget *m_tableView = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QPushButton *m_newDatabaseButton = nullptr;
    QPushButton *m_restoreFromCloudButton = nullptr;
};
