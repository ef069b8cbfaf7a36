#include "foundation/Compression.h"
#include "foundation/ClaimedWork.h"

#include <QThreadPool>
#include <algorithm>
#include <deque>
#include <memory>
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

namespace {

// A document is deflated in blocks of this size, each on a core of its own: each block is a piece of
// one deflate stream, primed with the 32 KiB before it and ended on a byte boundary, so that the
// pieces joined are the stream a single pass would write, bar a few bytes. A document of one block
// is written in a single pass.
constexpr qsizetype deflateBlockSize = qsizetype(1) << 20;
constexpr qsizetype deflateWindow = 32 * 1024;

// One block's raw deflate: taken by the first of a worker and the deflating thread to get to it.
struct DeflateBlock : ClaimedWork {
    QByteArray input;
    QByteArray dictionary;
    bool last = false;
    QByteArray output;
    int status = Z_OK;
    QString message;

protected:
    void run() override {
        z_stream stream{};
        status = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        if (status == Z_OK && !dictionary.isEmpty())
            status = deflateSetDictionary(&stream, reinterpret_cast<const Bytef *>(dictionary.constData()),
                                          uInt(dictionary.size()));
        if (status == Z_OK) {
            // Room for the worst case and the flush marker; the loop grows it if zlib disagrees.
            output.resize(qsizetype(deflateBound(&stream, uLong(input.size()))) + 16);
            stream.next_in = reinterpret_cast<Bytef *>(input.data());
            stream.avail_in = uInt(input.size());
            const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
            qsizetype written = 0;
            bool complete = false;
            for (;;) {
                stream.next_out = reinterpret_cast<Bytef *>(output.data() + written);
                stream.avail_out = uInt(output.size() - written);
                status = ::deflate(&stream, flush);
                written = output.size() - qsizetype(stream.avail_out);
                complete = last ? status == Z_STREAM_END : status == Z_OK && stream.avail_out > 0;
                // Output space is the only thing more calls could use.
                if (complete || stream.avail_out > 0 || (status != Z_OK && status != Z_BUF_ERROR))
                    break;
                output.resize(output.size() * 2);
            }
            output.truncate(written);
            if (complete)
                status = Z_OK;
            else if (status == Z_OK || status == Z_STREAM_END)
                status = Z_BUF_ERROR;
        }
        if (status != Z_OK)
            message = QString::fromLatin1(stream.msg ? stream.msg : zError(status));
        deflateEnd(&stream);
        input = QByteArray();
        dictionary = QByteArray();
    }
};

// Cuts the input into blocks and deflates them on the global pool's free threads, a bounded number at
// a time, joining their output in order behind a zlib header and ahead of the Adler-32 of it all.
class BlockDeflater {
public:
    void append(const char *bytes, qsizetype size) {
        while (size > 0) {
            if (m_current.size() == deflateBlockSize)
                startBlock(false);
            const qsizetype take = qMin(size, deflateBlockSize - m_current.size());
            if (m_current.isEmpty())
                m_current.reserve(deflateBlockSize);
            m_current.append(bytes, take);
            bytes += take;
            size -= take;
        }
    }

    std::optional<QByteArray> finish(Error *error) {
        if (m_blocks.empty() && m_out.isEmpty()) {
            // A single block: one ordinary pass.
            return singlePass(m_current, error);
        }
        startBlock(true);
        while (!m_blocks.empty())
            if (!takeOldest(error))
                return std::nullopt;
        const quint32 adler = m_adler;
        const char trailer[4] = {char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler)};
        m_out.append(trailer, 4);
        return std::move(m_out);
    }

    static std::optional<QByteArray> singlePass(const QByteArray &data, Error *error) {
        z_stream stream{};
        int status = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
        if (status != Z_OK) {
            setError(error, zlibError(status, stream));
            return std::nullopt;
        }
        QByteArray out;
        out.resize(qsizetype(deflateBound(&stream, uLong(data.size()))));
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        stream.avail_in = uInt(data.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        status = ::deflate(&stream, Z_FINISH);
        if (status != Z_STREAM_END) {
            setError(error, status == Z_OK || status == Z_BUF_ERROR
                                ? Error(Compression::errorDomain, status, QStringLiteral("incomplete stream"))
                                : zlibError(status, stream));
            deflateEnd(&stream);
            return std::nullopt;
        }
        out.truncate(qsizetype(stream.total_out));
        deflateEnd(&stream);
        return out;
    }

private:
    void startBlock(bool last) {
        if (m_blocks.empty() && m_out.isEmpty()) {
            // The zlib header of a default-level stream with a 32 KiB window.
            m_out.append("\x78\x9c", 2);
            m_out.reserve(deflateBlockSize / 2);
        }
        auto block = std::make_shared<DeflateBlock>();
        block->dictionary = m_window;
        block->last = last;
        m_adler = Compression::adler32(m_adler, m_current.constData(), size_t(m_current.size()));
        m_window = m_current.right(deflateWindow);
        block->input = std::move(m_current);
        m_current = QByteArray();
        // Enough blocks in flight for every core; more would only hold memory.
        const QThreadPool *const pool = QThreadPool::globalInstance();
        const size_t inFlight = size_t(std::max(2, pool ? pool->maxThreadCount() + 1 : 0));
        while (m_blocks.size() >= inFlight)
            takeOldest(nullptr);
        m_blocks.push_back(block);
        block->offer();
    }

    bool takeOldest(Error *error) {
        const std::shared_ptr<DeflateBlock> oldest = m_blocks.front();
        m_blocks.pop_front();
        oldest->complete();
        if (oldest->status != Z_OK && m_status == Z_OK) {
            m_status = oldest->status;
            m_message = oldest->message;
        }
        if (m_status != Z_OK) {
            setError(error, Error(Compression::errorDomain, m_status, m_message));
            return false;
        }
        m_out.append(oldest->output);
        return true;
    }

    QByteArray m_current;
    QByteArray m_window;
    QByteArray m_out;
    quint32 m_adler = 1;
    std::deque<std::shared_ptr<DeflateBlock>> m_blocks;
    int m_status = Z_OK;
    QString m_message;
};

} // namespace

std::optional<QByteArray> Compression::deflate(const QByteArray &data, Error *error) {
    if (data.size() <= deflateBlockSize)
        return BlockDeflater::singlePass(data, error);
    return deflate([&](const Sink &sink) { sink(data.constData(), data.size()); }, nullptr, error);
}

std::optional<QByteArray> Compression::deflate(const std::function<void(const Sink &)> &produce, qsizetype *inputSize,
                                               Error *error) {
    BlockDeflater deflater;
    qsizetype consumed = 0;
    produce([&](const char *bytes, qsizetype size) {
        if (size <= 0)
            return;
        consumed += size;
        deflater.append(bytes, size);
    });
    if (inputSize)
        *inputSize = consumed;
    return deflater.finish(error);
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
