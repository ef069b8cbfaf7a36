/*
 * Holds the store shared by the whole program, behind a mutex, together with the accountless store
 * that fills the slot until another is set.
 */
#include "platform/CloudRecordStore.h"

#include <mutex>

namespace {

// No cloud account on this computer: the store the program has until it is given a real one.
class NoAccountCloudRecordStore : public CloudRecordStore {
public:
    // Having no account is an answer here and not a failure, so the error stays empty, unlike in
    // the operations below.
    void accountStatus(AccountCompletion completion) override { completion(AccountStatus::NoAccount, Error()); }
    void fetchUserRecordId(UserRecordCompletion completion) override { completion(std::nullopt, notAuthenticated()); }
    void fetchRecords(const QStringList &, const std::optional<QStringList> &, FetchCompletion completion) override {
        FetchResult result;
        // The fetch fails as a whole: no records and no per-record errors accompany it.
        result.error = notAuthenticated();
        completion(result);
    }
    void modifyRecords(const QList<Record> &, const QStringList &, SavePolicy, ModifyCompletion completion) override {
        completion({}, notAuthenticated());
    }
    void query(const QString &, int, const std::optional<QString> &, RecordHandler,
               QueryCompletion completion) override {
        // The record handler is never called, and the missing cursor tells the caller that there
        // is nothing to continue.
        completion(std::nullopt, notAuthenticated());
    }
    void deleteRecord(const QString &, DeleteCompletion completion) override { completion(notAuthenticated()); }

private:
    static Error notAuthenticated() { return error(NotAuthenticated, QStringLiteral("No account")); }
};

std::mutex sharedMutex;

std::shared_ptr<CloudRecordStore> &sharedStore() {
    static std::shared_ptr<CloudRecordStore> store = std::make_shared<NoAccountCloudRecordStore>();
    return store;
}

} // namespace

std::shared_ptr<CloudRecordStore> CloudRecordStore::shared() {
    // The caller gets its own reference, so a store in use stays alive when setShared() replaces
    // it.
    std::lock_guard lock(sharedMutex);
    return sharedStore();
}

void CloudRecordStore::setShared(std::shared_ptr<CloudRecordStore> store) {
    std::lock_guard lock(sharedMutex);
    // Null brings back a new accountless store, so shared() never returns null. A replaced store
    // that has no other owner is destroyed under the lock, so its destructor must not call
    // shared() or setShared().
    sharedStore() = store ? std::move(store) : std::make_shared<NoAccountCloudRecordStore>();
}

Error CloudRecordStore::error(int code, const QString &description) {
    return Error(errorDomain, code, description);
}
