#include "foundation/Compression.h"

#include <algorithm>
#include <zlib.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

Error zlibError(int code, const z_stream &stream) {
    const char *message = stream.msg ? stream.msg : zError(code);
    return Error(Compression::errorDomain, code, QString::fromLatin1(message));
}

// zlib counts in uInt; feed and drain in chunks that always fit.
constexpr qsizetype chunkSize = 1 << 20;

// The largest run whose sums cannot pass 32 bits before the modulo (zlib's NMAX), a multiple of 16.
constexpr size_t adlerRun = 5552;
constexpr quint32 adlerBase = 65521;

} // namespace

quint32 Compression::adler32(quint32 adler, const char *bytes, size_t size) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    quint32 s1 = adler & 0xffff;
    quint32 s2 = adler >> 16;
#ifdef __SSE2__
    // Sixteen bytes a step: s1 gains their sum; s2 gains 16 times the s1 before the step plus the
    // bytes weighted 16 down to 1.
    const __m128i zero = _mm_setzero_si128();
    const __m128i firstWeights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i lastWeights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (size >= 16) {
        const size_t run = std::min(size, adlerRun) & ~size_t(15);
        size -= run;
        s2 += s1 * quint32(run);
        __m128i sums = zero;
        __m128i weighted = zero;
        __m128i earlier = zero;
        for (const unsigned char *end = p + run; p < end; p += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            earlier = _mm_add_epi32(earlier, sums);
            sums = _mm_add_epi32(sums, _mm_sad_epu8(chunk, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(chunk, zero), firstWeights));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(chunk, zero), lastWeights));
        }
        const auto total = [](__m128i v) {
            alignas(16) quint32 lanes[4];
            _mm_store_si128(reinterpret_cast<__m128i *>(lanes), v);
            return quint64(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
        };
        s1 = quint32((s1 + total(sums)) % adlerBase);
        s2 = quint32((s2 + 16 * total(earlier) + total(weighted)) % adlerBase);
    }
#endif
    while (size) {
        const size_t run = std::min(size, adlerRun);
        size -= run;
        for (const unsigned char *end = p + run; p < end; ++p) {
            s1 += *p;
            s2 += s1;
        }
        s1 %= adlerBase;
        s2 %= adlerBase;
    }
    return s2 << 16 | s1;
}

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

std::optional<QByteArray> Compression::deflate(const std::function<void(const Sink &)> &produce, qsizetype *inputSize,
                                               Error *error) {
    z_stream stream{};
    int status = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    if (status != Z_OK) {
        setError(error, zlibError(status, stream));
        return std::nullopt;
    }
    QByteArray out;
    qsizetype consumed = 0;
    bool failed = false;
    char buffer[64 * 1024];
    // Runs the stream over the input (none with Z_FINISH), appending what it writes.
    const auto run = [&](const char *bytes, qsizetype size, int flush) {
        auto *next = reinterpret_cast<const Bytef *>(bytes);
        do {
            const qsizetype take = qMin(size, chunkSize);
            stream.next_in = const_cast<Bytef *>(next);
            stream.avail_in = uInt(take);
            next += take;
            size -= take;
            const int mode = size == 0 ? flush : Z_NO_FLUSH;
            do {
                stream.next_out = reinterpret_cast<Bytef *>(buffer);
                stream.avail_out = sizeof buffer;
                status = ::deflate(&stream, mode);
                if (status == Z_STREAM_ERROR) {
                    failed = true;
                    return;
                }
                out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
            } while (stream.avail_out == 0);
        } while (size > 0);
    };
    produce([&](const char *bytes, qsizetype size) {
        if (failed || size <= 0)
            return;
        consumed += size;
        run(bytes, size, Z_NO_FLUSH);
    });
    if (!failed)
        run(nullptr, 0, Z_FINISH);
    if (inputSize)
        *inputSize = consumed;
    if (failed) {
        setError(error, zlibError(status, stream));
        deflateEnd(&stream);
        return std::nullopt;
    }
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        setError(error, Error(errorDomain, status, QStringLiteral("incomplete stream")));
        return std::nullopt;
    }
    return out;
}

qsizetype Compression::inflateLimit(qsizetype compressedSize, qsizetype maxSize, qsizetype floor) {
    const qsizetype byRatio =
        compressedSize > maxSize / maxInflateRatio ? maxSize : qMax(floor, compressedSize * maxInflateRatio);
    return qMin(maxSize, byRatio);
}

std::optional<QByteArray> Compression::inflate(const QByteArray &data, Error *error, qsizetype maxSize,
                                               qsizetype floor) {
    z_stream stream{};
    // 32 + 15: a zlib or a gzip header, told apart automatically.
    int status = inflateInit2(&stream, 47);
    if (status != Z_OK) {
        setError(error, zlibError(status, stream));
        return std::nullopt;
    }
    // zlib's own Adler-32 takes a tenth of an open: a zlib stream's check is computed here, sixteen
    // bytes a step, once the stream has ended. A gzip stream keeps zlib's checks.
    const bool zlibFormat = !(data.size() >= 2 && quint8(data[0]) == 0x1f && quint8(data[1]) == 0x8b);
    if (zlibFormat)
        inflateValidate(&stream, 0);
    const qsizetype limit = inflateLimit(data.size(), maxSize, floor);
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
    if (zlibFormat) {
        // The stream's last four bytes, just read, are the big-endian check of the inflated bytes.
        const auto *trailer = stream.next_in - 4;
        const quint32 expected =
            quint32(trailer[0]) << 24 | quint32(trailer[1]) << 16 | quint32(trailer[2]) << 8 | trailer[3];
        if (adler32(1, out.constData(), size_t(written)) != expected) {
            setError(error, Error(errorDomain, Z_DATA_ERROR, QStringLiteral("incorrect data check")));
            return std::nullopt;
        }
    }
    out.truncate(written);
    // Shrinking gives the unused end back in place, without a copy.
    if (out.capacity() - written > written / 4)
        out.squeeze();
    return out;
}
