/*
 * Reads entries from an in-memory ZIP through libzip. The constructor either leaves an open
 * archive or keeps the reason in m_openError, which entry() passes on to its caller. With an open
 * archive, entry() finds the name, opens the entry and inflates it piece by piece under the size
 * cap.
 */
#include "platform/ZipArchive.h"

#include <zip.h>

namespace {

Error zipError(zip_error_t *error) {
    return Error(ZipArchive::errorDomain, zip_error_code_zip(error), QString::fromUtf8(zip_error_strerror(error)));
}

} // namespace

ZipArchive::ZipArchive(const QByteArray &data) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays the caller's.
    zip_source_t *source = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &error);
    if (source) {
        // A successful open takes over the source; after a failed one it still has to be freed
        // here.
        m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!m_archive)
            zip_source_free(source);
    }
    if (!m_archive)
        m_openError = zipError(&error);
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive() {
    if (m_archive)
        zip_discard(m_archive);
}

bool ZipArchive::contains(const QString &name) const {
    return m_archive && zip_name_locate(m_archive, name.toUtf8().constData(), 0) >= 0;
}

std::optional<QByteArray> ZipArchive::entry(const QString &name, qint64 maxSize, Error *error) const {
    if (!m_archive) {
        setError(error, m_openError);
        return std::nullopt;
    }
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), 0);
    if (index < 0) {
        setError(error, Error(errorDomain, NotFound, QStringLiteral("Zip entry not found")));
        return std::nullopt;
    }
    zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file) {
        setError(error, zipError(zip_get_error(m_archive)));
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t read = zip_fread(file, buffer, sizeof buffer);
        if (read < 0) {
            // The error belongs to the open entry, so it is copied before zip_fclose() frees it.
            setError(error, zipError(zip_file_get_error(file)));
            zip_fclose(file);
            return std::nullopt;
        }
        if (read == 0)
            break;
        // Tested before appending, so bytes never grows past maxSize. With a cap of 100000, a
        // first read of 65536 fits, while a second of 40000 would make 105536 and ends in
        // TooLarge; exactly 100000 is allowed.
        if (bytes.size() + read > maxSize) {
            setError(error, Error(errorDomain, TooLarge, QStringLiteral("Zip entry is too large")));
            zip_fclose(file);
            return std::nullopt;
        }
        bytes.append(buffer, qsizetype(read));
    }
    zip_fclose(file);
    return bytes;
}
