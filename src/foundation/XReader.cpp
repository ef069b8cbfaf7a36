#include "foundation/XReader.h"

#include "foundation/XArena.h"
#include "foundation/XNameMemo.h"
#include "foundation/XOther.h"
#include "foundation/XParser.h"
#include "foundation/XText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <optional>
#include <string.h>
#include <string_view>
#include <vector>

namespace {
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Names are taken in ASCII only; a name with other characters goes to the general parser. A table:
// names are scanned a byte at a time, and a document is mostly names.
enum NameClass : quint8 { NotName = 0, NameChar = 1, NameStart = 3 };

constexpr std::array<quint8, 256> nameClasses = [] {
    std::array<quint8, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':')
            classes[size_t(c)] = NameStart;
        else if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            classes[size_t(c)] = NameChar;
    }
    return classes;
}();

bool isNameStart(char c) {
    return nameClasses[static_cast<unsigned char>(c)] == NameStart;
}

bool isNameChar(char c) {
    return nameClasses[static_cast<unsigned char>(c)] != NotName;
}

// What a run of bytes holds: text (entities expanded), an attribute value (entities expanded, line
// ends and tabs read as spaces, "<" refused) or raw character data (CDATA, comments, instructions).
enum class Run { Text, Attribute, Raw };

constexpr quint64 ones = 0x0101010101010101ULL;
constexpr quint64 highBits = 0x8080808080808080ULL;

constexpr bool hasZeroByte(quint64 word) {
    return ((word - ones) & ~word & highBits) != 0;
}

constexpr bool hasByte(quint64 word, char byte) {
    return hasZeroByte(word ^ (ones * quint64(static_cast<unsigned char>(byte))));
}

// Whether eight bytes are plain ASCII that the run copies unchanged.
template <Run kind> bool isPlainWord(quint64 word) {
    if (word & highBits)
        return false;
    if constexpr (kind == Run::Attribute) {
        // Below 0x20 (the tab and line ends become spaces; a NUL gives up), "&" and "<".
        const bool control = ((word - ones * 0x20) & ~word & highBits) != 0;
        return !control && !hasByte(word, '&') && !hasByte(word, '<');
    } else if constexpr (kind == Run::Text) {
        return !hasZeroByte(word) && !hasByte(word, '&');
    } else {
        return !hasZeroByte(word);
    }
}

void put(char32_t code, char16_t *&out) {
    if (code < 0x10000) {
        *out++ = char16_t(code);
    } else {
        *out++ = QChar::highSurrogate(code);
        *out++ = QChar::lowSurrogate(code);
    }
}

// One UTF-8 sequence at p (its lead byte at or above 0x80), strictly: no overlong form, surrogate or
// value beyond U+10FFFF. Answers the byte after it, or null.
const char *utf8(const char *p, const char *end, char16_t *&out) {
    const auto lead = static_cast<unsigned char>(*p);
    char32_t code;
    int follow;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        code = lead & 0x1F;
        follow = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        code = lead & 0x0F;
        follow = 2;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        code = lead & 0x07;
        follow = 3;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return nullptr;
    }
    if (end - p <= follow)
        return nullptr;
    for (int i = 1; i <= follow; ++i) {
        const auto byte = static_cast<unsigned char>(p[i]);
        if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF))
            return nullptr;
        code = (code << 6) | (byte & 0x3F);
    }
    put(code, out);
    return p + follow + 1;
}

// A predefined entity or a character reference of a character XML may hold, at p ("&"). Anything
// else (another entity, a reference the general parser keeps as it stands) answers null.
const char *entity(const char *p, const char *end, char16_t *&out) {
    const qsizetype left = end - p;
    const auto is = [&](const char *literal, qsizetype size) {
        return left >= size && std::memcmp(p, literal, size_t(size)) == 0;
    };
    if (is("&lt;", 4)) {
        *out++ = u'<';
        return p + 4;
    }
    if (is("&gt;", 4)) {
        *out++ = u'>';
        return p + 4;
    }
    if (is("&amp;", 5)) {
        *out++ = u'&';
        return p + 5;
    }
    if (is("&quot;", 6)) {
        *out++ = u'"';
        return p + 6;
    }
    if (is("&apos;", 6)) {
        *out++ = u'\'';
        return p + 6;
    }
    if (left < 4 || p[1] != '#')
        return nullptr;
    const char *q = p + 2;
    const bool hex = *q == 'x';
    if (hex)
        ++q;
    const char *digits = q;
    char32_t code = 0;
    for (; q < end && *q != ';'; ++q) {
        const char c = *q;
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return nullptr;
        code = code * (hex ? 16 : 10) + char32_t(digit);
        if (code > 0x10FFFF)
            return nullptr;
    }
    if (q == end || q == digits || code == 0 || (code >= 0xD800 && code <= 0xDFFF))
        return nullptr;
    put(code, out);
    return q + 1;
}

