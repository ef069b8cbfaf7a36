/*
 * Signs a database in to Google Drive and carries out its file operations through the Drive v3
 * REST interface. Sign-in passes from a sheet, which settles the location, to a browser flow,
 * whose tokens go to the keychain and into a new service object. File operations look a file up by
 * name, then act on its id through perform(), which waits for the answer. Failed requests go
 * through handleError(), which drops the authorisation when access was refused. The service
 * pointer is shared between threads under m_mutex, and the stored location decides the scope, the
 * search space and the parent folder.
 */
#include "sync/GDriveDriver.h"

#include "platform/Crypto.h"
#include "platform/KeychainStore.h"
#include "platform/UserDefaults.h"
#include "storage/DatabaseConfig.h"
#include "storage/DatabaseUtils.h"
#include "storage/StorageConstants.h"
#include "sync/Cloud.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/GDriveDriverSettings.h"
#include "sync/GDriveDriverSheetModel.h"
#include "sync/OAuthLoopbackClient.h"
#include "sync/SyncError.h"
#include "sync/SyncNames.h"

#include <QDebug>
#include <nlohmann/json.hpp>

namespace GDriveNames = SyncNames::GDrive;
namespace Key = Storage::ConfigKey;
using Json = nlohmann::ordered_json;

namespace {

constexpr int statusUnauthorized = 401;
constexpr int statusForbidden = 403;

void logGDriveConsole(const QString &place, const QString &description) {
    qWarning().noquote() << QStringLiteral("%1: %2").arg(place, description);
}

// True only for success. A missing item gives false without a log line, as it is an ordinary state
// for a database that has not signed in; other failures are logged under the spot.
bool keychainCall(const KeychainStore::Result &result, const char *spot) {
    if (result.isSuccess() || result.status == KeychainStore::Status::NotFound)
        return result.isSuccess();
    logGDriveConsole(QLatin1String(spot), result.message);
    return false;
}

// An absent member becomes an empty string, which is why callers test with isEmpty().
QString stringMember(const Json &object, const char *name) {
    return RestClient::string(object, name).value_or(QString());
}

GDriveDriver::File fileFromJson(const Json &object) {
    return {stringMember(object, "id"), stringMember(object, "name"), stringMember(object, "mimeType"),
            stringMember(object, "md5Checksum"), stringMember(object, "modifiedTime")};
}

// A JSON object answer, or a failure that says the answer was unreadable.
std::optional<Json> jsonObject(const QByteArray &body, Error *error) {
    if (std::optional<Json> object = RestClient::jsonObject(body))
        return object;
    // Code 0 matches neither 401 nor 403, the status codes for which handleError() drops the
    // authorisation.
    setError(error, Error(GDriveNames::httpErrorDomain, 0, QStringLiteral("Unreadable answer")));
    return std::nullopt;
}

// Drive query strings quote with ' and escape with \; names are quoted so they stay names.
QString quotedForQuery(QString text) {
    // Backslashes must be doubled before quotes are escaped. The name it's becomes it\'s; in the
    // other order the added backslash would itself be doubled, and the quote would end the string
    // early.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return text;
}

// The boundary must not occur in the data, or the server would end the part there. Each try is the
// prefix and 32 hex digits from 16 random bytes, repeated until the data does not contain it.
QByteArray multipartBoundary(const QByteArray &data) {
    QByteArray boundary;
    do {
        boundary = "kestrova_" + Crypto::randomBytes(16).toHex();
    } while (data.contains(boundary));
    return boundary;
}

} // namespace

GDriveDriver::GDriveDriver(Cloud &cloud) : CloudDriver(cloud) {}

GDriveDriver::~GDriveDriver() {
    *m_alive = false;
    // The sign-in client belongs to the main thread; deleting it ends its sign-in.
    if (m_flow)
        m_flow->deleteLater();
    if (m_sheet) {
        // The connection's lambda holds a bare pointer to this driver, so it is cut before the
        // sheet's delayed deletion.
        m_sheet->disconnect();
        m_sheet->deleteLater();
    }
}

