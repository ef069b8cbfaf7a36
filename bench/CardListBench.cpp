// Card-list search over 10,000 and 50,000 realistic cards: a new list for the label of all cards,
// filtered by the search words and sorted in the label's order, as the card list builds it for each
// keystroke. Targets: under 3 ms per keystroke at 10,000 cards and under 15 ms at 50,000, one-letter
// queries included, and the first search after opening no slower than the next.
#include "BenchDatabase.h"
#include "foundation/SettingsModel.h"
#include "storage/BuiltInLabel.h"
#include "storage/CardSearchIndex.h"
#include "storage/XCardList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>
#include <map>
#include <optional>

namespace {

BenchDatabase &fixture(int cards) {
    static std::map<int, std::unique_ptr<BenchDatabase>> instances;
    auto &instance = instances[cards];
    if (!instance) {
        SettingsModel::instance().setSorting(QStringLiteral("title_asc"));
        instance = std::make_unique<BenchDatabase>(cards);
        // The keystroke figures are of a database open for a while.
        while (!instance->model->isPreparedForSearch())
            QThread::msleep(1);
    }
    return *instance;
}

// The label is the sidebar's, made once per state of the model (the label list makes it at each
// model update), not at each keystroke.
qsizetype searchOnce(const Model &model, const MLabel &label, const QString &query) {
    const XCardList list(model, label, query, nullptr);
    return list.count();
}

// A search as the user types one more key: a new list over all cards, filtered and sorted.
void search(benchmark::State &state, const QString &query) {
    BenchDatabase &f = fixture(int(state.range(0)));
    const BuiltInLabel all(*f.model, LabelId::allCards);
    qsizetype found = 0;
    for (auto _ : state) {
        found = searchOnce(*f.model, all, query);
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

// The second key of a word: the card list narrows the list of the first key instead of searching
// every card again.
void SearchNarrowing(benchmark::State &state) {
    BenchDatabase &f = fixture(int(state.range(0)));
    const BuiltInLabel all(*f.model, LabelId::allCards);
    const XCardList first(*f.model, all, QStringLiteral("o"), nullptr);
    qsizetype found = 0;
    for (auto _ : state) {
        const XCardList list(*f.model, all, QStringLiteral("or"), &first);
        found = list.count();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

// The first search after an open: it should cost no more than the next one (SearchOneLetter).
// The model prepares the cards for search on other cores from the open on; the first key
// comes once that is done ("prepare_ms" says how long after the open, far less than a user takes).
void FirstSearchOneLetter(benchmark::State &state) {
    BenchDatabase &f = fixture(int(state.range(0)));
    qsizetype found = 0;
    double prepare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.reload();
        QElapsedTimer timer;
        timer.start();
        while (!f.model->isPreparedForSearch() && timer.elapsed() < 10000)
            QThread::msleep(1);
        prepare = double(timer.elapsed());
        const BuiltInLabel all(*f.model, LabelId::allCards);
        state.ResumeTiming();
        found = searchOnce(*f.model, all, QStringLiteral("o"));
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
    state.counters["prepare_ms"] = prepare;
}

// The first search typed at once after the open, before the preparation is done: the search waits
// for the worker that began during the open (or does its work when the pool is busy). "open_ms"
// is the open's own time (the model's refill), which the preparation must not lengthen.
void ImmediateFirstSearchOneLetter(benchmark::State &state) {
    BenchDatabase &f = fixture(int(state.range(0)));
    qsizetype found = 0;
    double open = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QElapsedTimer timer;
        timer.start();
        f.reload();
        open += double(timer.nsecsElapsed()) / 1e6;
        const BuiltInLabel all(*f.model, LabelId::allCards);
        state.ResumeTiming();
        found = searchOnce(*f.model, all, QStringLiteral("o"));
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
    state.counters["open_ms"] = open / double(state.iterations());
}

// What the model's worker does after each open: fold every card's text and sort the cards in the
// label's order. The cards are new each time (nothing memoised), as after an open.
void BuildSearchIndex(benchmark::State &state) {
    SettingsModel::instance().setSorting(QStringLiteral("title_asc"));
    const XDatabase database = BenchCards::database(int(state.range(0)));
    const QList<XItemPtr> items = database.itemsWithName(XCard::elementName);
    const MLabel::CardComparator comparator = MLabel::commonComparator(false, QStringLiteral("title_asc"));
    qsizetype count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QList<XCardPtr> cards;
        cards.reserve(items.size());
        for (const XItemPtr &item : items)
            cards << XItem::cloneItem<XCard>(*item);
        state.ResumeTiming();
        std::optional<CardSearchIndex> index;
        index.emplace(cards, true, QStringLiteral("title_asc"), comparator);
        count = index->count();
        benchmark::DoNotOptimize(count);
        state.PauseTiming();
        // Freeing the index and the cards' memos is not part of the build.
        index.reset();
        cards.clear();
        state.ResumeTiming();
    }
    state.counters["cards"] = double(count);
}

void sizes(benchmark::internal::Benchmark *benchmark) {
    benchmark->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
}
} // namespace

BENCHMARK(BuildSearchIndex)->Apply(sizes)->Iterations(5);
BENCHMARK(SearchRareWord)->Apply(sizes);
BENCHMARK(SearchFoldedWord)->Apply(sizes);
BENCHMARK(SearchTwoWords)->Apply(sizes);
BENCHMARK(SearchOneLetter)->Apply(sizes);
BENCHMARK(SearchNarrowing)->Apply(sizes);
BENCHMARK(FirstSearchOneLetter)->Apply(sizes)->Iterations(5);
BENCHMARK(ImmediateFirstSearchOneLetter)->Apply(sizes)->Iterations(5);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
