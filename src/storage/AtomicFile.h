#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

// Replaces a file in one step: the bytes go to a temporary file in the same folder (mode 0600),
// which is flushed to disk and renamed over the target. Readers see the old file or the new one,
// never a part; a failure leaves the target as it was and removes the temporary file.
class AtomicFile {
public:
    // tempFileName is a bare name inside the target's folder; it must not exist yet. Failures are
    // "file_error" values with errno as code.
    static bool write(const QString &path, const QByteArray &data, const QString &tempFileName, Error *error);

    static inline const QString errorDomain = QStringLiteral("file_error");
};
