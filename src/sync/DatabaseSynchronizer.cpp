#include "sync/DatabaseSynchronizer.h"

#include "foundation/LogModel.h"
#include "foundation/XDatabase.h"
#include "platform/Clock.h"
#include "storage/AtomicFile.h"
#include "storage/DatabaseCipher.h"
#include "storage/DatabaseUtils.h"
#include "storage/StorageConstants.h"
#include "sync/Cloud.h"
#include "sync/SyncError.h"
#include "sync/SyncModel.h"
#include "sync/SyncNames.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

namespace {

void log(const QString &label, const QString &value) {
    LogModel::instance().logArgument(label, value);
}

void log(const QString &label, const std::optional<QString> &value) {
    log(label, value.value_or(QStringLiteral("(null)")));
}

std::optional<QByteArray> readFile(const QString &path, Error *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, Error(Storage::errorDomain, Storage::ErrorCode::ReadFailed, file.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(error, Error(Storage::errorDomain, Storage::ErrorCode::ReadFailed, file.errorString()));
        return std::nullopt;
    }
    return bytes;
}

// Whole days since the last completed synchronisation; 0 when there never was one.
qint64 daysSinceLastCompletion(const SyncModel &model) {
    const std::optional<QDateTime> completion = model.lastSyncCompletion();
    if (!completion)
        return 0;
    const double seconds = double(Clock::nowMs() - completion->toMSecsSinceEpoch()) / 1000.0;
    return qint64(seconds / 86400.0);
}

} // namespace

bool DatabaseSynchronizer::syncDatabase(SyncModel &model, const std::optional<QString> &cloudPassword, Error *error) {
    const QString name = model.displayName();
    log(QStringLiteral("Synchronizing: "), name);
    // The account of this run, even if the user switches kinds meanwhile.
    const std::shared_ptr<Cloud> cloud = model.cloud();
    if (!cloud->prepare(error))
        return false;

    const qint64 days = daysSinceLastCompletion(model);
    const QString fileName = model.fileName();

    Error revisionError;
    const std::optional<QString> cloudRevision = cloud->fileRevision(fileName, &revisionError);
    if (!revisionError.isNull()) {
        setError(error, revisionError);
        return false;
    }
    const std::optional<QString> prevCloudRevision = cloud->cloudFileRevision();
    log(QStringLiteral("cloudRevision: "), cloudRevision);
    log(QStringLiteral("prevCloudRevision: "), prevCloudRevision);

    // Download when the copy may hold something new: a revision not seen before, or, as a safety net
    // against a missed change, once eight whole days have passed since the last completion.
    const bool unchanged =
        prevCloudRevision && prevCloudRevision == cloudRevision && days < SyncNames::forcedDownloadDays;
    bool cloudIsDamaged = false;
    bool cloudIsBehind = false;
    if (cloudRevision && !unchanged) {
        const std::optional<QByteArray> data = cloud->downloadFile(fileName, error);
        if (!data)
            return false;
        log(QStringLiteral("Database downloaded: "), name);
        log(QStringLiteral("Database size: "), QString::number(data->size()));

        Error openError;
        bool damaged = false;
        const std::shared_ptr<XDatabase> cloudDatabase =
            decryptAndParseDatabase(*data, cloudPassword, model.password(), &openError, &damaged);
        if (damaged) {
            // A download cut short would look the same; only a second identical copy proves the
            // stored file itself is damaged, before the local file replaces it.
            const std::optional<QByteArray> again = cloud->downloadFile(fileName, error);
            if (!again)
                return false;
            if (*again != *data) {
                setError(error, SyncError::error(SyncNames::ErrorCode::Transient, SyncNames::cloudCopyChanged,
                                                 std::make_shared<const Error>(openError)));
                return false;
            }
            log(QStringLiteral("Cloud database damaged: "), openError.description);
            cloudIsDamaged = true;
        } else if (!cloudDatabase) {
            if (openError.domain == Storage::errorDomain && openError.code == Storage::ErrorCode::DecryptFailed)
                openError = SyncError::error(SyncNames::ErrorCode::WrongPassword, QString(),
                                             std::make_shared<const Error>(openError));
            setError(error, openError);
            return false;
        } else {
            log(QStringLiteral("Database decrypted: "), name);
            // The copy may lack what this device uploaded earlier although the local file has not
            // changed since (another device replaced a damaged copy with its own): it goes up again.
            if (!mergeAndSaveDatabase(model, *cloudDatabase, error, &cloudIsBehind))
                return false;
            // What this revision holds is now in the local file. A copy that lacks something of ours
            // stays unrecorded until our upload replaces it: were that upload cut, the next
            // synchronisation would otherwise take the copy as seen and never send the difference.
            if (!cloudIsBehind)
                cloud->setCloudFileRevision(cloudRevision);
        }
    }

    const QString path = model.path();
    const std::optional<QString> localRevision = localFileRevision(path);
    const std::optional<QString> prevLocalRevision = cloud->localFileRevision();
    log(QStringLiteral("localRevision: "), localRevision);
    log(QStringLiteral("prevLocalRevision: "), prevLocalRevision);

    const bool shouldUpload = cloudIsDamaged || cloudIsBehind || cloudPassword || !cloudRevision ||
                              !prevLocalRevision || prevLocalRevision != localRevision;
    if (!shouldUpload)
        return true;

    const std::optional<QByteArray> bytes = readFile(path, error);
    if (!bytes)
        return false;
    // Stored only when the copy is still the one merged (or seen) above; otherwise the driver
    // answers "Revisions do not match" and the next run merges the newer copy first.
    const std::optional<QString> newRevision = cloud->uploadFile(fileName, *bytes, cloudRevision, error);
    if (!newRevision)
        return false;
    log(QStringLiteral("Database uploaded: "), name);
    log(QStringLiteral("cloudRevision: "), newRevision);
    log(QStringLiteral("Database size: "), QString::number(bytes->size()));

    cloud->setCloudFileRevision(newRevision);
    cloud->setLocalFileRevision(localRevision);
    return true;
}

