/*
 * Keeps each cloud file as a plain file in one folder, beside a count of its writes in a hidden
 * subfolder; the revision combines that count with a digest of the content. The file operations
 * and the user info query pass their work to request(), which applies the hook and the scripted
 * hang or failure, runs the work and posts the answer to the main queue. An answer that is an
 * invalid QVariant becomes "no value" for the caller. Sign-in takes a separate path, where a
 * pending flag decides whether an outcome is still reported.
 */
#include "support/FolderCloudDriver.h"

#include "platform/DispatchQueue.h"
#include "storage/DatabaseUtils.h"
#include "sync/Cloud.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/SyncError.h"
#include "sync/SyncNames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrlQuery>

namespace {
// The leading dot matters: isSafeName() refuses such names, so no file operation can overwrite or
// delete the counters.
const QString revisionsFolder = QStringLiteral(".revisions");

Error notFoundError() {
    return SyncError::error(SyncNames::ErrorCode::Transient, FolderCloudDriver::notFound);
}

Error ioError(const QString &what) {
    return SyncError::error(SyncNames::ErrorCode::Transient, what);
}
} // namespace

FolderCloudDriver::FolderCloudDriver(Cloud &cloud, const QString &folder) : CloudDriver(cloud), m_folder(folder) {
    // Creates the folder itself as well, since mkpath makes missing parents. QSaveFile creates no
    // directories, so without this the first write would fail.
    QDir().mkpath(QDir(m_folder).filePath(revisionsFolder));
}

void FolderCloudDriver::registerForKind(const QString &kindName, const QString &folder) {
    CloudDriverRegistry::plug(kindName,
                              [folder](Cloud &cloud) { return std::make_unique<FolderCloudDriver>(cloud, folder); });
}

void FolderCloudDriver::failNextCall(const Error &error) {
    m_nextFailure = error;
}

void FolderCloudDriver::hangNextCall() {
    m_hangNext = true;
}

void FolderCloudDriver::setSignInOutcome(SignIn outcome, const Error &failure) {
    m_signInOutcome = outcome;
    m_signInFailure = failure;
}

void FolderCloudDriver::finishSignIn(bool success) {
    // An outcome counts only while a sign-in is pending: a second one, or one arriving after
    // cancelAuthentication(), reports nothing.
    if (!m_signInPending)
        return;
    // Cleared before the callbacks, so a sign-in started from inside one keeps its own pending
    // flag.
    m_signInPending = false;
    if (success)
        cloud().driverAuthenticationDidComplete();
    else
        cloud().driverAuthenticationDidFailWithError(
            m_signInFailure.isNull() ? SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::notAuthorized)
                                     : m_signInFailure);
}

void FolderCloudDriver::authenticateFromController(QObject *) {
    ++m_signIns;
    m_signInPending = true;
    m_signInCancelled = false;
    if (m_signInOutcome == SignIn::Pending)
        return;
    // Like a browser sign-in, the outcome arrives in a later turn of the main loop.
    const bool success = m_signInOutcome == SignIn::Complete;
    // The outcome is fixed here, so changing it before the queued turn has no effect on this
    // sign-in, whereas the failure error is read only on delivery.
    DispatchQueue::main().async([this, success] { finishSignIn(success); });
}

void FolderCloudDriver::cancelAuthentication() {
    m_signInCancelled = true;
    m_signInPending = false;
}

void FolderCloudDriver::handleOpenURL(const QUrl &url) {
    m_lastUrl = url;
    finishSignIn(QUrlQuery(url).hasQueryItem(QStringLiteral("code")));
}

std::optional<CloudUserInfo> FolderCloudDriver::userInfo() {
    Error error;
    // The work returns a dummy value; the request is made so that hooks, hangs and scripted
    // failures affect this query too.
    request([](Error *) { return QVariant(true); }, &error);
    if (!error.isNull())
        return std::nullopt;
    return m_userInfo;
}

bool FolderCloudDriver::prepare(Error *error) {
    if (m_prepareError) {
        setError(error, *m_prepareError);
        return false;
    }
    return true;
}

void FolderCloudDriver::reset() {
    ++m_resets;
}

// Runs the steps in a fixed order: hook, count, cancel handler, hang, scripted failure, work.
// Since the hook comes first, it can still script the fate of the request it is called for.
QVariant FolderCloudDriver::request(const std::function<QVariant(Error *)> &work, Error *error) {
    return performAsyncCallWithBlock(
        [this, work](const CloudCall &call) {
            // The hook sees the count before it is raised: 0 for the first request, 2 for the
            // third.
            if (m_requestHook)
                m_requestHook(m_providerCalls);
            ++m_providerCalls;
            call.setCancelHandler([this] { ++m_cancelledCalls; });
            // A hang is used up by one request and leaves a scripted failure in place, so with
            // both set this request hangs and the following one fails.
            if (m_hangNext) {
                m_hangNext = false;
                return;
            }
            Error failure;
            QVariant result;
            // A scripted failure replaces the work, so a failed overwrite or delete leaves the
            // folder untouched.
            if (m_nextFailure) {
                failure = *m_nextFailure;
                m_nextFailure.reset();
            } else {
                result = work(&failure);
            }
            // Captures copies, because the locals are gone by the time the queued turn runs.
            DispatchQueue::main().async([call, result, failure] {
                if (failure.isNull())
                    call.complete(result);
                else
                    call.fail(failure);
            });
        },
        error);
}

