#pragma once

#include "widgets/SheetController.h"

#include <memory>
#include <optional>

class DatabaseModel;
class QListWidget;
class QPushButton;

// The target-database sheet of the card list's move and duplicate commands: the main database and
// the extra databases; OK (Return) or a double click chooses one. An unloaded database is loaded
// first, with its kept password when it has one, else with the password the user enters; a wrong
// one is told over the sheet, which stays open. databaseName() is the result, none after Cancel.
class SelectDatabaseSheetController : public SheetController {
    Q_OBJECT
public:
    explicit SelectDatabaseSheetController(QObject *parent = nullptr);
    ~SelectDatabaseSheetController() override;

    const std::optional<QString> &databaseName() const { return m_databaseName; }
    bool isOkEnabled() const { return m_isOkEnabled; }

    void databaseDidSelectAtRow(int row);
    void okButtonDidClick();
    void cancelButtonDidClick();

protected:
    void buildSheet(QDialog *dialog) override;
    void cancel() override;
    void sheetWillEnd() override;

private:
    void reload();
    void enterPasswordAndLoad(const std::shared_ptr<DatabaseModel> &model);
    void observeLoad(const std::shared_ptr<DatabaseModel> &model, bool withStoredPassword);
    void stopObservingLoad();
    void loadDidEnd(const std::shared_ptr<DatabaseModel> &model, bool loaded);

    std::optional<QString> m_databaseName;
    bool m_isOkEnabled = false;
    std::shared_ptr<int> m_observerToken;
    std::shared_ptr<int> m_loadToken;
    std::shared_ptr<DatabaseModel> m_loadingModel;
    // A failure of the kept password asks for the password instead of alerting.
    bool m_isLoadingWithStoredPassword = false;
    QListWidget *m_tableView = nullptr;
    QPushButton *m_okButton = nullptr;
};
