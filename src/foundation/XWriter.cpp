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
        utf8(element.name());
        for (int i = 0; i < element.attributeCount(); ++i) {
            out += ' ';
            utf8(element.attributeNameAt(i));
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
        utf8(element.name());
        out += '>';
    }

private:
    void other(const XOther &node) {
        if (node.type() == XOther::Type::Comment) {
            out += "<!--";
            utf8(node.value());
            out += "-->";
            return;
        }
        out += "<?";
        utf8(node.target());
        if (!node.value().isEmpty()) {
            out += ' ';
            utf8(node.value());
        }
        out += "?>";
    }

    void utf8(QStringView text) { escaped(text, false, false); }

    void reference(char16_t c) {
        static const char digits[] = "0123456789ABCDEF";
        out += "&#x";
        if (c >= 0x10)
            out += digits[c >> 4];
        out += digits[c & 0xF];
        out += ';';
    }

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
                        // XML 1.0 has no raw form for the other C0 controls; a reference reads back.
                        if (c < 0x20 && c != u'\t' && c != u'\n') {
                            reference(c);
                            continue;
                        }
                        break;
                    }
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
                // A surrogate without its partner has no UTF-8 form.
                const char16_t u = QChar::isSurrogate(c) ? char16_t(0xFFFD) : c;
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
