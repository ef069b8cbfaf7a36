#pragma once

#include <QString>

// User-visible texts by key, from JSON tables among the resources (strings/<language>/<table>.json).
// The default table holds the interface texts; the "database" table the record vocabulary. A key
// that the table lacks yields the key itself.
class Strings {
public:
    static QString localized(const QString &key);
    static QString localized(const QString &key, const QString &table);
    // Whether the table of the current language has the key.
    static bool contains(const QString &key, const QString &table = QString());

    // Language of the tables, "en" unless changed; a language without tables falls back to "en".
    static QString language();
    static void setLanguage(const QString &language);

    static inline const QString databaseTable = QStringLiteral("database");
};

// An interface text by its key, written as a literal.
inline QString localized(const char *key) {
    return Strings::localized(QString::fromLatin1(key));
}

// Short spellings for sources that read many texts: such a source names them with a using-declaration
// in its anonymous namespace, which may repeat when several sources are compiled as one.
namespace StringsShorthand {
inline QString text(const QString &key) {
    return Strings::localized(key);
}
} // namespace StringsShorthand
