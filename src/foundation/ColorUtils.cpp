#include "foundation/ColorUtils.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool hasHexPrefix(QStringView text, qsizetype at) {
    return text.size() >= at + 2 && text.at(at) == QLatin1Char('0') &&
           (text.at(at + 1) == QLatin1Char('x') || text.at(at + 1) == QLatin1Char('X'));
}

// Reads a hexadecimal number the way a text scanner does: leading white space skipped, an
// optional "0x" of its own, digits up to the first other character, saturating on overflow.
std::optional<quint32> scanHex(QStringView text) {
    qsizetype at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    if (hasHexPrefix(text, at) && text.size() > at + 2 && hexValue(text.at(at + 2)) >= 0)
        at += 2;
    if (at >= text.size() || hexValue(text.at(at)) < 0)
        return std::nullopt;
    quint64 value = 0;
    for (; at < text.size(); ++at) {
        const int digit = hexValue(text.at(at));
        if (digit < 0)
            break;
        value = qMin<quint64>(value * 16 + digit, 0xffffffffu);
    }
    return quint32(value);
}
} // namespace

QColor ColorUtils::colorWithRgb(quint32 rgb) {
    return QColor::fromRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

std::optional<QColor> ColorUtils::colorWithRgbString(const QString &text) {
    QStringView rest(text);
    if (hasHexPrefix(rest, 0))
        rest = rest.mid(2);
    else if (rest.startsWith(QLatin1Char('#')))
        rest = rest.mid(1);
    if (rest.isEmpty())
        return colorWithRgb(0);
    const auto value = scanHex(rest);
    if (!value)
        return std::nullopt;
    return colorWithRgb(*value);
}

QColor ColorUtils::lightTextColor() {
    return colorWithRgb(0xDDDDDD);
}

QColor ColorUtils::darkTextColor() {
    return colorWithRgb(0x222222);
}

QColor ColorUtils::tintColor() {
    // Without a GUI application there is no desktop palette to ask.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return colorWithRgb(0x0064E1);
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}
