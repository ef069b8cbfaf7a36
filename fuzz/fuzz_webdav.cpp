// The WebDAV multi-status reader, over any answer body.
#include "FuzzSupport.h"
#include "sync/WebDavMultiStatusResponseSerializer.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Error error;
    const auto responses = WebDavMultiStatusResponseSerializer::parse(bytes, &error);
    // Refusing a body is fine as long as the error is filled in. The error is checked here, before
    // the next call is given the same object.
    if (!responses && error.isNull())
        FuzzSupport::failWith("a refused multi-status carries no error", bytes);
    // The same body goes in again with the status and content type of a real multi-status answer.
    // Its result is ignored, so this call only looks for crashes.
    WebDavMultiStatusResponseSerializer::responseObjectForResponse(207, "application/xml; charset=utf-8", bytes,
                                                                   &error);
    return 0;
}
