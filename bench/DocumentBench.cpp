// Opening a database document of 10,000 cards against its floor, and the heap the open document
// takes per card.
//
// The floor is what any reader of the file must do: AES-256-CBC decrypt, zlib inflate and a pugixml
// parse of the same bytes. "Open" does the same decrypt and inflate, then our parse into the shared
// tree and the card tables. The budget: open within twice the floor, and under 1 KB of heap per card
// beyond the document text.
#include "foundation/Compression.h"
#include "foundation/DatabaseAdapter.h"
#include "foundation/XDatabase.h"
#include "platform/Crypto.h"

#include <QCoreApplication>
#include <atomic>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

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
constexpr int cardCount = 10000;
// The parse options of XParser, so that the floor does the same work.
constexpr unsigned pugiOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute |
                                 pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi;

QByteArray generatedDocument() {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><database>";
    for (int i = 0; i < 20; ++i)
        xml += QStringLiteral("<label id=\"%1\" name=\"Label %1\" time_stamp=\"1700000000000\"/>").arg(i + 1).toUtf8();
    for (int i = 0; i < cardCount; ++i) {
        xml += QStringLiteral("<card id=\"%1\" type=\"card\" title=\"Account %1 at example%1.com\" "
                              "time_stamp=\"17000000%2\" first_stamp=\"16900000%2\">"
                              "<field name=\"Login\" type=\"login\">user%1@example.com</field>"
                              "<field name=\"Password\" type=\"password\" score=\"3\">p4ss-%1-w0rd!</field>"
                              "<field name=\"Website\" type=\"website\">https://example%1.com/login</field>"
                              "<field name=\"PIN\" type=\"pin\">%1</field>"
                              "<notes>Note for card %1&#13;\nsecond line</notes>"
                              "<label_id>%3</label_id></card>")
                   .arg(i + 1000)
                   .arg(i, 5, 10, QLatin1Char('0'))
                   .arg(i % 20 + 1)
                   .toUtf8();
    }
    xml += "</database>";
    return xml;
}

const QByteArray &document() {
    static const QByteArray bytes = generatedDocument();
    return bytes;
}

// The document as it lies in a database file: deflated, then encrypted once.
struct EncryptedDocument {
    QByteArray key = Crypto::randomBytes(32);
    QByteArray iv = Crypto::randomBytes(16);
    QByteArray cipher;

    EncryptedDocument() {
        const auto deflated = Compression::deflate(document(), nullptr);
        const bool encrypted = deflated && Crypto::aesCbcEncrypt(key, iv, *deflated, &cipher);
        Q_ASSERT(encrypted);
        Q_UNUSED(encrypted);
    }

    QByteArray plain() const {
        QByteArray deflated;
        Crypto::aesCbcDecrypt(key, iv, cipher, &deflated);
        return Compression::inflate(deflated, nullptr).value_or(QByteArray());
    }
};

const EncryptedDocument &encrypted() {
    static const EncryptedDocument instance;
    return instance;
}

void DecryptInflateFloor(benchmark::State &state) {
    encrypted();
    for (auto _ : state)
        benchmark::DoNotOptimize(encrypted().plain());
}
BENCHMARK(DecryptInflateFloor)->Unit(benchmark::kMillisecond);

void OpenFloor(benchmark::State &state) {
    encrypted();
    for (auto _ : state) {
        const QByteArray plain = encrypted().plain();
        pugi::xml_document doc;
        auto result = doc.load_buffer(plain.constData(), size_t(plain.size()), pugiOptions);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(OpenFloor)->Unit(benchmark::kMillisecond);

void Open(benchmark::State &state) {
    encrypted();
    for (auto _ : state) {
        XDatabase database;
        database.parseData(encrypted().plain());
        DatabaseAdapter adapter;
        adapter.populateFromDatabase(database);
        benchmark::DoNotOptimize(adapter.cards().size());
    }
}
BENCHMARK(Open)->Unit(benchmark::kMillisecond);

void PugixmlParseFloor(benchmark::State &state) {
    for (auto _ : state) {
        pugi::xml_document doc;
        auto result = doc.load_buffer(document().constData(), size_t(document().size()), pugiOptions);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * document().size());
}
BENCHMARK(PugixmlParseFloor)->Unit(benchmark::kMillisecond);

void ParseDocument(benchmark::State &state) {
    for (auto _ : state) {
        XDatabase database;
        benchmark::DoNotOptimize(database.parseData(document()));
    }
    state.SetBytesProcessed(state.iterations() * document().size());
}
BENCHMARK(ParseDocument)->Unit(benchmark::kMillisecond);

void ParseAndFillAdapter(benchmark::State &state) {
    for (auto _ : state) {
        XDatabase database;
        database.parseData(document());
        DatabaseAdapter adapter;
        adapter.populateFromDatabase(database);
        benchmark::DoNotOptimize(adapter.cards().size());
    }
}
BENCHMARK(ParseAndFillAdapter)->Unit(benchmark::kMillisecond);

void WriteDocument(benchmark::State &state) {
    XDatabase database;
    database.parseData(document());
    for (auto _ : state)
        benchmark::DoNotOptimize(database.data());
    state.SetBytesProcessed(state.iterations() * document().size());
}
BENCHMARK(WriteDocument)->Unit(benchmark::kMillisecond);

// Heap held by the open document and its card tables (with the memo of the reads a card list
// does), per card; "beyond_text_per_card" is what the budget limits.
size_t heapInUse() {
    // Blocks above the mmap threshold are not in uordblks.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void HeapPerCard(benchmark::State &state) {
    const QByteArray &bytes = document();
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
BENCHMARK(HeapPerCard)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
