#include "foundation/XName.h"

#include <QHash>
#include <mutex>

namespace {
struct NameTable {
    std::mutex mutex;
    QHash<QString, const QString *> names;
};

NameTable &table() {
    // Never destroyed: nodes may outlive static destruction order at exit.
    static NameTable *instance = new NameTable;
    return *instance;
}
} // namespace

const QString *XName::intern(QStringView name) {
    NameTable &t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.names.constFind(name.toString());
    if (it != t.names.constEnd())
        return it.value();
    auto *stored = new QString(name.toString());
    t.names.insert(*stored, stored);
    return stored;
}

const QString *XName::intern(const char *utf8, qsizetype size) {
    return intern(QString::fromUtf8(utf8, size));
}

const QString *XName::empty() {
    static const QString *name = intern(QStringView());
    return name;
}
