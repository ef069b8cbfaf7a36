#pragma once

#include <QString>
#include <QtGlobal>

// Names shared by the synchronisation layer: the error domain and its texts, the cloud kinds,
// update names and the keys of earlier versions' settings. The per-database configuration keys
// of the cloud account live with the other configuration keys (StorageConstants.h).
namespace SyncNames {

inline const QString errorDomain = QStringLiteral("sync_error");

// Codes of "sync_error".
namespace ErrorCode {
constexpr int Transient = 1;      // retried by the synchronisation tasks
constexpr int Authentication = 2; // the account must sign in again or cannot be used
constexpr int WrongPassword = 3;  // the cloud copy does not open with the passwords given
constexpr int NoCloudCopy = 4;    // there is no cloud copy of the database
} // namespace ErrorCode

// Descriptions of "sync_error" values.
inline const QString cannotSync = QStringLiteral("Cannot sync");
inline const QString revisionsDoNotMatch = QStringLiteral("Revisions do not match");
inline const QString cloudCopyChanged = QStringLiteral("The cloud copy changed while it was read");
inline const QString exceptionFormat = QStringLiteral("Exception: %1");
inline const QString notAuthorized = QStringLiteral("Not authorized");
inline const QString invalidSettings = QStringLiteral("Invalid settings");
inline const QString failedToRefreshToken = QStringLiteral("Failed to refresh token");
inline const QString requestTimedOut = QStringLiteral("Request timed out");
inline const QString calledOnMainThread = QStringLiteral("Cloud request on the main thread");
inline const QString authenticationCancelled = QStringLiteral("Authentication cancelled");
inline const QString authenticationUnavailable = QStringLiteral("Authentication is not available");
inline const QString unknownException = QStringLiteral("unknown exception");

// The Google Drive driver's names, settings and texts.
namespace GDrive {
// Settings (user defaults) of the service: every address can point elsewhere (tests use local fakes).
// No client secret is built in; an installed application proves itself with PKCE instead.
inline const QString authorizationUrlKey = QStringLiteral("gdrive_authorization_url");
inline const QString tokenUrlKey = QStringLiteral("gdrive_token_url");
inline const QString apiUrlKey = QStringLiteral("gdrive_api_url");
inline const QString successPageUrlKey = QStringLiteral("gdrive_success_page_url");
inline const QString clientIdKey = QStringLiteral("gdrive_client_id");
inline const QString clientSecretKey = QStringLiteral("gdrive_client_secret");
inline const QString legacyKeychainItemKey = QStringLiteral("gdrive_legacy_keychain_item_name");
inline const QString defaultAuthorizationUrl = QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth");
inline const QString defaultTokenUrl = QStringLiteral("https://oauth2.googleapis.com/token");
inline const QString defaultApiUrl = QStringLiteral("https://www.googleapis.com");
// The user-defaults string of earlier versions that held the location.
inline const QString oldLocationKey = QStringLiteral("location");
// Keychain: the authorisation lies under service = the database's item name, this account.
inline const QString keychainItemPrefix = QStringLiteral("com.kestrova.GDrive");
inline const QString keychainAccount = QStringLiteral("oauth2_authorization");
// Scopes of the two locations.
inline const QString appDataScope = QStringLiteral("https://www.googleapis.com/auth/drive.appdata");
inline const QString fullScope = QStringLiteral("https://www.googleapis.com/auth/drive");
inline const QString appDataSpace = QStringLiteral("appDataFolder");
inline const QString fileMimeType = QStringLiteral("application/octet-stream");
inline const QString fileFields =
    QStringLiteral("mimeType,id,kind,name,webContentLink,modifiedTime,trashed,parents,md5Checksum");
inline const QString searchFieldsFormat = QStringLiteral("kind,nextPageToken,files(%1)");
inline const QString aboutFields = QStringLiteral("kind,user(kind,displayName,emailAddress,photoLink)");
inline const QString fileQueryFormat = QStringLiteral("name = '%1' and trashed = false");
inline const QString listQuery = QStringLiteral("name contains 'Kestrova*' and trashed = false");
inline const QString rootParentClause = QStringLiteral(" and 'root' in parents");
// An HTTP status the Drive API answered (the code is the status). A token request the
// authorisation server refused fails in OAuth::errorDomain.
inline const QString httpErrorDomain = QStringLiteral("gdrive_http_error");
inline const QString userCanceledAuthentication = QStringLiteral("User canceled authentication");
inline const QString failedToGetFileRevision = QStringLiteral("Failed to get file revision");
// A request fails when no data moves for this long.
constexpr int transferTimeoutMs = 60 * 1000;
// Console spots ("%@: %@").
inline const QString getFileInfoSpot = QStringLiteral("Get file info");
inline const QString getUserInfoSpot = QStringLiteral("Get user info");
inline const QString downloadFileSpot = QStringLiteral("Download file");
inline const QString insertFileSpot = QStringLiteral("Insert file");
inline const QString updateFileSpot = QStringLiteral("Update file");
inline const QString listDatabasesSpot = QStringLiteral("List databases");
inline const QString deleteDatabaseSpot = QStringLiteral("Delete database");
inline const QString authenticationSpot = QStringLiteral("Authentication");
} // namespace GDrive

// The iCloud driver's names and texts.
namespace ICloud {
inline const QString recordType = QStringLiteral("kst_database");
inline const QString dataField = QStringLiteral("data");
// The temporary asset file of one upload, in the Documents folder.
inline const QString assetFileFormat = QStringLiteral("asset_%1d.dat");
constexpr int listResultsLimit = 1000;
inline const QString failedToLoadAssetFile = QStringLiteral("Failed to load asset file");
inline const QString failedToSaveAssetFile = QStringLiteral("Failed to save asset file");
inline const QString alertTitle = QStringLiteral("iCloud");
// Console spots ("%@: %@").
inline const QString getRecordSpot = QStringLiteral("Get record");
inline const QString uploadRecordSpot = QStringLiteral("Upload record");
inline const QString listDatabasesSpot = QStringLiteral("List databases");
inline const QString deleteDatabaseSpot = QStringLiteral("Delete database");
} // namespace ICloud

// The WebDAV driver's texts and names.
namespace WebDav {
inline const QString userCanceledAuthentication = QStringLiteral("User canceled authentication");
inline const QString failedToGetFileRevision = QStringLiteral("Failed to get file revision");
// The connection test's file, uploaded and deleted again: the prefix, random hexadecimal digits and
// the suffix, so that tests running at once never share it.
inline const QString testFileNamePrefix = QStringLiteral("Kestrova.");
inline const QString testFileNameSuffix = QStringLiteral(".tmp");
// A test file whose server date is staleUploadSeconds old was left by a sign-in cut short; it is
// deleted after the next upload of a database or the next passing test.
constexpr int testFileSize = 1024;
// Appended to the database's name while an upload is on its way, after 16 hexadecimal digits: the
// upload's start in seconds since 1970 (8 digits), then random ones.
inline const QString uploadSuffix = QStringLiteral(".upload");
// A temporary upload file this old was left by an interrupted upload (some servers keep the part a
// cut PUT sent) and is deleted after the next upload; a younger one may be another device's upload.
constexpr qint64 staleUploadSeconds = 3600;
inline const QString uploadIncomplete = QStringLiteral("The server stored an incomplete upload");
// A revision without an entity tag: the last-modified date, then this and the length. A date counts
// whole seconds, so a revision read within this many seconds after its file was written (by the
// server's clock, its answer's Date) may still change without changing its text: the write's second
// may hold another write, and a copy moved into place keeps the time its bytes were written. Such a
// revision, and every revision read back after an upload of this device, carries the unconfirmed
// mark and a random tail; it equals no later read, so the next synchronisation downloads the copy
// and compares before it takes the copy as seen.
inline const QString revisionLengthMark = QStringLiteral("; length=");
inline const QString revisionUnconfirmedMark = QStringLiteral("; unconfirmed=");
constexpr qint64 settledRevisionSeconds = 2;
// The file whose address the account settings preview.
inline const QString previewFileName = QStringLiteral("Kestrova.db");
// Keychain item of each database's WebDAV password: service "Kestrova" + database name, this account.
inline const QString keychainAccount = QStringLiteral("webdav_password");
// The application-wide settings of earlier versions (a keyed archive).
inline const QString oldSettingsKey = QStringLiteral("webdav_settings");
// Console places of failed requests ("%@: %@").
inline const QString getFileInfoSpot = QStringLiteral("Get file info");
inline const QString downloadFileSpot = QStringLiteral("Download file");
inline const QString uploadFileSpot = QStringLiteral("Upload file");
inline const QString listDatabasesSpot = QStringLiteral("List databases");
// Diagnostic log lines of the connection test.
inline const QString testingLog = QStringLiteral("Testing webdav");
inline const QString testSucceededLog = QStringLiteral("Test succeeded");
inline const QString testFailedLog = QStringLiteral("Test failed");
// The presets resource: provider title to "https://" address.
inline const QString presetsResource = QStringLiteral(":/webdav_clouds.json");
} // namespace WebDav

// OAuth 2.0 sign-in through the browser with a loopback redirect, shared by the provider drivers.
namespace OAuth {
// A token endpoint refused the grant (HTTP 400 or 401); the code is the status.
inline const QString errorDomain = QStringLiteral("oauth_error");
inline const QString httpErrorDomain = QStringLiteral("http_error");
inline const QString stateMismatch = QStringLiteral("The sign-in answer does not belong to this sign-in");
inline const QString noAuthorizationCode = QStringLiteral("The sign-in answer carries no authorization code");
inline const QString noAccessToken = QStringLiteral("The token answer carries no access token");
inline const QString cannotListen = QStringLiteral("Cannot listen for the sign-in answer");
inline const QString cannotOpenBrowser = QStringLiteral("Cannot open the web browser");
} // namespace OAuth

// The OneDrive driver (kind "msgraph"). Every address and the client id are application settings so
// that another registration or a local test service can stand in.
namespace MsGraph {
inline const QString clientIdSetting = QStringLiteral("msgraph_client_id");
inline const QString authorizationUrlSetting = QStringLiteral("msgraph_authorization_url");
inline const QString tokenUrlSetting = QStringLiteral("msgraph_token_url");
inline const QString serviceRootSetting = QStringLiteral("msgraph_service_root");
inline const QString defaultAuthorizationUrl =
    QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/authorize");
inline const QString defaultTokenUrl = QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/token");
inline const QString defaultServiceRoot = QStringLiteral("https://graph.microsoft.com/v1.0");
// The application folder of the signed-in user's drive.
inline const QString appFolder = QStringLiteral("approot");
inline const QString itemSelect = QStringLiteral("$select=name,id,lastModifiedDateTime,file");
// Token cache in the keychain: this service, the home-account identifier as account.
inline const QString keychainService = QStringLiteral("Kestrova msgraph");
inline const QString httpErrorDomain = QStringLiteral("http_error");
inline const QString errorDomain = QStringLiteral("MSGraphDriver");
inline const QString failedToProvideAuthToken = QStringLiteral("Failed to provide auth token");
inline const QString failedToGetFileRevision = QStringLiteral("Failed to get file revision");
constexpr qint64 uploadChunkSize = 0x500000;
// Consecutive re-sends of one segment whose answer was neither "more" nor the final item.
constexpr int segmentRetryLimit = 3;
// Console places.
inline const QString getFileRevisionSpot = QStringLiteral("Get file revision");
inline const QString downloadFileSpot = QStringLiteral("Download file");
inline const QString uploadFileSpot = QStringLiteral("Upload file");
inline const QString listDatabasesSpot = QStringLiteral("List databases");
inline const QString deleteDatabaseSpot = QStringLiteral("Delete database");
inline const QString getUserSpot = QStringLiteral("Get user");
inline const QString silentAuthSpot = QStringLiteral("Silent auth");
inline const QString authenticationSpot = QStringLiteral("Authentication");
// The earlier versions' application-wide account key.
inline const QString oldAccountIdKey = QStringLiteral("msgraph_account_id");
} // namespace MsGraph

// The Dropbox driver (kind "dropbox2"); addresses and the application key are settings as above.
namespace Dropbox {
inline const QString appKeySetting = QStringLiteral("dropbox_app_key");
inline const QString authorizationUrlSetting = QStringLiteral("dropbox_authorization_url");
inline const QString tokenUrlSetting = QStringLiteral("dropbox_token_url");
inline const QString apiUrlSetting = QStringLiteral("dropbox_api_url");
inline const QString contentUrlSetting = QStringLiteral("dropbox_content_url");
inline const QString defaultAuthorizationUrl = QStringLiteral("https://www.dropbox.com/oauth2/authorize");
inline const QString defaultTokenUrl = QStringLiteral("https://api.dropboxapi.com/oauth2/token");
inline const QString defaultApiUrl = QStringLiteral("https://api.dropboxapi.com/2");
inline const QString defaultContentUrl = QStringLiteral("https://content.dropboxapi.com/2");
// Token store in the keychain: this service, the Dropbox user id as account.
inline const QString keychainService = QStringLiteral("Kestrova dropbox");
inline const QString failedToGetFileRevision = QStringLiteral("Failed to get file revision");
inline const QString errorFormat = QStringLiteral("Error %1");
// Console places.
inline const QString getUserInfoSpot = QStringLiteral("Get user info");
inline const QString getFileRevisionSpot = QStringLiteral("Get file revision");
inline const QString downloadFileSpot = QStringLiteral("Download file");
inline const QString uploadFileSpot = QStringLiteral("Upload file");
inline const QString listDatabasesSpot = QStringLiteral("List databases");
inline const QString deleteDatabaseSpot = QStringLiteral("Delete database");
} // namespace Dropbox

// Console places ("%@: %@").
inline const QString driverCallPlace = QStringLiteral("Cloud driver call");
inline const QString fileOpPlace = QStringLiteral("Cloud file op");

// Cloud kinds, in the order of the cloud list.
namespace Kind {
inline const QString gdrive = QStringLiteral("gdrive");
inline const QString dropbox = QStringLiteral("dropbox2");
inline const QString msgraph = QStringLiteral("msgraph");
inline const QString icloud = QStringLiteral("icloud");
inline const QString webdav = QStringLiteral("webdav");
inline const QString none = QStringLiteral("none");
} // namespace Kind

// Updates of the database model about its cloud account.
inline const QString cloudStateUpdate = QStringLiteral("cloud_state_update");
inline const QString userInfoUpdate = QStringLiteral("user_info_update");
// Updates of the database model about its synchronisation and its cloud kind.
inline const QString cloudUpdate = QStringLiteral("cloud_update");
inline const QString syncDatabaseStart = QStringLiteral("sync_database_start");
inline const QString syncDatabaseCompletion = QStringLiteral("sync_database_completion");
inline const QString syncDatabaseFail = QStringLiteral("sync_database_fail");

// Sync states of a database model.
namespace SyncState {
constexpr qint64 Idle = 0;
constexpr qint64 Syncing = 1;
} // namespace SyncState

// Texts shown for the codes of "sync_error" (string-table keys).
namespace TextKey {
inline const QString authenticationError = QStringLiteral("authentication_error");
inline const QString passwordsMismatch = QStringLiteral("passwords_mismatch_error");
inline const QString databaseNotFound = QStringLiteral("database_not_fond_error");
inline const QString syncError = QStringLiteral("sync_error");
} // namespace TextKey

// The cloud copy is downloaded and merged at least this often even when its revision is unchanged.
constexpr qint64 forcedDownloadDays = 8;
// Past this many whole days without a successful synchronisation, a failing database warns.
constexpr qint64 outOfSyncWarningDays = 3;

// Retry schedules of the synchronisation tasks.
constexpr qint64 backoffAttemptCount = 5; // retries after the first run: 1, 2, 4, 8, 16, 32 s
constexpr qint64 delayedAttemptCount = 2; // retries of the synchronisation after an edit
constexpr double delayedSyncDelayMs = 60000.0;

// Members of a driver's user information.
inline const QString userNameKey = QStringLiteral("user_name");
inline const QString userEmailKey = QStringLiteral("user_email");

// The cloud kind of earlier versions, kept application-wide in the user defaults with the last
// synchronisation's outcome under the names the database configuration uses now.
inline const QString oldCloudKey = QStringLiteral("cloud");

// Account settings of earlier versions, kept application-wide in the user defaults under the kind
// name followed by these suffixes; the two revisions were kept under their own names.
namespace OldKeySuffix {
inline const QString state = QStringLiteral("_state");
inline const QString accountName = QStringLiteral("_account_name");
inline const QString userEmail = QStringLiteral("_user_email");
} // namespace OldKeySuffix

// Values of "gdrive_location"; only the application folder value selects the application folder.
inline const QString gdriveAppFolder = QStringLiteral("app_folder");
inline const QString gdriveRootFolder = QStringLiteral("root_folder");

// How long a provider request may take before the waiting task gives up on it. A backstop behind the
// provider clients' own time-outs: a request that never answers must not hold a database queue.
constexpr qint64 defaultRequestTimeoutMs = 5 * 60 * 1000;

} // namespace SyncNames
