// The CSV reader, the CSV and XML import bases and every registered import format, over one input.
// Formats registered later are fuzzed as they land: the target walks the registry.
#include "FuzzSupport.h"
#include "exchange/CsvFormat.h"
#include "exchange/CsvReader.h"
#include "exchange/CsvReaderDelegate.h"
#include "exchange/ImportFormat.h"
#include "exchange/ImportFormatFactory.h"
#include "exchange/XmlFormat.h"

#include <memory>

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
    const QString text = QString::fromUtf8(bytes);
    for (QChar delimiter : {QChar(u','), QChar(u'\t'), QChar(u';')}) {
        for (bool unquote : {true, false}) {
            CsvReader reader(text, delimiter);
            reader.setUnquoteFields(unquote);
            CheckingDelegate delegate;
            reader.parse(delegate);
        }
    }
    CsvFormat csv;
    convert(csv, bytes);
    XmlFormat xml;
    convert(xml, bytes);
    for (const std::shared_ptr<ImportFormat> &format : ImportFormatFactory::instance().formats())
        convert(*format, bytes);
    return 0;
}