Seam<GDriveDriver::SheetPresenter> GDriveDriver::sheetPresenterSeam("Google Drive sign-in sheet");
Seam<std::function<void()>> GDriveDriver::activatorSeam("bring the program forward after a sign-in");

// Location and settings

std::optional<QString> GDriveDriver::location() const {
    return config().stringValueForKey(Key::gdriveLocation);
}

void GDriveDriver::setLocation(const std::optional<QString> &location) {
    config().setStringValue(location, Key::gdriveLocation);
}

bool GDriveDriver::isRootFolder() const {
    // A location that was never stored also differs from the application folder's, so it counts as
    // the root folder.
    return location() != SyncNames::gdriveAppFolder;
}

QString GDriveDriver::scope() const {
    // Read when the browser sign-in starts, so a newly chosen location has to be stored before
    // then.
    return isRootFolder() ? GDriveNames::fullScope : GDriveNames::appDataScope;
}

void GDriveDriver::migrate() {
    UserDefaults &defaults = UserDefaults::standard();
    // Only a location that was really stored is carried over; otherwise the configuration keeps
    // what it has.
    if (defaults.hasStoredObject(GDriveNames::oldLocationKey))
        setLocation(defaults.stringForKey(GDriveNames::oldLocationKey));
    const QString legacyName = GDriveDriverSettings::legacyKeychainItemName();
    if (legacyName.isEmpty())
        return;
    const std::shared_ptr<KeychainStore> keychain = KeychainStore::shared();
    const KeychainStore::Result legacy = keychain->read(legacyName, GDriveNames::keychainAccount);
    if (!keychainCall(legacy, "Load legacy Google authorization"))
        return;
    // The old item is removed only after the new one is written, so a failed write leaves the
    // authorisation where it was.
    if (keychainCall(keychain->write(keychainItemName(), GDriveNames::keychainAccount, legacy.data),
                     "Save Google authorization"))
        keychainCall(keychain->remove(legacyName, GDriveNames::keychainAccount), "Remove legacy Google authorization");
}

// The keychain

QString GDriveDriver::keychainItemName() {
    // The name is made on first use and stored at once, so later loads and saves reach the same
    // item. Even a plain load can therefore write to the configuration; code that must not create
    // a name reads the key directly, as reset() does.
    if (const std::optional<QString> name = config().stringValueForKey(Key::gdriveKeychainItemName);
        name && !name->isEmpty())
        return *name;
    const QString name = QStringLiteral("%1.%2").arg(GDriveNames::keychainItemPrefix).arg(Crypto::randomUInt32());
    config().setStringValue(name, Key::gdriveKeychainItemName);
    return name;
}

std::optional<OAuthTokens> GDriveDriver::loadAuthorization() {
    return OAuthTokens::load(keychainItemName(), GDriveNames::keychainAccount);
}

void GDriveDriver::saveAuthorization(const OAuthTokens &tokens) {
    OAuthTokens::save(keychainItemName(), GDriveNames::keychainAccount, tokens);
}

std::shared_ptr<GDriveDriverService> GDriveDriver::makeService(const std::optional<OAuthTokens> &tokens) {
    // Renewed tokens go to the item the service was made for, even after the name is gone.
    const QString itemName = keychainItemName();
    // The lambda holds the name and not the driver, because a request in progress can keep the
    // service alive after the driver has let go of it.
    return std::make_shared<GDriveDriverService>(tokens, [itemName](const OAuthTokens &renewed) {
        OAuthTokens::save(itemName, GDriveNames::keychainAccount, renewed);
    });
}

std::shared_ptr<GDriveDriverService> GDriveDriver::service() const {
    // The lock covers only the copying of the pointer. The caller's copy keeps the service alive
    // even if reset() clears the member meanwhile.
    std::lock_guard lock(m_mutex);
    return m_service;
}

