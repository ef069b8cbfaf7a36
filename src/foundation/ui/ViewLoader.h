#pragma once

#include <QString>
#include <functional>

class QWidget;

// Views by class name. Each view class builds its layout in code (or from a .ui file compiled in
// under its own name) and registers its maker once; callers then load views by that name.
class ViewLoader {
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;

    static void registerView(const QString &name, Factory factory);
    template <class View> static void registerView(const QString &name) {
        registerView(name, [](QWidget *parent) -> QWidget * { return new View(parent); });
    }

    // A new view of that name with the parent, or nullptr when no view has the name.
    static QWidget *loadViewFromNibNamed(const QString &name, QWidget *parent = nullptr);
};
