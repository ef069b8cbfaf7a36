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
