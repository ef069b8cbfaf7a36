#pragma once

#include "platform/Error.h"

#include <QString>

// Copies a database file for backup and restore. The copy is written as a new file beside the
// target (mode 0600) and renamed over it, so the target is either the old file or the complete
// copy, never a part of one.
class FileCopy {
public:
    // A failure leaves the target as it was; its description names the file and the cause.
    static bool copy(const QString &sourcePath, const QString &targetPath, Error *error);
};