void GDriveDriver::reset() {
    if (const std::optional<QString> name = config().stringValueForKey(Key::gdriveKeychainItemName))
        keychainCall(KeychainStore::shared()->remove(*name, GDriveNames::keychainAccount),
                     "Remove Google authorization");
    // Without a stored name the next sign-in makes a new item. The location is left alone, so the
    // choice of folder outlives a sign-out.
    config().removeValueForKey(Key::gdriveKeychainItemName);
    std::lock_guard lock(m_mutex);
    m_service.reset();
}

bool GDriveDriver::prepare(Error *error) {
    std::shared_ptr<GDriveDriverService> current = service();
    if (!current) {
        // Built before the lock is taken, since this reads the configuration and the keychain.
        current = makeService(loadAuthorization());
        std::lock_guard lock(m_mutex);
        // Two threads can both arrive here with a service of their own; the first one stored wins,
        // and both go on with that one.
        if (!m_service)
            m_service = current;
        current = m_service;
        if (current->canAuthorize())
            return true;
        setError(error, SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::notAuthorized));
        return false;
    }
    return true;
}

// Sign-in

void GDriveDriver::handleOpenURL(const QUrl &) {}

void GDriveDriver::authenticateFromController(QObject *controller) {
    // No location is passed, unlike when signing in again, where the present choice is handed to
    // the sheet.
    configFromController(controller, std::nullopt);
}

void GDriveDriver::reauthenticateFromController(QObject *controller) {
    // A missing location is given as the root folder, in agreement with isRootFolder().
    configFromController(controller, location().value_or(SyncNames::gdriveRootFolder));
}

void GDriveDriver::configFromController(QObject *controller, const std::optional<QString> &location) {
    const SheetPresenter presenter = sheetPresenterSeam.copy();
    // One sheet at a time: a second request fails while the first sheet is open, as does one with
    // no presenter set.
    if (!presenter || m_sheet) {
        cloud().driverAuthenticationDidFailWithError(
            SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::authenticationUnavailable));
        return;
    }
    auto *sheet = new GDriveDriverSheetModel(location);
    m_sheet = sheet;
    // The sheet is the connection's context, so the connection goes when the sheet does. The
    // controller is held by a QPointer, which turns null if the window is destroyed while the
    // sheet is open.
    QObject::connect(sheet, &GDriveDriverSheetModel::ended, sheet,
                     [this, sheet, controller = QPointer<QObject>(controller)] {
                         sheetDidEnd(sheet);
                         // The sheet can still be read here because sheetDidEnd() only schedules
                         // its deletion.
                         if (sheet->success())
                             doAuthenticateFromController(controller);
                     });
    presenter(controller, sheet);
}

void GDriveDriver::sheetDidEnd(GDriveDriverSheetModel *sheet) {
    // Cleared before anything is reported, so a new sign-in started from a report is not refused
    // because of this sheet.
    m_sheet = nullptr;
    sheet->deleteLater();
    if (!sheet->success()) {
        cloud().driverAuthenticationDidFailWithError(
            SyncError::error(SyncNames::ErrorCode::Authentication, GDriveNames::userCanceledAuthentication));
        return;
    }
    // The new sign-in may ask for another scope: the old authorisation must not linger.
    if (const std::optional<QString> name = config().stringValueForKey(Key::gdriveKeychainItemName))
        keychainCall(KeychainStore::shared()->remove(*name, GDriveNames::keychainAccount),
                     "Remove Google authorization");
    {
        std::lock_guard lock(m_mutex);
        m_service.reset();
    }
    cloud().driverAuthenticationDidReset();
    // Must come before doAuthenticateFromController(), which takes the scope from the stored
    // location.
    setLocation(sheet->location());
}

