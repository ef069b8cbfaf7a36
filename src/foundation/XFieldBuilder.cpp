/*
 * Edits a field element through chained setters that write through edited(), which first swaps in
 * a fresh copy if the current element was already handed out. build() only wraps the element and
 * sets the flag, so a copy is made only if another edit follows. Reads use m_element directly,
 * since they need no copy.
 */
#include "foundation/XFieldBuilder.h"

#include "foundation/StringUtils.h"
#include "foundation/XHistory.h"

XFieldBuilder::XFieldBuilder() : m_element(XElement::create(XField::elementName)) {}

XFieldBuilder::XFieldBuilder(const XElement &element) : m_element(element.copy()) {}

XFieldBuilder::XFieldBuilder(const XField &field) : XFieldBuilder(*field.element()) {}

XFieldBuilder &XFieldBuilder::setType(const QString &type) {
    edited().setAttribute(XField::typeAttribute, type);
    return *this;
}

XFieldBuilder &XFieldBuilder::setName(const QString &name) {
    edited().setAttribute(XField::nameAttribute, StringUtils::sanitizedString(name));
    return *this;
}

XFieldBuilder &XFieldBuilder::setValue(const QString &value) {
    edited().setText(StringUtils::sanitizedString(value));
    return *this;
}

XFieldBuilder &XFieldBuilder::setValue(const QString &value, qint64 modificationTime) {
    // The old text has to be taken before setValue replaces it. For example, with the text "a",
    // setValue("b", 1000) offers "a" to the history under the key "1000".
    const QString previous = m_element->text();
    setValue(value);
    if (previous != value)
        putHistoryValue(previous, modificationTime);
    return *this;
}

XFieldBuilder &XFieldBuilder::setAutofill(const QString &autofill) {
    edited().setAttribute(XField::autofillAttribute, autofill);
    return *this;
}

XFieldBuilder &XFieldBuilder::clearHistory() {
    edited().removeAttribute(XField::historyAttribute);
    return *this;
}

XFieldBuilder &XFieldBuilder::putHistoryValue(const QString &value, qint64 modificationTime) {
    std::optional<QString> json;
    // An absent attribute leaves json without a value, which XHistory reads as an empty history.
    if (const std::optional<QStringView> stored = m_element->attribute(XField::historyAttribute))
        json = stored->toString();
    XHistory history(json);
    // When the time already has an entry the attribute is not rewritten, and edited() is not
    // called for it.
    if (history.putValue(value, modificationTime)) {
        if (const std::optional<QString> written = history.json())
            edited().setAttribute(XField::historyAttribute, *written);
    }
    return *this;
}

XFieldBuilder &XFieldBuilder::setScore(qint64 score, const QString &value) {
    if (value.isEmpty())
        edited().removeAttribute(XField::scoreAttribute);
    else
        edited().setLongValue(score, XField::scoreAttribute);
    edited().setAttribute(XField::hashAttribute, StringUtils::md5Hash(value));
    return *this;
}

XFieldPtr XFieldBuilder::build() {
    m_handedOut = true;
    return std::make_shared<const XField>(m_element);
}
