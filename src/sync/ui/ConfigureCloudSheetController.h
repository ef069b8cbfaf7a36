#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class ConfigureCloudViewController;
class DatabaseModel;

// The cloud configuration pane as a sheet over a window. Every change of the account's state into
// signed in (or into the error state) starts a synchronisation, so a completed sign-in syncs at once.
class ConfigureCloudSheetController : public QDialog {
    Q_OBJECT
public:
    ConfigureCloudSheetController(std::shared_ptr<DatabaseModel> databaseModel, QWidget *parent);
    ~ConfigureCloudSheetController() override;

    // Opens the sheet on the window; done (may be empty) runs once when it has ended.
    static ConfigureCloudSheetController *begin(std::shared_ptr<DatabaseModel> databaseModel, QWidget *window,
                                                std::function<void()> done = {});

    ConfigureCloudViewController *controller() const { return m_controller; }
    const std::shared_ptr<DatabaseModel> &databaseModel() const { return m_databaseModel; }

private:
    void cloudStateDidUpdate();

    std::shared_ptr<DatabaseModel> m_databaseModel;
    std::shared_ptr<int> m_observerToken;
    ConfigureCloudViewController *m_controller = nullptr;
};