void GDriveDriver::doAuthenticateFromController(QObject *) {
    OAuthLoopbackClient::Settings settings = GDriveDriverSettings::oauth();
    if (settings.clientId.isEmpty()) {
        logGDriveConsole(GDriveNames::authenticationSpot, SyncNames::invalidSettings);
        cloud().driverAuthenticationDidFailWithError(
            SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::invalidSettings));
        return;
    }
    settings.scopes = {scope()};
    if (m_flow) {
        // The earlier sign-in ends here, so that a late answer to it cannot report.
        m_flow->cancel();
        m_flow->deleteLater();
    }
    m_flow = new OAuthLoopbackClient(settings);
    // The callback can arrive after the driver is destroyed. It therefore looks at this flag,
    // which the destructor sets to false, before it touches the driver.
    const std::weak_ptr<bool> alive = m_alive;
    Error error;
    const bool started = m_flow->authorize(
        [this, alive](const std::optional<OAuthTokens> &tokens, const Error &failure) {
            if (alive.lock() && *alive.lock())
                flowDidEnd(tokens, failure);
        },
        &error);
    if (!started) {
        logGDriveConsole(GDriveNames::authenticationSpot, error.description);
        cloud().driverAuthenticationDidFailWithError(error);
    }
}

void GDriveDriver::flowDidEnd(const std::optional<OAuthTokens> &tokens, const Error &error) {
    const std::function<void()> activate = activatorSeam.copy();
    // Done for success and failure alike, since the user was last in the browser.
    if (activate)
        activate();
    if (!tokens) {
        logGDriveConsole(GDriveNames::authenticationSpot, error.description);
        cloud().driverAuthenticationDidFailWithError(error);
        return;
    }
    // A new sign-in reuses the item name if one is stored: sheetDidEnd() removes the item's
    // contents but not its name.
    saveAuthorization(*tokens);
    {
        std::shared_ptr<GDriveDriverService> fresh = makeService(tokens);
        std::lock_guard lock(m_mutex);
        m_service = std::move(fresh);
    }
    // Reported last, so that requests begun in answer to it find the new service.
    cloud().driverAuthenticationDidComplete();
}

void GDriveDriver::cancelAuthentication() {
    // A sign-in can be waiting in the browser or at the sheet, so both stages are ended.
    if (m_flow)
        m_flow->cancel();
    if (m_sheet)
        m_sheet->cancelButtonDidClick();
}

QUrl GDriveDriver::redirectUrl() const {
    return m_flow ? m_flow->redirectUri() : QUrl();
}

// Requests

QUrl GDriveDriver::apiUrl(const QString &path, const QList<std::pair<QString, QString>> &query) const {
    QUrl url = GDriveDriverSettings::apiUrl();
    QString basePath = url.path();
    // The paths given here begin with a slash, so a base path of /base/ and /drive/v3/files join
    // as /base/drive/v3/files, without a double slash.
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    // The query is already form-encoded; strict mode takes it as encoded text.
    url.setQuery(QString::fromLatin1(RestClient::formEncoded(query)), QUrl::StrictMode);
    return url;
}

std::optional<QByteArray> GDriveDriver::perform(const RestClient::Request &request, Error *error) {
    if (!service() && !prepare(error))
        return std::nullopt;
    // Fetched again after prepare(), because a reset() on another thread can clear the service in
    // between.
    const std::shared_ptr<GDriveDriverService> current = service();
    if (!current) {
        setError(error, SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::notAuthorized));
        return std::nullopt;
    }
    // Shared with the callback, so the storage remains valid for an answer that arrives after this
    // method has returned.
    auto reply = std::make_shared<RestClient::Reply>();
    Error failure;
    performAsyncCallWithBlock(
        [current, request, reply](const CloudCall &call) {
            const std::function<void()> abort =
                current->perform(request, [call, reply](const RestClient::Reply &answer) {
                    if (!answer.error.isNull()) {
                        call.fail(answer.error);
                        return;
                    }
                    *reply = answer;
                    // The answer is stored before the call is completed, as the waiting thread
                    // reads it right after being released.
                    call.complete(QVariant());
                });
            // Cancelling the call aborts the network request behind it.
            call.setCancelHandler(abort);
        },
        &failure);
    if (!failure.isNull()) {
        setError(error, failure);
        return std::nullopt;
    }
    return reply->body;
}

