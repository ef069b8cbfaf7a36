/*
 * Wraps the cloud configuration pane in a window-modal dialog and starts a synchronisation when a
 * cloud state update finds the cloud authenticated. begin() creates and opens the sheet; the
 * pane's close handler accepts it, and the dialog then deletes itself. The observer on the
 * database model is removed in the destructor.
 */
#include "sync/ui/ConfigureCloudSheetController.h"

#include "sync/Cloud.h"
#include "sync/DatabaseModel.h"
#include "sync/SyncNames.h"
#include "sync/ui/ConfigureCloudViewController.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

ConfigureCloudSheetController::ConfigureCloudSheetController(std::shared_ptr<DatabaseModel> databaseModel,
                                                             QWidget *parent)
    : QDialog(parent), m_databaseModel(std::move(databaseModel)) {
    setObjectName(QStringLiteral("ConfigureCloudSheetController"));
    setWindowModality(Qt::WindowModal);
    // The sheet frees itself on closing, so the pointer from begin() must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    m_controller = new ConfigureCloudViewController(m_databaseModel, false, this);
    m_controller->setCloseHandler([this] { accept(); });
    layout->addWidget(m_controller);
    resize(480, 420);

    // The token identifies this observer; the destructor hands it back to end the observation.
    m_observerToken = std::make_shared<int>(0);
    QPointer<ConfigureCloudSheetController> self(this);
    m_databaseModel->addObserver(
        m_observerToken,
        [self](int &, const Update &) {
            if (self)
                self->cloudStateDidUpdate();
        },
        SyncNames::cloudStateUpdate);
}

ConfigureCloudSheetController::~ConfigureCloudSheetController() {
    m_databaseModel->removeObserver(m_observerToken);
}

ConfigureCloudSheetController *ConfigureCloudSheetController::begin(std::shared_ptr<DatabaseModel> databaseModel,
                                                                    QWidget *window, std::function<void()> done) {
    auto *sheet = new ConfigureCloudSheetController(std::move(databaseModel), window ? window->window() : nullptr);
    // Connected before open(), with the sheet as context, so the connection goes away with it.
    if (done)
        connect(sheet, &QDialog::finished, sheet, [done](int) { done(); });
    sheet->open();
    return sheet;
}

void ConfigureCloudSheetController::cloudStateDidUpdate() {
    const std::shared_ptr<Cloud> cloud = m_databaseModel->cloud();
    if (cloud && cloud->wasAuthenticated())
        m_databaseModel->syncDatabase();
}
