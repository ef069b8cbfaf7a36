// Parse and write of a database document of 10,000 cards, with the pugixml parse alone as the floor,
// and the heap the parsed tree takes per card beside the size of the document text.
#include "DatabaseAdapter.h"
#include "XDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

namespace {
constexpr int cardCount = 10000;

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

void PugixmlParseFloor(benchmark::State &state) {
    for (auto _ : state) {
        pugi::xml_document doc;
        auto result = doc.load_buffer(document().constData(), size_t(document().size()),
                                      pugi::parse_default | pugi::parse_ws_pcdata);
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

void TreeMemoryPerCard(benchmark::State &state) {
    document();
    size_t heap = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        auto *database = new XDatabase;
        database->parseData(document());
        auto *adapter = new DatabaseAdapter;
        adapter->populateFromDatabase(*database);
        for (const XCardPtr &card : adapter->allCards()) // memo of the reads a card list does
            benchmark::DoNotOptimize(card->timeStamp() + card->itemId());
        heap = mallinfo2().uordblks - before;
        delete adapter;
        delete database;
    }
    state.counters["heap_per_card"] = double(heap) / cardCount;
    state.counters["text_per_card"] = double(document().size()) / cardCount;
}
BENCHMARK(TreeMemoryPerCard)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
