// Card-list search over 10,000 cards: a new list for the label of all cards, filtered by the search
// words and sorted in the label's order, as the card list builds it for each query. The budget is
// 5 ms per query.
#include "foundation/SettingsModel.h"
#include "foundation/XCardBuilder.h"
#include "platform/KeychainStore.h"
#include "platform/MemoryKeychainStore.h"
#include "platform/Paths.h"
#include "storage/BuiltInLabel.h"
#include "storage/Model.h"
#include "storage/XCardList.h"
#include "sync/DatabaseModel.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int cardCount = 10'000;

const QStringList &words() {
    static const QStringList list = {QStringLiteral("mail"),   QStringLiteral("bank"),   QStringLiteral("Café"),
                                     QStringLiteral("shop"),   QStringLiteral("travel"), QStringLiteral("forum"),
                                     QStringLiteral("Zürich"), QStringLiteral("cloud"),  QStringLiteral("games"),
                                     QStringLiteral("news"),   QStringLiteral("office"), QStringLiteral("music")};
    return list;
}

// One database model whose card model holds 10,000 generated web logins and notes.
struct Fixture {
    Fixture() {
        Paths::setDocumentsDirectory(dir.path());
        KeychainStore::setShared(std::make_shared<MemoryKeychainStore>());
        database = std::make_shared<DatabaseModel>(QStringLiteral("Kestrova.db"));
        database->createDatabaseWithPassword(QStringLiteral("bench"));
        model = database->model();
        model->updateModel();
        QRandomGenerator random(42);
        model->executeTransaction([&](Model &m) {
            for (int i = 0; i < cardCount; ++i) {
                const QString word = words().at(random.bounded(words().size()));
                XCardBuilder builder;
                builder.setTitle(QStringLiteral("%1 account %2").arg(word).arg(i))
                    .addFieldWithName(QStringLiteral("Login"), QStringLiteral("user%1@example.org").arg(i),
                                      QStringLiteral("login"), QStringLiteral("username"))
                    .addFieldWithName(QStringLiteral("Password"),
                                      QStringLiteral("pw-%1-%2").arg(i).arg(random.generate()),
                                      QStringLiteral("password"), QStringLiteral("current-password"))
                    .addFieldWithName(QStringLiteral("Website"),
                                      QStringLiteral("https://www.%1%2.com/login").arg(word.toLower()).arg(i),
                                      QStringLiteral("url"), QStringLiteral("url"));
                if (i % 5 == 0)
                    builder.setNotes(
                        QStringLiteral("Recovery codes kept at home, ask Zoë about the %1 one.").arg(word));
                m.saveCard(builder.build());
            }
            return true;
        });
        SettingsModel::instance().setSorting(QStringLiteral("title_asc"));
    }

    QTemporaryDir dir;
    std::shared_ptr<DatabaseModel> database;
    std::shared_ptr<Model> model;
};

Fixture &fixture() {
    static Fixture instance;
    return instance;
}

void search(benchmark::State &state, const QString &query) {
    Fixture &f = fixture();
    const BuiltInLabel all(*f.model, -1);
    qsizetype found = 0;
    for (auto _ : state) {
        const XCardList list(*f.model, all, query, nullptr);
        found = list.count();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

// A rare word: the cost is the walk over every card.
void SearchRareWord(benchmark::State &state) {
    search(state, QStringLiteral("account 9999"));
}
// One word in a twelfth of the cards, written with another case and without its accent.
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
} // namespace

BENCHMARK(SearchRareWord)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchFoldedWord)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchTwoWords)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchOneLetter)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
