#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// Hands web, phone and mail addresses to the desktop (browser, dialler, mail program). Only the
// http, https, tel and mailto schemes ever leave the program; a text that forms no URL opens nothing.
class UrlUtils {
public:
    // Each answers whether a URL was handed on.
    static bool openWebsite(const QString &address);
    static bool dialPhoneNumber(const QString &number);
    static bool sendEmail(const QString &address);
    static bool sendEmail(const QString &address, const std::optional<QString> &subject,
                          const std::optional<QString> &body);

    // "mailto:" with the address as given, then the subject and body, percent-encoded, when given.
    static QString mailtoUrl(const QString &address, const std::optional<QString> &subject,
                             const std::optional<QString> &body);

    // Rich text for a label: the whole text links to the URL, underlined in the link colour.
    static QString hyperlinkFromString(const QString &text, const QUrl &url);

    // Where URLs go; QDesktopServices::openUrl unless a test puts its own in. An empty function
    // restores the default.
    using OpenHandler = std::function<bool(const QUrl &)>;
    static void setOpenHandler(OpenHandler handler);

private:
    static bool open(const QString &text, std::initializer_list<const char *> schemes);
};
