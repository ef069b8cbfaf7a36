#pragma once

#include "platform/CloudRecordStore.h"
#include "platform/DispatchQueue.h"

#include <atomic>
#include <mutex>

// A record store whose far side is a local folder: each record is a JSON file with its fields and
// change tag, each asset a file beside it. Several stores over one folder behave like several
// computers signed in to one account. Completions run on the store's own serial queue, in order.
//
// For tests and tools; tests also script the account status and the next operation's failure.
class FolderCloudRecordStore : public CloudRecordStore {
public:
    explicit FolderCloudRecordStore(const QString &folder);
    ~FolderCloudRecordStore() override;

    QString folder() const { return m_folder; }

    void setAccountStatus(AccountStatus status) { m_status = status; }
    // The next operation (the account check excepted) fails with the error.
    void failNextOperation(const Error &error);
    // Operations that brought asset bytes with them.
    int assetFetchCount() const { return m_assetFetches; }

    void accountStatus(AccountCompletion completion) override;
    void fetchUserRecordId(UserRecordCompletion completion) override;
    void fetchRecords(const QStringList &recordNames, const std::optional<QStringList> &desiredKeys,
                      FetchCompletion completion) override;
    void modifyRecords(const QList<Record> &recordsToSave, const QStringList &recordNamesToDelete, SavePolicy policy,
                       ModifyCompletion completion) override;
    void query(const QString &recordType, int resultsLimit, const std::optional<QString> &cursor,
               RecordHandler recordFetched, QueryCompletion completion) override;
    void deleteRecord(const QString &recordName, DeleteCompletion completion) override;

private:
    std::optional<Error> takeFailure();
    QString recordPath(const QString &recordName) const;
    QString assetPath(const QString &recordName, const QString &field) const;
    std::optional<Record> readRecord(const QString &path, const std::optional<QStringList> &desiredKeys);
    bool writeRecord(const Record &record, Error *error);
    bool removeRecord(const QString &recordName);

    const QString m_folder;
    std::atomic<AccountStatus> m_status = AccountStatus::Available;
    std::mutex m_mutex;
    std::optional<Error> m_nextFailure;
    std::atomic<int> m_assetFetches = 0;
    DispatchQueue m_queue; // last: drained before the rest goes
};
