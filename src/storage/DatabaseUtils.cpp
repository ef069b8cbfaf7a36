/*
 * Names, lists and tidies the database files in one directory, and turns a document into such a
 * file and back. Saving deflates the document, checks its size, encrypts it and writes the file;
 * loading reads, decrypts and inflates. The size check ties the two together, since a save is
 * refused when its result could not be opened again. Read, inflate and save failures are reported
 * under the storage error domain with their cause beneath.
 */
#include "storage/DatabaseUtils.h"

#include "foundation/Compression.h"
#include "foundation/XWriter.h"
#include "platform/Clock.h"
#include "platform/Crypto.h"
#include "platform/Paths.h"
#include "storage/AtomicFile.h"
#include "storage/DatabaseCipher.h"
#include "storage/StorageConstants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <zlib.h>

namespace {

Error pipelineError(int code, const Error &cause) {
    std::shared_ptr<const Error> underlying;
    // A null cause is left out, so that the presence of an underlying error means there is
    // something to tell.
    if (!cause.isNull())
        underlying = std::make_shared<const Error>(cause);
    return Error(Storage::errorDomain, code, QString(), std::move(underlying));
}

// Counts in units of 1048576 bytes with one decimal: 1572864 bytes read as "1.5".
QString megabytes(qsizetype bytes) {
    return QString::number(double(bytes) / (1 << 20), 'f', 1);
}

QString tooLargeText(qsizetype size, qsizetype limit) {
    // Below the cap the limit grows with the compressed size: only very repetitive content meets it.
    const QString bound = limit < Compression::defaultMaxInflatedSize
                              ? QStringLiteral("at most %1 MiB for content this repetitive").arg(megabytes(limit))
                              : QStringLiteral("at most %1 MiB").arg(megabytes(limit));
    return QStringLiteral("The database is too large to save (%1 MiB; %2). The database file was left as it "
                          "was: remove the largest notes, fields or attachments and save again.")
        .arg(megabytes(size), bound);
}

} // namespace

QString DatabaseUtils::directory() {
    return Paths::documentsDirectory();
}

QString DatabaseUtils::pathForFileName(const QString &fileName) {
    return directory() + QLatin1Char('/') + fileName;
}

QString DatabaseUtils::databaseFileNameForName(const QString &name) {
    return Storage::fileNamePrefix + name + Storage::databaseExtension;
}

QString DatabaseUtils::configFileNameForName(const QString &name) {
    return Storage::fileNamePrefix + name + Storage::configExtension;
}

// Undoes databaseFileNameForName() and configFileNameForName(). The prefix is cut off by length
// without being compared, so the caller must know it is there. With the prefix "Kestrova",
// "Kestrovanotes.cfg" gives "notes" and "Kestrova.cfg" gives the empty name of the main database.
QString DatabaseUtils::suffixOfFileName(const QString &fileName) {
    const QString rest = fileName.mid(Storage::fileNamePrefix.size());
    const qsizetype dot = rest.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? rest : rest.left(dot);
}

// The empty name passes, being the main database's. Slashes and dots are refused, so a name can
// neither lead out of the directory nor confuse suffixOfFileName(), which cuts at the last dot.
bool DatabaseUtils::validateFileNameSuffix(const QString &name) {
    return std::all_of(name.begin(), name.end(),
                       [](QChar c) { return c == QLatin1Char(' ') || c.isLetterOrNumber() || c.isMark(); });
}

bool DatabaseUtils::validateDatabaseFileName(const QString &fileName) {
    // The prefix is tested first because suffixOfFileName() takes it for granted.
    return fileName.startsWith(Storage::fileNamePrefix) && fileName.endsWith(Storage::databaseExtension) &&
           validateFileNameSuffix(suffixOfFileName(fileName));
}

QStringList DatabaseUtils::listDatabases() {
    // Only the top level: nothing below it is ever a database of this program.
    QStringList names;
    const QDir dir(directory());
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (validateDatabaseFileName(info.fileName()))
            names << info.fileName();
    }
    // Ordered by character code, so "B" comes before "a". The manager lists extra databases in
    // this order.
    std::sort(names.begin(), names.end());
    return names;
}

