#include "sync/WebDavDriver.h"

#include "foundation/LogModel.h"
#include "platform/Clock.h"
#include "platform/Crypto.h"
#include "platform/DispatchQueue.h"
#include "platform/KeychainStore.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "storage/DatabaseConfig.h"
#include "storage/DatabaseUtils.h"
#include "storage/StorageConstants.h"
#include "sync/Cloud.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/NoneCloud.h"
#include "sync/SyncError.h"
#include "sync/SyncNames.h"
#include "sync/WebDavClient.h"
#include "sync/WebDavError.h"
#include "sync/WebDavSettingsModel.h"

#include <QDebug>
#include <QStringDecoder>
#include <atomic>

namespace WebDavNames = SyncNames::WebDav;

struct WebDavDriver::Answer {
    Error error;
    int statusCode = 0;
    QVariant result;
};

namespace {

constexpr int statusUnauthorized = 401;
constexpr int statusNotFound = 404;
constexpr int statusMethodNotAllowed = 405;

void logConsole(const QString &place, const QString &description) {
    qWarning().noquote() << QStringLiteral("%1: %2").arg(place, description);
}

// The account a connection-test driver stands on: it has no database, and the driver never asks it
// for anything.
Cloud &detachedCloud() {
    static NoneCloud cloud(nullptr);
    return cloud;
}

bool keychainCall(const KeychainStore::Result &result, const char *spot) {
    if (result.isSuccess() || result.status == KeychainStore::Status::NotFound)
        return result.isSuccess();
    logConsole(QLatin1String(spot), result.message);
    return false;
}

QString lastPathComponent(const QUrl &url) {
    QString path = url.path(QUrl::FullyDecoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

WebDavDriver::WebDavDriver(Cloud &cloud) : CloudDriver(cloud), m_isDetached(false) {
    loadSettings();
}

WebDavDriver::WebDavDriver(const WebDavSettings &settings)
    : CloudDriver(detachedCloud()), m_isDetached(true), m_settings(settings) {}

WebDavDriver::~WebDavDriver() {
    // A sheet still open reports to nobody once its driver has gone.
    if (m_sheet) {
        m_sheet->disconnect();
        m_sheet->deleteLater();
    }
}

Seam<WebDavDriver::SheetPresenter> WebDavDriver::sheetPresenterSeam("WebDAV sign-in sheet");

// Settings and storage

WebDavSettings WebDavDriver::settings() const {
    std::lock_guard lock(m_mutex);
    return m_settings;
}

void WebDavDriver::setSettings(const WebDavSettings &settings) {
    {
        std::lock_guard lock(m_mutex);
        m_settings = settings;
        m_manager.reset();
    }
    saveSettings();
}

QString WebDavDriver::keychainServiceForDatabaseName(const QString &databaseName) {
    return Storage::keychainServicePrefix + databaseName;
}

void WebDavDriver::saveSettings() {
    if (isDetached())
        return;
    const WebDavSettings current = settings();
    config().setStringValue(current.toJsonString(), Storage::ConfigKey::webdavSettings);
    const QString service = keychainServiceForDatabaseName(config().databaseName());
    const std::shared_ptr<KeychainStore> keychain = KeychainStore::shared();
    if (current.password)
        keychainCall(keychain->write(service, WebDavNames::keychainAccount, current.password->toUtf8()),
                     "Save webdav password");
    else
        keychainCall(keychain->remove(service, WebDavNames::keychainAccount), "Remove webdav password");
}

void WebDavDriver::loadSettings() {
    if (isDetached())
        return;
    const std::optional<QString> json = config().stringValueForKey(Storage::ConfigKey::webdavSettings);
    WebDavSettings loaded = json ? WebDavSettings(*json) : WebDavSettings();
    const KeychainStore::Result stored = KeychainStore::shared()->read(
        keychainServiceForDatabaseName(config().databaseName()), WebDavNames::keychainAccount);
    if (keychainCall(stored, "Load webdav password")) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString password = decoder.decode(stored.data);
        if (!decoder.hasError())
            loaded.password = password;
    }
    std::lock_guard lock(m_mutex);
    m_settings = loaded;
}

void WebDavDriver::eraseSettings() {
    if (isDetached())
        return;
    config().removeValueForKey(Storage::ConfigKey::webdavSettings);
    erasePassword(config().databaseName());
}

void WebDavDriver::renamePassword(const QString &oldDatabaseName, const QString &newDatabaseName) {
    const std::shared_ptr<KeychainStore> keychain = KeychainStore::shared();
    const QString oldService = keychainServiceForDatabaseName(oldDatabaseName);
    const KeychainStore::Result stored = keychain->read(oldService, WebDavNames::keychainAccount);
    if (!keychainCall(stored, "Load webdav password"))
        return;
    if (keychainCall(
            keychain->write(keychainServiceForDatabaseName(newDatabaseName), WebDavNames::keychainAccount, stored.data),
            "Save webdav password"))
        keychainCall(keychain->remove(oldService, WebDavNames::keychainAccount), "Remove webdav password");
}

void WebDavDriver::erasePassword(const QString &databaseName) {
    keychainCall(
        KeychainStore::shared()->remove(keychainServiceForDatabaseName(databaseName), WebDavNames::keychainAccount),
        "Remove webdav password");
}

void WebDavDriver::migrate() {
    if (isDetached() || !UserDefaults::standard().hasStoredObject(WebDavNames::oldSettingsKey))
        return;
    // Undecodable settings are ignored, as a damaged archive would be; the account is set up anew.
    logConsole(WebDavNames::oldSettingsKey, QStringLiteral("settings of an earlier version cannot be read"));
}

// Sign-in

void WebDavDriver::authenticateFromController(QObject *controller) {
    authenticateFromController(controller, WebDavSettings());
}

void WebDavDriver::reauthenticateFromController(QObject *controller) {
    authenticateFromController(controller, settings());
}

void WebDavDriver::authenticateFromController(QObject *controller, const WebDavSettings &settings) {
    const SheetPresenter presenter = sheetPresenterSeam.copy();
    if (!presenter || m_sheet) {
        if (!isDetached())
            cloud().driverAuthenticationDidFailWithError(
                SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::authenticationUnavailable));
        return;
    }
    // The sheet edits its own copy: a cancelled re-sign-in leaves the account as it was.
    auto *sheet = new WebDavSettingsModel(settings);
    m_sheet = sheet;
    QObject::connect(sheet, &WebDavSettingsModel::ended, sheet, [this, sheet] { sheetDidEnd(sheet); });
    presenter(controller, sheet);
}

void WebDavDriver::cancelAuthentication() {
    if (m_sheet)
        m_sheet->endSheet();
}

void WebDavDriver::sheetDidEnd(WebDavSettingsModel *sheet) {
    m_sheet = nullptr;
    sheet->deleteLater();
    if (isDetached())
        return;
    if (sheet->success()) {
        setSettings(sheet->settings());
        cloud().driverAuthenticationDidComplete();
    } else {
        cloud().driverAuthenticationDidFailWithError(
            SyncError::error(SyncNames::ErrorCode::Authentication, WebDavNames::userCanceledAuthentication));
    }
}

std::optional<CloudUserInfo> WebDavDriver::userInfo() {
    const WebDavSettings current = settings();
    if (!current.isValid())
        return std::nullopt;
    CloudUserInfo info;
    if (current.cloud && !current.cloud->isEmpty())
        info.userName = current.cloud;
    else if (const std::optional<QUrl> base = current.baseUrl())
        info.userName = base->toString();
    info.userEmail = current.userName;
    return info;
}

// The client

bool WebDavDriver::prepare(Error *error) {
    return preparedClient(error) != nullptr;
}

std::shared_ptr<WebDavClient> WebDavDriver::preparedClient(Error *error) {
    std::lock_guard lock(m_mutex);
    if (m_manager)
        return m_manager;
    const std::optional<QUrl> base = m_settings.baseUrl();
    if (!m_settings.isValid() || !base) {
        setError(error, SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::invalidSettings));
        return nullptr;
    }
    auto manager = std::make_shared<WebDavClient>(*base);
    // Every request goes to the server: a cached listing would hide another device's upload.
    manager->setCachePolicy(QNetworkRequest::AlwaysNetwork);
    manager->setCredential(m_settings.userName.value_or(QString()), m_settings.password.value_or(QString()));
    m_manager = manager;
    return manager;
}

