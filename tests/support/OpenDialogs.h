#pragma once

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include "support/TestEnvironment.h"

// Window tests find the dialogs a flow opened by their object names, and close whatever a test left
// open so that the next one starts with none.
class OpenDialogs {
public:
    template <class T = QDialog> static T *visible(const QString &name) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == name && widget->isVisible())
                return qobject_cast<T *>(widget);
        }
        return nullptr;
    }

    static void closeAll() {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog *>(widget))
                widget->close();
        }
        spinEventLoop(20);
    }
};
