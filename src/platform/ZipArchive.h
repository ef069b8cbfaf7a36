#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct zip;

// A ZIP archive read from bytes in memory. Entries are looked up by their exact name and extracted
// into memory only: an entry name never becomes a path on disk. Sizes are those actually inflated,
// never the sizes the archive claims, so a small archive cannot expand beyond the caller's cap.
class ZipArchive {
public:
    static inline const QString errorDomain = QStringLiteral("zip_error");
    enum Code { NotFound = 1, TooLarge = 2 };

    // Opens the archive over a copy-free view of the bytes, which must outlive the archive.
    explicit ZipArchive(const QByteArray &data);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool isOpen() const { return m_archive != nullptr; }
    // Why the archive could not be opened.
    const Error &openError() const { return m_openError; }
    bool contains(const QString &name) const;
    // The uncompressed bytes of the first entry of that exact name; none with an error when it is
    // missing (NotFound), cannot be read, or inflates to more than maxSize bytes (TooLarge).
    std::optional<QByteArray> entry(const QString &name, qint64 maxSize, Error *error) const;

private:
    zip *m_archive = nullptr;
    Error m_openError;
};