// Room beyond the decoded units that decode() may write into: it stores sixteen units at a time.
constexpr size_t decodeSlack = 16;

// Decodes the bytes into `out`, which has room for as many units as there are bytes and
// decodeSlack more; bytes up to `readable` (at or after `end`) may be read. Answers the units
// written, or -1 to give up.
template <Run kind> qsizetype decode(const char *p, const char *end, char16_t *out, const char *readable) {
    char16_t *const begin = out;
    while (p < end) {
#ifdef __SSE2__
        // Plain ASCII, the usual case, is widened sixteen bytes at a time; a short run (most values
        // are) is read as sixteen bytes too, its end counting as a stop.
        while (readable - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            __m128i stop = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&'));
            if constexpr (kind == Run::Attribute) {
                // Signed: bytes from 0x80 up count as below 0x20 too, and leave the fast path.
                stop = _mm_or_si128(stop, _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)));
                stop = _mm_or_si128(stop, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')));
            } else {
                if constexpr (kind == Run::Raw)
                    stop = _mm_setzero_si128();
                stop = _mm_or_si128(stop, _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
                stop = _mm_or_si128(stop, bytes); // the high bit of a byte from 0x80 up
            }
            unsigned mask = unsigned(_mm_movemask_epi8(stop));
            const qsizetype left = end - p;
            if (left < 16)
                mask |= 1u << left;
            // Every unit is stored; only those before the first stop count.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
            const int plain = mask ? __builtin_ctz(mask) : 16;
            out += plain;
            p += plain;
            if (plain < 16)
                break;
        }
        if (p == end)
            break;
#endif
        // Plain ASCII is widened eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (!isPlainWord<kind>(word))
                break;
            for (int k = 0; k < 8; ++k)
                out[k] = char16_t((word >> (8 * k)) & 0x7F);
            out += 8;
            p += 8;
        }
        if (p == end)
            break;
        const char c = *p;
        if (static_cast<unsigned char>(c) >= 0x80) {
            p = utf8(p, end, out);
            if (!p)
                return -1;
            continue;
        }
        if (c == '\0')
            return -1;
        if constexpr (kind != Run::Raw) {
            if (c == '&') {
                p = entity(p, end, out);
                if (!p)
                    return -1;
                continue;
            }
        }
        if constexpr (kind == Run::Attribute) {
            if (c == '<')
                return -1;
            if (c == '\r' || c == '\n' || c == '\t') {
                // Any XML reader normalises these to spaces; a CR LF pair is one line end.
                *out++ = u' ';
                if (c == '\r' && p + 1 < end && p[1] == '\n')
                    ++p;
                ++p;
                continue;
            }
        }
        *out++ = char16_t(c);
        ++p;
    }
    return out - begin;
}

class Reader {
public:
    Reader(const QByteArray &bytes, XArena &arena)
        : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_arena(arena) {}

    XElement *document() {
        if (startsWith("<?xml") && m_end - m_p > 5 && isSpace(m_p[5]) && !declaration())
            return nullptr;
        if (!misc())
            return nullptr;
        if (!(peek(0) == '<' && isNameStart(peek(1))))
            return nullptr;
        XElement *root = element(0);
        if (!root || !misc() || m_p != m_end)
            return nullptr;
        return root;
    }

private:
    struct Child {
        const XNode *node; // null: a text not yet made into a node
        const char16_t *units;
        qsizetype size;
    };

    void pushChild(Child child) {
        if (m_childCount == m_childCapacity) [[unlikely]] {
            auto grown = std::make_unique_for_overwrite<Child[]>(2 * m_childCapacity);
            std::copy_n(m_children.get(), m_childCount, grown.get());
            m_children = std::move(grown);
            m_childCapacity *= 2;
        }
        m_children[m_childCount++] = child;
    }

