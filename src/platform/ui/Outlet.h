#pragma once

#include <QString>
#include <QWidget>

// Names an interactive widget after its outlet, so that tests and scripts find it. The accessible
// name stays what a person reads (the widget's visible text, or its label's), never the outlet.
class Outlet {
public:
    template <class W> static W *named(W *widget, const QString &name) {
        widget->setObjectName(name);
        return widget;
    }
    // The same for a widget that shows no text of its own (an icon-only button): the short
    // description a screen reader says for it, already localised.
    template <class W> static W *named(W *widget, const QString &name, const QString &description) {
        widget->setObjectName(name);
        widget->setAccessibleName(description);
        return widget;
    }
};

// The same as a free function, for sources that name many widgets.
template <class W> W *named(W *widget, const QString &name) {
    return Outlet::named(widget, name);
}
