/*
 * Lists the databases by group and runs the commands of each row's menu. Rows are rebuilt from
 * ManageDatabasesPaneModel whenever the databases model reports a change, and an action carries
 * only a database name that is looked up again when it runs. Long operations follow one pattern: a
 * sheet or alert asks, the pane subscribes to that one database model, the operation runs, and
 * databaseDidUpdate handles the outcome. Only one model is followed at a time, so a new
 * subscription replaces the earlier one. Callbacks that need the pane hold it in a QPointer,
 * because it may be gone when they arrive.
 */
#include "editor/ui/ManageDatabasesViewController.h"

#include "editor/ExtraPasswordUtils.h"
#include "editor/ui/ChangePasswordUtils.h"
#include "foundation/MiscUtils.h"
#include "mainwindow/ui/DatabaseIcon.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/FileDialogFolder.h"
#include "platform/ui/FileManager.h"
#include "platform/ui/Outlet.h"
#include "platform/ui/WidgetUtils.h"
#include "shell/HelpModel.h"
#include "shell/ShellNames.h"
#include "shell/WindowModel.h"
#include "shell/ui/EditTextSheetController.h"
#include "shell/ui/SetPasswordSheetController.h"
#include "storage/DatabaseCipher.h"
#include "storage/DatabaseUtils.h"
#include "storage/MLabel.h"
#include "storage/Model.h"
#include "storage/StorageConstants.h"
#include "storage/ui/EnterPasswordSheetController.h"
#include "sync/Cloud.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/MDatabase.h"
#include "sync/ManageDatabasesModel.h"
#include "sync/SyncNames.h"
#include "sync/ui/ConfigureCloudSheetController.h"
#include "sync/ui/ConfigureCloudViewController.h"
#include "sync/ui/ResolveErrorUtils.h"
#include "sync/ui/RestoreFromCloudSheetController.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using Command = ManageDatabasesPaneModel::Command;

using StringsShorthand::text;

// Only colour code 1 gives the warning colour; with every other code the label stays plain.
QLabel *coloredLabel(const QString &value, qint64 colorCode, const QString &name) {
    auto *label = Outlet::named(new QLabel(value), name);
    WidgetUtils::setWarningColor(label, colorCode == 1);
    return label;
}

// Looks the model up at the moment of use. A row may outlast its database, so the commands treat a
// null answer as nothing to do.
std::shared_ptr<DatabaseModel> modelNamed(const QString &name) {
    return DatabaseManager::instance().databaseModelByName(name);
}

} // namespace

ManageDatabasesViewController::ManageDatabasesViewController(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ManageDatabasesViewController"));
    auto *layout = new QVBoxLayout(this);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    m_tableView = Outlet::named(new QWidget, QStringLiteral("tableView"));
    m_rowsLayout = new QVBoxLayout(m_tableView);
    // Without the top alignment a short list would be spread over the full height of the scroll
    // area.
    m_rowsLayout->setAlignment(Qt::AlignTop);
    scroll->setWidget(m_tableView);
    layout->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout;
    m_newDatabaseButton = Outlet::named(new QPushButton(text(QStringLiteral("new_database_button"))),
                                        QStringLiteral("theNewDatabaseButton"));
    m_restoreFromCloudButton = Outlet::named(new QPushButton(text(QStringLiteral("restore_from_cloud_button"))),
                                             QStringLiteral("restoreFromCloudButton"));
    auto *help = Outlet::named(new QPushButton(QStringLiteral("?")), QStringLiteral("helpButton"),
                               Strings::localized(QStringLiteral("help_button")));
    buttons->addWidget(m_newDatabaseButton);
    buttons->addWidget(m_restoreFromCloudButton);
    buttons->addStretch();
    buttons->addWidget(help);
    layout->addLayout(buttons);
    connect(m_newDatabaseButton, &QPushButton::clicked, this,
            &ManageDatabasesViewController::newDatabaseButtonDidClick);
    connect(m_restoreFromCloudButton, &QPushButton::clicked, this,
            &ManageDatabasesViewController::restoreFromCloudButtonDidClick);
    connect(help, &QPushButton::clicked, this, &ManageDatabasesViewController::helpButtonDidClick);

    // The first fill is done by hand, since the observer registered below only brings later
    // changes.
    update();
    // The token stands for this pane's registration; the destructor hands the same one back to
    // removeObserver.
    m_observerToken = std::make_shared<int>(0);
    QPointer<ManageDatabasesViewController> self(this);
    ManageDatabasesModel::instance().addObserver(m_observerToken, [self](int &, const Update &) {
        if (self)
            self->update();
    });
}