    // Whether the end tag's name at `at` is the start tag's: two words for the usual short name.
    bool sameName(const char *at, const char *name, qsizetype size) const {
        if (size <= 16 && m_end - at >= 16) {
            quint64 a[2];
            quint64 b[2];
            std::memcpy(a, at, sizeof a);
            std::memcpy(b, name, sizeof b); // the start tag lies before `at`, so this is readable too
            const quint64 low = XNameMemo::headMask(size_t(size));
            const quint64 high = XNameMemo::tailMask(size_t(size));
            return ((a[0] ^ b[0]) & low) == 0 && ((a[1] ^ b[1]) & high) == 0;
        }
        return std::memcmp(at, name, size_t(size)) == 0;
    }

    char peek(qsizetype offset) const { return m_end - m_p > offset ? m_p[offset] : '\0'; }

    template <size_t size> bool startsWith(const char (&literal)[size]) const {
        return size_t(m_end - m_p) >= size - 1 && std::memcmp(m_p, literal, size - 1) == 0;
    }

    void skipSpace() {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }

    // The end of a run closed by the literal, searched from m_p; null when it never closes.
    template <size_t size> const char *find(const char (&literal)[size]) const {
        return static_cast<const char *>(memmem(m_p, size_t(m_end - m_p), literal, size - 1));
    }

    // The leading declaration: only UTF-8 stays here.
    bool declaration() {
        const char *close = find("?>");
        if (!close)
            return false;
        const std::string_view content(m_p + 5, size_t(close - m_p - 5));
        for (const char c : content) {
            if (c == '\0' || static_cast<unsigned char>(c) >= 0x80)
                return false;
        }
        const size_t at = content.find("encoding");
        if (at != std::string_view::npos) {
            size_t i = at + 8;
            const auto skip = [&] {
                while (i < content.size() && isSpace(content[i]))
                    ++i;
            };
            skip();
            if (i >= content.size() || content[i] != '=')
                return false;
            ++i;
            skip();
            if (content.size() - i < 7 || (content[i] != '"' && content[i] != '\'') || content[i + 6] != content[i])
                return false;
            const std::string_view name = content.substr(i + 1, 5);
            if (QByteArrayView(name.data(), 5).compare("utf-8", Qt::CaseInsensitive) != 0)
                return false;
        }
        m_p = close + 2;
        return true;
    }

