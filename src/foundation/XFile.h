#pragma once

#include "foundation/XElement.h"

#include <QByteArray>
#include <memory>
#include <optional>

// A view of one "file" child of a card: "name" and the file's bytes, deflated, as base64 text.
class XFile {
public:
    static constexpr QStringView elementName = u"file";
    static constexpr QStringView nameAttribute = u"name";
    // The editor attaches at most 150 KiB; anything that inflates far beyond that is refused, so a
    // small hostile document cannot make us allocate gigabytes.
    static constexpr qsizetype maxDataSize = qsizetype(8) << 20;

    explicit XFile(XElementPtr element) : m_element(std::move(element)) {}

    const XElementPtr &element() const { return m_element; }

    QString name() const { return m_element->stringValueForAttributeName(nameAttribute); }
    // The inflated bytes (zlib or gzip); nothing for an empty text, bad base64 or a bad stream.
    std::optional<QByteArray> data() const;
    // Characters of the base64 text.
    qsizetype length() const { return m_element->text().size(); }
    bool isEqual(const XFile &other) const {
        return name() == other.name() && m_element->text() == other.m_element->text();
    }

private:
    XElementPtr m_element;
};

using XFilePtr = std::shared_ptr<const XFile>;