void WebDavDriver::reset() {
    eraseSettings();
}

WebDavDriver::Answer WebDavDriver::perform(const Starter &start) {
    Answer answer;
    const std::shared_ptr<WebDavClient> manager = preparedClient(&answer.error);
    if (!manager)
        return answer;
    auto statusCode = std::make_shared<std::atomic<int>>(0);
    answer.result = performAsyncCallWithBlock(
        [manager, start, statusCode](const CloudCall &call) {
            start(*manager, call, [call, statusCode](int status, const Error &error) {
                statusCode->store(status);
                call.fail(error);
            });
        },
        &answer.error);
    if (!answer.error.isNull())
        answer.statusCode = statusCode->load();
    return answer;
}

WebDavDriver::Answer WebDavDriver::send(const QByteArray &method, const QString &path, const QByteArray &body,
                                        const QString &destination) {
    return perform([method, path, body, destination](WebDavClient &client, const CloudCall &call, const auto &fail) {
        const bool keepsBody = method == "GET";
        WebDavClient::DataSuccess success = [call, keepsBody](const WebDavClient::OperationPtr &,
                                                              const QByteArray &data) {
            call.complete(keepsBody ? QVariant(data) : QVariant());
        };
        WebDavClient::Failure failure = [fail](const WebDavClient::OperationPtr &operation, const Error &error) {
            fail(operation->statusCode(), error);
        };
        if (method == "GET")
            client.GET(path, std::move(success), std::move(failure));
        else if (method == "PUT")
            client.PUT(path, body, std::move(success), std::move(failure));
        else if (method == "DELETE")
            client.DELETE(path, std::move(success), std::move(failure));
        else if (method == "MOVE")
            client.MOVE(path, destination, true, std::move(success), std::move(failure));
        else
            client.MKCOL(path, std::move(success), std::move(failure));
    });
}

