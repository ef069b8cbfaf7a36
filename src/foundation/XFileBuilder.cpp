/*
 * Writes bytes into a file element by deflating them and then encoding base64, the reverse order
 * of XFile::data(). build() gives the current element to the file and moves the builder to a copy
 * at once.
 */
#include "foundation/XFileBuilder.h"

#include "foundation/Compression.h"
#include "foundation/StringUtils.h"
#include "foundation/XImageBuilder.h"

XFileBuilder::XFileBuilder() : m_element(XElement::create(XFile::elementName)) {}

XFileBuilder::XFileBuilder(const XElement &element) : m_element(element.copy()) {}

XFileBuilder &XFileBuilder::setName(const QString &name) {
    m_element->setAttribute(XFile::nameAttribute, StringUtils::sanitizedString(name));
    return *this;
}

XFileBuilder &XFileBuilder::setData(const QByteArray &data) {
    if (data.isEmpty())
        return *this;
    const std::optional<QByteArray> deflated = Compression::deflate(data, nullptr);
    // A failed deflate empties the text instead of keeping the previous bytes.
    m_element->setText(deflated ? XImageBuilder::base64Lines(*deflated) : QString());
    return *this;
}

XFilePtr XFileBuilder::build() {
    std::shared_ptr<XElement> built = m_element;
    m_element = built->copy();
    return std::make_shared<const XFile>(std::move(built));
}
