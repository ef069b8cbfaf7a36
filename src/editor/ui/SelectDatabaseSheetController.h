#pragma once

#include "widgets/SheetController.h"

#include <memory>
#include <optional>

class DatabaseModel;
class QListWidget;
class QPushButton;

// The target-database sheet of the card list's move and duplicate commands: the main database and
// the extra databases; OK or a double click chooses one. An unloaded database asks for its password
// first and, once loaded, stays listed for the user to confirm once more. databaseName() is the
// result, none after Cancel.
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
    void loadDidEnd(const std::shared_ptr<DatabaseModel> &model, bool loaded);

    std::optional<QString> m_databaseName;
    bool m_isOkEnabled = false;
    std::shared_ptr<int> m_observerToken;
    std::shared_ptr<int> m_loadToken;
    std::shared_ptr<DatabaseModel> m_loadingModel;
    QListWidget *m_tableView = nullptr;
    QPushButton *m_okButton = nullptr;
};
