// The database container reader: header, key check, decryption and inflation of a file's bytes.
#include "FuzzSupport.h"
#include "storage/DatabaseUtils.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Error error;
    const std::optional<QByteArray> document =
        DatabaseUtils::loadDatabaseFromData(bytes, QStringLiteral("fuzz password"), &error);
    if (!document && error.isNull())
        FuzzSupport::failWith("a refused container carries no error", bytes);
    if (document) {
        XDatabase database;
        if (database.parseData(*document, nullptr))
            FuzzSupport::requireStableWrite(database);
    }
    return 0;
}
