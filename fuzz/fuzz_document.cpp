// The database document parser, the merge of two copies and the writer.
#include "FuzzSupport.h"
#include "foundation/XParser.h"
#include "foundation/XReader.h"
#include "foundation/XWriter.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The one-pass reader reads only what the general parser reads, into the same tree.
    if (const auto fast = XReader::read(bytes)) {
        const auto general = XParser::parseGeneral(bytes);
        if (!general)
            FuzzSupport::failWith("the one-pass reader accepts what the general parser refuses", bytes);
        if (XWriter::write(*fast) != XWriter::write(*general))
            FuzzSupport::failWith("the one-pass reader and the general parser read different trees", bytes);
    }
    XDatabase incoming;
    if (!incoming.parseData(bytes, nullptr))
        return 0;
    FuzzSupport::requireStableWrite(incoming);

    // A merge into an empty copy and into a copy of itself settles: a repeat changes nothing.
    XDatabase local;
    local.mergeWithDatabase(incoming);
    if (local.mergeWithDatabase(incoming))
        FuzzSupport::failWith("a repeated merge reports a change", bytes);
    FuzzSupport::requireStableWrite(local);

    XDatabase self;
    self.parseData(bytes, nullptr);
    self.mergeWithDatabase(self);
    self.score();
    if (self.score())
        FuzzSupport::failWith("scoring twice changes the document", bytes);
    FuzzSupport::requireStableWrite(self);
    return 0;
}