// Ends both subscriptions: the lasting one on the list of databases and, if an operation is still
// being followed, the one on its database model. The operation itself is not stopped.
ManageDatabasesViewController::~ManageDatabasesViewController() {
    ManageDatabasesModel::instance().removeObserver(m_observerToken);
    shutDatabaseNotifications();
}

// Rebuilds the whole list instead of patching single rows, so the rows hold no state worth
// keeping. It takes the name of QWidget::update, which it hides for callers that hold this type;
// it does not ask for a repaint.
void ManageDatabasesViewController::update() {
    // The old rows are retired later and not deleted here, because a click on a group button leads
    // to this call while that button is still emitting its signal.
    WidgetUtils::clearLayoutLater(m_rowsLayout);
    for (const ManageDatabasesPaneModel::Row &row : ManageDatabasesPaneModel::rows()) {
        if (const auto *group = std::get_if<MGroupPtr>(&row)) {
            const MGroup::Kind kind = (*group)->kind();
            auto *button =
                Outlet::named(new QToolButton, QStringLiteral("manage_databases_group_cell_") + (*group)->groupId());
            button->setText((*group)->name());
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setArrowType((*group)->isExpanded() ? Qt::DownArrow : Qt::RightArrow);
            button->setAutoRaise(true);
            QFont font = button->font();
            font.setBold(true);
            button->setFont(font);
            // The kind is captured by value: the list of rows is a temporary that ends with the
            // loop, long before the click.
            connect(button, &QToolButton::clicked, this, [this, kind] { groupDidClick(kind); });
            m_rowsLayout->addWidget(button);
        } else {
            m_rowsLayout->addWidget(databaseRow(std::get<std::shared_ptr<const MDatabase>>(row)));
        }
    }
}

