#include "foundation/ColorUtils.h"

#include <QGuiApplication>
#include <QPalette>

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
