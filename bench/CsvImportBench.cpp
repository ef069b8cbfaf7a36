// Converting a 100,000-line CSV export into an import document: decoding, the CSV reader, the
// format's routing and the document's items. The budget: well under a second, growing linearly
// with the file.
//
// BM_CsvImportFile is a whole import of a 1,000,000-line export (88 MB) as the program runs it: the
// file read and converted, the document scored and merged into a database as the import task does,
// and the database saved (written, deflated, encrypted, written to a file). The budget: under 20 s
// and under 1 GB of memory; the peak_rss_mb counter is the process's peak resident memory, so run
// it on its own (--benchmark_filter) for a figure of its own. BM_CsvImportFloor beside it reads the
// same file and splits it at commas and line breaks, nothing more: the least any import can cost.
#include "exchange/BitwardenCsvFormat.h"
#include "exchange/ChromeFormat.h"
#include "exchange/ImportRun.h"
#include "foundation/XDatabase.h"
#include "platform/Paths.h"
#include "storage/DatabaseUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>

namespace {

QByteArray chromeExport(int lines) {
    QByteArray data = "name,url,username,password,note\n";
    for (int i = 0; i < lines; ++i)
        data += "site" + QByteArray::number(i) + ".example.com,https://site" + QByteArray::number(i) +
                ".example.com/login,\"user " + QByteArray::number(i) + "\",\"p,w\"\"" + QByteArray::number(i) + "\",\n";
    return data;
}

QByteArray bitwardenExport(int lines) {
    QByteArray data = "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,"
                      "login_totp\n";
    for (int i = 0; i < lines; ++i)
        data += "Folder " + QByteArray::number(i % 50) + ",0,login,Site " + QByteArray::number(i) +
                ",\"notes\nsecond line\",\"Pin: 1234\",0,https://site" + QByteArray::number(i) +
                ".example.com,ann,secret" + QByteArray::number(i) + ",\n";
    return data;
}

template <class Format> void convert(benchmark::State &state, const QByteArray &data) {
    Format format;
    for (auto _ : state) {
        format.reset();
        auto document = std::make_shared<XDatabase>();
        Error error;
        const bool ok = format.convertData(data, document, QStringLiteral("export.csv"), &error, {});
        if (!ok)
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ChromeCsv(benchmark::State &state) {
    convert<ChromeFormat>(state, chromeExport(int(state.range(0))));
}

void BM_BitwardenCsv(benchmark::State &state) {
    convert<BitwardenCsvFormat>(state, bitwardenExport(int(state.range(0))));
}

double peakRssMegabytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024; // kilobytes on Linux
}

// A Chrome export of that many lines in the folder; its size, or -1.
qint64 writeChromeExport(const QString &path, qint64 lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    // Written in slices: the benchmark should not hold a copy of the file itself.
    file.write("name,url,username,password,note\n");
    for (qint64 done = 0; done < lines; done += 10000)
        file.write(chromeExport(int(qMin<qint64>(10000, lines - done))).mid(32));
    return file.size();
}

void BM_CsvImportFloor(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Chrome Passwords.csv"));
    const qint64 fileSize = writeChromeExport(path, state.range(0));
    if (fileSize < 0) {
        state.SkipWithError("cannot write the export");
        return;
    }
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the export");
            break;
        }
        const QByteArray data = file.readAll();
        qint64 fields = 0;
        qint64 lines = 0;
        for (const char c : data) {
            fields += c == ',';
            lines += c == '\n';
        }
        benchmark::DoNotOptimize(fields + lines);
    }
    state.SetBytesProcessed(state.iterations() * fileSize);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_rss_mb"] = peakRssMegabytes();
}

void BM_CsvImportFile(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Chrome Passwords.csv"));
    const qint64 fileSize = writeChromeExport(path, state.range(0));
    if (fileSize < 0) {
        state.SkipWithError("cannot write the export");
        return;
    }
    Paths::setDocumentsDirectory(dir.path());
    const QString password = QStringLiteral("correct horse battery staple");
    // Where the time goes, stage by stage, and the peak memory after each.
    using Clock = std::chrono::steady_clock;
    double convertSeconds = 0, mergeSeconds = 0, writeSeconds = 0;
    double convertRss = 0, mergeRss = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        ChromeFormat format;
        Error error;
        const std::shared_ptr<XDatabase> imported = ImportRun::convertFiles(format, {path}, {}, &error);
        if (!imported) {
            state.SkipWithError("conversion failed");
            break;
        }
        const auto converted = Clock::now();
        convertRss = peakRssMegabytes();
        XDatabase database;
        database.populate();
        // As the import task merges.
        imported->scoreCompactly();
        database.mergeWithDatabase(*imported);
        const auto merged = Clock::now();
        mergeRss = peakRssMegabytes();
        Error saveError;
        if (!DatabaseUtils::saveDocumentToFile(DatabaseUtils::databaseFileNameForName(QString()), *database.root(),
                                               password, &saveError)) {
            state.SkipWithError("the save failed");
            break;
        }
        const auto written = Clock::now();
        convertSeconds += std::chrono::duration<double>(converted - start).count();
        mergeSeconds += std::chrono::duration<double>(merged - converted).count();
        writeSeconds += std::chrono::duration<double>(written - merged).count();
    }
    state.counters["convert_s"] = convertSeconds;
    state.counters["merge_s"] = mergeSeconds;
    state.counters["save_s"] = writeSeconds;
    state.counters["rss_after_convert_mb"] = convertRss;
    state.counters["rss_after_merge_mb"] = mergeRss;
    state.SetBytesProcessed(state.iterations() * fileSize);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_rss_mb"] = peakRssMegabytes();
}

} // namespace

BENCHMARK(BM_CsvImportFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_CsvImportFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ChromeCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitwardenCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