std::shared_ptr<XDatabase> DatabaseSynchronizer::decryptAndParseDatabase(const QByteArray &data,
                                                                         const std::optional<QString> &cloudPassword,
                                                                         const std::optional<QString> &localPassword,
                                                                         Error *error, bool *damaged) {
    if (damaged)
        *damaged = false;
    std::optional<QByteArray> document;
    Error lastError;
    bool anyDamaged = false;
    const auto tryPassword = [&](const QString &password) {
        lastError = Error();
        document = DatabaseUtils::loadDatabaseFromData(data, password, &lastError);
        if (!document && DatabaseCipher::isDamaged(data, password))
            anyDamaged = true;
    };
    if (cloudPassword)
        tryPassword(*cloudPassword);
    // Without a password in memory there is nothing to try; the caller reports a transient failure
    // and a later run, after the database has loaded, opens the copy.
    if (!document && localPassword)
        tryPassword(*localPassword);
    if (!document) {
        if (damaged)
            *damaged = anyDamaged;
        setError(error, lastError);
        return nullptr;
    }
    auto database = std::make_shared<XDatabase>();
    if (!database->parseData(*document, error)) {
        // It opened with a password of this database, so its text is at fault.
        if (damaged)
            *damaged = true;
        return nullptr;
    }
    return database;
}

