// Opening a database document of 10,000 and 50,000 realistic cards against its floor, and the heap
// the open document takes per card.
//
// The floor is what any reader of the file must do: AES-256-CBC decrypt, zlib inflate into a buffer
// of the known size and a pugixml parse of the same bytes, each with the libraries' own calls and no
// extra copy. "Open" does the decrypt, our inflate, then our parse into the shared tree and the card
// tables. The targets: Open at most 1.5 times OpenFloor, and at most 600 bytes of heap per card
// beyond the document text (HeapPerCard's beyond_text_per_card).
#include "BenchCards.h"
#include "foundation/Compression.h"
#include "foundation/DatabaseAdapter.h"
#include "foundation/XDatabase.h"
#include "platform/Crypto.h"

#include <QCoreApplication>
#include <atomic>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <map>
#include <pugixml.hpp>
#include <zlib.h>

// Every allocation of the program, Qt's and the standard library's alike, goes through malloc: count
// the calls here and take the bytes from the allocator's own statistics.
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
}

namespace {
std::atomic<size_t> allocationCount{0};
} // namespace

extern "C" void *malloc(size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void *realloc(void *pointer, size_t size) {
    if (!pointer)
        allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

extern "C" void free(void *pointer) {
    __libc_free(pointer);
}

namespace {
// The parse options of XParser, so that the floor does the same work.
constexpr unsigned pugiOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute |
                                 pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi;

const QByteArray &document(int cards) {
    static std::map<int, QByteArray> documents;
    QByteArray &bytes = documents[cards];
    if (bytes.isEmpty())
        bytes = BenchCards::database(cards).data();
    return bytes;
}

// The document as it lies in a database file: deflated, then encrypted once.
struct EncryptedDocument {
    QByteArray key = Crypto::randomBytes(32);
    QByteArray iv = Crypto::randomBytes(16);
    QByteArray cipher;
    qsizetype plainSize = 0;

    explicit EncryptedDocument(const QByteArray &plain) : plainSize(plain.size()) {
        const auto deflated = Compression::deflate(plain, nullptr);
        const bool encrypted = deflated && Crypto::aesCbcEncrypt(key, iv, *deflated, &cipher);
        Q_ASSERT(encrypted);
        Q_UNUSED(encrypted);
    }

    QByteArray deflated() const {
        QByteArray bytes;
        Crypto::aesCbcDecrypt(key, iv, cipher, &bytes);
        return bytes;
    }

    // The floor's inflate: zlib's one-call form into a buffer of the known size.
    QByteArray plainFloor() const {
        const QByteArray packed = deflated();
        QByteArray plain(plainSize, Qt::Uninitialized);
        uLongf size = uLongf(plainSize);
        const int status = uncompress(reinterpret_cast<Bytef *>(plain.data()), &size,
                                      reinterpret_cast<const Bytef *>(packed.constData()), uLong(packed.size()));
        Q_ASSERT(status == Z_OK && qsizetype(size) == plainSize);
        Q_UNUSED(status);
        return plain;
    }

    // Ours: the pipeline's inflate, which does not know the size.
    QByteArray plain() const { return Compression::inflate(deflated(), nullptr).value_or(QByteArray()); }
};

const EncryptedDocument &encrypted(int cards) {
    static std::map<int, std::unique_ptr<EncryptedDocument>> instances;
    auto &instance = instances[cards];
    if (!instance)
        instance = std::make_unique<EncryptedDocument>(document(cards));
    return *instance;
}

int cards(const benchmark::State &state) {
    return int(state.range(0));
}

void DecryptInflateFloor(benchmark::State &state) {
    const EncryptedDocument &file = encrypted(cards(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(file.plainFloor());
}

void DecryptInflate(benchmark::State &state) {
    const EncryptedDocument &file = encrypted(cards(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(file.plain());
}

void OpenFloor(benchmark::State &state) {
    const EncryptedDocument &file = encrypted(cards(state));
    for (auto _ : state) {
        QByteArray plain = file.plainFloor();
        pugi::xml_document doc;
        // In place: the floor parses the inflated bytes without copying them once more.
        auto result = doc.load_buffer_inplace(plain.data(), size_t(plain.size()), pugiOptions);
        benchmark::DoNotOptimize(result);
    }
}

void Open(benchmark::State &state) {
    const EncryptedDocument &file = encrypted(cards(state));
    for (auto _ : state) {
        XDatabase database;
        database.parseData(file.plain());
        DatabaseAdapter adapter;
        adapter.populateFromDatabase(database);
        benchmark::DoNotOptimize(adapter.cards().size());
    }
}

void PugixmlParseFloor(benchmark::State &state) {
    const QByteArray &bytes = document(cards(state));
    for (auto _ : state) {
        pugi::xml_document doc;
        auto result = doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugiOptions);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void ParseDocument(benchmark::State &state) {
    const QByteArray &bytes = document(cards(state));
    for (auto _ : state) {
        XDatabase database;
        benchmark::DoNotOptimize(database.parseData(bytes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void WriteDocument(benchmark::State &state) {
    const QByteArray &bytes = document(cards(state));
    XDatabase database;
    database.parseData(bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(database.data());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Heap held by the open document and its card tables (with the memo of the reads a card list
// does), per card; "beyond_text_per_card" is what the target limits.
size_t heapInUse() {
    // Blocks above the mmap threshold are not in uordblks.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void HeapPerCard(benchmark::State &state) {
    const int cardCount = cards(state);
    const QByteArray &bytes = document(cardCount);
    size_t heap = 0;
    size_t allocations = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = heapInUse();
        const size_t countBefore = allocationCount.load();
        auto *database = new XDatabase;
        database->parseData(bytes);
        auto *adapter = new DatabaseAdapter;
        adapter->populateFromDatabase(*database);
        for (const XCardPtr &card : adapter->allCards())
            benchmark::DoNotOptimize(card->timeStamp() + card->itemId());
        heap = heapInUse() - before;
        allocations = allocationCount.load() - countBefore;
        delete adapter;
        delete database;
    }
    const double text = double(bytes.size()) / cardCount;
    state.counters["heap_per_card"] = double(heap) / cardCount;
    state.counters["text_per_card"] = text;
    state.counters["beyond_text_per_card"] = double(heap) / cardCount - text;
    state.counters["mallocs_per_card"] = double(allocations) / cardCount;
}

void sizes(benchmark::internal::Benchmark *benchmark) {
    benchmark->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
}
} // namespace

// Each figure beside its floor.
BENCHMARK(OpenFloor)->Apply(sizes);
BENCHMARK(Open)->Apply(sizes);
BENCHMARK(DecryptInflateFloor)->Apply(sizes);
BENCHMARK(DecryptInflate)->Apply(sizes);
BENCHMARK(PugixmlParseFloor)->Apply(sizes);
BENCHMARK(ParseDocument)->Apply(sizes);
BENCHMARK(WriteDocument)->Apply(sizes);
BENCHMARK(HeapPerCard)->Apply(sizes)->Iterations(3);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