QWidget *ManageDatabasesViewController::databaseRow(const std::shared_ptr<const MDatabase> &database) {
    auto *cell = Outlet::named(new QFrame, QStringLiteral("manage_databases_cell_") + database->name());
    cell->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(cell);
    auto *tile = new DatabaseIcon(cell);
    tile->setDatabase(*database);
    tile->setFixedSize(tile->sizeHint());
    row->addWidget(tile, 0, Qt::AlignTop);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    row->addLayout(grid, 1);
    auto *name = Outlet::named(new QLabel(database->displayName()), QStringLiteral("nameField"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    grid->addWidget(name, 0, 0);
    grid->addWidget(
        coloredLabel(database->databaseState(), database->databaseStateColor(), QStringLiteral("stateField")), 1, 0, 1,
        2);
    grid->addWidget(Outlet::named(new QLabel(database->cloudName()), QStringLiteral("cloudNameField")), 2, 0);
    grid->addWidget(
        coloredLabel(database->cloudState(), database->cloudStateColor(), QStringLiteral("cloudStateField")), 2, 1);
    grid->addWidget(coloredLabel(database->lastSync(), database->lastSyncColor(), QStringLiteral("lastSyncField")), 3,
                    0, 1, 2);
    if (database->hasSyncError()) {
        auto *errorImage = Outlet::named(new QLabel, QStringLiteral("errorImage"));
        const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
        errorImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
        grid->addWidget(errorImage, 0, 2);
    }
    auto *actions = Outlet::named(new QToolButton, QStringLiteral("actionsButton"));
    actions->setText(text(QStringLiteral("actions_button")));
    actions->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(actions);
    // The actions keep this copy of the name instead of the database object, so a command works on
    // the model as it is when chosen, not on the snapshot the row was drawn from.
    const QString databaseName = database->name();
    for (Command command : ManageDatabasesPaneModel::menuCommands(*database)) {
        if (command == Command::Delete)
            menu->addSeparator();
        QAction *action = menu->addAction(text(ManageDatabasesPaneModel::titleKey(command)));
        // The title key also serves as the object name, so an action can be found whatever the
        // interface language.
        action->setObjectName(ManageDatabasesPaneModel::titleKey(command));
        connect(action, &QAction::triggered, this,
                [this, command, databaseName] { runCommand(command, databaseName); });
    }
    actions->setMenu(menu);
    grid->addWidget(actions, 0, 3, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    return cell;
}

// Flips the state through a short-lived MGroup made from the kind alone. That object is dropped on
// return, so what update() draws comes from the groups that rows() hands out, not from this one.
void ManageDatabasesViewController::groupDidClick(MGroup::Kind kind) {
    MGroup group(kind);
    group.setIsExpanded(!group.isExpanded());
    update();
}

// The single way from a row's menu to the command methods. There is no default branch, so a
// compiler that checks switches over enumerations can point out a command added without a case.
void ManageDatabasesViewController::runCommand(Command command, const QString &databaseName) {
    switch (command) {
    case Command::ConfigureCloud:
        return configureCloud(databaseName);
    case Command::Sync:
        return syncDatabase(databaseName);
    case Command::ResolveError:
        return resolveError(databaseName);
    case Command::Rename:
        return renameDatabase(databaseName);
    case Command::Delete:
        return deleteDatabase(databaseName);
    case Command::Load:
        return loadDatabase(databaseName);
    case Command::Show:
        return showDatabase(databaseName);
    case Command::ChangePassword:
        return changePassword(databaseName);
    case Command::Backup:
        return backupDatabase(databaseName);
    case Command::Restore:
        return restoreDatabase(databaseName);
    }
}

// Takes the internal database name and turns it into the display name for the heading. The call
// does not wait for an answer, and the empty callback means that nothing follows from it. An empty
// error text leaves only the heading, as after a failed rename.
void ManageDatabasesViewController::showError(const QString &errorText, const QString &databaseName) {
    CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(MDatabase::displayNameFromName(databaseName),
                                                               {text(QStringLiteral("ok_button"))}, errorText,
                                                               CustomAlert::WarningStyle),
                                 window(), [](int) {});
}

// Checks a typed name and reports a refusal to the user itself, so a caller that gets no value
// just stops. Callers must go on with the returned name and not with the typed text, since
// checkName hands back its own form of it.
std::optional<QString> ManageDatabasesViewController::acceptedName(const QString &typed) {
    const ManageDatabasesPaneModel::NameCheck check = ManageDatabasesPaneModel::checkName(typed);
    if (check.errorKey) {
        showError(text(*check.errorKey), check.name);
        return std::nullopt;
    }
    return check.name;
}

// Follows one database model for the outcome of an operation. Whatever was followed before is
// dropped first, so its outcome no longer reaches databaseDidUpdate. All ten names share one
// token, which lets a single removeObserver call undo them together.
void ManageDatabasesViewController::listenToDatabaseNotifications(const std::shared_ptr<DatabaseModel> &model) {
    shutDatabaseNotifications();
    m_databaseModel = model;
    m_databaseToken = std::make_shared<int>(0);
    QPointer<ManageDatabasesViewController> self(this);
    const QStringList names{Storage::UpdateName::loadDatabaseCompletion,
                            Storage::UpdateName::loadDatabaseFail,
                            Storage::UpdateName::renameDatabaseCompletion,
                            Storage::UpdateName::renameDatabaseFail,
                            Storage::UpdateName::backupDatabaseCompletion,
                            Storage::UpdateName::backupDatabaseFail,
                            Storage::UpdateName::restoreDatabaseCompletion,
                            Storage::UpdateName::restoreDatabaseFail,
                            SyncNames::syncDatabaseCompletion,
                            SyncNames::syncDatabaseFail};
    const auto handler = [self](int &, const Update &update) {
        if (!self)
            return;
        QString value;
        // Updates that carry no string reach databaseDidUpdate with an empty value; for a finished
        // backup the string is the path of the file, for a failed backup or restore it is the
        // error text.
        if (const QString *object = update.objectAs<QString>())
            value = *object;
        self->databaseDidUpdate(update.name, value);
    };
    for (const QString &name : names)
        model->addObserver(m_databaseToken, handler, name);
}

// Stops following the current model and answers its name, or nothing when none was followed, so it
// may be called at any time, twice in a row included.
std::optional<QString> ManageDatabasesViewController::shutDatabaseNotifications() {
    if (!m_databaseModel)
        return std::nullopt;
    m_databaseModel->removeObserver(m_databaseToken);
    // The name is copied before the reset, which may release the last reference to the model.
    const QString name = m_databaseModel->name();
    m_databaseModel.reset();
    return name;
}

// Handles the outcome of the operation being followed. Synchronisation results come first because
// they may leave the subscription in place; every other outcome ends it before anything else
// happens.
void ManageDatabasesViewController::databaseDidUpdate(const QString &updateName, const QString &value) {
    // This local reference keeps the model alive and reachable below, after
    // shutDatabaseNotifications has cleared the member.
    const std::shared_ptr<DatabaseModel> model = m_databaseModel;
    if (!model)
        return;
    using namespace Storage::UpdateName;
    if (updateName == SyncNames::syncDatabaseCompletion || updateName == SyncNames::syncDatabaseFail) {
        // A plain synchronisation stays followed; only a cloud delete waits for its outcome.
        if (!m_isDeletingInCloud)
            return;
        m_isDeletingInCloud = false;
        shutDatabaseNotifications();
        // The local copy goes only after the cloud has confirmed its own delete. If that fails,
        // the database stays on this computer and the user sees the last sync error.
        if (updateName == SyncNames::syncDatabaseCompletion)
            DatabaseManager::instance().deleteExtraDatabaseWithName(model->name());
        else
            showError(model->lastSyncErrorInfo().value_or(QString()), model->name());
        return;
    }
    // This must come before the branches. Some of them lead to another load, which subscribes
    // again, and unsubscribing afterwards would cut off that new subscription.
    shutDatabaseNotifications();
    if (updateName == loadDatabaseCompletion) {
        m_tryLoadingAgain = false;
        // The password is stored only now that it has opened the database, so a mistyped one is
        // not kept. The sync started next is not followed by this pane, because the subscription
        // has just ended.
        ExtraPasswordUtils::savePassword(model->password(), model->name());
        if (model->canSync())
            model->syncDatabase();
    } else if (updateName == loadDatabaseFail) {
        // The flag marks the load tried right after a restore, when the restored file may need
        // another password than the one in use. That first failure brings up the password sheet
        // instead of an error. The flag is cleared before asking, so a wrong entry there comes
        // back as a second failure and shows the wrong password text.
        if (m_tryLoadingAgain) {
            m_tryLoadingAgain = false;
            enterPasswordAndLoadDatabase(model);
        } else {
            showError(text(QStringLiteral("wrong_password_error")), model->name());
        }
    } else if (updateName == renameDatabaseCompletion) {
        // The password is saved again because stored passwords are kept by database name, and the
        // name has just changed.
        ExtraPasswordUtils::savePassword(model->password(), model->name());
        showError(text(QStringLiteral("rename_database_on_all_devices_message")), model->name());
    } else if (updateName == renameDatabaseFail) {
        showError(QString(), model->name());
    } else if (updateName == backupDatabaseCompletion) {
        // The alert is answered after this method has returned, so its callback needs a path of
        // its own and not the reference passed in.
        const QString path = value;
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(
                QStringLiteral("%1\n\n%2").arg(model->displayName(), text(QStringLiteral("database_saved_message"))),
                {text(QStringLiteral("ok_button")), text(QStringLiteral("show_button"))}, path,
                CustomAlert::InformationalStyle),
            window(), [path](int answer) {
                if (answer == CustomAlert::secondButtonReturn)
                    FileManager::revealFile(path);
            });
    } else if (updateName == backupDatabaseFail || updateName == restoreDatabaseFail) {
        showError(value, model->name());
    } else if (updateName == restoreDatabaseCompletion) {
        QPointer<ManageDatabasesViewController> self(this);
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(model->displayName(), {text(QStringLiteral("ok_button"))},
                                          text(QStringLiteral("database_restored_message")),
                                          CustomAlert::InformationalStyle),
            window(), [self, model](int) {
                // The main database is not reloaded here: a notice is set and the application
                // locks, which works even if this pane is gone. An extra database is loaded again
                // at once, and that needs the pane to follow the result.
                if (model->isMainDatabase()) {
                    // The user unlocks with the restored file's password; the lock window says so.
                    UserDefaults::standard().setBool(ShellNames::Key::restoredBackupNotice, true);
                    WindowModel::instance().lockAutomatically(false);
                } else if (self) {
                    // Only a load that really started arms the second try; otherwise no failure
                    // would arrive to use up the flag.
                    self->m_tryLoadingAgain = self->loadDatabaseWithPassword(model, std::nullopt);
                }
            });
    }
}

