#include "foundation/XFieldBuilder.h"

#include "foundation/StringUtils.h"
#include "foundation/XHistory.h"

XFieldBuilder::XFieldBuilder() : m_element(XElement::create(XField::elementName)) {}

XFieldBuilder::XFieldBuilder(const XElement &element) : m_element(element.copy()) {}

XFieldBuilder::XFieldBuilder(const XField &field) : XFieldBuilder(*field.element()) {}

XFieldBuilder &XFieldBuilder::setType(const QString &type) {
    m_element->setAttribute(XField::typeAttribute, type);
    return *this;
}

XFieldBuilder &XFieldBuilder::setName(const QString &name) {
    m_element->setAttribute(XField::nameAttribute, StringUtils::sanitizedString(name));
    return *this;
}

XFieldBuilder &XFieldBuilder::setValue(const QString &value) {
    m_element->setText(StringUtils::sanitizedString(value));
    return *this;
}

XFieldBuilder &XFieldBuilder::setValue(const QString &value, qint64 modificationTime) {
    const QString previous = m_element->text();
    setValue(value);
    if (previous != value)
        putHistoryValue(previous, modificationTime);
    return *this;
}

XFieldBuilder &XFieldBuilder::setAutofill(const QString &autofill) {
    m_element->setAttribute(XField::autofillAttribute, autofill);
    return *this;
}

XFieldBuilder &XFieldBuilder::clearHistory() {
    m_element->removeAttribute(XField::historyAttribute);
    return *this;
}

XFieldBuilder &XFieldBuilder::putHistoryValue(const QString &value, qint64 modificationTime) {
    std::optional<QString> json;
    if (const std::optional<QStringView> stored = m_element->attribute(XField::historyAttribute))
        json = stored->toString();
    XHistory history(json);
    if (history.putValue(value, modificationTime)) {
        if (const std::optional<QString> written = history.json())
            m_element->setAttribute(XField::historyAttribute, *written);
    }
    return *this;
}

XFieldBuilder &XFieldBuilder::setScore(qint64 score, const QString &value) {
    if (value.isEmpty())
        m_element->removeAttribute(XField::scoreAttribute);
    else
        m_element->setLongValue(score, XField::scoreAttribute);
    m_element->setAttribute(XField::hashAttribute, StringUtils::md5Hash(value));
    return *this;
}

XFieldPtr XFieldBuilder::build() {
    std::shared_ptr<XElement> built = m_element;
    m_element = built->copy();
    return std::make_shared<const XField>(std::move(built));
}
