/*
 * Writes image bytes into an element as base64 lines, a format XFileBuilder shares through
 * base64Lines.
 */
#include "foundation/XImageBuilder.h"

XImageBuilder::XImageBuilder() : m_element(XElement::create(XImage::elementName)) {}

XImageBuilder::XImageBuilder(const XElement &element) : m_element(element.copy()) {}

XImageBuilder &XImageBuilder::setData(const QByteArray &data) {
    if (!data.isEmpty())
        m_element->setText(base64Lines(data));
    return *this;
}

XImagePtr XImageBuilder::build() {
    std::shared_ptr<XElement> built = m_element;
    m_element = built->copy();
    return std::make_shared<const XImage>(std::move(built));
}

QString XImageBuilder::base64Lines(const QByteArray &data) {
    constexpr qsizetype lineLength = 64;
    const QByteArray base64 = data.toBase64();
    QByteArray text;
    // Reserves two extra characters per full line. For example, 100 bytes give 136 base64
    // characters, split into 64, 64 and 8 with two breaks between them, 140 in all.
    text.reserve(base64.size() + base64.size() / lineLength * 2);
    for (qsizetype i = 0; i < base64.size(); i += lineLength) {
        // The break goes before every line but the first, so the text never ends with one.
        if (i > 0)
            text.append("\r\n");
        text.append(base64.constData() + i, qMin(lineLength, base64.size() - i));
    }
    return QString::fromLatin1(text);
}
