// Opening and saving a database document of 10,000 and 50,000 realistic cards against their floors,
// the heap the open document takes per card, and merging an import of new cards.
//
// The floor is what any reader of the file must do: AES-256-CBC decrypt, zlib inflate into a buffer
// of the known size and a pugixml parse of the same bytes, each with the libraries' own calls and no
// extra copy. "Open" does the decrypt, our inflate, then our parse into the shared tree and the card
// tables. The targets: Open at most 1.5 times OpenFloor, and at most 600 bytes of heap per card
// beyond the document text (HeapPerCard's beyond_text_per_card).
//
// Saving: "Save" writes the document, deflates and encrypts it (the save task's work without the key
// derivation and the file); "SaveFloor" does the same with pugixml's writer and zlib's one call on a
// tree pugixml parsed. Target: Save at most 1.3 times SaveFloor, and WriteDocument at 400 MB/s or more
// (WriteFloor: pugixml's writer alone).
//
// ImportMerge: an import document of new cards, each with a password never scored (as a CSV import
// makes them), merged into the open document; scoring the passwords is most of it.
#include "BenchCards.h"
#include "foundation/Compression.h"
#include "foundation/DatabaseAdapter.h"
#include "foundation/XCardBuilder.h"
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

// pugixml's writer into one growing string, no indentation.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void *data, size_t size) override { text.append(static_cast<const char *>(data), size); }
};

void WriteFloor(benchmark::State &state) {
    const QByteArray &bytes = document(cards(state));
    pugi::xml_document doc;
    doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugiOptions);
    for (auto _ : state) {
        StringWriter writer;
        doc.save(writer, "", pugi::format_raw);
        benchmark::DoNotOptimize(writer.text.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void SaveFloor(benchmark::State &state) {
    const QByteArray &bytes = document(cards(state));
    pugi::xml_document doc;
    doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugiOptions);
    const QByteArray key = Crypto::randomBytes(32);
    const QByteArray iv = Crypto::randomBytes(16);
    for (auto _ : state) {
        StringWriter writer;
        doc.save(writer, "", pugi::format_raw);
        QByteArray packed(qsizetype(compressBound(uLong(writer.text.size()))), Qt::Uninitialized);
        uLongf size = uLongf(packed.size());
        compress2(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(writer.text.data()),
                  uLong(writer.text.size()), Z_DEFAULT_COMPRESSION);
        packed.truncate(qsizetype(size));
        QByteArray cipher;
        Crypto::aesCbcEncrypt(key, iv, packed, &cipher);
        benchmark::DoNotOptimize(cipher.data());
    }
}

void Save(benchmark::State &state) {
    const QByteArray &bytes = document(cards(state));
    XDatabase database;
    database.parseData(bytes);
    const QByteArray key = Crypto::randomBytes(32);
    const QByteArray iv = Crypto::randomBytes(16);
    for (auto _ : state) {
        const auto packed = Compression::deflate(database.data(), nullptr);
        QByteArray cipher;
        Crypto::aesCbcEncrypt(key, iv, packed.value_or(QByteArray()), &cipher);
        benchmark::DoNotOptimize(cipher.data());
    }
}

// New cards as an import makes them: a login, a password never scored and a website each.
const XDatabase &importDocument(int count) {
    static std::map<int, std::unique_ptr<XDatabase>> documents;
    auto &made = documents[count];
    if (!made) {
        made = std::make_unique<XDatabase>();
        QRandomGenerator random(11);
        for (int i = 0; i < count; ++i) {
            XCardBuilder builder;
            builder.setItemId(5'000'000 + i).setTitle(QStringLiteral("site%1.example.com").arg(i));
            builder.addFieldWithName(QStringLiteral("Login"), QStringLiteral("user %1").arg(i), QStringLiteral("login"),
                                     QStringLiteral("username"));
            builder.addFieldWithName(QStringLiteral("Password"), BenchCards::password(random),
                                     QStringLiteral("password"), QStringLiteral("current-password"));
            builder.addFieldWithName(QStringLiteral("Website"), QStringLiteral("https://site%1.example.com").arg(i),
                                     QStringLiteral("website"), QStringLiteral("url"));
            made->addItem(*builder.buildWithTimeStamp(1700000000000 + i));
        }
    }
    return *made;
}

void ImportMerge(benchmark::State &state) {
    const XDatabase &incoming = importDocument(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        XDatabase database;
        database.parseData(document(10000));
        state.ResumeTiming();
        benchmark::DoNotOptimize(database.mergeWithDatabase(incoming));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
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
BENCHMARK(WriteFloor)->Apply(sizes);
BENCHMARK(WriteDocument)->Apply(sizes);
BENCHMARK(SaveFloor)->Apply(sizes);
BENCHMARK(Save)->Apply(sizes);
// The cards are scored on several cores: the time that counts is the wall's, with the CPU of every thread.
BENCHMARK(ImportMerge)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(HeapPerCard)->Apply(sizes)->Iterations(3);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
