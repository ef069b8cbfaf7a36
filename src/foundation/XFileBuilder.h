#pragma once

#include "foundation/XFile.h"

// Makes or edits one "file" element on its own copy; never stamps.
class XFileBuilder {
public:
    XFileBuilder();
    explicit XFileBuilder(const XElement &element);

    // Sanitised.
    XFileBuilder &setName(const QString &name);
    // Deflates the bytes and writes them as base64 in lines of 64 characters; no bytes leave the
    // element unchanged.
    XFileBuilder &setData(const QByteArray &data);

    XElement &element() { return *m_element; }
    // A file over the edited element; the builder goes on with its own copy.
    XFilePtr build();

private:
    std::shared_ptr<XElement> m_element;
};
