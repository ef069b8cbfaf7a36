/*
 * Turns web addresses into hosts and domains, and formats dates, sizes and card numbers for
 * display. An address passes through normalizeUrl, then QUrl, then sanitizeHost; domainForWebsite
 * hands the resulting host to DomainModel. sanitizeHost asks the same model through isDomain
 * before it removes a prefix. The date and time formats start from the locale's own patterns and
 * are adjusted by regular expressions.
 */
#include "foundation/MiscUtils.h"

#include "foundation/DomainModel.h"
#include "foundation/RegexUtils.h"
#include "platform/Strings.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

namespace {
QString trimSpacesAndTabs(const QString &text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    // The start < end test also stops the scan on a text of blanks alone, which gives an empty
    // result. Line breaks are kept, unlike with QString::trimmed.
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

// The locale's short date order and separators with a four-digit year and two-digit month and day.
QString numericDateFormat(const QLocale &locale) {
    // The C locale names its month in words; ISO order is its numeric form.
    if (locale.language() == QLocale::C)
        return QStringLiteral("yyyy-MM-dd");
    QString format = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression year(QStringLiteral("y+"));
    static const QRegularExpression month(QStringLiteral("M+"));
    static const QRegularExpression day(QStringLiteral("d+"));
    // Each expression takes a whole run of letters, so a short format of "M/d/yy" becomes
    // "MM/dd/yyyy", and a year that already has four digits is not doubled.
    format.replace(year, QStringLiteral("yyyy"));
    format.replace(month, QStringLiteral("MM"));
    format.replace(day, QStringLiteral("dd"));
    return format;
}

// The locale's long time format without the time zone: hours, minutes and seconds.
QString mediumTimeFormat(const QLocale &locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // In Qt time formats "t" stands for the time zone. The blanks around it go too, so "HH:mm:ss
    // t" becomes "HH:mm:ss".
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    format.replace(zone, QString());
    return format.trimmed();
}
} // namespace

QString MiscUtils::appName() {
    return QStringLiteral("Kestrova");
}

QString MiscUtils::appVersion() {
    return QStringLiteral(KESTROVA_VERSION);
}

bool MiscUtils::isRtl() {
    const QStringList languages = QLocale::system().uiLanguages();
    if (languages.isEmpty())
        return false;
    const QString &first = languages.first();
    return first.startsWith(QLatin1String("he")) || first.startsWith(QLatin1String("ar"));
}

QString MiscUtils::language() {
    const QString locale = QLocale::system().name();
    // "pt_BR" gives "pt"; the C locale's name is the single letter "C" and gives "en".
    return locale.size() >= 2 ? locale.left(2).toLower() : QStringLiteral("en");
}

QString MiscUtils::normalizeUrl(const QString &text) {
    if (text.isEmpty())
        return text;
    const QString prefixed = RegexUtils::hasProtocol(text) ? text : QStringLiteral("https://") + text;
    return trimSpacesAndTabs(prefixed);
}

QString MiscUtils::hostForWebsite(const QString &text) {
    if (text.isEmpty())
        return QString();
    // Without a scheme QUrl would read "example.com" as a path and report no host, so the address
    // is normalised first.
    const QUrl url(normalizeUrl(text), QUrl::StrictMode);
    if (!url.isValid())
        return QString();
    const QString host = url.host();
    return host.isEmpty() ? QString() : sanitizeHost(host);
}

const QStringList &MiscUtils::hostPrefixes() {
    static const QStringList prefixes{
        QStringLiteral("m."),       QStringLiteral("mobile."), QStringLiteral("www."),  QStringLiteral("www2."),
        QStringLiteral("www3."),    QStringLiteral("www4."),   QStringLiteral("www5."), QStringLiteral("login."),
        QStringLiteral("account."), QStringLiteral("en."),     QStringLiteral("ru."),   QStringLiteral("de."),
        QStringLiteral("fr."),      QStringLiteral("it."),     QStringLiteral("es."),   QStringLiteral("pt.")};
    return prefixes;
}

QString MiscUtils::sanitizeHost(const QString &host) {
    if (host.isEmpty())
        return host;
    const QString trimmed = trimSpacesAndTabs(host);
    // This test must come before the prefix loop: a registrable name such as "m.org" would
    // otherwise be cut down to "org".
    if (isDomain(trimmed))
        return trimmed;
    for (const QString &prefix : hostPrefixes()) {
        if (trimmed.startsWith(prefix))
            return trimmed.mid(prefix.size());
    }
    return trimmed;
}

bool MiscUtils::isDomain(const QString &host) {
    if (host.isEmpty())
        return false;
    return DomainModel::instance().domainForHost(host) == host;
}

QString MiscUtils::domainForWebsite(const QString &text) {
    const QString host = hostForWebsite(text);
    return host.isEmpty() ? QString() : DomainModel::instance().domainForHost(host);
}

QString MiscUtils::dateStringFromDate(const QDateTime &date) {
    if (!date.isValid())
        return QString();
    const QLocale locale;
    // The conversion to local time comes before the date is taken, since 23:30 UTC already belongs
    // to the next day at UTC+2.
    return locale.toString(date.toLocalTime().date(), numericDateFormat(locale));
}

QString MiscUtils::timeStringFromDate(const QDateTime &date) {
    if (!date.isValid())
        return QString();
    const QLocale locale;
    return QStringLiteral("%1, %2").arg(dateStringFromDate(date),
                                        locale.toString(date.toLocalTime().time(), mediumTimeFormat(locale)));
}

QString MiscUtils::readableFileSize(quint64 bytes) {
    const QString unit = Strings::localized(QStringLiteral("bytes_text"));
    // Sizes below 2048 show the plain count, so 1536 reads "1536" and the unit. From 2048 on, the
    // size is scaled by 1024 with one decimal.
    if (bytes < 2048)
        return QStringLiteral("%1 %2").arg(bytes).arg(unit);
    // The locale's own data-size form ("2.0 KB", "2,0 Ko"), with the exact count beside it.
    const QLocale locale;
    return QStringLiteral("%1 (%2 %3)")
        .arg(locale.formattedDataSize(qint64(bytes), 1, QLocale::DataSizeTraditionalFormat),
             locale.toString(qulonglong(bytes)), unit);
}

QString MiscUtils::formatCreditCardNumber(const QString &text) {
    if (isRtl() || !RegexUtils::isCcNumber(text))
        return text;
    QStringList groups;
    // The last group takes what is left: 14 digits are split 4, 4, 4 and 2.
    for (qsizetype i = 0; i < text.size(); i += 4)
        groups << text.mid(i, 4);
    // U+202A and U+202C are the Unicode marks that open and close a left-to-right run, so the
    // returned text is two characters longer than it looks.
    return QChar(0x202A) + groups.join(u' ') + QChar(0x202C);
}