// Starts a load and follows it, and answers whether it started. No password and an empty password
// are treated alike: both take loadDatabaseAsync, while a text such as "abc" goes to the model as
// the password to try.
bool ManageDatabasesViewController::loadDatabaseWithPassword(const std::shared_ptr<DatabaseModel> &model,
                                                             const std::optional<QString> &password) {
    const bool started = password && !password->isEmpty() ? model->loadDatabaseWithPassword(*password, true)
                                                          : model->loadDatabaseAsync(true);
    // A load that did not start sends no outcome to wait for, so the subscription already in place
    // is left alone.
    if (started)
        listenToDatabaseNotifications(model);
    return started;
}

// Asks for the password and then loads. Cancelling leaves no password, and the database stays as
// it was. The outcome arrives in databaseDidUpdate like that of any other load.
void ManageDatabasesViewController::enterPasswordAndLoadDatabase(const std::shared_ptr<DatabaseModel> &model) {
    auto *sheet = new EnterPasswordSheetController(text(QStringLiteral("enter_password_prompt")), model);
    QPointer<ManageDatabasesViewController> self(this);
    sheet->beginSheet(window(), [self, sheet, model] {
        const std::optional<QString> password = sheet->password();
        if (self && password)
            self->loadDatabaseWithPassword(model, password);
    });
}

