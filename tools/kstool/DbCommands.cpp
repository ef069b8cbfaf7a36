#include "Commands.h"

#include "foundation/XDatabase.h"
#include "platform/Paths.h"
#include "storage/AtomicFile.h"
#include "storage/DatabaseUtils.h"
#include "storage/StorageConstants.h"

#include <QFileInfo>

namespace {

const QString dbUsage = QStringLiteral("db <encrypt|decrypt> --password-file FILE IN OUT");

int fail(const Error &error) {
    return printError(error);
}

// The database pipeline works on names inside the Documents folder: point it at the file's folder.
QString useFolderOf(const QString &path) {
    const QFileInfo info(path);
    Paths::setDocumentsDirectory(info.absolutePath());
    return info.fileName();
}

int encrypt(const QString &password, const QString &in, const QString &outPath) {
    // The pipeline's Documents folder is made on first use; an output folder is the user's to make.
    const QFileInfo folder(QFileInfo(outPath).absolutePath());
    if (!folder.isDir()) {
        err() << "no folder " << folder.filePath() << " for " << outPath << Qt::endl;
        return 2;
    }
    QByteArray bytes;
    if (!readFile(in, &bytes))
        return 2;
    XDatabase database;
    Error error;
    if (!database.parseData(bytes, &error))
        return fail(error);
    if (!DatabaseUtils::saveDatabaseToFile(useFolderOf(outPath), database.data(), password, &error))
        return fail(error);
    return 0;
}

int decrypt(const QString &password, const QString &in, const QString &outPath) {
    Error error;
    const std::optional<QByteArray> bytes = DatabaseUtils::loadDatabaseFromFile(useFolderOf(in), password, &error);
    if (!bytes)
        return fail(error);
    XDatabase database;
    if (!database.parseData(*bytes, &error))
        return fail(error);
    // The document is every secret in the clear: owner-only, like the database file itself.
    if (!AtomicFile::write(QFileInfo(outPath).absoluteFilePath(), database.data(), DatabaseUtils::temporaryFileName(),
                           &error))
        return fail(error);
    return 0;
}

} // namespace

int runDbCommand(const QStringList &arguments) {
    QStringList rest = arguments;
    const QString passwordFile = takeOption(rest, QStringLiteral("--password-file"));
    if (passwordFile.isEmpty() || rest.size() != 3)
        return usage(dbUsage);
    QString password;
    if (!readSecretFile(passwordFile, &password))
        return 2;
    const QString command = rest.at(0);
    if (command == QLatin1String("encrypt"))
        return encrypt(password, rest.at(1), rest.at(2));
    if (command == QLatin1String("decrypt"))
        return decrypt(password, rest.at(1), rest.at(2));
    return usage(dbUsage);
}
