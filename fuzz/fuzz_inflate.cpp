// Inflation of zlib and gzip streams, with a small cap so that large outputs end early.
#include "FuzzSupport.h"
#include "foundation/Compression.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    constexpr qsizetype cap = 16 * 1024 * 1024;
    Error error;
    const std::optional<QByteArray> inflated = Compression::inflate(bytes, &error, cap);
    if (inflated && inflated->size() > cap)
        FuzzSupport::failWith("inflate passed its cap", bytes.left(64));
    if (inflated) {
        // What inflates deflates and inflates back to itself.
        const std::optional<QByteArray> deflated = Compression::deflate(*inflated, &error);
        if (!deflated || Compression::inflate(*deflated, &error, cap) != *inflated)
            FuzzSupport::failWith("deflate -> inflate changed the data", bytes.left(64));
    }
    return 0;
}
