// "get_web_accounts_2" against 10,000 cards: a signed request with a token and an encrypted host,
// answered as the server answers it (body to request, dispatch, matching, encryption, reply bytes).
// The budget is 2 ms of server time per request.
#include "autofill/AutofillCipher.h"
#include "autofill/AutofillHandler.h"
#include "autofill/AutofillRequest.h"
#include "autofill/AutofillResponseHandler.h"
#include "autofill/AutofillVerifier.h"
#include "autofill/MGHTTPRequest.h"
#include "foundation/XCardBuilder.h"
#include "platform/KeychainStore.h"
#include "platform/MemoryKeychainStore.h"
#include "platform/Paths.h"
#include "storage/Model.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int cardCount = 10'000;

const QStringList &words() {
    static const QStringList list = {QStringLiteral("mail"),  QStringLiteral("bank"),  QStringLiteral("shop"),
                                     QStringLiteral("forum"), QStringLiteral("cloud"), QStringLiteral("news")};
    return list;
}

// The main database with 10,000 generated web logins taking part in autofill, a handler that holds
// a key and has issued a token.
struct Fixture {
    Fixture() {
        Paths::setDocumentsDirectory(dir.path());
        KeychainStore::sharedSeam.plug(std::make_shared<MemoryKeychainStore>());
        DatabaseManager::instance().create();
        const auto main = DatabaseManager::instance().mainDatabaseModel();
        main->createDatabaseWithPassword(QStringLiteral("bench"));
        const auto model = main->model();
        model->updateModel();
        QRandomGenerator random(42);
        model->executeTransaction([&](Model &m) {
            for (int i = 0; i < cardCount; ++i) {
                const QString word = words().at(random.bounded(words().size()));
                // A hundred sites with a hundred logins each, half of them on a sub-domain.
                const QString site = QStringLiteral("%1%2.com").arg(word).arg(i % 100);
                const QString host = i % 2 ? QStringLiteral("login.") + site : QStringLiteral("www.") + site;
                m.saveCard(XCardBuilder()
                               .setTitle(QStringLiteral("%1 account %2").arg(word).arg(i))
                               .addFieldWithName(QStringLiteral("Login"), QStringLiteral("user%1").arg(i),
                                                 QStringLiteral("login"))
                               .addFieldWithName(QStringLiteral("Password"),
                                                 QStringLiteral("pw-%1-%2").arg(i).arg(random.generate()),
                                                 QStringLiteral("password"))
                               .addFieldWithName(QStringLiteral("Website"),
                                                 QStringLiteral("https://%1/login").arg(host),
                                                 QStringLiteral("website"))
                               .setAutofill(1)
                               .scoreAndBuild());
            }
            return true;
        });
        key = QString::fromLatin1(AutofillCipher::randomDataWithLength(32).toBase64());
        AutofillRequest handshake(QStringLiteral("handshake"));
        handshake.setKey(key);
        AutofillVerifier::signRequest(handshake, key);
        handler->handleRequest(handshake);
        token = handler->tokens().issueToken(-1);
    }

    // The body of a request for the host, as a client sends it.
    QByteArray body(const QString &host) const {
        AutofillRequest request(QStringLiteral("get_web_accounts_2"));
        AutofillVerifier::signRequest(request, key);
        request.setToken(AutofillCipher::encryptString(token, key, *request.nonce()));
        request.setUrl(AutofillCipher::encryptString(host, key, *request.nonce()));
        return request.data();
    }

    QTemporaryDir dir;
    std::shared_ptr<AutofillHandler> handler = std::make_shared<AutofillHandler>();
    QString key;
    QString token;
};

Fixture &fixture() {
    static Fixture instance;
    return instance;
}

void answer(benchmark::State &state, const QString &host) {
    Fixture &f = fixture();
    MGHTTPRequest request;
    request.method = "POST";
    request.target = "/";
    request.body = f.body(host);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray reply = AutofillResponseHandler::startResponse(request, *f.handler);
        bytes = reply.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["reply_bytes"] = double(bytes);
}

// A sub-domain with cards of its own: matched by host, about fifty accounts.
void GetWebAccountsByHost(benchmark::State &state) {
    answer(state, QStringLiteral("login.bank7.com"));
}
// A registrable domain: matched by domain, about a hundred accounts.
void GetWebAccountsByDomain(benchmark::State &state) {
    answer(state, QStringLiteral("bank7.com"));
}
// A site no card holds: the cost is the walk over every card.
void GetWebAccountsNoMatch(benchmark::State &state) {
    answer(state, QStringLiteral("shop.nowhere.org"));
}
} // namespace

BENCHMARK(GetWebAccountsByHost)->Unit(benchmark::kMillisecond);
BENCHMARK(GetWebAccountsByDomain)->Unit(benchmark::kMillisecond);
BENCHMARK(GetWebAccountsNoMatch)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
