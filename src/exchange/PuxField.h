#pragma once

#include "foundation/JsonUtils.h"

#include <QHash>
#include <QString>

// One field of a section of a 1Password 8 item, read on demand from its JSON object: a title and a
// value object whose one key names the kind of the value.
class PuxField {
public:
    explicit PuxField(const JsonUtils::Json &contents) : m_contents(contents) {}

    const JsonUtils::Json &contents() const { return m_contents; }
    QString name() const;
    // The first key of the value object with a value, in the file's order; empty when none.
    QString valueKey() const;
    bool isFile() const { return valueKey() == QLatin1String("file"); }
    // The file object of an attached file; null when there is none.
    const JsonUtils::Json *file() const;
    // The value as text; empty when absent or of a kind that is not read.
    QString value() const;
    QString type(const QString &guessedType) const;
    // The autofill token the title implies, or empty.
    QString autofill() const;

    static const QHash<QString, QString> &typeHints();
    static const QHash<QString, QString> &autofillHints();

private:
    const JsonUtils::Json *rawValue() const;

    const JsonUtils::Json &m_contents;
};
