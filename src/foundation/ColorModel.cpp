/*
 * Turns a stored colour, either a hexadecimal string or an older word name, into a QColor. Word
 * names are first mapped to hexadecimal, so both kinds end in the same parser.
 */
#include "foundation/ColorModel.h"

#include "foundation/ColorUtils.h"

namespace {
const QString grey = QStringLiteral("0xff999999");
}

const QStringList &ColorModel::names() {
    static const QStringList names = {
        QStringLiteral("0xfff15723"), QStringLiteral("0xffdc4437"), QStringLiteral("0xfff0851d"),
        QStringLiteral("0xffeca402"), QStringLiteral("0xfff0ca39"), QStringLiteral("0xffc3d140"),
        QStringLiteral("0xff64b044"), QStringLiteral("0xff109d59"), QStringLiteral("0xff11aacc"),
        QStringLiteral("0xff4385f5"), QStringLiteral("0xff3f5ca8"), QStringLiteral("0xff9e69af"),
        QStringLiteral("0xffbc5779"), QStringLiteral("0xff89695e"), QStringLiteral("0xff999999"),
        QStringLiteral("0xff333333")};
    return names;
}

// Each value here is also in names(), so a converted word name still matches a palette entry.
const QMap<QString, QString> &ColorModel::oldNames() {
    static const QMap<QString, QString> oldNames = {
        {QStringLiteral("blue"), QStringLiteral("0xff4385f5")},
        {QStringLiteral("red"), QStringLiteral("0xffdc4437")},
        {QStringLiteral("green"), QStringLiteral("0xff64b044")},
        {QStringLiteral("purple"), QStringLiteral("0xff9e69af")},
        {QStringLiteral("yellow"), QStringLiteral("0xfff0ca39")},
        {QStringLiteral("gray"), QStringLiteral("0xff999999")},
        {QStringLiteral("orange"), QStringLiteral("0xfff0851d")},
        {QStringLiteral("crimson"), QStringLiteral("0xffbc5779")},
        {QStringLiteral("dark_green"), QStringLiteral("0xff109d59")},
    };
    return oldNames;
}

// "blue" becomes "0xff4385f5", whose top byte the parser ignores, giving opaque 43, 85, f5. The
// prefix test and the lookup are case-sensitive, so "0Xff4385f5" and "Blue" both turn grey, as
// does "#4385f5". A bare "0x" is black.
std::optional<QColor> ColorModel::colorForName(const std::optional<QString> &name) {
    QString colorString;
    if (name && name->startsWith(QStringLiteral("0x")))
        colorString = *name;
    else
        colorString = name ? oldNames().value(*name, grey) : grey;
    return ColorUtils::colorWithRgbString(colorString);
}