    // White space, comments and processing instructions around the root element.
    bool misc() {
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                if (!comment())
                    return false;
            } else if (startsWith("<?")) {
                if (!instruction())
                    return false;
            } else {
                return true;
            }
        }
    }

    std::optional<QString> raw(const char *begin, const char *end) {
        QString value(end - begin + qsizetype(decodeSlack), Qt::Uninitialized);
        const qsizetype size = decode<Run::Raw>(begin, end, reinterpret_cast<char16_t *>(value.data()), m_end);
        if (size < 0)
            return std::nullopt;
        value.truncate(size);
        return value;
    }

    const XNode *comment() {
        m_p += 4;
        const char *close = find("-->");
        if (!close)
            return nullptr;
        std::optional<QString> value = raw(m_p, close);
        if (!value)
            return nullptr;
        m_p = close + 3;
        return kept(std::make_shared<const XOther>(XOther::Type::Comment, QString(), std::move(*value)));
    }

    const XNode *instruction() {
        m_p += 2;
        const char *target = m_p;
        if (!isNameStart(peek(0)))
            return nullptr;
        while (m_p < m_end && isNameChar(*m_p))
            ++m_p;
        const qsizetype targetSize = m_p - target;
        // "xml" in any case is the declaration, which belongs at the very start.
        if (targetSize == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
            return nullptr;
        const char *close;
        if (startsWith("?>")) {
            close = m_p;
        } else if (isSpace(peek(0))) {
            skipSpace();
            close = find("?>");
            if (!close)
                return nullptr;
        } else {
            return nullptr;
        }
        std::optional<QString> value = raw(m_p, close);
        if (!value)
            return nullptr;
        m_p = close + 2;
        return kept(std::make_shared<const XOther>(XOther::Type::ProcessingInstruction,
                                                   QString::fromUtf8(target, targetSize), std::move(*value)));
    }

    bool cdata() {
        m_p += 9;
        const char *close = find("]]>");
        if (!close || !textChild<Run::Raw>(close))
            return false;
        m_p = close + 3;
        return true;
    }

    bool text() {
        const auto *close = static_cast<const char *>(std::memchr(m_p, '<', size_t(m_end - m_p)));
        if (!close || !textChild<Run::Text>(close))
            return false;
        m_p = close;
        return true;
    }

    // The bytes up to `close` as a text child, decoded into the arena.
    template <Run kind> bool textChild(const char *close) {
        const size_t reserved = (size_t(close - m_p) + decodeSlack) * sizeof(char16_t);
        auto *units = static_cast<char16_t *>(m_arena.allocate(reserved));
        const qsizetype size = decode<kind>(m_p, close, units, m_end);
        if (size < 0)
            return false;
        m_arena.shrinkLast(units, reserved, size_t(size) * sizeof(char16_t));
        pushChild(Child{nullptr, units, size});
        return true;
    }

    // Room for that many more attribute value units.
    char16_t *valueRoom(size_t units) {
        if (m_valueCount + units > m_valueCapacity) {
            const size_t capacity = std::max(m_valueCount + units, 2 * m_valueCapacity);
            auto grown = std::make_unique_for_overwrite<char16_t[]>(capacity);
            if (m_valueCount)
                std::memcpy(grown.get(), m_values.get(), m_valueCount * sizeof(char16_t));
            m_values = std::move(grown);
            m_valueCapacity = capacity;
        }
        return m_values.get() + m_valueCount;
    }

    // The attribute name at m_p. Elements of one kind repeat their attributes in one order, so the
    // name that followed `previous` last time (the element's name for the first) is tried first: a
    // compare of two words instead of a scan and a look-up.
    const QString *attributeName(const QString *previous) {
        Prediction &next = m_predictions[(quintptr(previous) >> 4) % std::size(m_predictions)];
        constexpr qsizetype wordBytes = 2 * sizeof(quint64);
        const bool wide = m_end - m_p > wordBytes;
        quint64 head = 0;
        quint64 tail = 0;
        if (wide) {
            std::memcpy(&head, m_p, sizeof head);
            std::memcpy(&tail, m_p + sizeof head, sizeof tail);
            if (next.previous == previous && ((head ^ next.head) & next.headMask) == 0 &&
                ((tail ^ next.tail) & next.tailMask) == 0 && !isNameChar(m_p[next.size])) {
                m_p += next.size;
                return next.name;
            }
        }
        const char *name = m_p;
        while (m_p < m_end && isNameChar(*m_p))
            ++m_p;
        const size_t size = size_t(m_p - name);
        const QString *interned = m_names.intern(name, size, m_end);
        if (wide && size <= size_t(wordBytes)) {
            const quint64 headMask = XNameMemo::headMask(size);
            const quint64 tailMask = XNameMemo::tailMask(size);
            next = Prediction{previous, interned, head & headMask, tail & tailMask, headMask, tailMask, size};
        }
        return interned;
    }

    bool attribute(const QString *&previous) {
        const QString *interned = attributeName(previous);
        previous = interned;
        skipSpace();
        if (peek(0) != '=')
            return false;
        ++m_p;
        skipSpace();
        const char quote = peek(0);
        if (quote != '"' && quote != '\'')
            return false;
        ++m_p;
        const auto *close = static_cast<const char *>(std::memchr(m_p, quote, size_t(m_end - m_p)));
        if (!close)
            return false;
        const size_t offset = m_valueCount;
        const qsizetype size = decode<Run::Attribute>(m_p, close, valueRoom(size_t(close - m_p) + decodeSlack), m_end);
        if (size < 0)
            return false;
        m_valueCount += size_t(size);
        m_attributes.push_back(XAttribute{interned, quint32(offset), quint32(size)});
        m_p = close + 1;
        return true;
    }

    // The start tag's attributes into the scratch lists; whether the tag closes the element.
    bool attributes(const QString *elementName, bool &empty) {
        const QString *previous = elementName;
        m_attributes.clear();
        m_valueCount = 0;
        for (;;) {
            const char c = peek(0);
            if (c == '>') {
                ++m_p;
                empty = false;
                return true;
            }
            if (c == '/') {
                if (peek(1) != '>')
                    return false;
                m_p += 2;
                empty = true;
                return true;
            }
            if (!isSpace(c))
                return false;
            skipSpace();
            const char next = peek(0);
            if (next == '>' || next == '/')
                continue;
            if (!isNameStart(next) || !attribute(previous))
                return false;
        }
    }

    XElement *element(int depth) {
        if (depth > XParser::maximumDepth)
            return nullptr;
        ++m_p;
        const char *name = m_p;
        while (m_p < m_end && isNameChar(*m_p))
            ++m_p;
        const qsizetype nameSize = m_p - name;
        const QString *interned = m_names.intern(name, size_t(nameSize), m_end);
        bool empty;
        if (!attributes(interned, empty))
            return nullptr;
        XElement *element = XElement::createInArena(m_arena, interned, m_attributes.data(),
                                                    quint32(m_attributes.size()), m_values.get(), m_valueCount);
        if (empty)
            return element;

        // The children wait on one stack shared by all levels.
        const size_t base = m_childCount;
        for (;;) {
            if (m_p == m_end)
                return nullptr;
            if (*m_p != '<') {
                if (!text())
                    return nullptr;
                continue;
            }
            const char next = peek(1);
            if (next == '/') {
                m_p += 2;
                if (m_end - m_p < nameSize || !sameName(m_p, name, nameSize))
                    return nullptr;
                m_p += nameSize;
                skipSpace();
                if (peek(0) != '>')
                    return nullptr;
                ++m_p;
                break;
            }
            if (next == '!') {
                if (startsWith("<!--")) {
                    const XNode *node = comment();
                    if (!node)
                        return nullptr;
                    pushChild(Child{node, nullptr, 0});
                } else if (startsWith("<![CDATA[")) {
                    if (!cdata())
                        return nullptr;
                } else {
                    return nullptr;
                }
            } else if (next == '?') {
                const XNode *node = instruction();
                if (!node)
                    return nullptr;
                pushChild(Child{node, nullptr, 0});
            } else if (isNameStart(next)) {
                const XElement *child = this->element(depth + 1);
                if (!child)
                    return nullptr;
                pushChild(Child{child, nullptr, 0});
            } else {
                return nullptr;
            }
        }

        const size_t childCount = m_childCount - base;
        if (childCount == 1 && !m_children[base].node) {
            // The usual field: its one text lives in the element itself.
            element->setArenaText(m_children[base].units, m_children[base].size);
        } else if (childCount) {
            auto **children = static_cast<const XNode **>(m_arena.allocate(childCount * sizeof(XNode *)));
            for (size_t i = 0; i < childCount; ++i) {
                const Child &child = m_children[base + i];
                children[i] =
                    child.node ? child.node : new (m_arena.allocate(sizeof(XText))) XText(child.units, child.size);
            }
            element->setArenaChildren(children, quint32(childCount));
        }
        m_childCount = base;
        return element;
    }

    const XNode *kept(XNodePtr node) {
        const XNode *raw = node.get();
        m_arena.keep(std::move(node));
        return raw;
    }

    const char *m_p;
    const char *const m_end;
    XArena &m_arena;
    XNameMemo m_names;
    struct Prediction {
        const QString *previous = nullptr;
        const QString *name = nullptr;
        quint64 head = 0;
        quint64 tail = 0;
        quint64 headMask = 0;
        quint64 tailMask = 0;
        size_t size = 0;
    };
    Prediction m_predictions[64];
    std::vector<XAttribute> m_attributes;
    // The start tag's attribute values, back to back; grown as needed, never cleared byte by byte.
    std::unique_ptr<char16_t[]> m_values;
    size_t m_valueCount = 0;
    size_t m_valueCapacity = 0;
    // The children stack: a plain array, as a push happens for every node of the document.
    std::unique_ptr<Child[]> m_children = std::make_unique_for_overwrite<Child[]>(64);
    size_t m_childCount = 0;
    size_t m_childCapacity = 64;
};
} // namespace

std::shared_ptr<XElement> XReader::read(const QByteArray &bytes) {
    auto arena = std::make_shared<XArena>();
    Reader reader(bytes, *arena);
    XElement *root = reader.document();
    arena->endReading();
    if (!root)
        return nullptr;
    // As the general parser does: the root, which callers edit in place, gets storage of its own.
    return std::make_shared<XElement>(*root);
}
