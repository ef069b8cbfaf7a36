#pragma once

#include "foundation/XElement.h"

#include <QByteArray>

// A strict one-pass reader for the documents this program writes: UTF-8, elements, attributes in
// either quote, text with the predefined entities and character references, CDATA sections,
// comments, processing instructions and a leading XML declaration. It builds the arena tree
// (XArena) straight from the bytes, with no intermediate tree.
//
// Anything outside that subset (a DOCTYPE, another encoding, a byte order mark, invalid UTF-8, an
// unknown entity, a name beyond ASCII, malformed markup) makes it answer null, and XParser reads
// the bytes with the general parser, which decides and reports. So for what both accept, both
// build the same tree; for the rest, the general parser's answer stands.
class XReader {
public:
    // The root element in a fresh arena, or null when the bytes need the general parser.
    static std::shared_ptr<XElement> read(const QByteArray &bytes);
};
