#pragma once

#include <QByteArray>
#include <QString>

// The texts of the about window: the version line, the support mail link, the translators and the
// credits, and the maker's addresses (settings with built-in values).
class AboutModel {
public:
    static QString websiteAddress();
    static QString supportAddress();
    static QString privacyPolicyAddress();
    static QString mobileStoreAddress();

    // "Version: Kestrova (1.2.3)".
    static QString versionText();
    // The request body in the user's language where the maker answers in it: Russian when the chosen
    // locale ("AppleLocale") begins with "ru" in any case, English otherwise.
    static QString supportMailBody(const QString &locale);
    static QString supportMailSubject();
    // A mailto: link to the support address with subject and body.
    static QString supportMailUrl();
    // Opens that mail with the desktop's mail handler.
    static bool writeToSupport();
    // One line per language, sorted without regard to case: "Language: Name, Name". Empty for data
    // that is not a JSON object.
    static QString translatorsText(const QByteArray &json);
    // The translators resource, read once.
    static const QString &translators();
    static const QString &credits();
};
