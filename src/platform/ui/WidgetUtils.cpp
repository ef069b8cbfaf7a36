#include "platform/ui/WidgetUtils.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>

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
