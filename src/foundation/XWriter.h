#pragma once

#include "foundation/XElement.h"

#include <QByteArray>
#include <functional>

// Writes a tree as UTF-8 XML: an XML declaration, then the elements, attributes and texts in
// document order, without added indentation. Carriage returns are written as character references,
// and in attribute values line feeds and tabs too, so that a conforming reader gets them back.
class XWriter {
public:
    // Receives the written bytes, in order.
    using Sink = std::function<void(const char *bytes, qsizetype size)>;

    static QByteArray write(const XElement &root);
    // The same bytes handed to the sink a slice of about a mebibyte at a time, so that a large
    // document is never held whole as text.
    static void write(const XElement &root, const Sink &sink);
};