void ManageDatabasesViewController::configureCloud(const QString &databaseName) {
    if (const auto model = modelNamed(databaseName))
        ConfigureCloudSheetController::begin(model, window());
}

void ManageDatabasesViewController::syncDatabase(const QString &databaseName) {
    const auto model = modelNamed(databaseName);
    // The connection check stands last because it is given the window and may speak to the user; a
    // missing database or a sync already under way ends the command before that.
    if (!model || model->isSyncing() || !ConfigureCloudViewController::checkConnection(window()))
        return;
    // Subscribing comes before the start, so an outcome sent during the call itself is not missed.
    listenToDatabaseNotifications(model);
    model->syncDatabase();
}

void ManageDatabasesViewController::resolveError(const QString &databaseName) {
    if (const auto model = modelNamed(databaseName))
        ResolveErrorUtils::resolveError(model, this);
}

void ManageDatabasesViewController::renameDatabase(const QString &databaseName) {
    const auto model = modelNamed(databaseName);
    // The main database can be neither renamed nor deleted. Both commands test this themselves and
    // do not rely on what the menu offers.
    if (!model || model->isMainDatabase())
        return;
    auto *sheet = new EditTextSheetController(text(QStringLiteral("rename_database_title")),
                                              text(QStringLiteral("database_name_prompt")), databaseName);
    QPointer<ManageDatabasesViewController> self(this);
    sheet->beginSheet(window(), [self, sheet, model] {
        // Cancel, also the one auto-lock takes, leaves no text: nothing is renamed.
        const std::optional<QString> typed = sheet->text();
        if (!self || !typed)
            return;
        const std::optional<QString> name = self->acceptedName(*typed);
        if (!name)
            return;
        // The model is followed from just before the rename, so a refused name leaves any earlier
        // subscription untouched.
        self->listenToDatabaseNotifications(model);
        model->renameDatabase(*name);
    });
}

