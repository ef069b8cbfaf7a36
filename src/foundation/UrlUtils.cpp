#include "foundation/UrlUtils.h"

#include "foundation/MiscUtils.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QPalette>
#include <mutex>

namespace {
std::mutex handlerMutex;
UrlUtils::OpenHandler openHandler;

// The characters a URL query allows, less "&" and "=": a subject or body holding them would
// otherwise end its own header field early.
QByteArray encodeQueryValue(const QString &value) {
    return QUrl::toPercentEncoding(value, QByteArrayLiteral("!$'()*+,/:;?@"));
}
} // namespace

bool UrlUtils::openWebsite(const QString &address) {
    // Addresses come from card data: only the web schemes may start a program.
    return open(MiscUtils::normalizeUrl(address), {"http", "https"});
}

bool UrlUtils::dialPhoneNumber(const QString &number) {
    static const QString allowed = QStringLiteral("0123456789-+()");
    QString digits;
    for (QChar c : number) {
        if (allowed.contains(c))
            digits.append(c);
    }
    if (digits.isEmpty())
        return false;
    // "tel:" with the number as its path (RFC 3966): after "tel://" the number would be read as a
    // host name, which rejects "+" and "(" and turns some numbers into IP addresses.
    return open(QStringLiteral("tel:%1").arg(digits), {"tel"});
}

bool UrlUtils::sendEmail(const QString &address) {
    return sendEmail(address, std::nullopt, std::nullopt);
}

bool UrlUtils::sendEmail(const QString &address, const std::optional<QString> &subject,
                         const std::optional<QString> &body) {
    return open(mailtoUrl(address, subject, body), {"mailto"});
}

QString UrlUtils::mailtoUrl(const QString &address, const std::optional<QString> &subject,
                            const std::optional<QString> &body) {
    QString url = QStringLiteral("mailto:%1").arg(address);
    if (subject)
        url += QStringLiteral("?subject=") + QString::fromLatin1(encodeQueryValue(*subject));
    if (body)
        url += (subject ? QStringLiteral("&body=") : QStringLiteral("?body=")) +
               QString::fromLatin1(encodeQueryValue(*body));
    return url;
}

QString UrlUtils::hyperlinkFromString(const QString &text, const QUrl &url) {
    QColor color(0x00, 0x7a, 0xff);
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        color = QGuiApplication::palette().color(QPalette::Link);
    return QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline;\">%3</a>")
        .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), color.name(), text.toHtmlEscaped());
}

void UrlUtils::setOpenHandler(OpenHandler handler) {
    std::lock_guard lock(handlerMutex);
    openHandler = std::move(handler);
}

bool UrlUtils::open(const QString &text, std::initializer_list<const char *> schemes) {
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (std::none_of(schemes.begin(), schemes.end(), [&](const char *s) { return scheme == QLatin1String(s); }))
        return false;
    OpenHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = openHandler;
    }
    return handler ? handler(url) : QDesktopServices::openUrl(url);
}
