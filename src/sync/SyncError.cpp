/*
 * Gives sync errors a domain of their own; the test compares domain and code, since another domain
 * may use the same number.
 */
#include "sync/SyncError.h"

#include "sync/SyncNames.h"

Error SyncError::error(int code, const QString &description, std::shared_ptr<const Error> underlying) {
    return Error(SyncNames::errorDomain, code, description, std::move(underlying));
}

bool SyncError::isSyncError(const Error &error, int code) {
    return error.domain == SyncNames::errorDomain && error.code == code;
}
