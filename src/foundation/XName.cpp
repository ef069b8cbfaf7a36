#include "foundation/XName.h"

#include <QHash>
#include <iterator>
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
    // Most names come from a few literals (a builder sets the same attributes on every item): a memo
    // of this thread by the text's address skips the table's lock, which the threads that build many
    // items at once would otherwise queue on. The text is compared too, so an address reused for
    // another name cannot mislead it.
    struct Memo {
        const char16_t *units = nullptr;
        const QString *interned = nullptr;
    };
    thread_local Memo memo[64];
    Memo &slot = memo[(quintptr(name.utf16()) >> 4) % std::size(memo)];
    if (slot.interned && slot.units == name.utf16() && *slot.interned == name)
        return slot.interned;
    const QString *interned = nullptr;
    {
        NameTable &t = table();
        const QString key = name.toString();
        std::lock_guard lock(t.mutex);
        auto it = t.names.constFind(key);
        if (it != t.names.constEnd()) {
            interned = it.value();
        } else {
            auto *stored = new QString(key);
            t.names.insert(*stored, stored);
            interned = stored;
        }
    }
    slot = Memo{name.utf16(), interned};
    return interned;
}

const QString *XName::intern(const char *utf8, qsizetype size) {
    return intern(QString::fromUtf8(utf8, size));
}

const QString *XName::empty() {
    static const QString *name = intern(QStringView());
    return name;
}