void GDriveDriver::handleError(Error *error, const QString &spot) {
    if (!error || error->isNull())
        return;
    logGDriveConsole(spot, error->description);
    const bool signedOut = SyncError::isSyncError(*error, SyncNames::ErrorCode::Authentication);
    // A 403 leads to reset() and becomes an Authentication error that carries the 403 as its
    // cause; a 500 is logged and passed on unchanged. An error that is already of the
    // Authentication kind also resets but is not wrapped a second time.
    if (signedOut || error->domain == SyncNames::OAuth::errorDomain || error->code == statusUnauthorized ||
        error->code == statusForbidden) {
        reset();
        if (!signedOut)
            *error = SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::notAuthorized,
                                      std::make_shared<const Error>(*error));
    }
}

QString GDriveDriver::fileQuery(const QString &fileName) const {
    QString query = GDriveNames::fileQueryFormat.arg(quotedForQuery(fileName));
    // In the root folder setting the search covers the user's drive, so the parent clause keeps
    // files of the same name in other folders out.
    if (isRootFolder())
        query += GDriveNames::rootParentClause;
    return query;
}

QString GDriveDriver::listQuery() const {
    return isRootFolder() ? GDriveNames::listQuery + GDriveNames::rootParentClause : GDriveNames::listQuery;
}

// Collects the matches page by page. A failure on a later page discards what earlier pages gave,
// so a caller never takes part of a list for the whole.
std::optional<QList<GDriveDriver::File>> GDriveDriver::searchFiles(const QString &query, bool firstOnly, Error *error) {
    QList<File> files;
    QString pageToken;
    do {
        QList<std::pair<QString, QString>> parameters = {
            {QStringLiteral("q"), query},
            {QStringLiteral("fields"), GDriveNames::searchFieldsFormat.arg(GDriveNames::fileFields)}};
        // Drive searches the user's ordinary space unless told otherwise, so the application
        // folder has to be named.
        if (!isRootFolder())
            parameters.append({QStringLiteral("spaces"), GDriveNames::appDataSpace});
        if (!pageToken.isEmpty())
            parameters.append({QStringLiteral("pageToken"), pageToken});
        const std::optional<QByteArray> body =
            perform({"GET", apiUrl(QStringLiteral("/drive/v3/files"), parameters), {}, {}}, error);
        if (!body)
            return std::nullopt;
        const std::optional<Json> answer = jsonObject(*body, error);
        if (!answer)
            return std::nullopt;
        const auto found = answer->find("files");
        if (found != answer->end() && found->is_array()) {
            for (const Json &file : *found) {
                if (file.is_object())
                    files.append(fileFromJson(file));
            }
        }
        // Drive can send an empty page with a token for the next. With firstOnly, an empty first
        // page leads on to the second, and a file found there ends the loop even if another token
        // came with it.
        pageToken = stringMember(*answer, "nextPageToken");
    } while (!pageToken.isEmpty() && !(firstOnly && !files.isEmpty()));
    return files;
}

// Has three outcomes: a file, none with an error, and none without an error when no such file
// exists. Callers must look at the error to tell the last two apart. Failures have been through
// handleError() already, so callers only pass them on.
std::optional<GDriveDriver::File> GDriveDriver::fileWithName(const QString &fileName, Error *error) {
    Error failure;
    const std::optional<QList<File>> files = searchFiles(fileQuery(fileName), true, &failure);
    if (!files) {
        handleError(&failure, GDriveNames::getFileInfoSpot);
        setError(error, failure);
        return std::nullopt;
    }
    if (files->isEmpty())
        return std::nullopt;
    return files->first();
}

std::optional<QString> GDriveDriver::revisionFromFile(const std::optional<File> &file, Error *error) {
    if (!file)
        return std::nullopt;
    // The checksum follows the content, so it is preferred; the modification time serves when
    // Drive gives no checksum. No file gives no revision and no error.
    if (!file->md5Checksum.isEmpty())
        return file->md5Checksum;
    if (!file->modifiedTime.isEmpty())
        return file->modifiedTime;
    setError(error, SyncError::error(SyncNames::ErrorCode::Transient, GDriveNames::failedToGetFileRevision));
    return std::nullopt;
}

// File operations

