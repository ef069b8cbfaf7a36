#pragma once

#include "foundation/JsonUtils.h"

#include <QString>

// One login field of a 1Password 8 item, read on demand from its JSON object.
class PuxLoginField {
public:
    explicit PuxLoginField(const JsonUtils::Json &contents) : m_contents(contents) {}

    const JsonUtils::Json &contents() const { return m_contents; }
    // A field of the source's own bookkeeping, not imported.
    bool isService() const;
    QString name() const;
    QString value() const;
    // The field type from the source's field kind; the guessed type when the kind says nothing.
    QString type(const QString &guessedType) const;

private:
    const JsonUtils::Json &m_contents;
};
