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

#include <QDateTime>
#include <QDebug>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>
#include <atomic>

namespace WebDavNames = SyncNames::WebDav;

struct WebDavDriver::Answer {
    Error error;
    int statusCode = 0;
    QVariant result;
    std::optional<QDateTime> serverTime; // the Date of a PROPFIND answer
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

// An HTTP date in its one current form ("Sun, 06 Nov 1994 08:49:37 GMT"), read without the local
// time zone; none for anything else.
std::optional<QDateTime> parseHttpDate(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Z][a-z]{2}, (\\d{2}) ([A-Z][a-z]{2}) (\\d{4}) (\\d{2}):(\\d{2}):(\\d{2}) GMT$"));
    static const QStringList months{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                    QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                    QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                    QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(3).toInt(), int(months.indexOf(match.captured(2))) + 1, match.captured(1).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc());
}

QString unconfirmed(const QString &revision) {
    return revision + WebDavNames::revisionUnconfirmedMark + QString::fromLatin1(Crypto::randomBytes(4).toHex());
}

// A connection test's own file: the prefix, 16 hexadecimal digits, the suffix.
bool isTestFileName(const QString &name) {
    static const QRegularExpression pattern(QStringLiteral("^%1[0-9a-f]{16}%2$")
                                                .arg(QRegularExpression::escape(WebDavNames::testFileNamePrefix),
                                                     QRegularExpression::escape(WebDavNames::testFileNameSuffix)));
    return pattern.match(name).hasMatch();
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
    // Written on the main thread before the call completes, read here after the wait.
    auto date = std::make_shared<QByteArray>();
    Answer answer = perform([path, date](WebDavClient &client, const CloudCall &call, const auto &fail) {
        client.PROPFIND(
            path, {}, 1,
            [call, date](const WebDavClient::OperationPtr &operation, const QList<WebDavMultiStatusResponse> &records) {
                *date = operation->responseHeader("Date");
                call.complete(QVariant::fromValue(records));
            },
            [fail](const WebDavClient::OperationPtr &operation, const Error &error) {
                fail(operation->statusCode(), error);
            });
    });
    if (answer.error.isNull())
        answer.serverTime = parseHttpDate(QString::fromLatin1(*date));
    return answer;
}

std::optional<QList<WebDavMultiStatusResponse>>
WebDavDriver::filesAtPath(const QString &path, Error *error, int *statusCode, std::optional<QDateTime> *serverTime) {
    const Answer answer = propfind(path);
    if (statusCode)
        *statusCode = answer.statusCode;
    if (serverTime)
        *serverTime = answer.serverTime;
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
    return revisionFromResponse(response, std::nullopt, false, error);
}

std::optional<QString> WebDavDriver::revisionFromResponse(const WebDavMultiStatusResponse &response,
                                                          const std::optional<QDateTime> &serverTime, bool justWritten,
                                                          Error *error) {
    // Apache calls a file's entity tag weak for about a second after writing it, then strong with
    // the same value: kept without the mark, the revision saved right after an upload still equals
    // the one the next synchronisation reads, which then downloads nothing.
    if (response.eTag() && !response.eTag()->isEmpty())
        return response.eTag()->startsWith(QLatin1String("W/")) ? response.eTag()->mid(2) : response.eTag();
    if (!response.lastModifiedDate() || response.lastModifiedDate()->isEmpty()) {
        setError(error, SyncError::error(SyncNames::ErrorCode::Transient, WebDavNames::failedToGetFileRevision));
        return std::nullopt;
    }
    // The length tells apart most writes within one second; what it cannot, the unconfirmed mark
    // leaves to the next synchronisation's download.
    const QString revision =
        *response.lastModifiedDate() + WebDavNames::revisionLengthMark + QString::number(response.contentLength());
    const std::optional<QDateTime> written = parseHttpDate(*response.lastModifiedDate());
    const bool settled =
        !justWritten && written && serverTime && written->secsTo(*serverTime) >= WebDavNames::settledRevisionSeconds;
    return settled ? revision : unconfirmed(revision);
}

