#pragma once

#include <QColor>
#include <QString>
#include <optional>

// Colours the windows share.
class ColorUtils {
public:
    // Opaque RGB from 0xRRGGBB; bits above 23 are ignored. These two are inline: the label and card
    // colours need no graphical library (only the desktop palette below does).
    static QColor colorWithRgb(quint32 rgb) {
        return QColor(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
    }
    // "#RRGGBB", "0xRRGGBB" or bare hexadecimal digits; "#" or "0x" alone is black; nothing when
    // no hexadecimal digit follows. There is no short form: "#abc" is 0x000abc.
    static std::optional<QColor> colorWithRgbString(const QString &text) {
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
    static QColor lightTextColor();
    static QColor darkTextColor();
    // The desktop's accent colour (the palette's highlight).
    static QColor tintColor();

private:
    static int hexValue(QChar c) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    }
    static bool hasHexPrefix(QStringView text, qsizetype at) {
        return text.size() >= at + 2 && text.at(at) == QLatin1Char('0') &&
               (text.at(at + 1) == QLatin1Char('x') || text.at(at + 1) == QLatin1Char('X'));
    }
    // Reads a hexadecimal number the way a text scanner does: leading white space skipped, an
    // optional "0x" of its own, digits up to the first other character, saturating on overflow.
    static std::optional<quint32> scanHex(QStringView text) {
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
            value = qMin<quint64>(value * 16 + quint64(digit), 0xffffffffu);
        }
        return quint32(value);
    }
};
