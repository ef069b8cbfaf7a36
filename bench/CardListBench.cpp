// Card-list search over 10,000 and 50,000 realistic cards: a new list for the label of all cards,
// filtered by the search words and sorted in the label's order, as the card list builds it for each
// keystroke. Targets: under 3 ms per keystroke at 10,000 cards and under 15 ms at 50,000, one-letter
// queries included, and the first search after opening no slower than the next.
#include "BenchDatabase.h"
#include "foundation/BuiltInLabel.h"
#include "foundation/SettingsModel.h"
#include "foundation/XCardList.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <map>

namespace {

BenchDatabase &fixture(int cards) {
    static std::map<int, std::unique_ptr<BenchDatabase>> instances;
    auto &instance = instances[cards];
    if (!instance) {
        instance = std::make_unique<BenchDatabase>(cards);
        SettingsModel::instance().setSorting(QStringLiteral("title_asc"));
    }
    return *instance;
}

qsizetype searchOnce(const Model &model, const QString &query) {
    const BuiltInLabel all(model, -1);
    const XCardList list(model, all, query, nullptr);
    return list.count();
}

// A search as the user types one more key: a new list over all cards, filtered and sorted.
void search(benchmark::State &state, const QString &query) {
    BenchDatabase &f = fixture(int(state.range(0)));
    qsizetype found = 0;
    for (auto _ : state) {
        found = searchOnce(*f.model, query);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

// A rare word: the cost is the walk over every card.
void SearchRareWord(benchmark::State &state) {
    search(state, QStringLiteral("account 9999"));
}
// One word in a few cards, written with another case and without its accent.
void SearchFoldedWord(benchmark::State &state) {
    search(state, QStringLiteral("zurich"));
}
// Two words, the first common.
void SearchTwoWords(benchmark::State &state) {
    search(state, QStringLiteral("Mail user12"));
}
// One letter typed first: most cards match and the sort dominates.
void SearchOneLetter(benchmark::State &state) {
    search(state, QStringLiteral("o"));
}

// The first search after an open, over cards that have memoised nothing yet: it should cost no
// more than the next one (SearchOneLetter).
void FirstSearchOneLetter(benchmark::State &state) {
    BenchDatabase &f = fixture(int(state.range(0)));
    qsizetype found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.reload();
        state.ResumeTiming();
        found = searchOnce(*f.model, QStringLiteral("o"));
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

void sizes(benchmark::internal::Benchmark *benchmark) {
    benchmark->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
}
} // namespace

BENCHMARK(SearchRareWord)->Apply(sizes);
BENCHMARK(SearchFoldedWord)->Apply(sizes);
BENCHMARK(SearchTwoWords)->Apply(sizes);
BENCHMARK(SearchOneLetter)->Apply(sizes);
BENCHMARK(FirstSearchOneLetter)->Apply(sizes)->Iterations(5);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
