/*
 * Supplies the strings and the mail action of the about window. Addresses go through one lookup
 * that prefers a stored setting to the built-in text. The mailto link and the mail sent directly
 * are put together from the same address, subject and body, so a change to one of those reaches
 * both. Translators and credits are built on first use and handed out by reference for the rest of
 * the run.
 */
#include "shell/AboutModel.h"

#include "exchange/ExchangeConstants.h"
#include "foundation/MiscUtils.h"
#include "foundation/UrlUtils.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "shell/ShellNames.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QString setting(const QString &key, const QString &builtIn) {
    // A setting stored as an empty string counts as not set, so it cannot be used to blank out an
    // address.
    const QString value = UserDefaults::standard().object(key).toString();
    return value.isEmpty() ? builtIn : value;
}
} // namespace

QString AboutModel::websiteAddress() {
    return setting(ShellNames::Key::websiteUrl, QStringLiteral("https://www.kestrova.example"));
}

QString AboutModel::supportAddress() {
    return setting(ShellNames::Key::supportEmail, Exchange::supportAddress);
}

QString AboutModel::privacyPolicyAddress() {
    return setting(ShellNames::Key::privacyPolicyUrl, QStringLiteral("https://www.kestrova.example/privacy"));
}

QString AboutModel::mobileStoreAddress() {
    return setting(ShellNames::Key::mobileStoreUrl, QStringLiteral("https://www.kestrova.example/mobile"));
}

QString AboutModel::versionText() {
    // Passing the three values in one arg call fills the places in a single pass; with chained
    // calls, a %2 inside an earlier value would be replaced too.
    return QStringLiteral("%1: %2 (%3)")
        .arg(Strings::localized(QStringLiteral("version_text")), MiscUtils::appName(), MiscUtils::appVersion());
}

QString AboutModel::supportMailBody(const QString &locale) {
    // Just the first two letters count: "ru_RU", "RU" and "rus" all match, while "en_RU" does not.
    if (locale.size() >= 2 && locale.left(2).toLower() == QLatin1String("ru"))
        return QStringLiteral("Подробное описание на русском.");
    return QStringLiteral("Your detailed request in English.");
}

QString AboutModel::supportMailSubject() {
    return QStringLiteral("%1 for Linux v%2").arg(MiscUtils::appName(), MiscUtils::appVersion());
}

QString AboutModel::supportMailUrl() {
    // Read on each call, so a locale changed while the program runs applies to the next mail.
    const QString locale = UserDefaults::standard().object(ShellNames::Key::appleLocale).toString();
    return UrlUtils::mailtoUrl(supportAddress(), supportMailSubject(), supportMailBody(locale));
}

bool AboutModel::writeToSupport() {
    const QString locale = UserDefaults::standard().object(ShellNames::Key::appleLocale).toString();
    // The result is passed on from sendEmail unchanged.
    return UrlUtils::sendEmail(supportAddress(), supportMailSubject(), supportMailBody(locale));
}

QString AboutModel::translatorsText(const QByteArray &json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Malformed JSON gives a null document, which is no object either, so broken data and a
    // top-level array both end here.
    if (!document.isObject())
        return QString();
    const QJsonObject object = document.object();
    QStringList languages = object.keys();
    // The keys arrive in case-sensitive order, where "Zulu" comes before "arabic"; this sort puts
    // "arabic" first.
    std::sort(languages.begin(), languages.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList lines;
    for (const QString &language : languages) {
        QStringList names;
        // A value that is not an array yields an empty one, so its language still gets a line,
        // with no names. An entry that is not a string becomes an empty name.
        for (const QJsonValue &name : object.value(language).toArray())
            names.append(name.toString());
        lines.append(language + QStringLiteral(": ") + names.join(QStringLiteral(", ")));
    }
    return lines.join(QLatin1Char('\n'));
}

const QString &AboutModel::translators() {
    // The lambda runs once, on the first call. If the resource cannot be opened, the empty text is
    // kept and not tried again.
    static const QString text = [] {
        QFile file(QStringLiteral(":/translators.json"));
        return file.open(QIODevice::ReadOnly) ? translatorsText(file.readAll()) : QString();
    }();
    return text;
}

const QString &AboutModel::credits() {
    // Each entry becomes one line of the text. The first introduces the list and the last closes
    // it, so a further component belongs between them.
    static const QString text =
        QStringList{
            QStringLiteral("Portions of this app are modifications based on work created and shared by:"),
            QStringLiteral("Qt, https://www.qt.io"),
            QStringLiteral("OpenSSL, https://www.openssl.org"),
            QStringLiteral("zlib, https://zlib.net"),
            QStringLiteral("pugixml, https://pugixml.org"),
            QStringLiteral("libxml2, https://gitlab.gnome.org/GNOME/libxml2"),
            QStringLiteral("JSON for Modern C++, https://github.com/nlohmann/json"),
            QStringLiteral("libzip, https://libzip.org"),
            QStringLiteral("zxcvbn, https://github.com/tsyrogit/zxcvbn-c"),
            QStringLiteral("QtKeychain, https://github.com/frankosterfeld/qtkeychain"),
            QStringLiteral("GoogleTest, https://github.com/google/googletest"),
            QStringLiteral("Adwaita icon theme, https://gitlab.gnome.org/GNOME/adwaita-icon-theme"),
            QStringLiteral("All logos and trademarks are property of their respective owners."),
        }
            .join(QLatin1Char('\n'));
    return text;
}
