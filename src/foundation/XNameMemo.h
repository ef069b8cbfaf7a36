#pragma once

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>

// A small memo in front of the process-wide name table (XName) for one reader: a document uses a
// few dozen names, so a name of up to sixteen bytes is found by two words and its length, without a
// pass over its bytes or the table's lock.
class XNameMemo {
public:
    // The name's bytes; bytes up to `readable` may be read past its end (a wider read is cheaper
    // than a copy of a few bytes). Inline: a reader calls it for every element and attribute.
    const QString *intern(const char *utf8, size_t size, const char *readable) {
        if (size > wordBytes || readable - utf8 < qsizetype(wordBytes)) [[unlikely]]
            return internCopied(utf8, size);
        quint64 head;
        quint64 tail;
        std::memcpy(&head, utf8, sizeof head);
        std::memcpy(&tail, utf8 + sizeof head, sizeof tail);
        head &= headMask(size);
        tail &= tailMask(size);
        return find(head, tail, size, utf8);
    }
    // A name ended by a NUL.
    const QString *intern(const char *utf8);

    // The masks of the two words that hold a name of `size` bytes, sixteen at most.
    static quint64 headMask(size_t size) { return bytesBelow(size); }
    static quint64 tailMask(size_t size) { return bytesBelow(size > sizeof(quint64) ? size - sizeof(quint64) : 0); }

private:
    struct Slot {
        quint64 head = 0;
        quint64 tail = 0;
        size_t size = 0;
        const QString *interned = nullptr;
        bool holds(quint64 h, quint64 t, size_t s) const { return interned && size == s && head == h && tail == t; }
    };
    static constexpr int slotBits = 8;
    static constexpr size_t groupSize = 4;
    static constexpr size_t wordBytes = 2 * sizeof(quint64);

    // The mask of a word's first `count` bytes (all of them from eight on).
    static quint64 bytesBelow(size_t count) { return count >= 8 ? ~quint64(0) : (quint64(1) << (8 * count)) - 1; }

    // A name may sit in any of four neighbouring slots, so that names of one document that hash
    // alike do not keep evicting each other.
    const QString *find(quint64 head, quint64 tail, size_t size, const char *utf8) {
        quint64 mixed = (head ^ (tail + size) * 0x9E3779B97F4A7C15ULL) * 0xBF58476D1CE4E5B9ULL;
        mixed ^= mixed >> 31;
        const size_t at = size_t(mixed * 0x94D049BB133111EBULL >> (64 - slotBits));
        if (m_slots[at].holds(head, tail, size)) [[likely]]
            return m_slots[at].interned;
        const size_t group = at & ~size_t(groupSize - 1);
        Slot *empty = nullptr;
        for (size_t i = group; i < group + groupSize; ++i) {
            if (m_slots[i].holds(head, tail, size))
                return m_slots[i].interned;
            if (!empty && !m_slots[i].interned)
                empty = &m_slots[i];
        }
        return fill(empty ? *empty : m_slots[at], head, tail, utf8, size);
    }
    // Names longer than sixteen bytes, or too near the end of what may be read.
    const QString *internCopied(const char *utf8, size_t size);
    static const QString *fill(Slot &slot, quint64 head, quint64 tail, const char *utf8, size_t size);

    Slot m_slots[size_t(1) << slotBits];
    std::unordered_map<std::string, const QString *> m_longer;
};
