// Edits through the card model in large databases. Targets: a transaction costs the same whatever
// the database's size (beyond the save, which runs on the database's queue); 1,000 cards to the
// trash in 50,000 in under 100 ms; 50,000 cards built in one transaction in under a second.
#include "BenchDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <map>

namespace {

BenchDatabase &fixture(int cards) {
    static std::map<int, std::unique_ptr<BenchDatabase>> instances;
    auto &instance = instances[cards];
    if (!instance)
        instance = std::make_unique<BenchDatabase>(cards);
    return *instance;
}

// 1,000 cards into the trash in one transaction.
void TrashThousandCards(benchmark::State &state) {
    BenchDatabase &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        f.reload();
        state.ResumeTiming();
        f.model->executeTransaction([](Model &m) {
            for (int i = 0; i < 1000; ++i)
                m.deleteCardWithId(BenchCards::firstCardId + i * 7);
            return true;
        });
    }
}

// One small edit per transaction, as the editor makes them: its cost must not grow with the cards.
void TransactionPerEdit(benchmark::State &state) {
    BenchDatabase &f = fixture(int(state.range(0)));
    bool star = true;
    int i = 0;
    for (auto _ : state) {
        const qint32 itemId = BenchCards::firstCardId + (i++ * 7919) % int(state.range(0));
        f.model->executeTransaction([&](Model &m) { return m.setCardWithIdHasStar(itemId, star); });
        star = !star;
    }
}

// A whole import: that many new cards saved in one transaction into an empty database.
void BuildInOneTransaction(benchmark::State &state) {
    const int count = int(state.range(0));
    QRandomGenerator random(7);
    QList<XCardPtr> cards;
    for (int i = 0; i < count; ++i)
        cards << BenchCards::card(i, random);
    BenchDatabase &f = fixture(0);
    for (auto _ : state) {
        state.PauseTiming();
        f.reload();
        state.ResumeTiming();
        f.model->executeTransaction([&](Model &m) {
            for (const XCardPtr &card : cards)
                m.saveCard(card);
            return true;
        });
    }
}
} // namespace

BENCHMARK(TrashThousandCards)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TransactionPerEdit)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildInOneTransaction)->Arg(16000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
