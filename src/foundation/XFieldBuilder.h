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

    XElement &element() { return *m_element; }

    // A field over the edited element; the builder goes on with its own copy.
    XFieldPtr build();

private:
    std::shared_ptr<XElement> m_element;
};
