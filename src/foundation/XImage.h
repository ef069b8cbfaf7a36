#pragma once

#include "foundation/XElement.h"

#include <QByteArray>
#include <memory>

// A view of one "image" child of a card: the image file's bytes as base64 text.
class XImage {
public:
    static constexpr QStringView elementName = u"image";

    explicit XImage(XElementPtr element) : m_element(std::move(element)) {}

    const XElementPtr &element() const { return m_element; }

    // The decoded bytes; empty text gives empty bytes.
    QByteArray data() const { return dataFromBase64(m_element->text()); }
    // Characters of the base64 text.
    qsizetype length() const { return m_element->text().size(); }
    bool isEqual(const XImage &other) const { return m_element->text() == other.m_element->text(); }

    // Base64 text decoded, skipping every character outside the alphabet (line breaks included).
    static QByteArray dataFromBase64(const QString &text);

private:
    XElementPtr m_element;
};

using XImagePtr = std::shared_ptr<const XImage>;
