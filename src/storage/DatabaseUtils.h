#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class XElement;

// The database files in the Documents folder: their names, listing and small file operations, and
// the storage pipeline (document bytes -> deflate -> encrypt -> atomic write, and back). Every
// operation that takes a file name works on that name inside directory(). Stateless; safe on any
// thread.
class DatabaseUtils {
public:
    static QString directory();
    static QString pathForFileName(const QString &fileName);

    // "Kestrova" + name + ".db" / ".cfg"; the main database has the empty name.
    static QString databaseFileNameForName(const QString &name);
    static QString configFileNameForName(const QString &name);
    // The database name inside a database or configuration file name ("Kestrova.db" gives "").
    static QString suffixOfFileName(const QString &fileName);
    // Letters, marks, digits of any script and spaces; the empty name is valid.
    static bool validateFileNameSuffix(const QString &name);
    static bool validateDatabaseFileName(const QString &fileName);
    // Database file names at the top level of the directory, sorted.
    static QStringList listDatabases();

    // "base_yyyy-MM-dd.ext", or "base_yyyy-MM-dd(n).ext" for copy n > 0, with today's local date.
    static QString fileNameWithDate(const QString &fileName, qint64 copy = 0);
    // "%ld_%u.db": seconds since 1970 and a random number; never passes validateDatabaseFileName.
    static QString temporaryFileName();
    // Removes what saves killed before their rename left in the directory: files named as
    // temporaryFileName() makes them, and the configuration's ".<config file>.<n>.tmp", once they
    // are older than a minute (a younger one may belong to a save running now, in this process or
    // another). Database and configuration files never match. Answers how many went. Run at start.
    static int removeStaleTemporaryFiles();

    static bool fileExists(const QString &fileName);
    static qint64 sizeOfFile(const QString &fileName);
    static std::optional<QDateTime> fileModificationTime(const QString &fileName);
    static void deleteFile(const QString &fileName);
    // Fails when the target exists.
    static bool renameFrom(const QString &oldFileName, const QString &newFileName);

    // How large a document may be, by the size it compresses to. A save writes no more than
    // maxSavedDocumentSize (the general inflate limit: at least 16 MiB, beyond that up to 100 times
    // the compressed size, at most 1 GiB); an open accepts up to maxOpenedDocumentSize, the same
    // ratio from a floor of 256 MiB. So every file a save writes opens, and so do files that saves
    // wrote before they kept to the limit (a whole import file, at most 256 MiB, at any ratio),
    // while a deflate bomb still stops after inflating at most the floor.
    static constexpr qsizetype openFloor = qsizetype(256) << 20;
    static qsizetype maxSavedDocumentSize(qsizetype compressedSize);
    static qsizetype maxOpenedDocumentSize(qsizetype compressedSize);

    // File to document bytes: read (code 1), decrypt (the cipher's code 6), inflate (code 3).
    static std::optional<QByteArray> loadDatabaseFromFile(const QString &fileName, const QString &password,
                                                          Error *error);
    static std::optional<QByteArray> loadDatabaseFromData(const QByteArray &data, const QString &password,
                                                          Error *error);
    // Document bytes to file: deflate (code 4, also for a document larger than
    // maxSavedDocumentSize), encrypt (code 5), write and replace (code 2). The database file is
    // either the complete old container or the complete new one at every moment.
    static bool saveDatabaseToFile(const QString &fileName, const QByteArray &data, const QString &password,
                                   Error *error);
    // The same for a document tree, written and deflated slice by slice: a large document is never
    // held whole as text.
    static bool saveDocumentToFile(const QString &fileName, const XElement &root, const QString &password,
                                   Error *error);

private:
    // Encrypt and write the deflated document of that many bytes, after the size check.
    static bool saveDeflatedToFile(const QString &fileName, const QByteArray &deflated, qsizetype documentSize,
                                   const QString &password, Error *error);
};
