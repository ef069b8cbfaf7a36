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

qsizetype Compression::inflateLimit(qsizetype compressedSize, qsizetype maxSize) {
    const qsizetype byRatio =
        compressedSize > maxSize / maxInflateRatio ? maxSize : qMax(inflateFloor, compressedSize * maxInflateRatio);
    return qMin(maxSize, byRatio);
}

std::optional<QByteArray> Compression::inflate(const QByteArray &data, Error *error, qsizetype maxSize) {
    z_stream stream{};
    // 32 + 15: a zlib or a gzip header, told apart automatically.
    int status = inflateInit2(&stream, 47);
    if (status != Z_OK) {
        setError(error, zlibError(status, stream));
        return std::nullopt;
    }
    const qsizetype limit = inflateLimit(data.size(), maxSize);
    // zlib writes straight into the result. It starts at the usual ratio and doubles, so a document
    // is copied at most a few times (large blocks grow in place), and a bomb stops at the limit.
    QByteArray out(qMin(limit, qMax<qsizetype>(1024, data.size() * 8)), Qt::Uninitialized);
    qsizetype written = 0;
    auto *next = reinterpret_cast<const Bytef *>(data.constData());
    qsizetype remaining = data.size();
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
        if (written == out.size()) {
            if (written >= limit) {
                // Full at the limit: one more byte would pass it.
                unsigned char probe;
                stream.next_out = &probe;
                stream.avail_out = 1;
                status = ::inflate(&stream, Z_NO_FLUSH);
                if (stream.avail_out == 0) {
                    inflateEnd(&stream);
                    setError(error, Error(errorDomain, Z_MEM_ERROR,
                                          QStringLiteral("inflated data exceeds %1 bytes").arg(limit)));
                    return std::nullopt;
                }
            } else {
                out.resize(qMin(limit, written + qMax<qsizetype>(written, 1024)));
            }
        }
        if (status != Z_STREAM_END && written < out.size()) {
            const qsizetype room = qMin(out.size() - written, chunkSize);
            stream.next_out = reinterpret_cast<Bytef *>(out.data() + written);
            stream.avail_out = uInt(room);
            status = ::inflate(&stream, Z_NO_FLUSH);
            written += room - qsizetype(stream.avail_out);
        }
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            if (status == Z_NEED_DICT)
                status = Z_DATA_ERROR;
            setError(error, zlibError(status, stream));
            inflateEnd(&stream);
            return std::nullopt;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        setError(error, Error(errorDomain, Z_DATA_ERROR, QStringLiteral("unexpected end of compressed data")));
        return std::nullopt;
    }
    out.truncate(written);
    // Shrinking gives the unused end back in place, without a copy.
    if (out.capacity() - written > written / 4)
        out.squeeze();
    return out;
}
