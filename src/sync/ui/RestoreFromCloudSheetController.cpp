/*
 * Runs a restore from sign-in to final message, driven by updates of the DatabaseModel. The
 * embedded pane handles the account; once the cloud is authenticated, a main database is restored
 * at once, while another one first needs a file picked from a listing made on a background queue.
 * restoreFromCloud() only starts the work, and its outcome comes back through the completion or
 * failure update. The observers must therefore stay registered while the sheet lives. Outcomes end
 * in showFinalAlert(), which closes the sheet, and only closing the pane or leaving the file list
 * without a choice skips it.
 */
#include "sync/ui/RestoreFromCloudSheetController.h"

#include "widgets/SelectItemSheetController.h"

#include "foundation/MiscUtils.h"
#include "platform/DispatchQueue.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "storage/DatabaseUtils.h"
#include "sync/Cloud.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/SyncNames.h"
#include "sync/ui/ConfigureCloudViewController.h"

#include <QInputDialog>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using StringsShorthand::text;

// The listing blocks while the driver's requests run on the main queue: it runs here.
DispatchQueue &listingQueue() {
    // Created on first use and never deleted, so no destructor runs at exit while a listing may
    // still be blocking on the queue.
    static DispatchQueue *queue = new DispatchQueue(QStringLiteral("RestoreFromCloudListing"));
    return *queue;
}

} // namespace