WebDavDriver::Answer WebDavDriver::propfind(const QString &path) {
    return perform([path](WebDavClient &client, const CloudCall &call, const auto &fail) {
        client.PROPFIND(
            path, {}, 1,
            [call](const WebDavClient::OperationPtr &, const QList<WebDavMultiStatusResponse> &records) {
                call.complete(QVariant::fromValue(records));
            },
            [fail](const WebDavClient::OperationPtr &operation, const Error &error) {
                fail(operation->statusCode(), error);
            });
    });
}

std::optional<QList<WebDavMultiStatusResponse>> WebDavDriver::filesAtPath(const QString &path, Error *error,
                                                                          int *statusCode) {
    const Answer answer = propfind(path);
    if (statusCode)
        *statusCode = answer.statusCode;
    if (!answer.error.isNull()) {
        setError(error, answer.error);
        return std::nullopt;
    }
    if (!answer.result.canConvert<QList<WebDavMultiStatusResponse>>())
        return std::nullopt;
    return answer.result.value<QList<WebDavMultiStatusResponse>>();
}

// Errors

void WebDavDriver::handleError(Error *error, int statusCode, const QString &spot) {
    if (!error || error->isNull())
        return;
    logConsole(spot, error->description);
    if (statusCode == statusUnauthorized) {
        *error = SyncError::error(SyncNames::ErrorCode::Authentication, QString(), std::make_shared<Error>(*error));
    } else if (statusCode >= 200 && statusCode <= 299) {
        // A server that answers without a readable listing is failing, not reporting a missing file;
        // retrying is the safe course.
        *error = SyncError::error(SyncNames::ErrorCode::Transient, error->description, std::make_shared<Error>(*error));
    }
}

QString WebDavDriver::encodedPath(const QString &path) {
    return QString::fromLatin1(QUrl::toPercentEncoding(path, QByteArrayLiteral("!$&'()*+,/:=@")));
}

// File operations

std::optional<QString> WebDavDriver::revisionFromResponse(const WebDavMultiStatusResponse &response, Error *error) {
    // Apache calls a file's entity tag weak for about a second after writing it, then strong with
    // the same value: kept without the mark, the revision saved right after an upload still equals
    // the one the next synchronisation reads, which then downloads nothing.
    if (response.eTag() && !response.eTag()->isEmpty())
        return response.eTag()->startsWith(QLatin1String("W/")) ? response.eTag()->mid(2) : response.eTag();
    if (response.lastModifiedDate() && !response.lastModifiedDate()->isEmpty())
        return response.lastModifiedDate();
    setError(error, SyncError::error(SyncNames::ErrorCode::Transient, WebDavNames::failedToGetFileRevision));
    return std::nullopt;
}

