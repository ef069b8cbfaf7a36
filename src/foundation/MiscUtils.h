#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Shared class operations: the application's name and version, the user's language, web-address
// normalisation with host and registrable-domain extraction (the keys by which cards are matched to
// web sites), and display formatting of dates, file sizes and card numbers. Any thread.
class MiscUtils {
public:
    static QString appName();
    static QString appVersion();
    // Whether the user's first preferred language is written right to left ("he", "ar").
    static bool isRtl();
    // The first two letters of the user's locale name, lower-cased; "en" when it is shorter.
    static QString language();

    // Puts "https://" in front of a text that does not begin with a lower-case scheme, then trims
    // spaces and tabs at both ends.
    static QString normalizeUrl(const QString &text);
    // The host of the normalised address with one known prefix removed; a null string when there is
    // none or the address does not parse.
    static QString hostForWebsite(const QString &text);
    // Trims the name and removes the first listed prefix it begins with, unless the trimmed name is
    // itself a registrable domain.
    static QString sanitizeHost(const QString &host);
    // The prefixes sanitizeHost removes, in the order tried.
    static const QStringList &hostPrefixes();
    static bool isDomain(const QString &host);
    static QString domainForWebsite(const QString &text);

    // The date in the locale's numeric year-month-day form; a null string for an invalid date.
    static QString dateStringFromDate(const QDateTime &date);
    // "date, time" with the time of day in the locale's style with seconds.
    static QString timeStringFromDate(const QDateTime &date);
    static QString readableFileSize(quint64 bytes);
    // A 12- to 19-digit number in groups of four, kept left to right; anything else unchanged.
    static QString formatCreditCardNumber(const QString &text);
};