// Puts the local date before the extension: "notes.db" becomes "notes_DATE.db" for copy 0 and
// "notes_DATE(2).db" for copy 2. A name without a dot gets no extension.
QString DatabaseUtils::fileNameWithDate(const QString &fileName, qint64 copy) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    const QString date = QDateTime::fromMSecsSinceEpoch(Clock::nowMs()).toString(QStringLiteral("yyyy-MM-dd"));
    if (copy == 0)
        return QStringLiteral("%1_%2%3").arg(base, date, extension);
    return QStringLiteral("%1_%2(%3)%4").arg(base, date).arg(copy).arg(extension);
}

// Seconds and a random number, as in "1234567_42.db"; the random part keeps saves within the same
// second apart. removeStaleTemporaryFiles() recognises leftovers by this shape, so the two must
// change together.
QString DatabaseUtils::temporaryFileName() {
    return QStringLiteral("%1_%2.db").arg(Clock::nowMs() / 1000).arg(Crypto::randomUInt32());
}

// Deletes what interrupted writes left behind and returns how many files went. A file that cannot
// be deleted is just not counted.
int DatabaseUtils::removeStaleTemporaryFiles() {
    static const QRegularExpression saveTemporary(QStringLiteral("^[0-9]+_[0-9]+\\.db$"));
    // Captures the name of the file being written: ".Kestrovanotes.cfg.77.tmp" yields
    // "Kestrovanotes.cfg".
    static const QRegularExpression configTemporary(QStringLiteral("^\\.(.+)\\.[0-9]+\\.tmp$"));
    // Older than this, no save of ours is still writing the file: saves take well under a second.
    constexpr qint64 staleAfterMs = 60 * 1000;
    const qint64 now = Clock::nowMs();
    int removed = 0;
    const QDir dir(directory());
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = info.fileName();
        bool ours = saveTemporary.match(name).hasMatch();
        if (!ours) {
            const QRegularExpressionMatch match = configTemporary.match(name);
            // The shape alone could belong to another program; only a captured name with this
            // program's prefix and configuration extension makes the file ours.
            ours = match.hasMatch() && match.captured(1).startsWith(Storage::fileNamePrefix) &&
                   match.captured(1).endsWith(Storage::configExtension);
        }
        // Never a database or configuration file, whatever its name looks like.
        if (!ours || validateDatabaseFileName(name) || info.isSymLink())
            continue;
        // A modification time in the future gives a negative age, so such a file is kept.
        if (now - info.lastModified().toMSecsSinceEpoch() < staleAfterMs)
            continue;
        if (QFile::remove(info.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

bool DatabaseUtils::fileExists(const QString &fileName) {
    return QFileInfo::exists(pathForFileName(fileName));
}

// A missing file and an empty one both give 0; fileExists() tells them apart.
qint64 DatabaseUtils::sizeOfFile(const QString &fileName) {
    const QFileInfo info(pathForFileName(fileName));
    return info.exists() ? info.size() : 0;
}

std::optional<QDateTime> DatabaseUtils::fileModificationTime(const QString &fileName) {
    const QFileInfo info(pathForFileName(fileName));
    if (!info.exists())
        return std::nullopt;
    return info.lastModified();
}

void DatabaseUtils::deleteFile(const QString &fileName) {
    QFile::remove(pathForFileName(fileName));
}

bool DatabaseUtils::renameFrom(const QString &oldFileName, const QString &newFileName) {
    // QFile::rename refuses to replace an existing target.
    return QFile::rename(pathForFileName(oldFileName), pathForFileName(newFileName));
}

qsizetype DatabaseUtils::maxSavedDocumentSize(qsizetype compressedSize) {
    return Compression::inflateLimit(compressedSize);
}

// Must pass the same cap and floor as the inflate call in loadDatabaseFromData(), or the limit
// reported here would not be the one applied.
qsizetype DatabaseUtils::maxOpenedDocumentSize(qsizetype compressedSize) {
    return Compression::inflateLimit(compressedSize, Compression::defaultMaxInflatedSize, openFloor);
}

std::optional<QByteArray> DatabaseUtils::loadDatabaseFromFile(const QString &fileName, const QString &password,
                                                              Error *error) {
    const QString path = pathForFileName(fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, pipelineError(Storage::ErrorCode::ReadFailed,
                                      Error(AtomicFile::errorDomain, int(file.error()), file.errorString())));
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    // readAll() returns whatever it got and reports a failure only through error(). Without this
    // check a partial read would go on to decryption and fail there with a misleading cause.
    if (file.error() != QFileDevice::NoError) {
        setError(error, pipelineError(Storage::ErrorCode::ReadFailed,
                                      Error(AtomicFile::errorDomain, int(file.error()), file.errorString())));
        return std::nullopt;
    }
    return loadDatabaseFromData(data, password, error);
}

std::optional<QByteArray> DatabaseUtils::loadDatabaseFromData(const QByteArray &data, const QString &password,
                                                              Error *error) {
    // The cipher fills in the error itself, so it is passed on unwrapped, unlike the inflate error
    // below.
    std::optional<QByteArray> payload = DatabaseCipher::decryptedData(data, password, error);
    if (!payload)
        return std::nullopt;
    Error cause;
    std::optional<QByteArray> document =
        Compression::inflate(*payload, &cause, Compression::defaultMaxInflatedSize, openFloor);
    if (!document) {
        setError(error, pipelineError(Storage::ErrorCode::InflateFailed, cause));
        return std::nullopt;
    }
    return document;
}

bool DatabaseUtils::saveDatabaseToFile(const QString &fileName, const QByteArray &data, const QString &password,
                                       Error *error) {
    Error cause;
    const std::optional<QByteArray> deflated = Compression::deflate(data, &cause);
    if (!deflated) {
        setError(error, pipelineError(Storage::ErrorCode::DeflateFailed, cause));
        return false;
    }
    return saveDeflatedToFile(fileName, *deflated, data.size(), password, error);
}

// Like saveDatabaseToFile(), but starts from the element tree: the writer feeds the deflater
// through a sink, so no complete serialised text is built here. documentSize comes back as the
// uncompressed length, which the size check needs.
bool DatabaseUtils::saveDocumentToFile(const QString &fileName, const XElement &root, const QString &password,
                                       Error *error) {
    Error cause;
    qsizetype documentSize = 0;
    const std::optional<QByteArray> deflated =
        Compression::deflate([&](const Compression::Sink &sink) { XWriter::write(root, sink); }, &documentSize, &cause);
    if (!deflated) {
        setError(error, pipelineError(Storage::ErrorCode::DeflateFailed, cause));
        return false;
    }
    return saveDeflatedToFile(fileName, *deflated, documentSize, password, error);
}

// The shared end of both save paths. documentSize is the length before compression and must belong
// to the same content as deflated, since the two are weighed against each other.
bool DatabaseUtils::saveDeflatedToFile(const QString &fileName, const QByteArray &deflated, qsizetype documentSize,
                                       const QString &password, Error *error) {
    Error cause;
    // Never write what an open would refuse: that would lock every card of the database away.
    const qsizetype limit = maxSavedDocumentSize(deflated.size());
    // A document exactly at the limit is still saved. The check comes before encryption because
    // the limit goes by the deflated size, which is what inflate will be given on opening.
    if (documentSize > limit) {
        setError(error, pipelineError(Storage::ErrorCode::DeflateFailed,
                                      Error(Compression::errorDomain, Z_MEM_ERROR, tooLargeText(documentSize, limit))));
        return false;
    }
    const std::optional<QByteArray> container = DatabaseCipher::encryptedData(deflated, password, &cause);
    if (!container) {
        setError(error, pipelineError(Storage::ErrorCode::EncryptFailed, cause));
        return false;
    }
    // The first step that touches the disk, so any failure above leaves the existing file as it
    // was. The temporary name has the shape that removeStaleTemporaryFiles() looks for, so a
    // leftover from an interrupted write can be found later.
    if (!AtomicFile::write(pathForFileName(fileName), *container, temporaryFileName(), &cause)) {
        setError(error, pipelineError(Storage::ErrorCode::WriteFailed, cause));
        return false;
    }
    return true;
}
