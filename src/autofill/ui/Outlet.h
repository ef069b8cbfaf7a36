#pragma once

#include <QString>
#include <QWidget>

// Gives a widget the outlet name by which tests and assistive technology find it.
class Outlet {
public:
    template <class W> static W *named(W *widget, const QString &name) {
        widget->setObjectName(name);
        widget->setAccessibleName(name);
        return widget;
    }
};
