#include "platform/ui/WidgetUtils.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <cmath>

void WidgetUtils::setWarningColor(QLabel *label, bool warning) {
    if (!label)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     warning ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText));
    label->setPalette(palette);
}

void WidgetUtils::clearLayoutLater(QLayout *layout) {
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
}

void WidgetUtils::setDefaultButton(QWidget *window, QPushButton *button) {
    button->setDefault(true);
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        QObject::connect(new QShortcut(QKeySequence(key), window), &QShortcut::activated, button, [window, button] {
            auto *focused = qobject_cast<QPushButton *>(window->focusWidget());
            QPushButton *target = focused ? focused : button;
            if (target->isEnabled())
                target->click();
        });
    }
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), window), &QShortcut::activated, window,
                     &QWidget::close);
}

void WidgetUtils::centreWindow(QWidget *window, const QWidget *over) {
    if (!window)
        return;
    // Qt sizes an unsized window only as it shows; the position needs its size now.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const bool overWindow = over && over->isVisible();
    QScreen *screen = overWindow ? over->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect anchor = overWindow ? over->frameGeometry() : available;
    QRect frame(QPoint(), window->size());
    frame.moveCenter(anchor.center());
    // Whole on the screen where it fits; its top-left corner stays reachable where it does not.
    frame.moveLeft(qMax(available.left(), qMin(frame.left(), available.right() - frame.width())));
    frame.moveTop(qMax(available.top(), qMin(frame.top(), available.bottom() - frame.height())));
    window->move(frame.topLeft());
}

namespace {
double wcagLuminance(const QColor &color) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}
} // namespace

double WidgetUtils::contrastRatio(const QColor &a, const QColor &b) {
    const double first = wcagLuminance(a);
    const double second = wcagLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor WidgetUtils::readableAccent(const QPalette &palette, const QColor &background, double minimumRatio) {
    const QColor highlight = palette.color(QPalette::Highlight);
    if (contrastRatio(highlight, background) >= minimumRatio)
        return highlight;
    QColor accent = highlight.toHsl();
    const bool darkBackground = wcagLuminance(background) < 0.5;
    // Walk the accent's lightness away from the background's until it reads; the hue stays.
    for (int step = 0; step < 20 && contrastRatio(accent, background) < minimumRatio; ++step) {
        const double lightness = accent.lightnessF() + (darkBackground ? 0.05 : -0.05);
        accent.setHslF(accent.hslHueF(), accent.hslSaturationF(), std::clamp(lightness, 0.0, 1.0));
    }
    return contrastRatio(accent, background) >= minimumRatio ? accent.toRgb() : palette.color(QPalette::WindowText);
}
