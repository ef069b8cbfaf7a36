/*
 * Maps database files to records of the cloud record store. The file operations block: they start
 * a store call inside performAsyncCallWithBlock(), the store's callback finishes the call, and
 * results travel through shared holders that outlive the waiting function if an answer comes late.
 * Failures then pass through handleError() before they reach the caller. The account check does
 * not block; its outcome hops to the main queue, where m_alive tells whether the driver still
 * exists.
 */
#include "sync/ICloudDriver.h"

#include "platform/Crypto.h"
#include "platform/DispatchQueue.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "storage/DatabaseUtils.h"
#include "sync/Cloud.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/SyncError.h"
#include "sync/SyncNames.h"

#include <QDebug>
#include <QFile>
#include <mutex>

namespace ICloudNames = SyncNames::ICloud;

namespace {

// The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside the place's text
// is not replaced. noquote() keeps QDebug from wrapping the line in quotes.
void logICloudConsole(const QString &place, const QString &description) {
    qWarning().noquote() << QStringLiteral("%1: %2").arg(place, description);
}

// The domain is compared as well, because the same code number can mean something else in another
// domain.
bool isStoreError(const Error &error, int code) {
    return error.domain == CloudRecordStore::errorDomain && error.code == code;
}

// One listing: the names gathered so far across the query's pages.
struct Listing {
    std::shared_ptr<CloudRecordStore> store;
    // Must be set before the first page is queried, since the page callbacks finish the listing
    // through it.
    CloudCall call;
    // Guards the names, which the store's callbacks append to and listDatabases() reads.
    std::mutex mutex;
    QStringList names;
};

// Fetches one page and, from its closing callback, the next. With two pages the cursors run: none,
// then the one the first page answered; the second page answers no cursor and the call completes.
// The callbacks hold the listing, so it lives as long as a page is outstanding.
void queryPage(const std::shared_ptr<Listing> &listing, const std::optional<QString> &cursor) {
    listing->store->query(
        ICloudNames::recordType, ICloudNames::listResultsLimit, cursor,
        [listing](const CloudRecordStore::Record &record) {
            // Records whose names are not valid database file names are left out without failing
            // the listing.
            if (!DatabaseUtils::validateDatabaseFileName(record.recordName))
                return;
            std::lock_guard lock(listing->mutex);
            listing->names.append(record.recordName);
        },
        [listing](const std::optional<QString> &next, const Error &error) {
            // An error ends the listing at once, and the names gathered so far are not handed out.
            // A call that has already finished asks for no further page.
            if (!error.isNull())
                listing->call.fail(error);
            else if (next && !listing->call.isFinished())
                queryPage(listing, next);
            else
                listing->call.complete(QVariant());
        });
}

} // namespace

ICloudDriver::ICloudDriver(Cloud &cloud) : CloudDriver(cloud) {}

// Clears the flag that pending callbacks hold weakly, so that they drop their step instead of
// using the destroyed driver.
ICloudDriver::~ICloudDriver() {
    *m_alive = false;
}

Seam<ICloudDriver::AlertPresenter> ICloudDriver::alertPresenterSeam("iCloud account alert");

// The account check

void ICloudDriver::authenticateFromController(QObject *controller) {
    const std::shared_ptr<CloudRecordStore> store = CloudRecordStore::shared();
    const std::weak_ptr<bool> alive = m_alive;
    // A QPointer becomes null when the controller is destroyed, which may happen while the store
    // is still answering.
    const QPointer<QObject> presenting(controller);
    // The store answers on its own threads; the outcome goes to the main queue, where the driver
    // may meanwhile have gone.
    const auto onMain = [this, alive](std::function<void(ICloudDriver &)> step) {
        // The driver is touched only inside this block, after the flag has been checked on the
        // main queue. The weak pointer yields nothing once the driver has released the flag.
        DispatchQueue::main().async([this, alive, step] {
            const std::shared_ptr<bool> isAlive = alive.lock();
            if (isAlive && *isAlive)
                step(*this);
        });
    };
    store->accountStatus([store, onMain, presenting](CloudRecordStore::AccountStatus status, const Error &) {
        // Only NoAccount settles the matter here. Any other status, including one that came with
        // an error, goes on to the user record query.
        if (status == CloudRecordStore::AccountStatus::NoAccount) {
            onMain([presenting](ICloudDriver &driver) { driver.authenticationDidFail(presenting); });
            return;
        }
        store->fetchUserRecordId([onMain, presenting](const std::optional<QString> &, const Error &error) {
            // NotAuthenticated is the one error that fails the check. Other errors, such as a
            // failed request, still complete the sign-in, and the file operations report their own
            // failures later.
            if (isStoreError(error, CloudRecordStore::NotAuthenticated))
                onMain([presenting](ICloudDriver &driver) { driver.authenticationDidFail(presenting); });
            else
                onMain([](ICloudDriver &driver) { driver.authenticationDidComplete(); });
        });
    });
}

