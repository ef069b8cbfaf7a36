#pragma once

#include "foundation/XElement.h"
#include "platform/Error.h"

#include <QByteArray>

// Reads XML bytes into our own tree, in one arena (XArena). The documents this program writes are read
// in one pass by XReader; anything else goes to the general parser: pugixml parses the whole buffer,
// its document is converted into the arena and dropped, so no parser object outlives the call. No
// DTD is read and no entity other than the predefined ones and character references is expanded.
// Line ends, white-space-only text, comments and processing instructions are kept as they stand so
// that a round trip changes nothing.
class XParser {
public:
    // The root element, or null with the parser's message (and the byte offset) in the error.
    static std::shared_ptr<XElement> parse(const QByteArray &bytes, Error *error = nullptr);
    // The general parser alone, which parse() falls back to: it decides every document.
    static std::shared_ptr<XElement> parseGeneral(const QByteArray &bytes, Error *error = nullptr);

    // Error domain of parse failures; the code is the parser's status.
    static inline const QString errorDomain = QStringLiteral("xml_error");
    // Deeper documents are refused rather than risking the stack.
    static constexpr int maximumDepth = 256;
};
