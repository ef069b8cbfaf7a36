/*
 * Runs the choice of one database from list to loaded result. OK and a double click both lead to
 * databaseDidSelectAtRow(), which ends the sheet at once for a loaded database and otherwise
 * starts a load whose outcome comes back in loadDidEnd(). From there the sheet ends, asks for a
 * password or shows an alert. m_loadingModel is set between observeLoad() and stopObservingLoad()
 * and marks a load in progress, during which further choices are ignored. m_databaseName is
 * written before endSheet(), so the result is ready when the sheet ends.
 */
#include "mainwindow/ui/SelectDatabaseSheetController.h"

#include "mainwindow/ExtraPasswordUtils.h"
#include "mainwindow/ui/SelectDatabaseCell.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/Outlet.h"
#include "storage/StorageConstants.h"
#include "storage/ui/EnterPasswordSheetController.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/MDatabase.h"
#include "sync/ManageDatabasesModel.h"
#include "widgets/SheetLayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using StringsShorthand::text;

// Row 0 is the main database, row r the extra database r - 1.
std::shared_ptr<const MDatabase> databaseAtRow(int row) {
    const ManageDatabasesModel &databases = ManageDatabasesModel::instance();
    if (row == 0)
        return databases.mainDatabase();
    // With two extra databases, row 2 gives extra index 1, while row 3 gives null because 3 - 1 is
    // not below 2. The -1 that okButtonDidClick() sends for an empty selection also ends here.
    if (row < 0 || row - 1 >= databases.extraDatabaseCount())
        return nullptr;
    return databases.extraDatabaseAtIndex(row - 1);
}

} // namespace

SelectDatabaseSheetController::SelectDatabaseSheetController(QObject *parent) : SheetController(parent) {}

SelectDatabaseSheetController::~SelectDatabaseSheetController() {
    // Drops the observers when the controller goes away with its sheet still open. A virtual call
    // in a destructor runs this class's version, not a subclass's. After a normal end this is a
    // second run, and stopObservingLoad() then finds no model.
    sheetWillEnd();
}