std::optional<QString> GDriveDriver::fileRevision(const QString &fileName, Error *error) {
    Error failure;
    const std::optional<File> file = fileWithName(fileName, &failure);
    if (!failure.isNull()) {
        setError(error, failure);
        return std::nullopt;
    }
    return revisionFromFile(file, error);
}

std::optional<QByteArray> GDriveDriver::downloadFile(const QString &fileName, Error *error) {
    Error failure;
    const std::optional<File> file = fileWithName(fileName, &failure);
    // For a missing file the failure is still null here, so the caller gets no data and no error.
    if (!file) {
        setError(error, failure);
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes =
        perform({"GET",
                 apiUrl(QStringLiteral("/drive/v3/files/") + QString::fromLatin1(QUrl::toPercentEncoding(file->id)),
                        {{QStringLiteral("alt"), QStringLiteral("media")}}),
                 {},
                 {}},
                &failure);
    if (!bytes) {
        handleError(&failure, GDriveNames::downloadFileSpot);
        setError(error, failure);
        return std::nullopt;
    }
    return bytes;
}

std::optional<QString> GDriveDriver::uploadFile(const QString &fileName, const QByteArray &data,
                                                const std::optional<QString> &revision, Error *error) {
    Error failure;
    const std::optional<File> file = fileWithName(fileName, &failure);
    if (!failure.isNull()) {
        setError(error, failure);
        return std::nullopt;
    }
    // With no file on the server there is nothing to compare, so the caller's revision is not
    // looked at and the file is added.
    if (!file)
        return insertFile(fileName, data, error);
    const std::optional<QString> current = revisionFromFile(file, &failure);
    if (!current) {
        setError(error, failure);
        return std::nullopt;
    }
    // If the server has a1, a caller holding a1 goes on to the update, while one holding b2 or no
    // revision gets the mismatch error and nothing is written.
    if (current != revision) {
        setError(error, SyncError::error(SyncNames::ErrorCode::Transient, SyncNames::revisionsDoNotMatch));
        return std::nullopt;
    }
    return updateFile(*file, data, error);
}

std::optional<QString> GDriveDriver::overwriteFile(const QString &fileName, const QByteArray &data, Error *error) {
    Error failure;
    const std::optional<File> file = fileWithName(fileName, &failure);
    if (!failure.isNull()) {
        setError(error, failure);
        return std::nullopt;
    }
    // An existing file is updated by its id, because Drive allows several files of one name and an
    // insert would add a second.
    return file ? updateFile(*file, data, error) : insertFile(fileName, data, error);
}

std::optional<QString> GDriveDriver::insertFile(const QString &fileName, const QByteArray &data, Error *error) {
    Json metadata = Json::object();
    metadata["name"] = fileName.toStdString();
    metadata["mimeType"] = GDriveNames::fileMimeType.toStdString();
    // Without a parent Drive puts a new file in the root folder, so only the application folder
    // needs naming.
    if (!isRootFolder())
        metadata["parents"] = Json::array({GDriveNames::appDataSpace.toStdString()});
    const QByteArray boundary = multipartBoundary(data);
    // Two parts: the JSON metadata first, then the file's bytes as they are. The blank line ends
    // each part's headers, and the line break before a boundary belongs to the boundary and not to
    // the data.
    QByteArray body = "--" + boundary + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n" +
                      QByteArray::fromStdString(metadata.dump()) + "\r\n--" + boundary +
                      "\r\nContent-Type: " + GDriveNames::fileMimeType.toLatin1() + "\r\n\r\n";
    body += data;
    body += "\r\n--" + boundary + "--\r\n";

    Error failure;
    const std::optional<QByteArray> answer = perform(
        {"POST",
         apiUrl(QStringLiteral("/upload/drive/v3/files"), {{QStringLiteral("uploadType"), QStringLiteral("multipart")},
                                                           {QStringLiteral("fields"), GDriveNames::fileFields}}),
         {{"Content-Type", "multipart/related; boundary=" + boundary}},
         body},
        &failure);
    std::optional<Json> object;
    if (answer)
        object = jsonObject(*answer, &failure);
    // A failed request and an unreadable answer both leave this empty, so one branch handles both.
    if (!object) {
        handleError(&failure, GDriveNames::insertFileSpot);
        setError(error, failure);
        return std::nullopt;
    }
    // The file exists on the server by now; an error from here means only that its revision could
    // not be read.
    return revisionFromFile(fileFromJson(*object), error);
}

std::optional<QString> GDriveDriver::updateFile(const File &file, const QByteArray &data, Error *error) {
    // The type the file already has is sent back, so an update does not change it.
    const QString mimeType = file.mimeType.isEmpty() ? GDriveNames::fileMimeType : file.mimeType;
    Error failure;
    const std::optional<QByteArray> answer = perform(
        {"PATCH",
         apiUrl(QStringLiteral("/upload/drive/v3/files/") + QString::fromLatin1(QUrl::toPercentEncoding(file.id)),
                {{QStringLiteral("uploadType"), QStringLiteral("media")},
                 {QStringLiteral("fields"), GDriveNames::fileFields}}),
         {{"Content-Type", mimeType.toUtf8()}},
         data},
        &failure);
    std::optional<Json> object;
    if (answer)
        object = jsonObject(*answer, &failure);
    if (!object) {
        handleError(&failure, GDriveNames::updateFileSpot);
        setError(error, failure);
        return std::nullopt;
    }
    // The answer has the same fields as a search, so this revision can be compared with one from a
    // later fileRevision().
    return revisionFromFile(fileFromJson(*object), error);
}

std::optional<QStringList> GDriveDriver::listDatabases(Error *error) {
    Error failure;
    const std::optional<QList<File>> files = searchFiles(listQuery(), false, &failure);
    if (!files) {
        handleError(&failure, GDriveNames::listDatabasesSpot);
        setError(error, failure);
        return std::nullopt;
    }
    QStringList names;
    for (const File &file : *files) {
        // The search can return files that are not databases, so names are checked. Two files of
        // one name appear twice.
        if (DatabaseUtils::validateDatabaseFileName(file.name))
            names.append(file.name);
    }
    return names;
}

bool GDriveDriver::deleteFile(const QString &fileName, Error *error) {
    Error failure;
    const std::optional<File> file = fileWithName(fileName, &failure);
    if (!file) {
        setError(error, failure);
        // A file that is already gone counts as deleted; only a failed search gives false.
        return failure.isNull();
    }
    const std::optional<QByteArray> answer = perform(
        {"DELETE",
         apiUrl(QStringLiteral("/drive/v3/files/") + QString::fromLatin1(QUrl::toPercentEncoding(file->id)), {}),
         {},
         {}},
        &failure);
    // Only the presence of an answer is tested, since Drive sends an empty body after a deletion.
    if (!answer) {
        handleError(&failure, GDriveNames::deleteDatabaseSpot);
        setError(error, failure);
        return false;
    }
    return true;
}

std::optional<CloudUserInfo> GDriveDriver::userInfo() {
    Error failure;
    const std::optional<QByteArray> answer =
        perform({"GET",
                 apiUrl(QStringLiteral("/drive/v3/about"), {{QStringLiteral("fields"), GDriveNames::aboutFields}}),
                 {},
                 {}},
                &failure);
    std::optional<Json> object;
    if (answer)
        object = jsonObject(*answer, &failure);
    if (!object) {
        // The caller gets no error, but the failure is logged, and a refused authorisation still
        // resets the driver.
        handleError(&failure, GDriveNames::getUserInfoSpot);
        return std::nullopt;
    }
    CloudUserInfo info;
    const auto user = object->find("user");
    if (user != object->end() && user->is_object()) {
        // Empty values are left unset, so the caller can tell a missing name from a real one.
        if (const QString name = stringMember(*user, "displayName"); !name.isEmpty())
            info.userName = name;
        if (const QString email = stringMember(*user, "emailAddress"); !email.isEmpty())
            info.userEmail = email;
    }
    return info;
}