void ICloudDriver::authenticationDidComplete() {
    cloud().driverAuthenticationDidComplete();
}

void ICloudDriver::authenticationDidFail(QObject *controller) {
    const auto report = [this] {
        cloud().driverAuthenticationDidFailWithError(
            SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::notAuthorized));
    };
    // The copy is tested and then called, so both steps use the same presenter even if the seam is
    // replaced in between.
    const AlertPresenter presenter = alertPresenterSeam.copy();
    if (!presenter) {
        report();
        return;
    }
    // The report captures the bare driver pointer, and the alert may stay open longer than the
    // driver lives, so the flag is checked again when it closes. The pressed button does not
    // matter, as there is just one.
    const std::weak_ptr<bool> alive = m_alive;
    presenter(controller, ICloudNames::alertTitle, Strings::localized(QStringLiteral("icloud_account_error")),
              {Strings::localized(QStringLiteral("ok_button"))}, [alive, report](int) {
                  const std::shared_ptr<bool> isAlive = alive.lock();
                  if (isAlive && *isAlive)
                      report();
              });
}

// Records and assets

bool ICloudDriver::isNotFoundError(const CloudRecordStore::FetchResult &result, const QString &recordName) {
    // A missing record shows up in two layers: the fetch as a whole fails with PartialFailure, and
    // the entry under this record's name says UnknownItem. Both are required, so a partial failure
    // with another cause remains an error.
    return isStoreError(result.error, CloudRecordStore::PartialFailure) &&
           isStoreError(result.partialErrors.value(recordName), CloudRecordStore::UnknownItem);
}

std::optional<QByteArray> ICloudDriver::loadDataFromRecord(const CloudRecordStore::Record &record, Error *error) {
    // The asset's value is the path of a local file holding the bytes. A record without the field,
    // a file that cannot be opened and a failed read all end in the same transient error, while an
    // empty file is a success with empty bytes.
    QFile file(record.assets.value(ICloudNames::dataField));
    if (record.assets.contains(ICloudNames::dataField) && file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return bytes;
    }
    setError(error, SyncError::error(SyncNames::ErrorCode::Transient, ICloudNames::failedToLoadAssetFile));
    return std::nullopt;
}

// On success the file belongs to the caller, who must remove it once the store has taken the
// bytes; uploadFile() does so in its callback. On failure nothing is left behind and the record is
// unchanged.
std::optional<QString> ICloudDriver::saveData(const QByteArray &data, CloudRecordStore::Record &record, Error *error) {
    const QString path = Paths::documentPath(ICloudNames::assetFileFormat.arg(Crypto::randomUInt32()));
    QFile file(path);
    // QFile buffers its writes, so a full disk may show only on flush(). Without that check a
    // cut-off file could be uploaded as the database.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() || !file.flush()) {
        file.close();
        QFile::remove(path);
        setError(error, SyncError::error(SyncNames::ErrorCode::Transient, ICloudNames::failedToSaveAssetFile));
        return std::nullopt;
    }
    file.close();
    record.assets.insert(ICloudNames::dataField, path);
    return path;
}

// Does nothing for a null pointer or an error that is not set.
void ICloudDriver::handleError(Error *error, const QString &spot) {
    if (!error || error->isNull())
        return;
    // Logged before the replacement below, so the log shows the store's own description.
    logICloudConsole(spot, error->description);
    // The store's error is copied into the new one before the assignment overwrites it, and so
    // stays available as the cause.
    if (isStoreError(*error, CloudRecordStore::NotAuthenticated))
        *error = SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::notAuthorized,
                                  std::make_shared<const Error>(*error));
}

std::optional<CloudRecordStore::Record> ICloudDriver::recordWithName(const QString &recordName, bool withData,
                                                                     Error *error) {
    const std::shared_ptr<CloudRecordStore> store = CloudRecordStore::shared();
    // The empty list asks for no fields: the change tag is enough for a revision, and the file's
    // bytes need not be transferred.
    const std::optional<QStringList> keys = withData ? QStringList{ICloudNames::dataField} : QStringList{};
    auto answer = std::make_shared<CloudRecordStore::FetchResult>();
    Error failure;
    performAsyncCallWithBlock(
        [store, recordName, keys, answer](const CloudCall &call) {
            // The call completes even when the result carries an error. The per-record errors are
            // needed to tell a missing record from a real failure, and call.fail() would pass on a
            // single error only.
            store->fetchRecords({recordName}, keys, [call, answer](const CloudRecordStore::FetchResult &result) {
                if (call.isFinished())
                    return;
                *answer = result;
                call.complete(QVariant());
            });
        },
        &failure);
    // A failure of the call itself takes precedence, since the answer may then never have been
    // filled in. Otherwise a missing record returns none with the caller's error untouched, and
    // any other store error is treated as a failure.
    if (failure.isNull()) {
        if (isNotFoundError(*answer, recordName))
            return std::nullopt;
        failure = answer->error;
    }
    if (!failure.isNull()) {
        handleError(&failure, ICloudNames::getRecordSpot);
        setError(error, failure);
        return std::nullopt;
    }
    // A fetch without an error that still lacks the record also counts as no file.
    if (!answer->records.contains(recordName))
        return std::nullopt;
    return answer->records.value(recordName);
}

