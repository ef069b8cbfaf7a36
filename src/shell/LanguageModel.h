#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The interface languages the program carries (one string-table folder per language among its
// resources), named in their own language, and the user's choice, stored in the settings
// ("AppleLanguages", "AppleLocale") and applied at the next start.
class LanguageModel {
public:
    static LanguageModel &instance();
    // A model over another folder of string tables (tests); instance() reads ":/strings".
    explicit LanguageModel(const QString &tablesFolder);

    // Language code to display name.
    const QMap<QString, QString> &languages() const { return m_languages; }
    // The display names, sorted without regard to case.
    QStringList names() const;
    // The display name of the chosen language; English when nothing chosen matches.
    QString currentLanguage() const;
    // The code of the chosen language ("en" when nothing chosen matches).
    QString currentLanguageCode() const;
    // A name that matches no language changes nothing.
    void setCurrentLanguage(const QString &displayName);

private:
    void populate(const QString &tablesFolder);

    QMap<QString, QString> m_languages;
};
