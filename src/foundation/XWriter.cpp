#include "foundation/XWriter.h"

#include "foundation/XOther.h"
#include "foundation/XText.h"

#include <cstring>
#include <string>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The largest number of bytes one UTF-16 unit can become: "&quot;".
constexpr size_t maxBytesPerUnit = 6;
// Texts are escaped in slices of this many units, each with room made for its worst case once.
constexpr qsizetype sliceUnits = 4096;

class Writer {
public:
    Writer() { grow(256 * 1024); }
    // Written in slices to the sink instead of into one buffer.
    explicit Writer(const XWriter::Sink &sink) : m_sink(&sink) { grow(sliceBytes + 64 * 1024); }

    // Hands what the buffer holds to the sink.
    void flush() {
        if (m_sink && m_p != m_buffer.data()) {
            (*m_sink)(m_buffer.constData(), qsizetype(m_p - m_buffer.data()));
            m_p = m_buffer.data();
        }
    }

    // The bytes written, in the buffer they were written to: no copy at the end.
    QByteArray take() {
        m_buffer.resize(m_p - m_buffer.data());
        return std::move(m_buffer);
    }

    void literal(const char *text, size_t size) {
        room(size);
        std::memcpy(m_p, text, size);
        m_p += size;
    }
    template <size_t N> void literal(const char (&text)[N]) { literal(text, N - 1); }

    void element(const XElement &element) {
        putName("<", element.internedName());
        const int attributes = element.attributeCount();
        for (int i = 0; i < attributes; ++i) {
            if (i > 0 && repeatsAnEarlierAttribute(element, i))
                continue;
            putName(" ", element.internedAttributeNameAt(i));
            literal("=\"");
            escaped(element.attributeValueAt(i), true);
            room(1);
            *m_p++ = '"';
        }
        const int count = element.childCount();
        if (count == 0) {
            literal("/>");
            return;
        }
        room(1);
        *m_p++ = '>';
        for (int i = 0; i < count; ++i) {
            const XNode *child = element.nodeAt(i);
            switch (child->kind()) {
            case XNode::Kind::Element:
                this->element(*child->asElement());
                break;
            case XNode::Kind::Text:
                escaped(child->asText()->view(), false);
                break;
            case XNode::Kind::Other:
                other(*child->asOther());
                break;
            }
            if (m_sink && m_p - m_buffer.data() >= sliceBytes)
                flush();
        }
        putName("</", element.internedName());
        literal(">");
    }

private:
    // At least `size` more bytes of room behind m_p. The buffer doubles, so growing costs little
    // more than the final size once (and large blocks mostly grow in place).
    void room(size_t size) {
        if (size_t(m_end - m_p) < size)
            grow(size);
    }

    void grow(size_t size) {
        const qsizetype used = m_buffer.isEmpty() ? 0 : qsizetype(m_p - m_buffer.data());
        const qsizetype wanted = std::max(used + qsizetype(size), m_buffer.size() * 2);
        m_buffer.resize(wanted);
        m_p = m_buffer.data() + used;
        m_end = m_buffer.data() + m_buffer.size();
    }

    // The prefix, then the name as it is written.
    template <size_t N> void putName(const char (&prefix)[N], const QString *interned) {
        const std::string &bytes = name(interned);
        room(N - 1 + bytes.size());
        std::memcpy(m_p, prefix, N - 1);
        std::memcpy(m_p + N - 1, bytes.data(), bytes.size());
        m_p += N - 1 + bytes.size();
    }