RestoreFromCloudSheetController::RestoreFromCloudSheetController(std::shared_ptr<DatabaseModel> databaseModel,
                                                                 QWidget *parent)
    : QDialog(parent), m_databaseModel(std::move(databaseModel)) {
    setObjectName(QStringLiteral("RestoreFromCloudSheetController"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    // An earlier account or outcome of this database is forgotten.
    m_databaseModel->setCloudWithName(SyncNames::Kind::none);

    // Identifies this sheet's observers to the model; the destructor removes them with the same
    // token.
    m_observerToken = std::make_shared<int>(0);
    QPointer<RestoreFromCloudSheetController> self(this);
    // The model is shared and can outlive the sheet, so the handler holds a guarded pointer
    // instead of this. One handler serves the three names and tells them apart by update.name.
    const auto handler = [self](int &, const Update &update) {
        if (!self)
            return;
        if (update.name == SyncNames::cloudStateUpdate)
            self->cloudStateDidUpdate();
        else if (update.name == SyncNames::syncDatabaseCompletion)
            self->syncDatabaseDidComplete();
        else if (update.name == SyncNames::syncDatabaseFail)
            self->syncDatabaseDidFail();
    };
    // Registered after the kind was reset above, so an update sent during that reset does not
    // reach this half-built sheet.
    for (const QString &name :
         {SyncNames::cloudStateUpdate, SyncNames::syncDatabaseCompletion, SyncNames::syncDatabaseFail})
        m_databaseModel->addObserver(m_observerToken, handler, name);

    auto *layout = new QVBoxLayout(this);
    m_controller = new ConfigureCloudViewController(m_databaseModel, true, this);
    // Capturing this is fine here because the pane is a child of the sheet and is destroyed with
    // it.
    m_controller->setCloseHandler([this] { reject(); });
    layout->addWidget(m_controller);
    resize(480, 420);
}

RestoreFromCloudSheetController::~RestoreFromCloudSheetController() {
    m_databaseModel->removeObserver(m_observerToken);
}

// finished is emitted for both accept and reject, so done runs however the sheet ends and does not
// learn whether a restore took place. The returned sheet deletes itself on close, so a caller that
// keeps the pointer needs to guard it.
RestoreFromCloudSheetController *RestoreFromCloudSheetController::begin(std::shared_ptr<DatabaseModel> databaseModel,
                                                                        QWidget *window, std::function<void()> done) {
    auto *sheet = new RestoreFromCloudSheetController(std::move(databaseModel), window ? window->window() : nullptr);
    if (done)
        connect(sheet, &QDialog::finished, sheet, [done](int) { done(); });
    sheet->open();
    return sheet;
}

// State updates can come more than once, and m_isListing keeps a later one from starting a second
// listing. The flag stays set after a successful listing, so updates are also ignored while the
// user picks a file and while that file is restored.
void RestoreFromCloudSheetController::cloudStateDidUpdate() {
    const std::shared_ptr<Cloud> cloud = m_databaseModel->cloud();
    if (!cloud || !cloud->wasAuthenticated() || m_isListing)
        return;
    if (m_databaseModel->isMainDatabase())
        restoreFromCloud();
    else
        listDatabases();
}

void RestoreFromCloudSheetController::restoreFromCloud() {
    m_databaseModel->restoreFromCloud();
    m_controller->showProgressIndicatorWithMessage(text(QStringLiteral("restoring_database_message")));
}

void RestoreFromCloudSheetController::listDatabases() {
    // Set before the work is queued, so that a state update arriving in between is already turned
    // away.
    m_isListing = true;
    m_controller->showProgressIndicatorWithMessage(text(QStringLiteral("looking_for_databases_message")));
    const std::shared_ptr<Cloud> cloud = m_databaseModel->cloud();
    QPointer<RestoreFromCloudSheetController> self(this);
    // The cloud is captured by shared pointer and stays alive for the whole listing, even if the
    // sheet closes. The sheet pointer is only carried through this queue and is tested on the main
    // queue, where widgets live.
    listingQueue().async([self, cloud] {
        Error error;
        std::optional<QStringList> names;
        // A failed prepare() skips the listing and leaves names empty, which counts as failure. A
        // list that is present but has no entries is a success and goes to
        // listDatabasesDidComplete().
        if (cloud->prepare(&error))
            names = cloud->listDatabases(&error);
        // Only the description of the error travels back, copied into the closure, because the
        // local error is gone once this block returns.
        DispatchQueue::main().async([self, names, description = error.description] {
            if (!self)
                return;
            if (names)
                self->listDatabasesDidComplete(*names);
            else
                self->listDatabasesDidFail(description);
        });
    });
}

void RestoreFromCloudSheetController::listDatabasesDidComplete(const QStringList &names) {
    m_controller->hideProgressIndicator();
    QStringList fileNames = names;
    // The file name built from an empty database name is not offered. If the listing holds just
    // that file, nothing remains and the not-found alert ends the sheet.
    fileNames.removeAll(DatabaseUtils::databaseFileNameForName(QString()));
    if (fileNames.isEmpty()) {
        showFinalAlert(MiscUtils::appName(), text(QStringLiteral("extra_databases_not_found_error")), false);
        return;
    }
    pickDatabase(fileNames);
}

void RestoreFromCloudSheetController::pickDatabase(const QStringList &fileNames) {
    // items keeps the order and length of fileNames, so the selected index can be used on
    // fileNames directly: row 2 stands for fileNames.at(2). Sorting or filtering one list alone
    // would restore the wrong file.
    QStringList items;
    for (const QString &fileName : fileNames)
        items.append(QStringLiteral("%1 (%2)").arg(DatabaseUtils::suffixOfFileName(fileName), fileName));
    auto *sheet = new SelectItemSheetController(text(QStringLiteral("select_database_title")), items);
    QPointer<RestoreFromCloudSheetController> self(this);
    sheet->beginSheet(this, [self, sheet, fileNames] {
        if (!self)
            return;
        const qint64 index = sheet->selectedIndex();
        // A negative index means no choice was made, and the whole restore sheet is then closed,
        // not just the list.
        if (index < 0) {
            self->reject();
            return;
        }
        const QString fileName = fileNames.at(index);
        // Checked before setFileName(), so a name already taken by another database leaves this
        // model's file name as it was.
        if (DatabaseManager::instance().databaseModelByName(DatabaseUtils::suffixOfFileName(fileName))) {
            self->showFinalAlert(text(QStringLiteral("error_title")),
                                 text(QStringLiteral("database_already_exists_error")), false);
            return;
        }
        // The file name has to be set before the restore starts, since restoreFromCloud() takes no
        // argument and works with what the model holds.
        self->m_databaseModel->setFileName(fileName);
        self->restoreFromCloud();
    });
}

// Clears the flag that listDatabases() set; the alert then closes the sheet, so a new attempt
// starts from a new one.
void RestoreFromCloudSheetController::listDatabasesDidFail(const QString &description) {
    m_isListing = false;
    m_controller->hideProgressIndicator();
    showFinalAlert(text(QStringLiteral("error_title")), description, false);
}

void RestoreFromCloudSheetController::syncDatabaseDidComplete() {
    m_controller->hideProgressIndicator();
    showFinalAlert(m_databaseModel->displayName(), text(QStringLiteral("database_restored_message")), true);
}

// A missing cloud copy has its own message. Other errors show the text stored with the model, or
// no detail if there is none.
void RestoreFromCloudSheetController::syncDatabaseDidFail() {
    m_controller->hideProgressIndicator();
    const QString informative = m_databaseModel->lastSyncError() == SyncNames::ErrorCode::NoCloudCopy
                                    ? text(QStringLiteral("database_not_fond_error"))
                                    : m_databaseModel->lastSyncErrorInfo().value_or(QString());
    showFinalAlert(text(QStringLiteral("error_title")), informative, false);
}

// Closes the sheet with accept() whatever the message was, failures included, so the dialog's
// result code does not tell success from failure. The flag only selects the style of the alert.
void RestoreFromCloudSheetController::showFinalAlert(const QString &message, const QString &informativeText,
                                                     bool informational) {
    QPointer<RestoreFromCloudSheetController> self(this);
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(message, {text(QStringLiteral("ok_button"))}, informativeText,
                                      informational ? CustomAlert::InformationalStyle : CustomAlert::WarningStyle),
        this, [self](int) {
            if (self)
                self->accept();
        });
}
