/*
 * Helpers for focus, placement and colour that act directly on the widgets passed in and keep no
 * state of their own. Removing widgets runs as a chain: clearLayoutLater retires each item's
 * widget, and retireLater moves the focus out before it detaches the widget and schedules its
 * deletion. Placement measures the window with decoratedSize, and readableAccent judges its
 * candidates with contrastRatio.
 */
#include "platform/ui/WidgetUtils.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>

void WidgetUtils::clearSecret(QLineEdit *field) {
    if (field)
        field->setText(QString());
}

void WidgetUtils::setWarningColor(QLabel *label, bool warning) {
    if (!label)
        return;
    // Starting from the label's own palette keeps its other colours. The normal colour comes from
    // the application's palette, since the label's may still be red from an earlier call.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     warning ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText));
    label->setPalette(palette);
}

void WidgetUtils::clearLayoutLater(QLayout *layout) {
    // takeAt passes ownership of the item, hence the delete below. Deleting the item does not
    // delete its widget, which is why that is retired separately.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget())
            retireLater(old);
        delete item;
    }
}

namespace {

bool holds(const QWidget *old, const QWidget *focused) {
    // A focused descendant counts too, such as a line edit inside the page that goes.
    return focused && (focused == old || old->isAncestorOf(focused));
}

bool takesTabFocus(const QWidget *w) {
    // The mask also admits StrongFocus and WheelFocus, which contain the TabFocus bit, but not
    // ClickFocus. A widget is visible only if its ancestors are shown as well.
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible();
}

QWidget *firstFocusable(QWidget *successor) {
    if (!successor || !successor->isVisible())
        return nullptr;
    if (takesTabFocus(successor))
        return successor;
    // The focus chain is a ring through the whole window, so the walk stops on coming back to its
    // start and skips widgets outside the successor. The result follows tab order, not the order
    // of children.
    for (QWidget *w = successor->nextInFocusChain(); w && w != successor; w = w->nextInFocusChain()) {
        if (successor->isAncestorOf(w) && takesTabFocus(w))
            return w;
    }
    return nullptr;
}

// Without a successor: the next control of the same window after the one that goes, as Tab would
// reach it.
QWidget *nextFocusable(QWidget *old) {
    for (QWidget *w = old->nextInFocusChain(); w && w != old; w = w->nextInFocusChain()) {
        // The children of the widget that goes are in the same ring and would vanish with it, so
        // they are passed over.
        if (!holds(old, w) && w->window() == old->window() && !w->isWindow() && takesTabFocus(w))
            return w;
    }
    return nullptr;
}

} // namespace

void WidgetUtils::moveFocusOut(QWidget *old, QWidget *successor) {
    if (!old)
        return;
    // The application's focus widget, and the window's remembered one when the window is not
    // active: it would take the focus back on the next activation.
    bool hadFocus = false;
    // Both pointers are fetched before the loop. In an active window they are usually the same
    // widget, and clearing it twice does no harm.
    for (QWidget *focused : {QApplication::focusWidget(), old->window()->focusWidget()}) {
        if (holds(old, focused)) {
            focused->clearFocus();
            hadFocus = true;
        }
    }
    if (!hadFocus)
        return;
    // A successor with nothing focusable in it leaves the focus nowhere; the search by tab order
    // is not tried then.
    QWidget *next = successor ? firstFocusable(successor) : nextFocusable(old);
    if (next)
        next->setFocus(Qt::OtherFocusReason);
}

void WidgetUtils::retireLater(QWidget *old, QWidget *successor) {
    if (!old)
        return;
    // The focus must move first, while the widget still has its window and its place in the focus
    // chain. Detaching takes it out of the window at once, although the object lives until the
    // event loop deletes it.
    moveFocusOut(old, successor);
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
}

void WidgetUtils::setDefaultButton(QWidget *window, QPushButton *button) {
    button->setDefault(true);
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // The window owns the shortcuts, while the button is the connection's context, so the
        // handler is dropped if the button is deleted first. A focused push button that is
        // disabled does nothing; the default one does not step in.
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
    // screenAt gives null when the pointer is on no screen, and the primary screen is used then.
    QScreen *screen = overWindow ? over->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect anchor = overWindow ? over->frameGeometry() : available;
    QRect frame(QPoint(), decoratedSize(window));
    frame.moveCenter(anchor.center());
    // Whole on the screen where it fits; its top-left corner stays reachable where it does not.
    frame.moveLeft(qMax(available.left(), qMin(frame.left(), available.right() - frame.width())));
    // With an available height from 0 to 1079, a 600 high frame starts at 479 at the lowest. A
    // 1200 high one would get -121, and the outer qMax holds it at 0.
    frame.moveTop(qMax(available.top(), qMin(frame.top(), available.bottom() - frame.height())));
    window->move(frame.topLeft());
}

QSize WidgetUtils::decoratedSize(const QWidget *window) {
    // Equal sizes mean that no frame has been reported, so even a visible window then gets the
    // estimate below.
    if (window->isVisible() && window->frameGeometry().size() != window->size())
        return window->frameGeometry().size();
    return window->size() + QSize(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 8);
}

namespace {
// Relative luminance as WCAG defines it, from 0 for black to 1 for white: each channel is made
// linear, then weighted. Alpha is ignored.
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
    // The lighter colour goes on top, so the order of arguments does not matter. Black and white
    // give 1.05 / 0.05 = 21, equal colours give 1.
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
        // Twenty steps of 0.05 span the whole lightness range, so the walk can end at black or
        // white. If the ratio is still not met there, the palette's text colour is returned.
        const double lightness = accent.lightnessF() + (darkBackground ? 0.05 : -0.05);
        accent.setHslF(accent.hslHueF(), accent.hslSaturationF(), std::clamp(lightness, 0.0, 1.0));
    }
    return contrastRatio(accent, background) >= minimumRatio ? accent.toRgb() : palette.color(QPalette::WindowText);
}