// File operations

std::optional<QString> ICloudDriver::fileRevision(const QString &fileName, Error *error) {
    // None has several meanings: a failure, with the error set, a file that does not exist, or a
    // record without a change tag. Callers must look at the error to tell a failure from the rest.
    const std::optional<CloudRecordStore::Record> record = recordWithName(fileName, false, error);
    return record ? record->changeTag : std::nullopt;
}

std::optional<QByteArray> ICloudDriver::downloadFile(const QString &fileName, Error *error) {
    // Without a record the error tells the two cases apart: set after a failure, untouched when
    // the file does not exist.
    const std::optional<CloudRecordStore::Record> record = recordWithName(fileName, true, error);
    if (!record)
        return std::nullopt;
    return loadDataFromRecord(*record, error);
}

// A record is addressed by its name, so replacing a file and creating it are the same save.
std::optional<QString> ICloudDriver::overwriteFile(const QString &fileName, const QByteArray &data, Error *error) {
    return uploadFile(fileName, data, error);
}

std::optional<QString> ICloudDriver::uploadFile(const QString &fileName, const QByteArray &data, Error *error) {
    // Built from scratch, without reading the stored record first, so it carries no change tag
    // from the store.
    CloudRecordStore::Record record;
    record.recordType = ICloudNames::recordType;
    record.recordName = fileName;
    const std::optional<QString> assetPath = saveData(data, record, error);
    if (!assetPath)
        return std::nullopt;

    const std::shared_ptr<CloudRecordStore> store = CloudRecordStore::shared();
    auto saved = std::make_shared<QList<CloudRecordStore::Record>>();
    Error failure;
    performAsyncCallWithBlock(
        [store, record, saved, path = *assetPath](const CloudCall &call) {
            // The AllKeys policy saves without comparing change tags, so a concurrent change to
            // the stored record does not stop this one. Callers that need that protection must go
            // through the revision check.
            store->modifyRecords(
                {record}, {}, CloudRecordStore::SavePolicy::AllKeys,
                [call, saved, path](const QList<CloudRecordStore::Record> &records, const Error &storeError) {
                    // The temporary file goes first, before the outcome is looked at, so success,
                    // failure and a late answer all clean it up. It cannot go earlier, because the
                    // store reads it during the save.
                    QFile::remove(path);
                    if (!storeError.isNull()) {
                        call.fail(storeError);
                        return;
                    }
                    // A late answer is dropped, as the waiting function may already have returned
                    // or be reading the list.
                    if (call.isFinished())
                        return;
                    *saved = records;
                    call.complete(QVariant());
                });
        },
        &failure);
    if (!failure.isNull()) {
        handleError(&failure, ICloudNames::uploadRecordSpot);
        setError(error, failure);
        return std::nullopt;
    }
    // The new tag comes from the record the store sent back. If none has this name, the local
    // record's tag is answered, which this function never set.
    for (const CloudRecordStore::Record &stored : std::as_const(*saved)) {
        if (stored.recordName == fileName)
            return stored.changeTag;
    }
    return record.changeTag;
}

std::optional<QStringList> ICloudDriver::listDatabases(Error *error) {
    auto listing = std::make_shared<Listing>();
    listing->store = CloudRecordStore::shared();
    Error failure;
    performAsyncCallWithBlock(
        [listing](const CloudCall &call) {
            // The listing is also held here, so its names can be read after the wait.
            listing->call = call;
            queryPage(listing, std::nullopt);
        },
        &failure);
    if (!failure.isNull()) {
        handleError(&failure, ICloudNames::listDatabasesSpot);
        setError(error, failure);
        return std::nullopt;
    }
    // The lock is still needed after the wait, because a callback of a call that ended early may
    // be appending.
    std::lock_guard lock(listing->mutex);
    return listing->names;
}

bool ICloudDriver::deleteFile(const QString &fileName, Error *error) {
    const std::shared_ptr<CloudRecordStore> store = CloudRecordStore::shared();
    Error failure;
    performAsyncCallWithBlock(
        [store, fileName](const CloudCall &call) {
            // The callback captures the call by value and nothing of this function's frame, so it
            // may run after the function has returned.
            store->deleteRecord(fileName, [call](const Error &storeError) {
                if (storeError.isNull())
                    call.complete(QVariant());
                else
                    call.fail(storeError);
            });
        },
        &failure);
    // Any error the store reports gives false, with the reason in the caller's error.
    if (!failure.isNull()) {
        handleError(&failure, ICloudNames::deleteDatabaseSpot);
        setError(error, failure);
        return false;
    }
    return true;
}
