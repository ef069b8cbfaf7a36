// Converting a 100,000-line CSV export into an import document: decoding, the CSV reader, the
// format's routing and the document's items. The budget: well under a second, growing linearly
// with the file.
#include "exchange/BitwardenCsvFormat.h"
#include "exchange/ChromeFormat.h"
#include "foundation/XDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK(BM_ChromeCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitwardenCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
