#include "foundation/XParser.h"

#include "foundation/XArena.h"
#include "foundation/XNameMemo.h"
#include "foundation/XOther.h"
#include "foundation/XReader.h"
#include "foundation/XText.h"

#include <QStringDecoder>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace {
constexpr unsigned parseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute |
                                  pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi;

bool isKept(pugi::xml_node_type type) {
    return type == pugi::node_element || type == pugi::node_pcdata || type == pugi::node_cdata ||
           type == pugi::node_comment || type == pugi::node_pi;
}

bool isText(pugi::xml_node_type type) {
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

// Builds the tree straight into the document's arena, converting each text from UTF-8 once.
class Converter {
public:
    explicit Converter(XArena &arena) : m_arena(arena) {}

    bool tooDeep = false;

    XElement *element(const pugi::xml_node &node, int depth) {
        if (depth > XParser::maximumDepth) {
            tooDeep = true;
            return nullptr;
        }
        // Attribute entries and their values, converted once; the element takes them behind itself.
        m_entries.clear();
        m_values.clear();
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            const char *value = a.value();
            const size_t length = std::strlen(value);
            const size_t offset = m_values.size();
            // UTF-8 bytes bound the UTF-16 units from above.
            m_values.resize(offset + length);
            const size_t units = size_t(convert(value, length, m_values.data() + offset));
            m_values.resize(offset + units);
            m_entries.push_back(XAttribute{name(a.name()), quint32(offset), quint32(units)});
        }
        XElement *element = XElement::createInArena(m_arena, name(node.name()), m_entries.data(),
                                                    quint32(m_entries.size()), m_values.data(), m_values.size());

        // The children wait on one stack shared by all levels, so pugixml's list is walked once.
        const size_t base = m_children.size();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            const pugi::xml_node_type type = child.type();
            if (isKept(type))
                m_children.push_back(Child{child, type});
        }
        const quint32 childCount = quint32(m_children.size() - base);
        if (childCount == 1 && isText(m_children[base].type)) {
            // The usual field: its one text lives in the element itself.
            const auto [units, size] = text(m_children[base].node.value());
            m_children.resize(base);
            element->setArenaText(units, size);
            return element;
        }
        if (!childCount)
            return element;
        auto **children = static_cast<const XNode **>(m_arena.allocate(childCount * sizeof(XNode *)));
        for (quint32 i = 0; i < childCount; ++i) {
            const pugi::xml_node child = m_children[base + i].node;
            switch (m_children[base + i].type) {
            case pugi::node_element: {
                const XElement *converted = this->element(child, depth + 1);
                if (!converted)
                    return nullptr;
                children[i] = converted;
                break;
            }
            case pugi::node_pcdata:
            case pugi::node_cdata: {
                const auto [units, size] = text(child.value());
                children[i] = new (m_arena.allocate(sizeof(XText))) XText(units, size);
                break;
            }
            case pugi::node_comment:
                children[i] = kept(
                    std::make_shared<const XOther>(XOther::Type::Comment, QString(), QString::fromUtf8(child.value())));
                break;
            case pugi::node_pi:
                children[i] = kept(std::make_shared<const XOther>(XOther::Type::ProcessingInstruction,
                                                                  QString::fromUtf8(child.name()),
                                                                  QString::fromUtf8(child.value())));
                break;
            default:
                break;
            }
        }
        m_children.resize(base);
        element->setArenaChildren(children, childCount);
        return element;
    }

private:
    const XNode *kept(XNodePtr node) {
        const XNode *raw = node.get();
        m_arena.keep(std::move(node));
        return raw;
    }

    std::pair<const char16_t *, qsizetype> text(const char *utf8) {
        const size_t size = std::strlen(utf8);
        const size_t reserved = size * sizeof(char16_t);
        auto *units = static_cast<char16_t *>(m_arena.allocate(reserved));
        const qsizetype length = convert(utf8, size, units);
        m_arena.shrinkLast(units, reserved, size_t(length) * sizeof(char16_t));
        return {units, length};
    }

    // UTF-8 to UTF-16 into room for at least `size` units; answers the units written.
    qsizetype convert(const char *utf8, size_t size, char16_t *out) {
        size_t i = 0;
        // Plain ASCII, the usual case, is widened eight bytes at a time without a decoder.
        for (; i + 8 <= size; i += 8) {
            quint64 word;
            std::memcpy(&word, utf8 + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            for (int k = 0; k < 8; ++k)
                out[i + size_t(k)] = char16_t((word >> (8 * k)) & 0x7F);
        }
        for (; i < size && static_cast<unsigned char>(utf8[i]) < 0x80; ++i)
            out[i] = char16_t(utf8[i]);
        if (i == size)
            return qsizetype(size);
        auto *begin = reinterpret_cast<QChar *>(out);
        return m_decoder.appendToBuffer(begin + i, QByteArrayView(utf8 + i, qsizetype(size - i))) - begin;
    }

    const QString *name(const char *utf8) { return m_names.intern(utf8); }

    XArena &m_arena;
    // Stateless: no text carries a partial sequence into the next; a leading BOM stays a character.
    QStringDecoder m_decoder{QStringDecoder::Utf8,
                             QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
    XNameMemo m_names;
    struct Child {
        pugi::xml_node node;
        pugi::xml_node_type type;
    };
    std::vector<XAttribute> m_entries;
    std::vector<char16_t> m_values;
    std::vector<Child> m_children;
};
} // namespace

std::shared_ptr<XElement> XParser::parse(const QByteArray &bytes, Error *error) {
    if (std::shared_ptr<XElement> root = XReader::read(bytes))
        return root;
    return parseGeneral(bytes, error);
}

std::shared_ptr<XElement> XParser::parseGeneral(const QByteArray &bytes, Error *error) {
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(bytes.constData(), size_t(bytes.size()), parseOptions, pugi::encoding_auto);
    if (!result) {
        setError(error, Error(errorDomain, int(result.status),
                              QStringLiteral("%1 at offset %2")
                                  .arg(QString::fromUtf8(result.description()))
                                  .arg(qlonglong(result.offset))));
        return nullptr;
    }
    auto arena = std::make_shared<XArena>();
    Converter converter(*arena);
    XElement *root = converter.element(document.document_element(), 0);
    arena->endReading();
    if (!root) {
        setError(error, Error(errorDomain, int(pugi::status_internal_error),
                              QStringLiteral("Document nested deeper than %1 levels").arg(maximumDepth)));
        return nullptr;
    }
    // The root is the one element callers edit in place: it gets storage of its own, so that what an
    // edit links into it never holds the arena from inside. Its children stay in the arena.
    return std::make_shared<XElement>(*root);
}
