#include "foundation/XWriter.h"

#include "foundation/XOther.h"
#include "foundation/XText.h"

#include <string>

namespace {
class Writer {
public:
    std::string out;

    void element(const XElement &element) {
        out += '<';
        name(element.name());
        for (int i = 0; i < element.attributeCount(); ++i) {
            if (i > 0 && repeatsAnEarlierAttribute(element, i))
                continue;
            out += ' ';
            name(element.attributeNameAt(i));
            out += "=\"";
            escaped(element.attributeValueAt(i), true);
            out += '"';
        }
        const int count = element.childCount();
        if (count == 0) {
            out += "/>";
            return;
        }
        out += '>';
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
        }
        out += "</";
        name(element.name());
        out += '>';
    }

private:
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
    void name(QStringView text) {
        if (text.isEmpty()) {
            out += "\xEF\xBF\xBD";
            return;
        }
        bool first = true;
        bool clean = true;
        for (qsizetype i = 0; i < text.size() && clean; ++i) {
            char32_t c = text[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
                ++i;
            }
            clean = first ? isNameStart(c) : isNameChar(c);
            first = false;
        }
        if (clean) {
            utf8(text);
            return;
        }
        QString fixed;
        fixed.reserve(text.size());
        first = true;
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
        utf8(fixed);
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
            out += "<!--";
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
                utf8(fixed);
            } else {
                utf8(value);
            }
            out += "-->";
            return;
        }
        out += "<?";
        // "xml" in any case names the declaration only.
        if (node.target().compare(u"xml", Qt::CaseInsensitive) == 0)
            out += '_';
        name(node.target());
        if (!node.value().isEmpty()) {
            out += ' ';
            const QStringView value = node.value();
            if (value.contains(u"?>")) {
                QString fixed = value.toString();
                fixed.replace(QStringLiteral("?>"), QStringLiteral("? >"));
                utf8(fixed);
            } else {
                utf8(value);
            }
        }
        out += "?>";
    }

    void utf8(QStringView text) { escaped(text, false, false); }

    void escaped(QStringView text, bool attribute, bool escape = true) {
        const char16_t *p = text.utf16();
        const char16_t *end = p + text.size();
        for (; p < end; ++p) {
            const char16_t c = *p;
            if (c < 0x80) {
                if (escape) {
                    switch (c) {
                    case u'&':
                        out += "&amp;";
                        continue;
                    case u'<':
                        out += "&lt;";
                        continue;
                    case u'>':
                        out += "&gt;";
                        continue;
                    case u'\r':
                        out += "&#13;";
                        continue;
                    case u'"':
                        if (attribute) {
                            out += "&quot;";
                            continue;
                        }
                        break;
                    case u'\n':
                        if (attribute) {
                            out += "&#10;";
                            continue;
                        }
                        break;
                    case u'\t':
                        if (attribute) {
                            out += "&#9;";
                            continue;
                        }
                        break;
                    default:
                        break;
                    }
                }
                // XML 1.0 allows no other C0 control, raw or as a reference (libxml2 refuses both).
                if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
                    out += "\xEF\xBF\xBD";
                    continue;
                }
                out += char(c);
            } else if (c < 0x800) {
                out += char(0xC0 | (c >> 6));
                out += char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
                const char32_t u = QChar::surrogateToUcs4(c, p[1]);
                ++p;
                out += char(0xF0 | (u >> 18));
                out += char(0x80 | ((u >> 12) & 0x3F));
                out += char(0x80 | ((u >> 6) & 0x3F));
                out += char(0x80 | (u & 0x3F));
            } else {
                // A surrogate without its partner has no UTF-8 form; U+FFFE and U+FFFF are no XML characters.
                const char16_t u = QChar::isSurrogate(c) || c >= 0xFFFE ? char16_t(0xFFFD) : c;
                out += char(0xE0 | (u >> 12));
                out += char(0x80 | ((u >> 6) & 0x3F));
                out += char(0x80 | (u & 0x3F));
            }
        }
    }
};
} // namespace

QByteArray XWriter::write(const XElement &root) {
    Writer writer;
    writer.out.reserve(4096);
    writer.out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    writer.element(root);
    return QByteArray(writer.out.data(), qsizetype(writer.out.size()));
}