bool WebDavDriver::isSameRevision(const QString &stored, const QString &expected) const {
    // A server may call a file's entity tag weak just after writing it and strong a moment later
    // (Apache does, for about a second): the same file either way.
    const auto strong = [](const QString &tag) {
        return tag.startsWith(QLatin1String("W/")) ? QStringView(tag).mid(2) : QStringView(tag);
    };
    return strong(stored) == strong(expected);
}

std::optional<QString> WebDavDriver::revision(const QString &fileName, Error *error, int *statusCode) {
    Error requestError;
    int status = 0;
    const auto records = filesAtPath(settings().pathForFileName(fileName), &requestError, &status);
    if (statusCode)
        *statusCode = status;
    if (!requestError.isNull()) {
        if (status == statusNotFound)
            return std::nullopt;
        handleError(&requestError, status, WebDavNames::getFileInfoSpot);
        setError(error, requestError);
        return std::nullopt;
    }
    if (!records || records->isEmpty()) {
        // The server found the path (else it answers 404) but listed nothing for it. Calling that
        // "no file" would let an upload replace a copy the server holds; it is a failure instead.
        Error empty = SyncError::error(SyncNames::ErrorCode::Transient, WebDavNames::failedToGetFileRevision);
        logConsole(WebDavNames::getFileInfoSpot, empty.description);
        setError(error, empty);
        return std::nullopt;
    }
    return revisionFromResponse(records->first(), error);
}

std::optional<QString> WebDavDriver::fileRevision(const QString &fileName, Error *error) {
    return revision(fileName, error, nullptr);
}

std::optional<QByteArray> WebDavDriver::downloadFile(const QString &fileName, Error *error) {
    Answer answer = send("GET", encodedPath(settings().pathForFileName(fileName)));
    if (!answer.error.isNull()) {
        handleError(&answer.error, answer.statusCode, WebDavNames::downloadFileSpot);
        setError(error, answer.error);
        return std::nullopt;
    }
    return answer.result.toByteArray();
}

std::optional<QString> WebDavDriver::uploadFile(const QString &fileName, const QByteArray &data, Error *error,
                                                int *statusCode) {
    // Some servers write an interrupted PUT straight into the file; a cut upload must never leave
    // a truncated database where the previous copy was.
    const QString temporaryName = fileName + QLatin1Char('.') +
                                  QStringLiteral("%1").arg(quint32(Clock::nowMs() / 1000), 8, 16, QLatin1Char('0')) +
                                  QString::fromLatin1(Crypto::randomBytes(4).toHex()) + WebDavNames::uploadSuffix;
    const QString temporaryPlainPath = settings().pathForFileName(temporaryName);
    const QString temporaryPath = encodedPath(temporaryPlainPath);
    const auto fail = [&](Answer answer) -> std::optional<QString> {
        send("DELETE", temporaryPath);
        if (statusCode)
            *statusCode = answer.statusCode;
        handleError(&answer.error, answer.statusCode, WebDavNames::uploadFileSpot);
        setError(error, answer.error);
        return std::nullopt;
    };

    Answer answer = send("PUT", temporaryPath, data);
    if (!answer.error.isNull())
        return fail(answer);
    Error listError;
    const auto records = filesAtPath(temporaryPlainPath, &listError);
    if (records && !records->isEmpty() && records->first().contentLength() != 0 &&
        records->first().contentLength() != quint64(data.size())) {
        answer.error = SyncError::error(SyncNames::ErrorCode::Transient, WebDavNames::uploadIncomplete);
        return fail(answer);
    }
    answer = send("MOVE", temporaryPath, {}, encodedPath(settings().pathForFileName(fileName)));
    if (!answer.error.isNull())
        return fail(answer);
    std::optional<QString> stored = revision(fileName, error, statusCode);
    if (stored && DatabaseUtils::validateDatabaseFileName(fileName))
        deleteStaleUploads(fileName);
    return stored;
}

