// The CSV reader, the CSV and XML import bases and every registered import format. The first byte
// of an input chooses which of them reads it (all of it, the first byte included, so a test file
// is an input as it is): running every format over every input made each run about sixty
// conversions and write checks long. Formats registered later are fuzzed as they land: the choice
// walks the registry.
//
// Built with FUZZ_IMPORT_KIND set to xml, json or zip, the target instead gives every input to each
// format of that kind: a real export's first byte ("<", "{", "P") would otherwise pick one fixed
// format, so the seeds of the structured formats never reached their own parsers.
#include "FuzzSupport.h"
#include "exchange/AvastPasswordsFormat.h"
#include "exchange/BitwardenJsonFormat.h"
#include "exchange/CsvFormat.h"
#include "exchange/CsvReader.h"
#include "exchange/CsvReaderDelegate.h"
#include "exchange/DashlaneJsonFormat.h"
#include "exchange/EnpassFormat.h"
#include "exchange/FSecureFormat.h"
#include "exchange/ImportFormat.h"
#include "exchange/ImportFormatFactory.h"
#include "exchange/OnePasswordPifFormat.h"
#include "exchange/OnePasswordPuxFormat.h"
#include "exchange/PassLockerFormat.h"
#include "exchange/PassdroidFormat.h"
#include "exchange/PasswordBossFormat.h"
#include "exchange/SafeWallet3Format.h"
#include "exchange/XmlFormat.h"

#include <cstring>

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

#ifdef FUZZ_IMPORT_KIND
// The formats of the target's kind: fresh objects, converted one after another.
std::vector<std::shared_ptr<ImportFormat>> formatsOfKind(const char *kind) {
    std::vector<std::shared_ptr<ImportFormat>> formats;
    if (std::strcmp(kind, "xml") == 0) {
        // Every XML format of the registry, later ones included, and the two it leaves out.
        for (const std::shared_ptr<ImportFormat> &format : ImportFormatFactory::instance().formats()) {
            if (dynamic_cast<XmlFormat *>(format.get()) || format->ext() == QLatin1String("xml"))
                formats.push_back(format);
        }
        formats.push_back(std::make_shared<XmlFormat>());
        formats.push_back(std::make_shared<SafeWallet3Format>());
        formats.push_back(std::make_shared<PassdroidFormat>());
    } else if (std::strcmp(kind, "json") == 0) {
        formats = {std::make_shared<AvastPasswordsFormat>(), std::make_shared<BitwardenJsonFormat>(),
                   std::make_shared<DashlaneJsonFormat>(),   std::make_shared<EnpassFormat>(),
                   std::make_shared<FSecureFormat>(),        std::make_shared<OnePasswordPifFormat>(),
                   std::make_shared<PassLockerFormat>(),     std::make_shared<PasswordBossFormat>()};
    } else if (std::strcmp(kind, "zip") == 0) {
        formats = {std::make_shared<OnePasswordPuxFormat>()};
    }
    if (formats.empty())
        FuzzSupport::failWith("no import formats of the kind", QByteArray(kind));
    return formats;
}
#endif

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
#ifdef FUZZ_IMPORT_KIND
    static const std::vector<std::shared_ptr<ImportFormat>> kindFormats = formatsOfKind(FUZZ_IMPORT_KIND);
    for (const std::shared_ptr<ImportFormat> &format : kindFormats)
        convert(*format, bytes);
#else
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
#endif
    return 0;
}
