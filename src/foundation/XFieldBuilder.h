#pragma once

#include "foundation/XField.h"

// Makes or edits one "field" element on its own copy. It never stamps anything: the card builder
// puts the built field into the card and stamps the card. Every setter returns the builder.
class XFieldBuilder {
public:
    // A new, empty "field" element.
    XFieldBuilder();
    explicit XFieldBuilder(const XElement &element);
    explicit XFieldBuilder(const XField &field);

    // Written unchanged.
    XFieldBuilder &setType(const QString &type);
    // Sanitised.
    XFieldBuilder &setName(const QString &name);
    // Sanitised; no history entry.
    XFieldBuilder &setValue(const QString &value);
    // Sanitised; when the previous text differs from the given one, the previous text goes into the
    // history under the given time.
    XFieldBuilder &setValue(const QString &value, qint64 modificationTime);
    XFieldBuilder &setAutofill(const QString &autofill);
    XFieldBuilder &clearHistory();
    // Adds the entry unless the time already has one.
    XFieldBuilder &putHistoryValue(const QString &value, qint64 modificationTime);
    // "score" (removed for an empty value) and the MD5 "hash" of the value.
    XFieldBuilder &setScore(qint64 score, const QString &value);

    XElement &element() { return edited(); }

    // A field over the edited element; the next edit goes on with a copy of its own.
    XFieldPtr build();
    // The same element without a field object around it, for a card builder to take.
    XElementPtr buildElement() {
        m_handedOut = true;
        return m_element;
    }

private:
    XElement &edited() {
        if (m_handedOut) {
            m_element = m_element->copy();
            m_handedOut = false;
        }
        return *m_element;
    }

    std::shared_ptr<XElement> m_element;
    // The element belongs to a built field.
    bool m_handedOut = false;
};