bool WebDavDriver::isSameRevision(const QString &stored, const QString &expected) const {
    // A server may call a file's entity tag weak just after writing it and strong a moment later
    // (Apache does, for about a second): the same file either way. A date revision read before the
    // second of its write had passed names the same file as one read after, as far as the server
    // can tell; the check before an upload can ask no more.
    const auto plain = [](const QString &revision) {
        QStringView view =
            revision.startsWith(QLatin1String("W/")) ? QStringView(revision).mid(2) : QStringView(revision);
        const qsizetype mark = view.indexOf(WebDavNames::revisionUnconfirmedMark);
        return mark < 0 ? view : view.left(mark);
    };
    return plain(stored) == plain(expected);
}

std::optional<QString> WebDavDriver::revision(const QString &fileName, Error *error, int *statusCode,
                                              bool justWritten) {
    Error requestError;
    int status = 0;
    std::optional<QDateTime> serverTime;
    const auto records = filesAtPath(settings().pathForFileName(fileName), &requestError, &status, &serverTime);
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
    return revisionFromResponse(records->first(), serverTime, justWritten, error);
}

std::optional<QString> WebDavDriver::fileRevision(const QString &fileName, Error *error) {
    return revision(fileName, error, nullptr, false);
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
    // Read back at once, the revision of our own write shares its second with whatever another
    // device writes next.
    std::optional<QString> stored = revision(fileName, error, statusCode, true);
    if (stored && DatabaseUtils::validateDatabaseFileName(fileName))
        deleteLeftovers(fileName);
    return stored;
}

void WebDavDriver::deleteLeftovers(const QString &fileName) {
    std::optional<QDateTime> serverTime;
    const auto records = filesAtPath(settings().pathForFileName(std::nullopt), nullptr, nullptr, &serverTime);
    if (!records)
        return;
    const qint64 now = Clock::nowMs() / 1000;
    // An upload file (the uploaded file's name, a dot, 16 hexadecimal digits and the suffix) tells
    // by its digits when it began.
    const qsizetype uploadTail = 1 + 16 + WebDavNames::uploadSuffix.size();
    const auto isStaleUpload = [now, uploadTail](const QString &name) {
        bool isNumber = false;
        const qint64 started = name.mid(name.size() - uploadTail + 1, 8).toLongLong(&isNumber, 16);
        return isNumber && now - started >= WebDavNames::staleUploadSeconds;
    };
    // A test file's name tells nothing of its age (names of earlier versions are random digits
    // throughout): the server's own dates do.
    const auto isStaleTestFile = [&serverTime](const WebDavMultiStatusResponse &record) {
        if (!serverTime || !record.lastModifiedDate())
            return false;
        const std::optional<QDateTime> written = parseHttpDate(*record.lastModifiedDate());
        return written && written->secsTo(*serverTime) >= WebDavNames::staleUploadSeconds;
    };
    for (const WebDavMultiStatusResponse &record : *records) {
        const QString name = lastPathComponent(record.url());
        if (record.isCollection())
            continue;
        bool stale = false;
        if (name.endsWith(WebDavNames::uploadSuffix) && name.size() > uploadTail &&
            name.at(name.size() - uploadTail) == QLatin1Char('.')) {
            // Of this file, or of any connection test's file.
            const QString uploaded = name.left(name.size() - uploadTail);
            stale = (uploaded == fileName || isTestFileName(uploaded)) && isStaleUpload(name);
        } else {
            stale = isTestFileName(name) && isStaleTestFile(record);
        }
        if (stale)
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
    // A collection's address ends in a slash; nginx creates none without it.
    const Answer answer = send("MKCOL", path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'));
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
            // What earlier sign-ins cut short left behind.
            deleteLeftovers(fileName);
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
