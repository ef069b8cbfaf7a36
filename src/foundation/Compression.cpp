#include "foundation/Compression.h"

#include <zlib.h>

namespace {

Error zlibError(int code, const z_stream &stream) {
    const char *message = stream.msg ? stream.msg : zError(code);
    return Error(Compression::errorDomain, code, QString::fromLatin1(message));
}

// zlib counts in uInt; feed and drain in chunks that always fit.
constexpr qsizetype chunkSize = 1 << 20;

} // namespace

std::optional<QByteArray> Compression::deflate(const QByteArray &data, Error *error) {
    z_stream stream{};
    int status = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    if (status != Z_OK) {
        setError(error, zlibError(status, stream));
        return std::nullopt;
    }
    QByteArray out;
    out.reserve(qsizetype(deflateBound(&stream, uLong(qMin<qsizetype>(data.size(), 0x7fffffff)))));
    auto *next = reinterpret_cast<const Bytef *>(data.constData());
    qsizetype remaining = data.size();
    char buffer[64 * 1024];
    do {
        const qsizetype take = qMin(remaining, chunkSize);
        stream.next_in = const_cast<Bytef *>(next);
        stream.avail_in = uInt(take);
        next += take;
        remaining -= take;
        const int flush = remaining == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            status = ::deflate(&stream, flush);
            if (status == Z_STREAM_ERROR) {
                setError(error, zlibError(status, stream));
                deflateEnd(&stream);
                return std::nullopt;
            }
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (remaining > 0);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        setError(error, Error(errorDomain, status, QStringLiteral("incomplete stream")));
        return std::nullopt;
    }
    return out;
}

std::optional<QByteArray> Compression::inflate(const QByteArray &data, Error *error, qsizetype maxSize) {
    z_stream stream{};
    // 32 + 15: a zlib or a gzip header, told apart automatically.
    int status = inflateInit2(&stream, 47);
    if (status != Z_OK) {
        setError(error, zlibError(status, stream));
        return std::nullopt;
    }
    QByteArray out;
    out.reserve(qMin(maxSize, data.size() * 4));
    auto *next = reinterpret_cast<const Bytef *>(data.constData());
    qsizetype remaining = data.size();
    char buffer[64 * 1024];
    status = Z_OK;
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            if (remaining == 0)
                break; // input ended inside the stream
            const qsizetype take = qMin(remaining, chunkSize);
            stream.next_in = const_cast<Bytef *>(next);
            stream.avail_in = uInt(take);
            next += take;
            remaining -= take;
        }
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = ::inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            if (status == Z_NEED_DICT)
                status = Z_DATA_ERROR;
            setError(error, zlibError(status, stream));
            inflateEnd(&stream);
            return std::nullopt;
        }
        const qsizetype produced = qsizetype(sizeof buffer - stream.avail_out);
        if (produced > maxSize - out.size()) {
            inflateEnd(&stream);
            setError(error,
                     Error(errorDomain, Z_MEM_ERROR, QStringLiteral("inflated data exceeds %1 bytes").arg(maxSize)));
            return std::nullopt;
        }
        out.append(buffer, produced);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        setError(error, Error(errorDomain, Z_DATA_ERROR, QStringLiteral("unexpected end of compressed data")));
        return std::nullopt;
    }
    return out;
}
