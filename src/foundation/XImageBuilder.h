#pragma once

#include "foundation/XImage.h"

// Makes or edits one "image" element on its own copy; never stamps.
class XImageBuilder {
public:
    XImageBuilder();
    explicit XImageBuilder(const XElement &element);

    // The bytes as base64 in lines of 64 characters; no bytes leaves the element unchanged.
    XImageBuilder &setData(const QByteArray &data);

    XElement &element() { return *m_element; }
    // An image over the edited element; the builder goes on with its own copy.
    XImagePtr build();

    // Base64 in lines of 64 characters joined by carriage return and line feed.
    static QString base64Lines(const QByteArray &data);

private:
    std::shared_ptr<XElement> m_element;
};
