#pragma once

#include "exchange/ImportFormat.h"

class ZipArchive;

// 1Password 8's .1pux export: a ZIP archive with a JSON document of accounts, vaults and items, and
// the items' attached files. Only the entries it needs are inflated, each against a size cap.
class OnePasswordPuxFormat : public ImportFormat {
public:
    static inline const QString errorDomain = QStringLiteral("OnePasswordPuxFormat");
    enum Code { EntryNotFound = 1, UnsupportedVersion = 2 };
    // The largest attached file taken over, and the largest JSON document inflated.
    static constexpr qint64 maxFileSize = 153600;
    static constexpr qint64 maxDataSize = 256LL * 1024 * 1024;

    OnePasswordPuxFormat();

    using ImportFormat::convertData;
    bool convertData(const QByteArray &data, Error *error) override;

    // The bytes of the entry of exactly that name; error 1 when there is none.
    static std::optional<QByteArray> entryWithName(const QString &name, const ZipArchive &archive, qint64 maxSize,
                                                   Error *error);
    static Error errorWithCode(int code, const QString &description);
    void addItem(const JsonUtils::Json &item, const ZipArchive &archive);
    // Attaches the file the object describes when it is small enough and in the archive.
    bool addFile(const JsonUtils::Json &file, XCardBuilder &builder, const ZipArchive &archive);
};
