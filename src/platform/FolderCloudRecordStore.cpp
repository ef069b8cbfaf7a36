/*
 * Plays a cloud database on a local folder: each operation queues one lambda on the store's serial
 * queue, which does the file work and then hands the outcome to its completion there. Except for
 * the account check, each operation first takes a scripted failure, if one waits, and ends with it
 * before touching the folder. Records pass through readRecord, writeRecord and removeRecord, which
 * share the file names made by recordPath and assetPath. A random tag written with each save lets
 * a later conditional save notice a write in between.
 */
#include "platform/FolderCloudRecordStore.h"

#include "platform/Crypto.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

using Json = nlohmann::json;

namespace {

const QString recordExtension = QStringLiteral(".record");

// Record names may hold anything; file names made from them must not.
QString encodedName(const QString &name) {
    // Hex of the UTF-8 bytes: "a/b" becomes "612f62". The result has no slash, dot or wildcard,
    // which removeRecord's pattern relies on.
    return QString::fromLatin1(name.toUtf8().toHex());
}

// Replaced in one step, so a reader never sees half a record; not synced to disk, as befits a
// store for tests.
bool writeFile(const QString &path, const QByteArray &bytes) {
    // The temporary sits in the same folder, so the rename stays within one file system, and its
    // .tmp ending keeps it out of query's *.record listing.
    const QString temporary = path + QStringLiteral(".tmp");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        file.remove();
        return false;
    }
    file.close();
    // std::rename replaces an existing file on POSIX systems, where QFile::rename would refuse.
    return std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
}

Error unknownItem(const QString &recordName) {
    return CloudRecordStore::error(CloudRecordStore::UnknownItem,
                                   QStringLiteral("Record not found: %1").arg(recordName));
}

} // namespace

FolderCloudRecordStore::FolderCloudRecordStore(const QString &folder)
    : m_folder(folder), m_queue(QStringLiteral("FolderCloudRecordStore")) {
    QDir().mkpath(folder);
}

FolderCloudRecordStore::~FolderCloudRecordStore() = default;

void FolderCloudRecordStore::failNextOperation(const Error &error) {
    // A second call before any operation runs replaces the first error; the lock is needed because
    // the queue's thread takes the error.
    std::lock_guard lock(m_mutex);
    m_nextFailure = error;
}

std::optional<Error> FolderCloudRecordStore::takeFailure() {
    std::lock_guard lock(m_mutex);
    std::optional<Error> failure = std::move(m_nextFailure);
    // A moved-from optional still holds a value, so without the reset every later operation would
    // fail too.
    m_nextFailure.reset();
    return failure;
}

QString FolderCloudRecordStore::recordPath(const QString &recordName) const {
    return m_folder + QLatin1Char('/') + encodedName(recordName) + recordExtension;
}

QString FolderCloudRecordStore::assetPath(const QString &recordName, const QString &field) const {
    return m_folder + QLatin1Char('/') + encodedName(recordName) + QLatin1Char('.') + encodedName(field) +
           QStringLiteral(".asset");
}

// Returns nothing for a file that can't be opened or isn't a JSON object. Without keys the record
// comes whole, with an empty list it has only type, name and tag, and otherwise only the listed
// fields and assets that exist.
std::optional<CloudRecordStore::Record> FolderCloudRecordStore::readRecord(const QString &path,
                                                                           const std::optional<QStringList> &keys) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const Json object = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    Record record;
    record.recordType = QString::fromStdString(object.value("type", std::string()));
    record.recordName = QString::fromStdString(object.value("name", std::string()));
    record.changeTag = QString::fromStdString(object.value("tag", std::string()));
    const auto wanted = [&keys](const QString &key) { return !keys || keys->contains(key); };
    if (const auto fields = object.find("fields"); fields != object.end() && fields->is_object()) {
        for (const auto &[key, value] : fields->items()) {
            const QString name = QString::fromStdString(key);
            if (wanted(name) && value.is_string())
                record.fields.insert(name, QString::fromStdString(value.get<std::string>()));
        }
    }
    bool broughtAsset = false;
    for (const auto &field : object.value("assets", Json::array())) {
        const QString name = QString::fromStdString(field.get<std::string>());
        if (wanted(name)) {
            record.assets.insert(name, assetPath(record.recordName, name));
            broughtAsset = true;
        }
    }
    if (broughtAsset)
        ++m_assetFetches;
    return record;
}

// Replaces the stored record as a whole, without merging in fields it had before. Assets go first
// and the JSON that lists them last, so a reader who finds the new JSON also finds the files it
// names.
bool FolderCloudRecordStore::writeRecord(const Record &record, Error *error) {
    Json object = Json::object();
    object["type"] = record.recordType.toStdString();
    object["name"] = record.recordName.toStdString();
    object["tag"] = Crypto::randomBytes(8).toHex().toStdString();
    Json fields = Json::object();
    for (auto it = record.fields.cbegin(); it != record.fields.cend(); ++it)
        fields[it.key().toStdString()] = it.value().toString().toStdString();
    object["fields"] = fields;
    Json assets = Json::array();
    for (auto it = record.assets.cbegin(); it != record.assets.cend(); ++it) {
        // The asset's value is the path of a file to copy. It may be the stored asset itself, as
        // in a fetched record: all bytes are read before writeFile replaces it.
        QFile source(it.value());
        if (!source.open(QIODevice::ReadOnly) || !writeFile(assetPath(record.recordName, it.key()), source.readAll())) {
            setError(error, CloudRecordStore::error(-1, QStringLiteral("Cannot store asset %1").arg(it.key())));
            return false;
        }
        assets.push_back(it.key().toStdString());
    }
    object["assets"] = assets;
    if (!writeFile(recordPath(record.recordName), QByteArray::fromStdString(object.dump()))) {
        setError(error, CloudRecordStore::error(-1, QStringLiteral("Cannot store record")));
        return false;
    }
    return true;
}

