/*
 * Picks the folder for the program's files, creating it on each request, with a mutex guarding the
 * override that other threads may set.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QStandardPaths>
#include <mutex>

namespace {
std::mutex overrideMutex;
QString overridePath;
} // namespace

QString Paths::documentsDirectory() {
    QString path;
    {
        // Copied under the lock, which is released before the disk is touched.
        std::lock_guard lock(overrideMutex);
        path = overridePath;
    }
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kestrova");
    QDir().mkpath(path);
    return path;
}

void Paths::setDocumentsDirectory(const QString &path) {
    std::lock_guard lock(overrideMutex);
    overridePath = path;
}

QString Paths::documentPath(const QString &fileName) {
    return documentsDirectory() + QLatin1Char('/') + fileName;
}
