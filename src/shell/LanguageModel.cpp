/*
 * Builds a map from language code to native name out of the folder names, once at construction.
 * The reading side matches the stored locale against that map in ever looser forms; the writing
 * side goes from a display name back to its code and stores it. The map does not change
 * afterwards, so a new choice affects what is stored and reported, not the list.
 */
#include "shell/LanguageModel.h"

#include "platform/UserDefaults.h"
#include "shell/ShellNames.h"

#include <QCollator>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace {
const QString fallbackLanguage = QStringLiteral("en");
}

LanguageModel &LanguageModel::instance() {
    static LanguageModel model(QStringLiteral(":/strings"));
    return model;
}

LanguageModel::LanguageModel(const QString &tablesFolder) {
    populate(tablesFolder);
}

void LanguageModel::populate(const QString &tablesFolder) {
    const QStringList entries = QDir(tablesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &code : entries) {
        // The keys language is for tests and scripts.
        if (code == ShellNames::keysLanguage)
            continue;
        const QString name = QLocale(code).nativeLanguageName();
        // A language without a native name would show as a blank entry, so it is left out.
        if (name.isEmpty())
            continue;
        m_languages.insert(code, name);
    }
}

QStringList LanguageModel::names() const {
    QStringList names = m_languages.values();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The map is ordered by code, so the names need their own sort; the collator compares by
    // language rules and not by character codes.
    std::sort(names.begin(), names.end(),
              [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

QString LanguageModel::currentLanguageCode() const {
    QString locale = UserDefaults::standard().object(ShellNames::Key::appleLocale).toString();
    if (m_languages.contains(locale))
        return locale;
    // Folder names may use a hyphen where the stored locale has an underscore: "pt_BR" is tried as
    // it is, then as "pt-BR", and last as "pt".
    locale.replace(QLatin1Char('_'), QLatin1Char('-'));
    if (m_languages.contains(locale))
        return locale;
    // Splitting an empty string still gives one empty part, so first() is valid with no locale
    // stored.
    const QString language = locale.split(QRegularExpression(QStringLiteral("[-_]"))).first();
    if (m_languages.contains(language))
        return language;
    return fallbackLanguage;
}

QString LanguageModel::currentLanguage() const {
    const QString code = currentLanguageCode();
    // The default covers the fallback code when no table folder for it was found.
    return m_languages.value(code, QLocale(code).nativeLanguageName());
}

void LanguageModel::setCurrentLanguage(const QString &displayName) {
    for (auto it = m_languages.cbegin(); it != m_languages.cend(); ++it) {
        // Should two codes share a name, the one that sorts first is stored.
        if (it.value() != displayName)
            continue;
        UserDefaults &defaults = UserDefaults::standard();
        // This key takes a list and the next a single code; currentLanguageCode reads back the
        // second.
        defaults.setObject(ShellNames::Key::appleLanguages, QStringList{it.key()});
        defaults.setObject(ShellNames::Key::appleLocale, it.key());
        defaults.synchronize();
        return;
    }
}