bool DatabaseSynchronizer::mergeAndSaveDatabase(SyncModel &model, XDatabase &cloudDatabase, Error *error,
                                                bool *cloudIsBehind) {
    const QString name = model.displayName();
    log(QStringLiteral("Merging databases: "), name);
    if (!model.isLoaded())
        return false;

    const std::shared_ptr<XDatabase> database = model.getDatabase();
    const bool changed = database->mergeWithDatabase(cloudDatabase);
    if (cloudIsBehind)
        *cloudIsBehind = cloudDatabase.mergeWithDatabase(*database);
    QByteArray bytes;
    if (changed) {
        log(QStringLiteral("Databases merged: "), name);
        bytes = database->data();
    } else {
        log(QStringLiteral("Nothing to merge: "), name);
    }
    const std::optional<QString> password = model.password();
    model.releaseDatabaseAndNotifyUpdate(changed);

    if (!changed)
        return true;
    if (!password)
        return false;
    return DatabaseUtils::saveDatabaseToFile(model.fileName(), bytes, *password, error);
}

bool DatabaseSynchronizer::restoreFromCloud(SyncModel &model, Error *error) {
    const QString name = model.displayName();
    log(QStringLiteral("Restoring cloud database: "), name);
    const std::shared_ptr<Cloud> cloud = model.cloud();
    if (!cloud->prepare(error))
        return false;

    const QString fileName = model.fileName();
    Error revisionError;
    const std::optional<QString> cloudRevision = cloud->fileRevision(fileName, &revisionError);
    if (!cloudRevision) {
        setError(error, revisionError.isNull() ? SyncError::error(SyncNames::ErrorCode::NoCloudCopy, QString())
                                               : revisionError);
        return false;
    }
    log(QStringLiteral("cloudRevision: "), cloudRevision);

    const std::optional<QByteArray> data = cloud->downloadFile(fileName, error);
    if (!data)
        return false;
    log(QStringLiteral("Database size: "), QString::number(data->size()));

    const QString path = model.path();
    if (!AtomicFile::write(path, *data, DatabaseUtils::temporaryFileName(), error))
        return false;
    log(QStringLiteral("Cloud database restored: "), name);
    const std::optional<QString> localRevision = localFileRevision(path);
    log(QStringLiteral("localRevision: "), localRevision);

    cloud->setCloudFileRevision(cloudRevision);
    cloud->setLocalFileRevision(localRevision);
    return true;
}

bool DatabaseSynchronizer::overwriteDatabase(SyncModel &model, Error *error) {
    const QString name = model.displayName();
    log(QStringLiteral("Overwriting cloud database: "), name);
    const std::shared_ptr<Cloud> cloud = model.cloud();
    if (!cloud->prepare(error))
        return false;

    const QString path = model.path();
    const std::optional<QString> localRevision = localFileRevision(path);
    log(QStringLiteral("localRevision: "), localRevision);
    const std::optional<QByteArray> bytes = readFile(path, error);
    if (!bytes)
        return false;
    const std::optional<QString> newRevision = cloud->overwriteFile(model.fileName(), *bytes, error);
    if (!newRevision)
        return false;
    log(QStringLiteral("Cloud database overwritten: "), name);
    log(QStringLiteral("cloudRevision: "), newRevision);

    cloud->setCloudFileRevision(newRevision);
    cloud->setLocalFileRevision(localRevision);
    return true;
}

bool DatabaseSynchronizer::deleteInCloud(SyncModel &model, Error *error) {
    const QString name = model.displayName();
    log(QStringLiteral("Deleting cloud database: "), name);
    const std::shared_ptr<Cloud> cloud = model.cloud();
    if (!cloud->prepare(error))
        return false;

    const QString fileName = model.fileName();
    Error revisionError;
    const std::optional<QString> cloudRevision = cloud->fileRevision(fileName, &revisionError);
    if (!cloudRevision) {
        if (revisionError.isNull())
            return true;
        setError(error, revisionError);
        return false;
    }
    log(QStringLiteral("cloudRevision: "), cloudRevision);
    if (!cloud->deleteFile(fileName, error))
        return false;
    log(QStringLiteral("Cloud database deleted: "), name);
    cloud->setCloudFileRevision(std::nullopt);
    return true;
}

std::optional<QString> DatabaseSynchronizer::localFileRevision(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    // To the millisecond: a save in the same second as the last upload must still count as a change.
    return info.lastModified().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz +0000"));
}