void WebDavDriver::deleteStaleUploads(const QString &fileName) {
    const auto records = filesAtPath(settings().pathForFileName(std::nullopt), nullptr);
    if (!records)
        return;
    const qint64 now = Clock::nowMs() / 1000;
    const QString prefix = fileName + QLatin1Char('.');
    for (const WebDavMultiStatusResponse &record : *records) {
        const QString name = lastPathComponent(record.url());
        if (record.isCollection() || !name.startsWith(prefix) || !name.endsWith(WebDavNames::uploadSuffix))
            continue;
        const QString digits = name.mid(prefix.size(), name.size() - prefix.size() - WebDavNames::uploadSuffix.size());
        bool isNumber = false;
        const qint64 started = digits.left(8).toLongLong(&isNumber, 16);
        if (digits.size() == 16 && isNumber && now - started >= WebDavNames::staleUploadSeconds)
            send("DELETE", encodedPath(settings().pathForFileName(name)));
    }
}

std::optional<QString> WebDavDriver::overwriteFile(const QString &fileName, const QByteArray &data, Error *error) {
    return uploadFile(fileName, data, error);
}

std::optional<QStringList> WebDavDriver::listDatabases(Error *error) {
    Error requestError;
    int status = 0;
    const auto records = filesAtPath(settings().pathForFileName(std::nullopt), &requestError, &status);
    if (!requestError.isNull()) {
        handleError(&requestError, status, WebDavNames::listDatabasesSpot);
        setError(error, requestError);
        return std::nullopt;
    }
    QStringList names;
    for (const WebDavMultiStatusResponse &record : records.value_or(QList<WebDavMultiStatusResponse>())) {
        const QString name = lastPathComponent(record.url());
        if (!record.isCollection() && DatabaseUtils::validateDatabaseFileName(name))
            names << name;
    }
    return names;
}

bool WebDavDriver::deleteFile(const QString &fileName, Error *error) {
    const Answer answer = send("DELETE", encodedPath(settings().pathForFileName(fileName)));
    setError(error, answer.error);
    return answer.error.isNull();
}

// Folders and the connection test

bool WebDavDriver::makeDir(const QString &path, Error *error) {
    const Answer answer = send("MKCOL", path);
    setError(error, answer.error);
    return answer.error.isNull();
}

void WebDavDriver::makeDir() {
    const WebDavSettings current = settings();
    int status = 0;
    Error error;
    filesAtPath(current.pathForFileName(std::nullopt), &error, &status);
    if (status != statusNotFound)
        return;
    // Failures here surface at the test's upload, with the server's own answer.
    for (const QString &path : current.paths()) {
        Error folderError;
        int folderStatus = 0;
        filesAtPath(path, &folderError, &folderStatus);
        if (folderStatus == statusNotFound)
            makeDir(path, nullptr);
    }
}

bool WebDavDriver::test(QString *message) {
    LogModel::instance().logMessage(WebDavNames::testingLog);
    Error error;
    int statusCode = 0;
    if (prepare(&error)) {
        makeDir();
        // A name of its own: two devices testing the same account at once must not meet.
        const QString fileName = WebDavNames::testFileNamePrefix + QString::fromLatin1(Crypto::randomBytes(8).toHex()) +
                                 WebDavNames::testFileNameSuffix;
        const QByteArray bytes = Crypto::randomBytes(WebDavNames::testFileSize);
        if (uploadFile(fileName, bytes, &error, &statusCode)) {
            deleteFile(fileName, nullptr);
            LogModel::instance().logMessage(WebDavNames::testSucceededLog);
            return true;
        }
    }

    LogModel::instance().logMessage(WebDavNames::testFailedLog);
    LogModel::instance().logError(error);
    const Error *innermost = &error;
    while (innermost->underlying)
        innermost = innermost->underlying.get();
    QString text;
    if (statusCode == statusMethodNotAllowed)
        text = Strings::localized(QStringLiteral("webdav_405_error"));
    else if (statusCode == statusUnauthorized)
        text = Strings::localized(QStringLiteral("webdav_401_error"));
    else if (innermost->code == WebDavError::ServerCertificateUntrusted)
        text = Strings::localized(QStringLiteral("webdav_1012_error"));
    else if (innermost->code == WebDavError::SecureConnectionFailed)
        text = Strings::localized(QStringLiteral("webdav_no_https_error"));
    else
        text = innermost->description;
    if (message)
        *message = text;
    return false;
}
