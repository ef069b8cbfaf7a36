#include "platform/ui/WidgetUtils.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QShortcut>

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
