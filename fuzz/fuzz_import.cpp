// The CSV reader, the CSV and XML import bases and every registered import format. The first byte
// of an input chooses which of them reads it (all of it, the first byte included, so a test file
// is an input as it is): running every format over every input made each run about sixty
// conversions and write checks long. Formats registered later are fuzzed as they land: the choice
// walks the registry.
#include "FuzzSupport.h"
#include "exchange/CsvFormat.h"
#include "exchange/CsvReader.h"
#include "exchange/CsvReaderDelegate.h"
#include "exchange/ImportFormat.h"
#include "exchange/ImportFormatFactory.h"
#include "exchange/XmlFormat.h"

#include <memory>
#include <vector>

namespace {

// Lines come as begin, fields, end; a failure ends the read.
class CheckingDelegate : public CsvReaderDelegate {
public:
    void csvReaderDidBeginLine(qint64) override {
        if (m_inLine || m_failed)
            std::abort();
        m_inLine = true;
    }
    void csvReaderDidReadField(const QString &, qint64 index) override {
        if (!m_inLine || index < 0)
            std::abort();
    }
    void csvReaderDidEndLine(qint64) override {
        if (!m_inLine)
            std::abort();
        m_inLine = false;
    }
    void csvReaderDidFailWithError(const Error &) override { m_failed = true; }

private:
    bool m_inLine = false;
    bool m_failed = false;
};

void convert(ImportFormat &format, const QByteArray &bytes) {
    format.reset();
    auto database = std::make_shared<XDatabase>();
    Error error;
    format.convertData(bytes, database, QStringLiteral("fuzz.input"), &error, [](const QString &) {});
    FuzzSupport::requireStableWrite(*database);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::vector<std::shared_ptr<ImportFormat>> &formats = ImportFormatFactory::instance().formats();
    constexpr size_t readers = 3; // the CSV reader, and the CSV and XML bases
    const size_t choice = size == 0 ? 0 : size_t(data[0]) % (readers + formats.size());
    if (choice == 0) {
        const QString text = QString::fromUtf8(bytes);
        for (QChar delimiter : {QChar(u','), QChar(u'\t'), QChar(u';')}) {
            for (bool unquote : {true, false}) {
                CsvReader reader(text, delimiter);
                reader.setUnquoteFields(unquote);
                CheckingDelegate delegate;
                reader.parse(delegate);
            }
        }
    } else if (choice == 1) {
        CsvFormat csv;
        convert(csv, bytes);
    } else if (choice == 2) {
        XmlFormat xml;
        convert(xml, bytes);
    } else {
        convert(*formats[choice - readers], bytes);
    }
    return 0;
}
