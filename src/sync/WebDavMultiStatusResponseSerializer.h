#pragma once

#include "platform/Error.h"
#include "sync/WebDavMultiStatusResponse.h"

#include <QByteArray>
#include <QList>
#include <optional>

// Reads a 207 multi-status answer into its `response` records.
class WebDavMultiStatusResponseSerializer {
public:
    // Status 207 with the media type "application/xml" or "text/xml" (parameters do not count).
    static bool isAcceptable(int statusCode, const QByteArray &contentType);

    // The records of an acceptable answer. An answer that is not acceptable, or whose body is not a
    // readable multi-status document, gives no list and an error.
    static std::optional<QList<WebDavMultiStatusResponse>>
    responseObjectForResponse(int statusCode, const QByteArray &contentType, const QByteArray &data, Error *error);

    // Parses a multi-status body without network access, DTDs or entity expansion. A body that is not
    // well-formed, carries a DTD or whose root is not `multistatus` gives no list and an error; a
    // multi-status without `response` elements gives an empty list.
    static std::optional<QList<WebDavMultiStatusResponse>> parse(const QByteArray &data, Error *error);
};
