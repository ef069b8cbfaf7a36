/*
 * Reads the whole source into memory before the target is touched, so a failed read returns with
 * nothing written.
 */
#include "storage/FileCopy.h"

#include "storage/AtomicFile.h"
#include "storage/DatabaseUtils.h"

#include <QFile>

bool FileCopy::copy(const QString &sourcePath, const QString &targetPath, Error *error) {
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        setError(error, Error(AtomicFile::errorDomain, int(source.error()),
                              QStringLiteral("Cannot read %1: %2").arg(sourcePath, source.errorString())));
        return false;
    }
    const QByteArray data = source.readAll();
    // readAll returns what it got even when reading breaks off, so only the error state tells a
    // partial read from a complete one.
    if (source.error() != QFileDevice::NoError) {
        setError(error, Error(AtomicFile::errorDomain, int(source.error()),
                              QStringLiteral("Cannot read %1: %2").arg(sourcePath, source.errorString())));
        return false;
    }
    return AtomicFile::write(targetPath, data, DatabaseUtils::temporaryFileName(), error);
}
