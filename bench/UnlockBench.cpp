// The desktop unlock of a database of 10,000 and 50,000 cards, as whole processes, against its floor:
// the command-line open of the same file (`kstool vault list`). "Unlock" starts as the program does
// (its services and long-lived models, the audits among them, and the sidebar and card list models
// that the main window shows), loads the main database with the password and ends as soon as the
// card list holds the cards of the current label: what the user waits for between Return in the lock
// window and a main window with its list filled, without drawing the widgets. The audits' workers
// count as far as they ran by then. Target: UnlockProcess at most 1.3 times VaultListProcess.
//
// kstool is found beside this program's build folder (tools/kstool/kstool) or through $KSTOOL.
// One process alone: UnlockBench --unlock DATA_FOLDER PASSWORD_FILE (prints the number of cards).
// A data folder to time by hand (with /usr/bin/time, or perf): UnlockBench --vault FOLDER CARDS makes
// FOLDER/data and FOLDER/password, which both processes above take.
#include "BenchCards.h"
#include "app/CoreWiring.h"
#include "foundation/Compression.h"
#include "foundation/Update.h"
#include "platform/MemoryKeychainStore.h"
#include "platform/Paths.h"
#include "shell/AppServices.h"
#include "storage/CardListModel.h"
#include "storage/DatabaseCipher.h"
#include "storage/LabelListModel.h"
#include "storage/StorageConstants.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>

namespace {
const QByteArray password = QByteArrayLiteral("bench password");

// One unlock, to the filled card list; then the process ends at once, as a measurement should.
int unlockProcess(const char *data, const char *passwordPath) {
    QFile secret(QString::fromLocal8Bit(passwordPath));
    if (!secret.open(QIODevice::ReadOnly))
        return 2;
    const QString master = QString::fromUtf8(secret.readAll());
    QCoreApplication::setApplicationName(QStringLiteral("Kestrova"));
    Paths::setDocumentsDirectory(QDir(QString::fromLocal8Bit(data)).absolutePath());
    CoreWiring::install(std::make_shared<MemoryKeychainStore>());
    AppServices::createModels();
    // The main window's models follow the current database from the start, as in the program.
    CardListModel &cards = CardListModel::instance();
    struct Waiter {};
    const auto waiter = std::make_shared<Waiter>();
    const auto done = [&cards](Waiter &, const Update &) {
        if (cards.cards().count() == 0)
            return;
        std::printf("%lld\n", static_cast<long long>(cards.cards().count()));
        std::fflush(stdout);
        _exit(0);
    };
    cards.addObserver(waiter, done, Storage::UpdateName::cardListModelUpdate);
    const std::shared_ptr<DatabaseModel> database = DatabaseManager::instance().mainDatabaseModel();
    if (!database)
        return 3;
    database->addObserver(
        waiter, [](Waiter &, const Update &) { _exit(4); }, Storage::UpdateName::loadDatabaseFail);
    database->loadDatabaseWithPassword(master, true);
    return QCoreApplication::exec();
}

QString kstoolPath() {
    const QString configured = qEnvironmentVariable("KSTOOL");
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tools/kstool/kstool"));
}

// A Documents folder whose main database holds the generated cards, made once per size.
struct Vault {
    QTemporaryDir dir;
    QString folder = dir.path();
    QString data = QDir(folder).filePath(QStringLiteral("data"));
    QString passwordFile = QDir(folder).filePath(QStringLiteral("password"));
    bool ready = false;

    explicit Vault(int cardCount) : Vault(cardCount, QString()) {}
    // In the folder given (kept), or in a temporary one.
    Vault(int cardCount, const QString &at) {
        if (!at.isEmpty()) {
            dir.setAutoRemove(false);
            QDir(dir.path()).removeRecursively();
            folder = at;
            data = QDir(folder).filePath(QStringLiteral("data"));
            passwordFile = QDir(folder).filePath(QStringLiteral("password"));
            QDir().mkpath(folder);
        }
        QFile secret(passwordFile);
        if (!secret.open(QIODevice::WriteOnly) || secret.write(password) != password.size())
            return;
        secret.close();
        if (QProcess::execute(kstoolPath(),
                              {QStringLiteral("vault"), QStringLiteral("create"), QStringLiteral("--data"), data,
                               QStringLiteral("--password-file"), passwordFile}) != 0)
            return;
        const QStringList databases = QDir(data).entryList({QStringLiteral("*.db")}, QDir::Files);
        if (databases.size() != 1)
            return;
        const auto deflated = Compression::deflate(BenchCards::database(cardCount).data(), nullptr);
        const auto encrypted =
            deflated ? DatabaseCipher::encryptedData(*deflated, QString::fromUtf8(password), nullptr) : std::nullopt;
        QFile file(QDir(data).filePath(databases.first()));
        if (!encrypted || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(*encrypted) != encrypted->size())
            return;
        file.close();
        ready = true;
    }
};

Vault &vault(int cardCount) {
    static std::map<int, std::unique_ptr<Vault>> vaults;
    auto &made = vaults[cardCount];
    if (!made)
        made = std::make_unique<Vault>(cardCount);
    return *made;
}

bool run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1))
        return false;
    process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void measure(benchmark::State &state, const QString &program, const QStringList &arguments) {
    // The first run may re-score the cards and save; later ones only read.
    if (!run(program, arguments)) {
        state.SkipWithError("the process failed: is kstool built?");
        return;
    }
    for (auto _ : state)
        run(program, arguments);
}

void VaultListProcess(benchmark::State &state) {
    const Vault &v = vault(int(state.range(0)));
    measure(state, kstoolPath(),
            {QStringLiteral("vault"), QStringLiteral("list"), QStringLiteral("--data"), v.data,
             QStringLiteral("--password-file"), v.passwordFile});
}

void UnlockProcess(benchmark::State &state) {
    const Vault &v = vault(int(state.range(0)));
    measure(state, QCoreApplication::applicationFilePath(), {QStringLiteral("--unlock"), v.data, v.passwordFile});
}

void sizes(benchmark::internal::Benchmark *benchmark) {
    benchmark->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
}
} // namespace

// Each figure beside its floor.
BENCHMARK(VaultListProcess)->Apply(sizes);
BENCHMARK(UnlockProcess)->Apply(sizes);

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], "--unlock") == 0) {
        QCoreApplication app(argc, argv);
        return unlockProcess(argv[2], argv[3]);
    }
    if (argc == 4 && std::strcmp(argv[1], "--vault") == 0) {
        QCoreApplication app(argc, argv);
        return Vault(std::atoi(argv[3]), QString::fromLocal8Bit(argv[2])).ready ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
