// Listing a database of 1,000, 10,000 and 50,000 cards as whole processes: `kstool vault list` against its floor, a
// process that does only what any reader of the file must do (read it, derive the key from the
// password, decrypt, inflate into a buffer of the known size, pugixml parse) and prints the number
// of cards. Both start the same way, so start-up, loading shared libraries and the key derivation
// count in both. Target: VaultListProcess at most 1.4 times VaultListFloorProcess at every size.
//
// Adding one card at 50,000 as whole processes: `kstool vault add-card` against a floor that decrypts,
// inflates and parses the file with pugixml, appends a card, writes the document with pugixml,
// deflates it with zlib's one call, encrypts it under a new key derivation and replaces the file
// (temporary file, flush, rename). Target: VaultAddProcess at most 1.3 times VaultAddFloorProcess.
//
// kstool is found beside this program's build folder (tools/kstool/kstool) or through $KSTOOL.
#include "BenchCards.h"
#include "foundation/Compression.h"
#include "storage/DatabaseCipher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>
#include <zlib.h>

namespace {
const QByteArray password = QByteArrayLiteral("bench password");
// The parse options of the document reader's general parser, so that the floor does the same work.
constexpr unsigned pugiOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute |
                                 pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi;

// The add's floor: what any program that adds a card to the file must do.
int addFloorProcess(const char *path, const char *passwordPath) {
    QFile file(QString::fromLocal8Bit(path));
    QFile secret(QString::fromLocal8Bit(passwordPath));
    if (!file.open(QIODevice::ReadOnly) || !secret.open(QIODevice::ReadOnly))
        return 2;
    const QString master = QString::fromUtf8(secret.readAll());
    const std::optional<QByteArray> packed = DatabaseCipher::decryptedData(file.readAll(), master, nullptr);
    file.close();
    if (!packed)
        return 3;
    std::vector<char> plain(size_t(packed->size()) * 16);
    uLongf size = uLongf(plain.size());
    if (uncompress(reinterpret_cast<Bytef *>(plain.data()), &size, reinterpret_cast<const Bytef *>(packed->constData()),
                   uLong(packed->size())) != Z_OK)
        return 4;
    pugi::xml_document document;
    if (!document.load_buffer_inplace(plain.data(), size_t(size), pugiOptions))
        return 5;
    pugi::xml_node card = document.document_element().append_child("card");
    card.append_attribute("id") = 999999;
    card.append_attribute("title") = "Added";
    pugi::xml_node field = card.append_child("field");
    field.append_attribute("type") = "password";
    field.append_child(pugi::node_pcdata).set_value("secret");
    struct Writer : pugi::xml_writer {
        std::string text;
        void write(const void *data, size_t bytes) override { text.append(static_cast<const char *>(data), bytes); }
    } writer;
    document.save(writer, "", pugi::format_raw);
    QByteArray deflated(qsizetype(compressBound(uLong(writer.text.size()))), Qt::Uninitialized);
    uLongf deflatedSize = uLongf(deflated.size());
    if (compress2(reinterpret_cast<Bytef *>(deflated.data()), &deflatedSize,
                  reinterpret_cast<const Bytef *>(writer.text.data()), uLong(writer.text.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return 6;
    deflated.truncate(qsizetype(deflatedSize));
    const std::optional<QByteArray> encrypted = DatabaseCipher::encryptedData(deflated, master, nullptr);
    if (!encrypted)
        return 7;
    QSaveFile out(QString::fromLocal8Bit(path));
    if (!out.open(QIODevice::WriteOnly) || out.write(*encrypted) != encrypted->size() || !out.commit())
        return 8;
    return 0;
}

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

// A Documents folder whose main database holds the generated cards, made once per size.
struct Vault {
    QTemporaryDir dir;
    QString data = dir.filePath(QStringLiteral("data"));
    QString passwordFile = dir.filePath(QStringLiteral("password"));
    QString databaseFile;
    bool ready = false;

    explicit Vault(int cardCount) {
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

Vault &vault(int cardCount) {
    static std::map<int, std::unique_ptr<Vault>> vaults;
    auto &made = vaults[cardCount];
    if (!made)
        made = std::make_unique<Vault>(cardCount);
    return *made;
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

void measure(benchmark::State &state, const Vault &v, const QString &program, const QStringList &arguments) {
    if (!v.ready) {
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
    const Vault &v = vault(int(state.range(0)));
    measure(state, v, QCoreApplication::applicationFilePath(),
            {QStringLiteral("--floor"), v.databaseFile, v.passwordFile});
}

void VaultListProcess(benchmark::State &state) {
    const Vault &v = vault(int(state.range(0)));
    measure(state, v, kstoolPath(),
            {QStringLiteral("vault"), QStringLiteral("list"), QStringLiteral("--data"), v.data,
             QStringLiteral("--password-file"), v.passwordFile});
}

void sizes(benchmark::internal::Benchmark *benchmark) {
    benchmark->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
}
} // namespace

// Each run adds a card to the same vault, which the floor's adds grow too.
void VaultAddFloorProcess(benchmark::State &state) {
    const Vault &v = vault(int(state.range(0)));
    measure(state, v, QCoreApplication::applicationFilePath(),
            {QStringLiteral("--add-floor"), v.databaseFile, v.passwordFile});
}

void VaultAddProcess(benchmark::State &state) {
    const Vault &v = vault(int(state.range(0)));
    QFile secret(v.dir.filePath(QStringLiteral("secret")));
    if (!secret.exists() && secret.open(QIODevice::WriteOnly))
        secret.write("a new secret");
    secret.close();
    measure(state, v, kstoolPath(),
            {QStringLiteral("vault"), QStringLiteral("add-card"), QStringLiteral("--title"), QStringLiteral("Added"),
             QStringLiteral("--login"), QStringLiteral("me"), QStringLiteral("--secret-file"), secret.fileName(),
             QStringLiteral("--website"), QStringLiteral("https://added.example"), QStringLiteral("--data"), v.data,
             QStringLiteral("--password-file"), v.passwordFile});
}

// Each figure beside its floor.
BENCHMARK(VaultListFloorProcess)->Apply(sizes);
BENCHMARK(VaultListProcess)->Apply(sizes);
BENCHMARK(VaultAddFloorProcess)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VaultAddProcess)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], "--floor") == 0)
        return floorProcess(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--add-floor") == 0)
        return addFloorProcess(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
