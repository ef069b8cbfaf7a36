#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class ConfigureCloudViewController;
class DatabaseModel;

// Fills a database from its copy in a cloud: the user picks a kind and signs in in the cloud
// configuration pane (restore mode); the main database then restores "Kestrova.db" at once, an
// extra database first lists the database files in the cloud and lets the user pick one. Opening
// the sheet sets the database's kind to "none". Its openers learn whether a restore happened from
// whether the database file exists afterwards.
class RestoreFromCloudSheetController : public QDialog {
    Q_OBJECT
public:
    RestoreFromCloudSheetController(std::shared_ptr<DatabaseModel> databaseModel, QWidget *parent);
    ~RestoreFromCloudSheetController() override;

    // Opens the sheet on the window; done runs once when it has ended.
    static RestoreFromCloudSheetController *begin(std::shared_ptr<DatabaseModel> databaseModel, QWidget *window,
                                                  std::function<void()> done = {});

    ConfigureCloudViewController *controller() const { return m_controller; }

    void cloudStateDidUpdate();
    void restoreFromCloud();
    void listDatabases();
    void listDatabasesDidComplete(const QStringList &names);
    void listDatabasesDidFail(const QString &description);
    void syncDatabaseDidComplete();
    void syncDatabaseDidFail();

private:
    // An alert on this sheet whose closing ends the sheet.
    void showFinalAlert(const QString &message, const QString &informativeText, bool informational);
    void pickDatabase(const QStringList &fileNames);

    std::shared_ptr<DatabaseModel> m_databaseModel;
    std::shared_ptr<int> m_observerToken;
    ConfigureCloudViewController *m_controller = nullptr;
    bool m_isListing = false;
};
