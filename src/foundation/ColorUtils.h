#pragma once

#include <QColor>
#include <QString>
#include <optional>

// Colours the windows share.
class ColorUtils {
public:
    // Opaque RGB from 0xRRGGBB; bits above 23 are ignored.
    static QColor colorWithRgb(quint32 rgb);
    // "#RRGGBB", "0xRRGGBB" or bare hexadecimal digits; "#" or "0x" alone is black; nothing when
    // no hexadecimal digit follows. There is no short form: "#abc" is 0x000abc.
    static std::optional<QColor> colorWithRgbString(const QString &text);
    static QColor lightTextColor();
    static QColor darkTextColor();
    // The desktop's accent colour (the palette's highlight).
    static QColor tintColor();
};
