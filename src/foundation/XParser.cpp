#include "XParser.h"

#include "XOther.h"
#include "XText.h"

#include <cstring>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {
constexpr unsigned parseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute |
                                  pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi;

class Converter {
public:
    bool tooDeep = false;

    std::shared_ptr<XElement> element(const pugi::xml_node &node, int depth) {
        if (depth > XParser::maximumDepth) {
            tooDeep = true;
            return nullptr;
        }
        auto element = std::make_shared<XElement>(name(node.name()));
        int attributeCount = 0;
        qsizetype valueBytes = 0;
        m_lengths.clear();
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            ++attributeCount;
            m_lengths.push_back(std::strlen(a.value()));
            valueBytes += qsizetype(m_lengths.back());
        }
        if (attributeCount) {
            // UTF-8 bytes bound the UTF-16 units from above, so one allocation holds every value.
            element->reserveAttributes(attributeCount, valueBytes);
            size_t i = 0;
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute(), ++i)
                element->appendAttributeUtf8(name(a.name()), a.value(), qsizetype(m_lengths[i]));
            if (element->attributeValueCapacityWasted())
                element->squeezeAttributes();
        }
        int childCount = 0;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            ++childCount;
        if (childCount)
            element->reserveChildren(childCount);
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            switch (child.type()) {
            case pugi::node_element: {
                auto converted = this->element(child, depth + 1);
                if (!converted)
                    return nullptr;
                element->appendChild(std::move(converted));
                break;
            }
            case pugi::node_pcdata:
            case pugi::node_cdata:
                element->appendChild(XText::create(text(child.value())));
                break;
            case pugi::node_comment:
                element->appendChild(
                    std::make_shared<const XOther>(XOther::Type::Comment, QString(), text(child.value())));
                break;
            case pugi::node_pi:
                element->appendChild(std::make_shared<const XOther>(XOther::Type::ProcessingInstruction,
                                                                    text(child.name()), text(child.value())));
                break;
            default:
                break;
            }
        }
        return element;
    }

private:
    static QString text(const char *utf8) { return QString::fromUtf8(utf8, qsizetype(std::strlen(utf8))); }

    // A local memo in front of the process-wide table keeps the table's lock out of the loop.
    const QString *name(const char *utf8) {
        const std::string_view key(utf8);
        auto it = m_names.find(key);
        if (it != m_names.end())
            return it->second;
        const QString *interned = XName::intern(utf8, qsizetype(key.size()));
        m_names.emplace(key, interned);
        return interned;
    }

    std::unordered_map<std::string_view, const QString *> m_names;
    std::vector<size_t> m_lengths;
};
} // namespace

std::shared_ptr<XElement> XParser::parse(const QByteArray &bytes, Error *error) {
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
    Converter converter;
    auto root = converter.element(document.document_element(), 0);
    if (!root) {
        setError(error, Error(errorDomain, int(pugi::status_internal_error),
                              QStringLiteral("Document nested deeper than %1 levels").arg(maximumDepth)));
        return nullptr;
    }
    return root;
}