QString FolderCloudDriver::pathOf(const QString &fileName) const {
    return QDir(m_folder).filePath(fileName);
}

QString FolderCloudDriver::counterPathOf(const QString &fileName) const {
    return QDir(m_folder).filePath(revisionsFolder + QLatin1Char('/') + fileName);
}

// Gives 0 when there is no readable counter, so a file put into the folder by other means has a
// revision starting with "0-".
qint64 FolderCloudDriver::writeCount(const QString &fileName) const {
    QFile file(counterPathOf(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

// Accepts plain names only. Without a slash or leading dot a name cannot leave the folder or reach
// the counters: "../a.db" and ".revisions" are both refused.
bool FolderCloudDriver::isSafeName(const QString &fileName) const {
    return !fileName.isEmpty() && !fileName.contains(QLatin1Char('/')) && !fileName.startsWith(QLatin1Char('.'));
}

// Joins the write count and the first 12 hex digits of the content's SHA-1. Writing the same bytes
// twice to a new file gives "1-" and then "2-" before equal digests, so the revision still
// changes.
std::optional<QString> FolderCloudDriver::storedRevision(const QString &fileName) const {
    QFile file(pathOf(fileName));
    if (!isSafeName(fileName) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("%1-%2").arg(writeCount(fileName)).arg(QString::fromLatin1(digest));
}

std::optional<QString> FolderCloudDriver::fileRevision(const QString &fileName, Error *error) {
    const QVariant answer = request(
        [&](Error *) {
            const std::optional<QString> revision = storedRevision(fileName);
            // A missing file is not an error here: the request completes with an invalid value and
            // the failure stays null, unlike in downloadFile().
            return revision ? QVariant(*revision) : QVariant();
        },
        error);
    if (!answer.isValid())
        return std::nullopt;
    return answer.toString();
}

std::optional<QByteArray> FolderCloudDriver::downloadFile(const QString &fileName, Error *error) {
    const QVariant answer = request(
        [&](Error *failure) -> QVariant {
            QFile file(pathOf(fileName));
            if (!isSafeName(fileName) || !file.open(QIODevice::ReadOnly)) {
                *failure = notFoundError();
                return {};
            }
            // An empty file still makes a valid QVariant, so the caller gets empty bytes rather
            // than no value.
            return file.readAll();
        },
        error);
    if (!answer.isValid())
        return std::nullopt;
    return answer.toByteArray();
}

std::optional<QString> FolderCloudDriver::overwriteFile(const QString &fileName, const QByteArray &data, Error *error) {
    const QVariant answer = request(
        [&](Error *failure) -> QVariant {
            if (!isSafeName(fileName)) {
                *failure = ioError(QStringLiteral("Invalid file name"));
                return {};
            }
            if (!writeStoredFile(fileName, data)) {
                *failure = ioError(QStringLiteral("Cannot write ") + fileName);
                return {};
            }
            // Read after the write, so the revision contains the raised count.
            return *storedRevision(fileName);
        },
        error);
    if (!answer.isValid())
        return std::nullopt;
    return answer.toString();
}

bool FolderCloudDriver::writeStoredFile(const QString &fileName, const QByteArray &data) {
    if (!isSafeName(fileName))
        return false;
    // QSaveFile replaces the target only on commit, so a failed write keeps the previous content
    // and its count.
    QSaveFile file(pathOf(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return false;
    QSaveFile counter(counterPathOf(fileName));
    // The old counter stays readable until commit, so writeCount() here still returns the previous
    // value: a first write reads 0 and stores 1.
    return counter.open(QIODevice::WriteOnly) && counter.write(QByteArray::number(writeCount(fileName) + 1)) >= 0 &&
           counter.commit();
}

std::optional<QStringList> FolderCloudDriver::listDatabases(Error *error) {
    const QVariant answer = request(
        [&](Error *) -> QVariant {
            QStringList names;
            // QDir::Files leaves out the counter folder. With no match the answer is an empty but
            // valid list, so the caller can tell it from a failed request.
            for (const QString &name : QDir(m_folder).entryList(QDir::Files, QDir::Name)) {
                if (DatabaseUtils::validateDatabaseFileName(name))
                    names << name;
            }
            return names;
        },
        error);
    if (!answer.isValid())
        return std::nullopt;
    return answer.toStringList();
}

bool FolderCloudDriver::deleteFile(const QString &fileName, Error *error) {
    const QVariant answer = request(
        [&](Error *failure) -> QVariant {
            // The write counter stays, so a file made again later never repeats a revision.
            if (!isSafeName(fileName) || !QFile::remove(pathOf(fileName))) {
                *failure = notFoundError();
                return {};
            }
            return true;
        },
        error);
    // A failed request answers with an invalid QVariant, which toBool() turns into false.
    return answer.toBool();
}
