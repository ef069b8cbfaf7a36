#pragma once

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <string>

// A small memo in front of the process-wide name table (XName) for one reader: a document uses a
// few dozen names, so the name's first eight bytes and its length find it, without a pass over its
// bytes or the table's lock.
class XNameMemo {
public:
    const QString *intern(const char *utf8, size_t size);
    // A name ended by a NUL.
    const QString *intern(const char *utf8);

private:
    struct Slot {
        quint64 head = 0;
        size_t size = 0;
        std::string utf8;
        const QString *interned = nullptr;
    };
    static constexpr int slotBits = 7;

    Slot m_slots[size_t(1) << slotBits];
};
