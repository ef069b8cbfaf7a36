#include "platform/ui/WidgetUtils.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QWidget>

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