// Leads to one or two questions. Without a cloud that can sync, only the confirmation for the
// local copy appears. Otherwise the user first chooses between local only, local and cloud, or
// cancel, and the chosen delete then asks for its own confirmation. Nothing is deleted in this
// method itself.
void ManageDatabasesViewController::deleteDatabase(const QString &databaseName) {
    const auto model = modelNamed(databaseName);
    if (!model || model->isMainDatabase())
        return;
    const std::shared_ptr<Cloud> cloud = model->cloud();
    if (!cloud || !cloud->canSync()) {
        deleteLocally(model);
        return;
    }
    QPointer<ManageDatabasesViewController> self(this);
    auto where = CustomAlert::alertWithMessage(
        model->displayName(),
        {text(QStringLiteral("locally_button")), text(QStringLiteral("locally_and_in_cloud_button")),
         text(QStringLiteral("cancel_button"))},
        text(QStringLiteral("whete_to_delete_database_query")), CustomAlert::WarningStyle);
    where->setSafeAnswer(CustomAlert::thirdButtonReturn);
    CustomAlert::beginSheetModal(std::move(where), window(), [self, model](int answer) {
        if (!self)
            return;
        // The second question opens once the first alert has left the window.
        if (answer == CustomAlert::firstButtonReturn)
            QMetaObject::invokeMethod(
                self, [self, model] { self->deleteLocally(model); }, Qt::QueuedConnection);
        else if (answer == CustomAlert::secondButtonReturn)
            QMetaObject::invokeMethod(
                self, [self, model] { self->deleteLocallyAndInCloud(model); }, Qt::QueuedConnection);
    });
}

// Builds the confirmation shared by both kinds of delete; only the leading question differs, by
// key. The caller shows the alert and must treat the first button alone as consent.
std::unique_ptr<CustomAlert> ManageDatabasesViewController::deleteQuestion(const std::shared_ptr<DatabaseModel> &model,
                                                                           const QString &queryKey) {
    // The user sees what is about to go: the database by name and how many cards it holds.
    QString question = text(queryKey);
    // Cards can be counted only in a loaded database. For one that is not loaded the text says
    // that they were not counted, so the user does not take silence for an empty database.
    const std::shared_ptr<Model> cards = model->isLoaded() ? model->model() : nullptr;
    if (cards) {
        // The user's cards, archived ones included; templates and deleted cards are not theirs to lose.
        const QList<XCardPtr> all = cards->cards();
        // With five cards of which one is a template and one is deleted, the count is 3 and the
        // plural text gets "3". A count of 1 has a text of its own without a number, and 0 uses
        // the plural text.
        const qint64 count = std::count_if(all.cbegin(), all.cend(), [](const XCardPtr &card) {
            return card && !card->isDeleted() && !card->isTemplate();
        });
        question += QLatin1Char('\n') +
                    (count == 1 ? text(QStringLiteral("database_holds_one_card_text"))
                                : text(QStringLiteral("database_holds_cards_text")).arg(QString::number(count)));
    } else {
        question += QLatin1Char('\n') + text(QStringLiteral("database_cards_not_counted_text"));
    }
    auto alert = CustomAlert::alertWithMessage(
        model->displayName(), {text(QStringLiteral("delete_button")), text(QStringLiteral("cancel_button"))}, question,
        CustomAlert::WarningStyle);
    // Deleting cannot be undone: Return and Escape both keep the database.
    alert->setSafeAnswer(CustomAlert::secondButtonReturn);
    return alert;
}

