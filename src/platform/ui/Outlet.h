#pragma once

#include <QString>
#include <QWidget>

// Names an interactive widget after its outlet or text key, as object name and accessible name, so
// that tests, scripts and assistive technology find it.
class Outlet {
public:
    template <class W> static W *named(W *widget, const QString &name) {
        widget->setObjectName(name);
        widget->setAccessibleName(name);
        return widget;
    }
};

// The same as a free function, for sources that name many widgets.
template <class W> W *named(W *widget, const QString &name) {
    return Outlet::named(widget, name);
}