    static bool isNameStart(char32_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' ||
               (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
               (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
               (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
               (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
    }
    static bool isNameChar(char32_t c) {
        return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7 ||
               (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
    }

    // A parsed document may carry names XML 1.0 does not allow (the parser is lenient about them);
    // each character a name may not hold becomes U+FFFD, which it may.
    static QString sanitizedName(QStringView text) {
        if (text.isEmpty())
            return QString(QChar(0xFFFD));
        QString fixed;
        fixed.reserve(text.size());
        bool first = true;
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text[i].unicode();
            const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            if (pair)
                c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            if (first ? isNameStart(c) : isNameChar(c)) {
                fixed += text.mid(i, pair ? 2 : 1);
            } else {
                fixed += QChar(0xFFFD);
            }
            i += pair ? 1 : 0;
            first = false;
        }
        return fixed;
    }

    // A name as it is written, made once per distinct name: a document of many cards repeats a few
    // dozen names, and names are interned (one pointer per name), so a small table by address finds
    // each again. A sanitised name holds only characters UTF-8 writes as they are. The bytes stay
    // valid only until the next call, which may take the same slot for another name.
    const std::string &name(const QString *interned) {
        const quintptr address = quintptr(interned);
        Slot &slot = m_names[((address >> 4) ^ (address >> 12)) % std::size(m_names)];
        if (slot.name != interned) {
            slot.name = interned;
            slot.bytes = sanitizedName(*interned).toStdString();
        }
        return slot.bytes;
    }

    // XML 1.0 allows one attribute of a name per element; a parsed document may repeat one, and only
    // the first is ever read. Names compare as name() writes them: two names that differ only in
    // characters a name may not hold are written alike, so they repeat too.
    static bool repeatsAnEarlierAttribute(const XElement &element, int index) {
        const QStringView attributeName = element.attributeNameAt(index);
        for (int i = 0; i < index; ++i) {
            if (writtenAlike(element.attributeNameAt(i), attributeName))
                return true;
        }
        return false;
    }

    // The next character of a name as name() writes it, from position i (moved past it): itself when
    // a name may hold it there, else U+FFFD.
    static char32_t writtenCharacter(QStringView text, qsizetype &i) {
        char32_t c = text[i].unicode();
        const bool first = i == 0;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        ++i;
        return (first ? isNameStart(c) : isNameChar(c)) ? c : char32_t(0xFFFD);
    }

    static bool writtenAlike(QStringView a, QStringView b) {
        if (a == b)
            return true;
        // name() writes an empty name as U+FFFD.
        static constexpr char16_t replacement[] = {0xFFFD};
        if (a.isEmpty())
            a = QStringView(replacement, 1);
        if (b.isEmpty())
            b = QStringView(replacement, 1);
        qsizetype i = 0;
        qsizetype j = 0;
        while (i < a.size() && j < b.size()) {
            if (writtenCharacter(a, i) != writtenCharacter(b, j))
                return false;
        }
        return i == a.size() && j == b.size();
    }

    void other(const XOther &node) {
        if (node.type() == XOther::Type::Comment) {
            // "--" may not appear in a comment, nor "-" at its end.
            const QStringView value = node.value();
            literal("<!--");
            if (value.contains(u'-')) {
                QString fixed;
                fixed.reserve(value.size() + 2);
                for (const QChar c : value) {
                    if (c == u'-' && fixed.endsWith(u'-'))
                        fixed += u' ';
                    fixed += c;
                }
                if (fixed.endsWith(u'-'))
                    fixed += u' ';
                escaped(fixed, false, false);
            } else {
                escaped(value, false, false);
            }
            literal("-->");
            return;
        }
        literal("<?");
        // "xml" in any case names the declaration only.
        if (node.target().compare(u"xml", Qt::CaseInsensitive) == 0)
            literal("_");
        const std::string target = sanitizedName(node.target()).toStdString();
        literal(target.data(), target.size());
        if (!node.value().isEmpty()) {
            literal(" ");
            const QStringView value = node.value();
            if (value.contains(u"?>")) {
                QString fixed = value.toString();
                fixed.replace(QStringLiteral("?>"), QStringLiteral("? >"));
                escaped(fixed, false, false);
            } else {
                escaped(value, false, false);
            }
        }
        literal("?>");
    }

    // UTF-8 of the text; with `escape`, markup characters as references, and in attribute values also
    // quotes, line feeds and tabs, so that a reader gets them back. Characters XML 1.0 does not allow
    // become U+FFFD.
    void escaped(QStringView text, bool attribute, bool escape = true) {
        const char16_t *p = text.utf16();
        const char16_t *const end = p + text.size();
        while (p < end) {
            const char16_t *const sliceEnd = end - p > sliceUnits ? p + sliceUnits : end;
            room(size_t(sliceEnd - p) * maxBytesPerUnit);
            p = escapedSlice(p, sliceEnd, end, attribute, escape);
        }
    }

    // Writes units from p up to at least sliceEnd (a surrogate pair may take one more, up to end);
    // answers where it stopped. Room for the slice is made.
    const char16_t *escapedSlice(const char16_t *p, const char16_t *sliceEnd, const char16_t *end, bool attribute,
                                 bool escape) {
        char *out = m_p;
        while (p < sliceEnd) {
#ifdef __SSE2__
            // Sixteen units a step while they are printable ASCII that needs no reference: most of a
            // document. Each unit is narrowed to its byte.
            while (sliceEnd - p >= 16) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8));
                if (!plain(a, escape) || !plain(b, escape))
                    break;
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(a, b));
                p += 16;
                out += 16;
            }
            if (p == sliceEnd)
                break;
#endif
            const char16_t c = *p++;
            if (c < 0x80) {
                if (c >= 0x20 && c != u'&' && c != u'<' && c != u'>' && c != u'"') {
                    *out++ = char(c);
                    continue;
                }
                if (escape) {
                    const char *reference = nullptr;
                    size_t size = 0;
                    switch (c) {
                    case u'&':
                        reference = "&amp;", size = 5;
                        break;
                    case u'<':
                        reference = "&lt;", size = 4;
                        break;
                    case u'>':
                        reference = "&gt;", size = 4;
                        break;
                    case u'\r':
                        reference = "&#13;", size = 5;
                        break;
                    case u'"':
                        if (attribute)
                            reference = "&quot;", size = 6;
                        break;
                    case u'\n':
                        if (attribute)
                            reference = "&#10;", size = 5;
                        break;
                    case u'\t':
                        if (attribute)
                            reference = "&#9;", size = 4;
                        break;
                    default:
                        break;
                    }
                    if (reference) {
                        std::memcpy(out, reference, size);
                        out += size;
                        continue;
                    }
                }
                // XML 1.0 allows no other C0 control, raw or as a reference (libxml2 refuses both).
                if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
                    out = replacement(out);
                    continue;
                }
                *out++ = char(c);
            } else if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
                const char32_t u = QChar::surrogateToUcs4(c, *p++);
                *out++ = char(0xF0 | (u >> 18));
                *out++ = char(0x80 | ((u >> 12) & 0x3F));
                *out++ = char(0x80 | ((u >> 6) & 0x3F));
                *out++ = char(0x80 | (u & 0x3F));
            } else {
                // A surrogate without its partner has no UTF-8 form; U+FFFE and U+FFFF are no XML characters.
                const char16_t u = QChar::isSurrogate(c) || c >= 0xFFFE ? char16_t(0xFFFD) : c;
                *out++ = char(0xE0 | (u >> 12));
                *out++ = char(0x80 | ((u >> 6) & 0x3F));
                *out++ = char(0x80 | (u & 0x3F));
            }
        }
        m_p = out;
        return p;
    }

    static char *replacement(char *out) {
        std::memcpy(out, "\xEF\xBF\xBD", 3);
        return out + 3;
    }

