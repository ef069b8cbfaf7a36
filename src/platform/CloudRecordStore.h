#pragma once

#include "platform/Error.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// The private record database of the signed-in user's cloud account: named records of a type, with
// plain fields and file assets, each stored record carrying a change tag that changes with every
// save. Every operation is asynchronous: its completion runs once, on a thread of the store's
// own (never assume the main thread).
//
// The program picks its store once at start-up with setShared(); until then shared() is a store
// without an account: the account status is NoAccount and every operation fails with
// NotAuthenticated. FolderCloudRecordStore keeps records in a local folder for tests and tools.
class CloudRecordStore {
public:
    enum class AccountStatus { CouldNotDetermine = 0, Available = 1, Restricted = 2, NoAccount = 3 };

    // Errors of the store's own domain.
    static inline const QString errorDomain = QStringLiteral("cloud_record_error");
    enum ErrorCode {
        // Some records failed; their errors are in the answer's per-record errors.
        PartialFailure = 2,
        NotAuthenticated = 9,
        UnknownItem = 11,
    };

    enum class SavePolicy {
        // Refused when the stored record's change tag differs from the saved one's.
        IfServerRecordUnchanged = 0,
        ChangedKeys = 1,
        // Overwrites the stored record whatever its change tag.
        AllKeys = 2,
    };

    struct Record {
        QString recordType;
        QString recordName;
        // The stored record's tag; none for a record that was never saved.
        std::optional<QString> changeTag;
        QVariantMap fields;
        // Asset fields: field name to the path of a local file with the asset's bytes. On save the
        // store copies the file; on fetch the path points to a copy the caller may read.
        QMap<QString, QString> assets;
    };

    struct FetchResult {
        // Found records by name.
        QMap<QString, Record> records;
        Error error;
        // With a PartialFailure error: the failure of each record by name.
        QMap<QString, Error> partialErrors;
    };

    using AccountCompletion = std::function<void(AccountStatus status, const Error &error)>;
    using UserRecordCompletion = std::function<void(const std::optional<QString> &recordName, const Error &error)>;
    using FetchCompletion = std::function<void(const FetchResult &result)>;
    using ModifyCompletion = std::function<void(const QList<Record> &saved, const Error &error)>;
    using RecordHandler = std::function<void(const Record &record)>;
    using QueryCompletion = std::function<void(const std::optional<QString> &cursor, const Error &error)>;
    using DeleteCompletion = std::function<void(const Error &error)>;

    virtual ~CloudRecordStore() = default;

    virtual void accountStatus(AccountCompletion completion) = 0;
    virtual void fetchUserRecordId(UserRecordCompletion completion) = 0;
    // desiredKeys: the fields and assets to bring; none brings all of them, an empty list none.
    virtual void fetchRecords(const QStringList &recordNames, const std::optional<QStringList> &desiredKeys,
                              FetchCompletion completion) = 0;
    virtual void modifyRecords(const QList<Record> &recordsToSave, const QStringList &recordNamesToDelete,
                               SavePolicy policy, ModifyCompletion completion) = 0;
    // Records of the type, at most resultsLimit per call, every field brought; each found record goes
    // to the handler before the completion, which carries a cursor when more records follow. A call
    // with a cursor continues where that one stopped.
    virtual void query(const QString &recordType, int resultsLimit, const std::optional<QString> &cursor,
                       RecordHandler recordFetched, QueryCompletion completion) = 0;
    virtual void deleteRecord(const QString &recordName, DeleteCompletion completion) = 0;

    static std::shared_ptr<CloudRecordStore> shared();
    static void setShared(std::shared_ptr<CloudRecordStore> store);

    static Error error(int code, const QString &description);
};
