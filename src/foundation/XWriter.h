#pragma once

#include "foundation/XElement.h"

#include <QByteArray>

// Writes a tree as UTF-8 XML: an XML declaration, then the elements, attributes and texts in
// document order, without added indentation. Carriage returns are written as character references,
// and in attribute values line feeds and tabs too, so that a conforming reader gets them back.
class XWriter {
public:
    static QByteArray write(const XElement &root);
};