// The callback uses the model and the database manager but not this pane, so a confirmed delete
// goes through even if the pane has closed meanwhile.
void ManageDatabasesViewController::deleteLocally(const std::shared_ptr<DatabaseModel> &model) {
    CustomAlert::beginSheetModal(deleteQuestion(model, QStringLiteral("delete_local_copy_query")), window(),
                                 [model](int answer) {
                                     if (answer == CustomAlert::firstButtonReturn)
                                         DatabaseManager::instance().deleteExtraDatabaseWithName(model->name());
                                 });
}

// Starts with the cloud copy only. The local copy is removed later by databaseDidUpdate, once the
// cloud delete has been reported as done, which is why this path needs the pane alive and the
// local one does not.
void ManageDatabasesViewController::deleteLocallyAndInCloud(const std::shared_ptr<DatabaseModel> &model) {
    QPointer<ManageDatabasesViewController> self(this);
    CustomAlert::beginSheetModal(deleteQuestion(model, QStringLiteral("delete_local_and_cloud_copies_query")), window(),
                                 [self, model](int answer) {
                                     // The connection is tested after the confirmation, so a user
                                     // who cancels is never bothered with it.
                                     if (!self || answer != CustomAlert::firstButtonReturn ||
                                         !ConfigureCloudViewController::checkConnection(self->window()))
                                         return;
                                     model->deleteInCloud();
                                     self->listenToDatabaseNotifications(model);
                                     // Tells databaseDidUpdate that the next sync outcome belongs
                                     // to this delete; without the flag it would be passed over as
                                     // a plain synchronisation.
                                     self->m_isDeletingInCloud = true;
                                 });
}

void ManageDatabasesViewController::loadDatabase(const QString &databaseName) {
    if (const auto model = modelNamed(databaseName))
        enterPasswordAndLoadDatabase(model);
}

void ManageDatabasesViewController::showDatabase(const QString &databaseName) {
    if (const auto model = modelNamed(databaseName))
        FileManager::revealFile(DatabaseUtils::pathForFileName(model->fileName()));
}

void ManageDatabasesViewController::changePassword(const QString &databaseName) {
    if (const auto model = modelNamed(databaseName))
        ChangePasswordUtils::changeDatabasePassword(model, window());
}

