#pragma once

#include "platform/Error.h"

// Builds and tests the error values of the "sync_error" domain.
class SyncError {
public:
    static Error error(int code, const QString &description, std::shared_ptr<const Error> underlying = {});
    static bool isSyncError(const Error &error, int code);
};
