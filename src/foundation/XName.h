#pragma once

#include <QString>
#include <QStringView>

// Element and attribute names, interned: every distinct name exists once per process and nodes keep
// a pointer to it. A document of ten thousand cards uses a few dozen names, so this saves one string
// per node and lets name comparisons start with a pointer test.
class XName {
public:
    // The one shared string for the name; the pointer stays valid for the life of the process.
    static const QString *intern(QStringView name);
    static const QString *intern(const char *utf8, qsizetype size);

    // The interned empty name.
    static const QString *empty();

    // Whether the interned name equals the text (pointer identity is only the fast path).
    static bool equals(const QString *interned, QStringView name) { return *interned == name; }
};