// Only asks where to save. The panel opens without blocking and the choice arrives later through
// fileSelected, so the name is captured and the model is looked up again in backupDatabaseToFile.
// Closing the panel without a choice does nothing, and the panel then deletes itself.
void ManageDatabasesViewController::backupDatabase(const QString &databaseName) {
    const auto model = modelNamed(databaseName);
    if (!model)
        return;
    auto *panel = new QFileDialog(window());
    panel->setObjectName(QStringLiteral("backupPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    FileDialogFolder::apply(panel, QStringLiteral("backup"));
    // The suggested name carries the date, which helps to keep backups of the same database apart.
    panel->selectFile(DatabaseUtils::fileNameWithDate(model->fileName()));
    QPointer<ManageDatabasesViewController> self(this);
    connect(panel, &QFileDialog::fileSelected, this, [self, databaseName](const QString &path) {
        if (self)
            self->backupDatabaseToFile(databaseName, path);
    });
    panel->open();
}

// Runs the backup without any panel, for a path already chosen. The saved or failed message comes
// from databaseDidUpdate.
void ManageDatabasesViewController::backupDatabaseToFile(const QString &databaseName, const QString &path) {
    const auto model = modelNamed(databaseName);
    if (!model)
        return;
    listenToDatabaseNotifications(model);
    model->backupDatabaseToUrl(QUrl::fromLocalFile(path));
}

void ManageDatabasesViewController::restoreDatabase(const QString &databaseName) {
    auto *panel = new QFileDialog(window());
    panel->setObjectName(QStringLiteral("restorePanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFile);
    // Both spellings of the extension are listed for platforms where file name filters respect
    // case.
    panel->setNameFilter(QStringLiteral("*.db *.DB"));
    FileDialogFolder::apply(panel, QStringLiteral("restore"));
    QPointer<ManageDatabasesViewController> self(this);
    connect(panel, &QFileDialog::fileSelected, this, [self, databaseName](const QString &path) {
        if (self)
            self->restoreDatabaseFromFile(databaseName, path);
    });
    panel->open();
}

// Works in a fixed order: the format check, the confirmation, the subscription and then the
// restore. The current database is not touched until the user has confirmed, and a file of the
// wrong format never gets as far as the question.
void ManageDatabasesViewController::restoreDatabaseFromFile(const QString &databaseName, const QString &path) {
    const auto model = modelNamed(databaseName);
    if (!model)
        return;
    // A file without the signature is refused before any question.
    if (!DatabaseCipher::checkFileMagic(path)) {
        CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(QFileInfo(path).fileName(),
                                                                   {text(QStringLiteral("ok_button"))},
                                                                   text(QStringLiteral("wrong_database_format_error")),
                                                                   CustomAlert::WarningStyle),
                                     window(), [](int) {});
        return;
    }
    QPointer<ManageDatabasesViewController> self(this);
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(model->displayName(),
                                      {text(QStringLiteral("ok_button")), text(QStringLiteral("cancel_button"))},
                                      text(QStringLiteral("confirm_restore_query")), CustomAlert::WarningStyle),
        window(), [self, model, path](int answer) {
            if (!self || answer != CustomAlert::firstButtonReturn)
                return;
            // What follows a restore depends on the database, and databaseDidUpdate decides it:
            // the main one leads to a lock, an extra one is loaded again.
            self->listenToDatabaseNotifications(model);
            model->restoreDatabaseFromUrl(QUrl::fromLocalFile(path), true);
        });
}

// Collects the name and then the password in two sheets, and creates the database only after both.
// Cancelling either sheet, or typing a name that is refused, therefore leaves nothing behind to
// clean up.
void ManageDatabasesViewController::newDatabaseButtonDidClick() {
    auto *sheet = new EditTextSheetController(text(QStringLiteral("create_database_title")),
                                              text(QStringLiteral("database_name_prompt")), QString());
    QPointer<ManageDatabasesViewController> self(this);
    sheet->beginSheet(window(), [self, sheet] {
        const std::optional<QString> typed = sheet->text();
        if (!self || !typed)
            return;
        const std::optional<QString> name = self->acceptedName(*typed);
        if (!name)
            return;
        // The password sheet opens once the name sheet has left the window.
        QMetaObject::invokeMethod(
            self,
            [self, name = *name] {
                // The name was copied into this callback because the one checked above is gone by
                // the time the queued call runs.
                auto *passwordSheet = new SetPasswordSheetController(name);
                passwordSheet->beginSheet(self->window(), [passwordSheet, name] {
                    const std::optional<QString> password = passwordSheet->password();
                    if (!password)
                        return;
                    DatabaseManager::instance().createExtraDatabaseWithName(name, *password);
                    ExtraPasswordUtils::savePassword(password, name);
                });
            },
            Qt::QueuedConnection);
    });
}

// Creates a database under a placeholder name first, because the restore sheet needs a model to
// work on. When the sheet ends, that database is either opened with the user's password or removed
// again.
void ManageDatabasesViewController::restoreFromCloudButtonDidClick() {
    const QString name = ManageDatabasesPaneModel::placeholderName();
    DatabaseManager &manager = DatabaseManager::instance();
    manager.createExtraDatabaseWithName(name, QString());
    const auto model = manager.databaseModelByName(name);
    if (!model)
        return;
    QPointer<ManageDatabasesViewController> self(this);
    RestoreFromCloudSheetController::begin(model, window(), [self, model] {
        // Whether the database exists now tells if the restore brought one. If it did not, for
        // example after a cancel, the placeholder is removed even when the pane has closed; only
        // the password question needs the pane.
        if (model->databaseExists()) {
            if (self)
                self->enterPasswordAndLoadDatabase(model);
        } else {
            DatabaseManager::instance().deleteExtraDatabaseWithName(model->name());
        }
    });
}

void ManageDatabasesViewController::helpButtonDidClick() {
    HelpModel::instance().showHelpWithId(QStringLiteral("mac_databases"));
}
