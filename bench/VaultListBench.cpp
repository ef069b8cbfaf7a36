// Listing a 10,000-card database as whole processes: `kstool vault list` against its floor, a
// process that does only what any reader of the file must do (read it, derive the key from the
// password, decrypt, inflate into a buffer of the known size, pugixml parse) and prints the number
// of cards. Both start the same way, so start-up, loading shared libraries and the key derivation
// count in both. Target: VaultListProcess at most 2 times VaultListFloorProcess.
//
// kstool is found beside this program's build folder (tools/kstool/kstool) or through $KSTOOL.
#include "BenchCards.h"
#include "foundation/Compression.h"
#include "storage/DatabaseCipher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <vector>
#include <zlib.h>

namespace {
constexpr int cardCount = 10000;
const QByteArray password = QByteArrayLiteral("bench password");
// The parse options of the document reader's general parser, so that the floor does the same work.
constexpr unsigned pugiOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute |
                                 pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi;

// The floor process: the file and the password file as arguments; prints the number of cards.
int floorProcess(const char *path, const char *passwordPath) {
    QFile file(QString::fromLocal8Bit(path));
    QFile secret(QString::fromLocal8Bit(passwordPath));
    if (!file.open(QIODevice::ReadOnly) || !secret.open(QIODevice::ReadOnly))
        return 2;
    const std::optional<QByteArray> packed =
        DatabaseCipher::decryptedData(file.readAll(), QString::fromUtf8(secret.readAll()), nullptr);
    if (!packed)
        return 3;
    // One call into one buffer allocated once, generously: a zlib stream does not carry its size.
    std::vector<char> plain(size_t(packed->size()) * 16);
    uLongf size = uLongf(plain.size());
    if (uncompress(reinterpret_cast<Bytef *>(plain.data()), &size, reinterpret_cast<const Bytef *>(packed->constData()),
                   uLong(packed->size())) != Z_OK)
        return 4;
    pugi::xml_document document;
    if (!document.load_buffer_inplace(plain.data(), size_t(size), pugiOptions))
        return 5;
    size_t cards = 0;
    for (pugi::xml_node card = document.document_element().child("card"); card; card = card.next_sibling("card"))
        ++cards;
    std::printf("%zu\n", cards);
    return 0;
}

QString kstoolPath() {
    const QString configured = qEnvironmentVariable("KSTOOL");
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tools/kstool/kstool"));
}

// A Documents folder whose main database holds the generated cards, made once.
struct Vault {
    QTemporaryDir dir;
    QString data = dir.filePath(QStringLiteral("data"));
    QString passwordFile = dir.filePath(QStringLiteral("password"));
    QString databaseFile;
    bool ready = false;

    Vault() {
        QFile secret(passwordFile);
        if (!secret.open(QIODevice::WriteOnly) || secret.write(password) != password.size())
            return;
        secret.close();
        // kstool makes the folder and its files; the database is then replaced by the cards.
        if (QProcess::execute(kstoolPath(),
                              {QStringLiteral("vault"), QStringLiteral("create"), QStringLiteral("--data"), data,
                               QStringLiteral("--password-file"), passwordFile}) != 0)
            return;
        const QStringList databases = QDir(data).entryList({QStringLiteral("*.db")}, QDir::Files);
        if (databases.size() != 1)
            return;
        databaseFile = QDir(data).filePath(databases.first());
        const auto deflated = Compression::deflate(BenchCards::database(cardCount).data(), nullptr);
        const auto encrypted =
            deflated ? DatabaseCipher::encryptedData(*deflated, QString::fromUtf8(password), nullptr) : std::nullopt;
        QFile file(databaseFile);
        if (!encrypted || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(*encrypted) != encrypted->size())
            return;
        file.close();
        ready = true;
    }
};

Vault &vault() {
    static Vault instance;
    return instance;
}

// Runs the program to its end with its output read and dropped, as a shell pipe would.
bool run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1))
        return false;
    process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void measure(benchmark::State &state, const QString &program, const QStringList &arguments) {
    if (!vault().ready) {
        state.SkipWithError("no vault: is kstool built?");
        return;
    }
    // The first list may re-score the cards and save; later ones only read.
    if (!run(program, arguments)) {
        state.SkipWithError("the process failed");
        return;
    }
    for (auto _ : state)
        run(program, arguments);
}

void VaultListFloorProcess(benchmark::State &state) {
    measure(state, QCoreApplication::applicationFilePath(),
            {QStringLiteral("--floor"), vault().databaseFile, vault().passwordFile});
}

void VaultListProcess(benchmark::State &state) {
    measure(state, kstoolPath(),
            {QStringLiteral("vault"), QStringLiteral("list"), QStringLiteral("--data"), vault().data,
             QStringLiteral("--password-file"), vault().passwordFile});
}
} // namespace

BENCHMARK(VaultListFloorProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VaultListProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], "--floor") == 0)
        return floorProcess(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