#ifdef __SSE2__
    // Eight units that are written as they are: ASCII from the space up, and when escaping none of
    // the characters that may need a reference.
    static bool plain(__m128i units, bool escape) {
        const __m128i ascii =
            _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(qint16(0xFF80))), _mm_setzero_si128());
        __m128i ok = _mm_and_si128(ascii, _mm_cmpgt_epi16(units, _mm_set1_epi16(0x1F)));
        if (escape) {
            const __m128i special = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('&')), _mm_cmpeq_epi16(units, _mm_set1_epi16('<'))),
                _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('>')), _mm_cmpeq_epi16(units, _mm_set1_epi16('"'))));
            ok = _mm_andnot_si128(special, ok);
        }
        return _mm_movemask_epi8(ok) == 0xFFFF;
    }
#endif

    struct Slot {
        const QString *name = nullptr;
        std::string bytes;
    };

    static constexpr qsizetype sliceBytes = qsizetype(1) << 20;

    const XWriter::Sink *m_sink = nullptr;
    QByteArray m_buffer;
    char *m_p = nullptr;
    char *m_end = nullptr;
    Slot m_names[256];
};
} // namespace

QByteArray XWriter::write(const XElement &root) {
    Writer writer;
    writer.literal("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    writer.element(root);
    return writer.take();
}

void XWriter::write(const XElement &root, const Sink &sink) {
    Writer writer(sink);
    writer.literal("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    writer.element(root);
    writer.flush();
}
