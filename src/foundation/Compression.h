#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <functional>
#include <optional>

// zlib around the database document: deflate writes a zlib stream at the default level; inflate
// reads a zlib or a gzip stream (detected from its header). Failures are "zlib_error" values whose
// code is zlib's return code. Safe on any thread.
class Compression {
public:
    // Larger documents are refused rather than inflated, so a small hostile file cannot exhaust memory.
    static constexpr qsizetype defaultMaxInflatedSize = qsizetype(1) << 30;
    // Inflation is also bounded by the compressed size: real documents compress 5 to 30 times, so
    // 100 times leaves room while a deflate bomb (about 1000 times) fails after little work. Small
    // inputs may always reach the floor.
    static constexpr qsizetype maxInflateRatio = 100;
    static constexpr qsizetype inflateFloor = qsizetype(16) << 20;

    static std::optional<QByteArray> deflate(const QByteArray &data, Error *error);
    // Receives input bytes, in order.
    using Sink = std::function<void(const char *bytes, qsizetype size)>;
    // Deflates what `produce` hands to the sink it is given, slice by slice, so that the input is
    // never held whole; `inputSize` gets the number of bytes it handed over.
    static std::optional<QByteArray> deflate(const std::function<void(const Sink &)> &produce, qsizetype *inputSize,
                                             Error *error);
    // Fails (Z_MEM_ERROR) when the result would pass inflateLimit(data.size(), maxSize, floor).
    static std::optional<QByteArray> inflate(const QByteArray &data, Error *error,
                                             qsizetype maxSize = defaultMaxInflatedSize,
                                             qsizetype floor = inflateFloor);

    // zlib's Adler-32 of the bytes, continuing from `adler` (1 to start), vectorised.
    static quint32 adler32(quint32 adler, const char *bytes, size_t size);

    // The most bytes that compressed data of that size may inflate to: the ratio, but never less
    // than the floor nor more than maxSize.
    static qsizetype inflateLimit(qsizetype compressedSize, qsizetype maxSize = defaultMaxInflatedSize,
                                  qsizetype floor = inflateFloor);

    static inline const QString errorDomain = QStringLiteral("zlib_error");
};