bool FolderCloudRecordStore::removeRecord(const QString &recordName) {
    // The dot ends the name, so deleting "a" (61.) leaves the assets of "ab" (6162.) alone.
    const QString prefix = encodedName(recordName) + QLatin1Char('.');
    const QStringList assets = QDir(m_folder).entryList({prefix + QStringLiteral("*.asset")}, QDir::Files);
    for (const QString &asset : assets)
        QFile::remove(m_folder + QLatin1Char('/') + asset);
    return QFile::remove(recordPath(recordName));
}

void FolderCloudRecordStore::accountStatus(AccountCompletion completion) {
    // The status is read when the work runs, so a change made while it waits in the queue still
    // counts.
    m_queue.async([this, completion] { completion(m_status.load(), Error()); });
}

void FolderCloudRecordStore::fetchUserRecordId(UserRecordCompletion completion) {
    m_queue.async([this, completion] {
        if (std::optional<Error> failure = takeFailure())
            completion(std::nullopt, *failure);
        else if (m_status != AccountStatus::Available)
            completion(std::nullopt, error(NotAuthenticated, QStringLiteral("No account")));
        else
            completion(QStringLiteral("_folder_user"), Error());
    });
}

void FolderCloudRecordStore::fetchRecords(const QStringList &recordNames, const std::optional<QStringList> &desiredKeys,
                                          FetchCompletion completion) {
    m_queue.async([this, recordNames, desiredKeys, completion] {
        FetchResult result;
        if (std::optional<Error> failure = takeFailure()) {
            result.error = *failure;
            completion(result);
            return;
        }
        for (const QString &name : recordNames) {
            if (std::optional<Record> record = readRecord(recordPath(name), desiredKeys))
                result.records.insert(name, *record);
            else
                result.partialErrors.insert(name, unknownItem(name));
        }
        // Asking for A and B with only A stored gives A in records, B in partialErrors and
        // PartialFailure as the overall error.
        if (!result.partialErrors.isEmpty())
            result.error = error(PartialFailure, QStringLiteral("Partial failure"));
        completion(result);
    });
}

void FolderCloudRecordStore::modifyRecords(const QList<Record> &recordsToSave, const QStringList &recordNamesToDelete,
                                           SavePolicy policy, ModifyCompletion completion) {
    // The batch is not a transaction. Records are saved in order, and the first conflict or write
    // error ends it: earlier ones stay written and are reported in saved, later ones and all
    // deletions are skipped.
    m_queue.async([this, recordsToSave, recordNamesToDelete, policy, completion] {
        if (std::optional<Error> failure = takeFailure()) {
            completion({}, *failure);
            return;
        }
        QList<Record> saved;
        for (const Record &record : recordsToSave) {
            if (policy == SavePolicy::IfServerRecordUnchanged) {
                // The empty key list fetches just the type, name and tag. A record not stored yet
                // passes whatever tag it carries.
                const std::optional<Record> stored = readRecord(recordPath(record.recordName), QStringList());
                if (stored && stored->changeTag != record.changeTag) {
                    completion(saved, error(14, QStringLiteral("Server record changed")));
                    return;
                }
            }
            Error failure;
            if (!writeRecord(record, &failure)) {
                completion(saved, failure);
                return;
            }
            // Read back for the new tag, which the caller needs for its next conditional save;
            // fields and assets stay empty.
            if (std::optional<Record> stored = readRecord(recordPath(record.recordName), QStringList()))
                saved.append(*stored);
        }
        for (const QString &name : recordNamesToDelete)
            removeRecord(name);
        completion(saved, Error());
    });
}

void FolderCloudRecordStore::query(const QString &recordType, int resultsLimit, const std::optional<QString> &cursor,
                                   RecordHandler recordFetched, QueryCompletion completion) {
    m_queue.async([this, recordType, resultsLimit, cursor, recordFetched, completion] {
        if (std::optional<Error> failure = takeFailure()) {
            completion(std::nullopt, *failure);
            return;
        }
        // Sorted by name so that positions mean the same from one call to the next; records added
        // or deleted in between shift them.
        QStringList files = QDir(m_folder).entryList({QStringLiteral("*") + recordExtension}, QDir::Files, QDir::Name);
        // The cursor is the number of matching records already delivered. With five matches and a
        // limit of 2, calls deliver two and return "2", two and "4", then one and no cursor.
        const qsizetype start = cursor ? cursor->toLongLong() : 0;
        qsizetype index = 0;
        int delivered = 0;
        for (const QString &file : std::as_const(files)) {
            const std::optional<Record> record = readRecord(m_folder + QLatin1Char('/') + file, std::nullopt);
            if (!record || record->recordType != recordType)
                continue;
            if (index++ < start)
                continue;
            // Tested only once a further match turns up, so a last page that is exactly full ends
            // without a cursor.
            if (delivered == resultsLimit) {
                completion(QString::number(start + delivered), Error());
                return;
            }
            recordFetched(*record);
            ++delivered;
        }
        completion(std::nullopt, Error());
    });
}

void FolderCloudRecordStore::deleteRecord(const QString &recordName, DeleteCompletion completion) {
    m_queue.async([this, recordName, completion] {
        if (std::optional<Error> failure = takeFailure()) {
            completion(*failure);
            return;
        }
        completion(removeRecord(recordName) ? Error() : unknownItem(recordName));
    });
}