void SelectDatabaseSheetController::buildSheet(QDialog *dialog) {
    dialog->setObjectName(QStringLiteral("SelectDatabaseSheetController"));
    auto *layout = new QVBoxLayout(dialog);
    QLabel *title = SheetLayout::addTitle(layout, dialog);
    title->setText(text(QStringLiteral("select_database_title")));
    m_tableView = Outlet::named(new QListWidget(dialog), QStringLiteral("tableView"));
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setMinimumSize(320, 200);
    layout->addWidget(m_tableView);
    auto *buttons = new QDialogButtonBox(dialog);
    auto *cancel =
        Outlet::named(buttons->addButton(text(QStringLiteral("cancel_button")), QDialogButtonBox::RejectRole),
                      QStringLiteral("cancelButton"));
    m_okButton = Outlet::named(buttons->addButton(text(QStringLiteral("ok_button")), QDialogButtonBox::AcceptRole),
                               QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    // Nothing is selected yet; the selection handler below turns the button on and keeps
    // m_isOkEnabled in step with it.
    m_okButton->setEnabled(false);
    layout->addWidget(buttons);
    connect(m_tableView, &QListWidget::itemSelectionChanged, this, [this] {
        m_isOkEnabled = !m_tableView->selectedItems().isEmpty();
        m_okButton->setEnabled(m_isOkEnabled);
    });
    // The clicked item gives its own row, so this path does not depend on the selection or on the
    // OK button.
    connect(m_tableView, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { databaseDidSelectAtRow(m_tableView->row(item)); });
    connect(m_okButton, &QPushButton::clicked, this, &SelectDatabaseSheetController::okButtonDidClick);
    connect(cancel, &QPushButton::clicked, this, &SelectDatabaseSheetController::cancelButtonDidClick);
    reload();
    // The token is what sheetWillEnd() hands back to remove this observer. The QPointer turns null
    // once the controller is destroyed, so an update that still arrives then does nothing.
    m_observerToken = std::make_shared<int>(0);
    QPointer<SelectDatabaseSheetController> self(this);
    ManageDatabasesModel::instance().addObserver(
        m_observerToken,
        [self](int &, const Update &) {
            if (self)
                self->reload();
        },
        Storage::UpdateName::manageDatabasesUpdate);
}

void SelectDatabaseSheetController::reload() {
    if (!m_tableView)
        return;
    // Read before clear(), which loses the current row. It is put back by position below, if the
    // new list is long enough: row 2 returns in a list of three rows but not in a list of two.
    const int selected = m_tableView->currentRow();
    m_tableView->clear();
    const ManageDatabasesModel &databases = ManageDatabasesModel::instance();
    const QString current = databases.currentDatabaseName();
    for (int row = 0; row < databases.extraDatabaseCount() + 1; ++row) {
        const auto database = databaseAtRow(row);
        auto *item = new QListWidgetItem(m_tableView);
        item->setSizeHint(QSize(0, 48));
        // The item itself has no display text, since the cell widget draws the name, so the name
        // is given separately for screen readers.
        item->setData(Qt::AccessibleTextRole, database ? database->displayName() : QString());
        auto *cell = new SelectDatabaseCell;
        cell->setDatabase(database, database && database->name() == current);
        m_tableView->setItemWidget(item, cell);
    }
    if (selected >= 0 && selected < m_tableView->count())
        m_tableView->setCurrentRow(selected);
    // Rows made while the sheet shows take the list's width at once.
    if (m_tableView->isVisible())
        m_tableView->doItemsLayout();
}

void SelectDatabaseSheetController::okButtonDidClick() {
    const QList<QListWidgetItem *> selected = m_tableView ? m_tableView->selectedItems() : QList<QListWidgetItem *>();
    databaseDidSelectAtRow(selected.isEmpty() ? -1 : m_tableView->row(selected.first()));
}

void SelectDatabaseSheetController::databaseDidSelectAtRow(int row) {
    // One database at a time: a second choice while one loads would ask for two passwords.
    if (m_loadingModel || isEnded())
        return;
    const auto database = databaseAtRow(row);
    if (!database)
        return;
    const auto model = DatabaseManager::instance().databaseModelByName(database->name());
    if (!model)
        return;
    // No load and no password are needed here, so the result is set and the sheet ends in the same
    // call.
    if (model->isLoaded()) {
        m_databaseName = model->name();
        endSheet();
        return;
    }
    // A password kept in memory or in the keychain is tried first; when it fails, the user is asked.
    observeLoad(model, true);
    // The observers are registered before the load starts, so an outcome announced from inside
    // this call is heard as well. On false the observers go first, which also clears
    // m_loadingModel, and then the user is asked.
    if (!model->loadDatabaseAsync(true)) {
        stopObservingLoad();
        enterPasswordAndLoad(model);
    }
}

void SelectDatabaseSheetController::enterPasswordAndLoad(const std::shared_ptr<DatabaseModel> &model) {
    auto *sheet = new EnterPasswordSheetController(text(QStringLiteral("enter_password_prompt")), model);
    // The handler holds the model by shared pointer, so it outlives the password sheet, but both
    // controllers by QPointer, so either may be gone by the time it runs.
    QPointer<SelectDatabaseSheetController> self(this);
    QPointer<EnterPasswordSheetController> ended(sheet);
    sheet->beginSheet(dialog(), [self, ended, model] {
        // Cancel leaves this sheet open for another choice.
        if (!self || self->isEnded() || !ended || !ended->password())
            return;
        // Passing false makes a failure of this attempt end in the alert of loadDidEnd() and not
        // in another password prompt.
        self->observeLoad(model, false);
        if (!model->loadDatabaseWithPassword(*ended->password(), true))
            self->stopObservingLoad();
    });
}

void SelectDatabaseSheetController::observeLoad(const std::shared_ptr<DatabaseModel> &model, bool withStoredPassword) {
    m_loadingModel = model;
    m_isLoadingWithStoredPassword = withStoredPassword;
    // Each load gets a new token, and the completion and failure observers share it, so
    // stopObservingLoad() has one token to hand back for both.
    m_loadToken = std::make_shared<int>(0);
    QPointer<SelectDatabaseSheetController> self(this);
    for (const QString &name : {Storage::UpdateName::loadDatabaseCompletion, Storage::UpdateName::loadDatabaseFail})
        model->addObserver(
            m_loadToken,
            [self, model](int &, const Update &update) {
                if (self)
                    self->loadDidEnd(model, update.name == Storage::UpdateName::loadDatabaseCompletion);
            },
            name);
}

void SelectDatabaseSheetController::stopObservingLoad() {
    // May be called with no load running, as sheetWillEnd() does. The model has to be released
    // last, because the observers are removed through it.
    if (m_loadingModel)
        m_loadingModel->removeObserver(m_loadToken);
    m_loadingModel.reset();
}

void SelectDatabaseSheetController::loadDidEnd(const std::shared_ptr<DatabaseModel> &model, bool loaded) {
    // Ignores an outcome that no longer matters: after stopObservingLoad() m_loadingModel is
    // empty, so a repeated notice for the same load stops here.
    if (model != m_loadingModel)
        return;
    const bool withStoredPassword = m_isLoadingWithStoredPassword;
    // Ends the loading state before any branch below, so that after a failure the sheet takes a
    // new choice and a password attempt can register its own observers.
    stopObservingLoad();
    if (loaded) {
        // Reached for a kept password as well as for an entered one; both are saved under the
        // model's name before the sheet ends.
        ExtraPasswordUtils::savePassword(model->password(), model->name());
        if (model->canSync())
            model->syncDatabase();
        // The user chose this database already: the cards go there without a second confirmation.
        m_databaseName = model->name();
        endSheet();
        return;
    }
    if (withStoredPassword) {
        enterPasswordAndLoad(model);
        return;
    }
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(model->displayName(), {text(QStringLiteral("ok_button"))},
                                      text(QStringLiteral("wrong_password_error")), CustomAlert::WarningStyle),
        dialog(), [](int) {});
}

void SelectDatabaseSheetController::cancelButtonDidClick() {
    cancel();
}

void SelectDatabaseSheetController::cancel() {
    // Cleared before the base class ends the sheet, so whoever reads databaseName() afterwards
    // finds none.
    m_databaseName.reset();
    SheetController::cancel();
}

void SelectDatabaseSheetController::sheetWillEnd() {
    // Stops both kinds of notice: changes to the list of databases, and the outcome of a load
    // still running when the sheet ends.
    ManageDatabasesModel::instance().removeObserver(m_observerToken);
    stopObservingLoad();
}
