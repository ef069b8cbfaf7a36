/*
 * Keeps one process-wide table from view name to maker function, which registerView() fills and
 * loadViewFromNibNamed() reads, so a name must be registered before it is loaded.
 */
#include "foundation/ui/ViewLoader.h"

#include <QHash>

namespace {
// Main thread only, like every widget.
QHash<QString, ViewLoader::Factory> &factories() {
    static QHash<QString, ViewLoader::Factory> map;
    return map;
}
} // namespace

void ViewLoader::registerView(const QString &name, Factory factory) {
    // Registering a name again replaces its earlier maker.
    factories().insert(name, std::move(factory));
}

QWidget *ViewLoader::loadViewFromNibNamed(const QString &name, QWidget *parent) {
    auto it = factories().constFind(name);
    if (it == factories().constEnd() || !it.value())
        return nullptr;
    return it.value()(parent);
}
