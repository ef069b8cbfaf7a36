#pragma once

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The colours of cards and user labels: the picker's palette of "0xAARRGGBB" strings and the word
// names that documents of earlier versions carry.
class ColorModel {
public:
    // The palette in the picker's order.
    static const QStringList &names();
    // Word name to colour string.
    static const QMap<QString, QString> &oldNames();
    // A "0x..." colour string as it is, a word name through oldNames(); anything else, or none, is
    // grey ("0xff999999"). None when the colour string is not hexadecimal.
    static std::optional<QColor> colorForName(const std::optional<QString> &name);
};
