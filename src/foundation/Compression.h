#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <optional>

// zlib around the database document: deflate writes a zlib stream at the default level; inflate
// reads a zlib or a gzip stream (detected from its header). Failures are "zlib_error" values whose
// code is zlib's return code. Safe on any thread.
class Compression {
public:
    // Larger documents are refused rather than inflated, so a small hostile file cannot exhaust memory.
    static constexpr qsizetype defaultMaxInflatedSize = qsizetype(1) << 30;

    static std::optional<QByteArray> deflate(const QByteArray &data, Error *error);
    static std::optional<QByteArray> inflate(const QByteArray &data, Error *error,
                                             qsizetype maxSize = defaultMaxInflatedSize);

    static inline const QString errorDomain = QStringLiteral("zlib_error");
};
