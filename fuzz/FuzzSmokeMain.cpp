// Runs a fuzz target without libFuzzer, so that the suite's GCC build keeps every target's checks
// running: each seed once, then random mutations of the seeds until FUZZ_SECONDS (default 5) have
// passed. The mutations are seeded (FUZZ_SEED, default 1), so a failure repeats with the same
// settings; the coverage-guided search stays `make fuzz-run`.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

constexpr qsizetype maxLength = 65536;

long long environmentNumber(const char *name, long long fallback) {
    const char *value = std::getenv(name);
    if (!value || !*value)
        return fallback;
    char *end = nullptr;
    const long long number = std::strtoll(value, &end, 10);
    return (end && *end == '\0' && number >= 0) ? number : fallback;
}

void addFile(const QString &path, std::vector<QByteArray> &seeds) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        seeds.push_back(file.read(maxLength));
}

std::vector<QByteArray> readSeeds(int argc, char **argv) {
    std::vector<QByteArray> seeds;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(path).isDir()) {
            // Sub-folders too (the import test data has one per format), in a fixed order so that a
            // failure repeats.
            QStringList files;
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
            files.sort();
            for (const QString &file : files)
                addFile(file, seeds);
        } else {
            addFile(path, seeds);
        }
    }
    if (seeds.empty())
        seeds.emplace_back();
    return seeds;
}

void run(const QByteArray &input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

// One of the usual byte-level mutations: flips, overwrites with boundary values, insertions,
// deletions, repeats and splices with another seed.
QByteArray mutate(QByteArray input, const std::vector<QByteArray> &seeds, std::mt19937_64 &random) {
    auto below = [&random](qsizetype bound) {
        return bound <= 0 ? qsizetype(0) : qsizetype(random() % quint64(bound));
    };
    static constexpr char boundaries[] = {0, 1, 0x7f, char(0x80), char(0xff), '<', '>', '&', '"', '\n'};
    const int rounds = 1 + int(random() % 4);
    for (int round = 0; round < rounds; ++round) {
        switch (random() % 7) {
        case 0:
            if (!input.isEmpty())
                input[below(input.size())] ^= char(1 << (random() % 8));
            break;
        case 1:
            if (!input.isEmpty())
                input[below(input.size())] = boundaries[below(sizeof boundaries)];
            break;
        case 2:
            input.insert(below(input.size() + 1), QByteArray(1 + below(8), char(random())));
            break;
        case 3:
            if (!input.isEmpty()) {
                const qsizetype from = below(input.size());
                input.remove(from, 1 + below(input.size() - from));
            }
            break;
        case 4:
            if (!input.isEmpty()) {
                const qsizetype from = below(input.size());
                const QByteArray piece = input.mid(from, 1 + below(64));
                input.insert(below(input.size() + 1), piece);
            }
            break;
        case 5: {
            const QByteArray &other = seeds[size_t(below(qsizetype(seeds.size())))];
            input = input.left(below(input.size() + 1)) + other.mid(below(other.size() + 1));
            break;
        }
        default:
            input.truncate(below(input.size() + 1));
            break;
        }
    }
    return input.left(maxLength);
}

} // namespace

int main(int argc, char **argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    const std::vector<QByteArray> seeds = readSeeds(argc, argv);
    for (const QByteArray &seed : seeds)
        run(seed);

    std::mt19937_64 random(quint64(environmentNumber("FUZZ_SEED", 1)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(environmentNumber("FUZZ_SECONDS", 5));
    long long runs = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        run(mutate(seeds[size_t(random() % seeds.size())], seeds, random));
        ++runs;
    }
    std::printf("%zu seeds, %lld mutated inputs, no fault\n", seeds.size(), runs);
    return 0;
}
