#pragma once

#include <QString>
#include <QtGlobal>

// Names shared by the storage layer: error domain, file names, task codes, update names and the keys
// of the per-database configuration file.
namespace Storage {

inline const QString errorDomain = QStringLiteral("database_error");

// Codes of "database_error".
namespace ErrorCode {
constexpr int ReadFailed = 1;
constexpr int WriteFailed = 2;
constexpr int InflateFailed = 3;
constexpr int DeflateFailed = 4;
constexpr int EncryptFailed = 5;
constexpr int DecryptFailed = 6; // wrong password or damaged container
} // namespace ErrorCode

inline const QString fileNamePrefix = QStringLiteral("Kestrova");
inline const QString databaseExtension = QStringLiteral(".db");
inline const QString configExtension = QStringLiteral(".cfg");

// Label of a database's task queue; the database name follows it.
inline const QString queueLabelPrefix = QStringLiteral("DatabaseService");

// Task codes (DatabaseServiceTask::what). All synchronisation tasks share one code.
namespace TaskCode {
constexpr qint64 None = -1;
constexpr qint64 Erase = 1;
constexpr qint64 Load = 2;
constexpr qint64 Save = 3;
constexpr qint64 Sync = 4;
constexpr qint64 Restore = 5;
constexpr qint64 Backup = 6;
constexpr qint64 Import = 7;
constexpr qint64 Export = 8;
constexpr qint64 Terminate = 9;
constexpr qint64 AutoBackup = 10;
constexpr qint64 Rename = 11;
constexpr qint64 Release = 12;
} // namespace TaskCode

// Duplicate rules (DatabaseServiceTask::removeDuplicatesStrategy).
namespace DuplicateRule {
constexpr qint64 SameCodeAndDatabase = 1; // applied when the task starts
constexpr qint64 Everything = 2;          // applied when the task is posted
} // namespace DuplicateRule

// Keys of the per-database configuration file.
namespace ConfigKey {
inline const QString currentLabel = QStringLiteral("current_label");
inline const QString currentCard = QStringLiteral("current_card");
inline const QString selectedCards = QStringLiteral("selected_cards");
inline const QString recents = QStringLiteral("recents");
inline const QString expiringCardsHash = QStringLiteral("expiring_cards_hash");
inline const QString cloudSetting = QStringLiteral("cloud_setting");
inline const QString cloudState = QStringLiteral("cloud_state");
inline const QString cloudUserName = QStringLiteral("cloud_user_name");
inline const QString cloudUserEmail = QStringLiteral("cloud_user_email");
inline const QString cloudFileRevision = QStringLiteral("cloud_file_revision");
inline const QString localFileRevision = QStringLiteral("local_file_revision");
inline const QString lastSyncError = QStringLiteral("last_sync_error");
inline const QString lastSyncErrorInfo = QStringLiteral("last_sync_error_info");
inline const QString lastSyncTime = QStringLiteral("last_sync_time");
inline const QString lastSyncCompletion = QStringLiteral("last_sync_completion");
inline const QString webdavSettings = QStringLiteral("webdav_settings");
inline const QString gdriveLocation = QStringLiteral("gdrive_location");
inline const QString gdriveKeychainItemName = QStringLiteral("gdrive_keychain_item_name");
inline const QString gdriveIgnoreSwitch = QStringLiteral("gdrive_ignore_switch");
inline const QString gdriveWarnSwitch = QStringLiteral("gdrive_warn_switch");
inline const QString dropboxTokenUid = QStringLiteral("dropbox_token_uid");
inline const QString msgraphAccountId = QStringLiteral("msgraph_account_id");
inline const QString msgraphFullScopes = QStringLiteral("msgraph_full_scopes");
} // namespace ConfigKey

// Values the configuration answers for keys that are absent, where they differ from the getters'
// own defaults (0, NO, none).
namespace ConfigDefault {
constexpr qint64 currentLabel = -1;
constexpr qint64 currentCard = 0;
inline const QString cloudSetting = QStringLiteral("none");
constexpr qint64 cloudState = 0;
constexpr qint64 lastSyncError = 0;
constexpr bool gdriveIgnoreSwitch = false;
constexpr bool gdriveWarnSwitch = true;
constexpr bool msgraphFullScopes = false;
} // namespace ConfigDefault

// Update names of the database model chain (all delivered on the main queue).
namespace UpdateName {
inline const QString databaseUpdate = QStringLiteral("database_update");
inline const QString loadDatabaseStart = QStringLiteral("load_database_start");
inline const QString loadDatabaseCompletion = QStringLiteral("load_database_completion");
inline const QString loadDatabaseFail = QStringLiteral("load_database_fail");
inline const QString backupDatabaseCompletion = QStringLiteral("backup_database_completion");
inline const QString backupDatabaseFail = QStringLiteral("backup_database_fail");
inline const QString restoreDatabaseCompletion = QStringLiteral("restore_database_completion");
inline const QString restoreDatabaseFail = QStringLiteral("restore_database_fail");
// A save reached the file.
inline const QString saveDatabaseCompletion = QStringLiteral("save_database_completion");
// A save that did not reach the file; the object is the Error. The document keeps every change, so
// the next save writes it again.
inline const QString saveDatabaseFail = QStringLiteral("save_database_fail");
// Automatic backup.
inline const QString autoBackupDatabaseStart = QStringLiteral("auto_backup_database_start");
inline const QString autoBackupDatabaseCompletion = QStringLiteral("auto_backup_database_completion");
inline const QString autoBackupDatabaseFail = QStringLiteral("auto_backup_database_fail");
// A completed unlock of the application.
inline const QString unlock = QStringLiteral("unlock");
// The application locked: posted at once, before the lock returns.
inline const QString lock = QStringLiteral("lock");
// The snapshots of the databases for the windows that manage them.
inline const QString manageDatabasesUpdate = QStringLiteral("manage_databases_update");
// The top of the chain.
inline const QString databasePasswordChange = QStringLiteral("database_password_change");
inline const QString renameDatabaseCompletion = QStringLiteral("rename_database_completion");
inline const QString renameDatabaseFail = QStringLiteral("renme_database_fail"); // stored spelling
// The card model (posted synchronously on the main thread).
inline const QString modelUpdate = QStringLiteral("model_update");
inline const QString simulatedUpdate = QStringLiteral("simulated_update");
// The list of databases.
inline const QString databaseManagerUpdate = QStringLiteral("database_manager_update");
inline const QString currentDatabaseChange = QStringLiteral("current_database_change");
inline const QString loadExtraDatabasesCompleted = QStringLiteral("load_extra_databases_completed");
// The recent items (main queue) and the sidebar and card list view models (synchronous).
inline const QString recentsUpdate = QStringLiteral("recents_update");
inline const QString currentLabelChange = QStringLiteral("current_label_change");
inline const QString labelListModelUpdate = QStringLiteral("label_list_model_update");
inline const QString searchQueryUpdated = QStringLiteral("search_query_updated");
inline const QString cardListModelUpdate = QStringLiteral("card_list_model_update");
inline const QString selectedCardsChange = QStringLiteral("selected_cards_change");
inline const QString currentCardChange = QStringLiteral("current_card_change");
} // namespace UpdateName

// Lists of RecentModel and their lengths.
namespace RecentType {
inline const QString cards = QStringLiteral("cards");
inline const QString templates = QStringLiteral("templates");
constexpr qint64 maxCards = 15;
constexpr qint64 maxTemplates = 5;
} // namespace RecentType

// Item ids the card model hands out: at least this, below INT32_MAX; 0 is no id.
constexpr qint32 invalidItemId = 0;
constexpr qint32 minFreeItemId = 1000;
constexpr qint32 maxFreeItemIdExclusive = 0x7fffffff;

// The seed document's web-account template (the add menu's first row).
constexpr qint32 webLoginTemplateId = 102;
// The label that receives accounts saved from the browser.
inline const QString webAccountsLabelType = QStringLiteral("web_accounts");
inline const QString webAccountsLabelKey = QStringLiteral("web_accounts_label");

// An unlock refreshes the expiring-cards check at most this often.
constexpr qint64 expiringCardsRefreshHours = 13;

// Load states of a database model.
namespace LoadState {
constexpr qint64 Unloaded = 0;
constexpr qint64 Loading = 1;
constexpr qint64 Loaded = 2;
} // namespace LoadState

// Unlock bookkeeping in the user defaults.
namespace UnlockKey {
inline const QString wrongPasswordAttempts = QStringLiteral("wrong_password_attempts");
inline const QString fastUnlockFailed = QStringLiteral("fast_unlock_failed");
inline const QString lastPasswordRequest = QStringLiteral("last_password_request");
} // namespace UnlockKey

// Keychain items of master passwords: the service is the prefix and the database name.
inline const QString keychainServicePrefix = QStringLiteral("Kestrova");
inline const QString keychainAccount = QStringLiteral("password");

} // namespace Storage
