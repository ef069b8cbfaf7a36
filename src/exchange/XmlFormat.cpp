/*
 * Parses the whole XML text into a pugixml tree, then replays the tree as start, character and end
 * events. Each event looks up the element's role in m_xmlElements, and that role's attribute table
 * in m_xmlAttributes, and calls the matching formatDid hooks. The hooks fill the open card or
 * field builder; an ended field goes into the open card, and an ended card goes to addCard with
 * the ids of the enclosing labels. Derived formats supply the tables and may override hooks, so
 * the tables must be set before convertData runs.
 */
#include "exchange/XmlFormat.h"

#include "foundation/MiscUtils.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XFieldBuilder.h"
#include "foundation/XLabelBuilder.h"

#include <QDateTime>
#include <pugixml.hpp>

namespace {

// pugixml converts its input to UTF-8 in char mode, so this holds whatever encoding the file had.
QString toQString(const pugi::char_t *text) {
    return QString::fromUtf8(text);
}

} // namespace

XmlFormat::XmlFormat() {
    setExt(QStringLiteral("xml"));
}

XmlFormat::~XmlFormat() = default;

// Clears what a run builds up. The role tables and skipped element names are configuration and
// stay.
void XmlFormat::reset() {
    ImportFormat::reset();
    m_labelIds.clear();
    m_labelNamed.clear();
    m_cardBuilder.reset();
    m_fieldBuilder.reset();
    m_labelBuilder.reset();
    m_text.reset();
    m_elementName.clear();
}

bool XmlFormat::convertData(const QByteArray &data, Error *error) {
    pugi::xml_document document;
    // Whitespace runs are character data too; DOCTYPE declarations are skipped, so no entity
    // declared in them is ever expanded.
    const unsigned options = (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_doctype;
    const pugi::xml_parse_result parsed =
        document.load_buffer(data.constData(), size_t(data.size()), options, pugi::encoding_auto);
    // The tree is walked only after a complete parse, so a malformed file adds no cards, not even
    // those before the error.
    if (!parsed) {
        setError(error,
                 Error(errorDomain, int(parsed.status),
                       QStringLiteral("%1 at offset %2").arg(toQString(parsed.description())).arg(parsed.offset)));
        return false;
    }
    for (const pugi::xml_node &child : document.children())
        walk(child);
    return true;
}

void XmlFormat::walk(const pugi::xml_node &root) {
    // Iterative: a crafted file of deeply nested elements must not exhaust the stack. An element is
    // ended when the walk leaves it, so every event arrives in document order.
    pugi::xml_node node = root;
    while (node) {
        bool descend = false;
        // A skipped element raises no events, and since descend stays false its children are never
        // visited.
        if (node.type() == pugi::node_element && !m_skippedElements.contains(toQString(node.name()))) {
            const QString name = toQString(node.name());
            QList<std::pair<QString, QString>> attributes;
            for (const pugi::xml_attribute &attribute : node.attributes())
                attributes.append({toQString(attribute.name()), toQString(attribute.value())});
            didStartElement(name, attributes);
            descend = bool(node.first_child());
            if (descend) {
                node = node.first_child();
                continue;
            }
            // A childless element is ended at once, because the climb below ends only parents.
            didEndElement(name);
        } else if (node.type() == pugi::node_pcdata) {
            foundCharacters(toQString(node.value()));
        }
        // CDATA sections, comments and processing instructions carry nothing we read.
        while (node != root && !node.next_sibling()) {
            // Moving up from a last child means its parent is finished. In <a><b/></a>, b is ended
            // above and a is ended here.
            node = node.parent();
            didEndElement(toQString(node.name()));
        }
        // The siblings of root belong to the loop in convertData; going on to them here would walk
        // them twice.
        if (node == root)
            break;
        node = node.next_sibling();
    }
}

// Element text is used only if the role's attribute table maps textKey to valueRole; without that
// entry the text is ignored even for an element that has a role.
bool XmlFormat::textCounts(const QString &role) const {
    return m_text && m_xmlAttributes.value(role).value(textKey) == valueRole;
}

void XmlFormat::didStartElement(const QString &name, const QList<std::pair<QString, QString>> &attributes) {
    m_elementName = name;
    const QString role = m_xmlElements.value(name);
    if (role == cardRole) {
        formatDidStartCard();
        const QHash<QString, QString> roles = m_xmlAttributes.value(cardRole);
        for (const auto &[attribute, value] : attributes) {
            const QString attributeRole = roles.value(attribute);
            if (attributeRole == nameRole) {
                formatDidFindCardTitle(sanitizeCardTitle(value));
            } else if (attributeRole == symbolRole) {
                formatDidFindCardSymbol(sanitizeCardSymbol(value));
            } else if (attributeRole == notesRole) {
                formatDidFindCardNotes(sanitizeCardNotes(value));
            } else if (attributeRole == fieldRole) {
                // An attribute can be a whole field: if user has the field role, user="bob" on the
                // card element opens a field, names it after the attribute, gives it the value bob
                // and closes it.
                formatDidStartField();
                formatDidFindFieldName(sanitizeFieldName(attribute));
                formatDidFindFieldValue(sanitizeFieldValue(value));
                formatDidEndField();
            } else {
                formatDidFindCardAttribute(attribute, value);
            }
        }
    } else if (role == fieldRole) {
        formatDidStartField();
        const QHash<QString, QString> roles = m_xmlAttributes.value(fieldRole);
        // The type comes first so that a format's value conversion can depend on it.
        for (const auto &[attribute, value] : attributes) {
            if (roles.value(attribute) == typeRole)
                formatDidFindFieldType(sanitizeFieldType(value));
        }
        for (const auto &[attribute, value] : attributes) {
            const QString attributeRole = roles.value(attribute);
            if (attributeRole == nameRole)
                formatDidFindFieldName(sanitizeFieldName(value));
            else if (attributeRole == valueRole)
                formatDidFindFieldValue(sanitizeFieldValue(value));
            else if (attributeRole != typeRole)
                formatDidFindFieldAttribute(attribute, value);
        }
        // This runs after the attributes, so the element's own name replaces a name taken from one
        // of them.
        if (roles.value(tagKey) == nameRole)
            formatDidFindFieldName(sanitizeFieldName(name));
    } else if (role == labelRole) {
        formatDidStartLabel();
        const QHash<QString, QString> roles = m_xmlAttributes.value(labelRole);
        for (const auto &[attribute, value] : attributes) {
            if (roles.value(attribute) == nameRole)
                formatDidFindLabelName(sanitizeLabelName(value));
            else
                formatDidFindLabelAttribute(attribute, value);
        }
    }
    // Text counts from the latest start tag on: in <a>x<b/>y</a>, the start of b drops x and the
    // end of a sees only y.
    m_text.reset();
}

// Text can come in several pieces, for example around a CDATA section: a<![CDATA[c]]>b arrives as
// a and b and is stored as ab.
void XmlFormat::foundCharacters(const QString &characters) {
    if (m_text)
        m_text->append(characters);
    else
        m_text = characters;
}

void XmlFormat::didEndElement(const QString &name) {
    const QString role = m_xmlElements.value(name);
    if (role == cardRole) {
        formatDidEndCard();
    } else if (role == fieldRole) {
        // The text has to reach the field before formatDidEndField closes it. Non-empty text
        // replaces a value read from an attribute.
        if (textCounts(fieldRole))
            formatDidFindFieldValue(sanitizeFieldValue(*m_text));
        formatDidEndField();
    } else if (role == labelRole) {
        formatDidEndLabel();
    } else if (role == nameRole) {
        if (!textCounts(nameRole))
            return;
        // A name goes to the innermost thing open: a field before its card, and a card before the
        // label around it.
        if (m_fieldBuilder)
            formatDidFindFieldName(sanitizeFieldName(*m_text));
        else if (m_cardBuilder)
            formatDidFindCardTitle(sanitizeCardTitle(*m_text));
        else if (m_labelBuilder)
            formatDidFindLabelName(sanitizeLabelName(*m_text));
    } else if (role == valueRole) {
        if (textCounts(valueRole) && m_fieldBuilder)
            formatDidFindFieldValue(sanitizeFieldValue(*m_text));
    } else if (role == symbolRole) {
        if (textCounts(symbolRole))
            formatDidFindCardSymbol(sanitizeCardSymbol(*m_text));
    } else if (role == notesRole) {
        if (textCounts(notesRole))
            formatDidFindCardNotes(sanitizeCardNotes(*m_text));
    }
}

void XmlFormat::formatDidStartCard() {
    m_cardBuilder = std::make_unique<XCardBuilder>();
}

void XmlFormat::formatDidFindCardTitle(const QString &title) {
    if (m_cardBuilder && !title.isEmpty())
        m_cardBuilder->setTitle(title);
}

void XmlFormat::formatDidFindCardNotes(const QString &notes) {
    if (m_cardBuilder && !notes.isEmpty())
        m_cardBuilder->setNotes(notes);
}

void XmlFormat::formatDidFindCardSymbol(const QString &symbol) {
    if (m_cardBuilder && !symbol.isEmpty())
        m_cardBuilder->setSymbol(symbol).resetUseWebsiteIcon();
}

void XmlFormat::formatDidEndCard() {
    // No builder means no card was open or dropCard() discarded it, and nothing is added.
    if (!m_cardBuilder)
        return;
    // The last id is the innermost label, and that one gives the card its color.
    if (!m_labelIds.isEmpty())
        m_cardBuilder->setLabelIds(m_labelIds).setColor(colorOfLabel(m_labelIds.last())).resetUseWebsiteIcon();
    const XCardPtr card = m_cardBuilder->build();
    m_cardBuilder.reset();
    addCard(*card);
}

void XmlFormat::formatDidStartField() {
    m_fieldBuilder = std::make_unique<XFieldBuilder>();
}

// Guesses a type from the name only while the field has none, an empty one or the default. An
// explicit type read earlier survives, which is why didStartElement reports types before names.
void XmlFormat::formatDidFindFieldName(const QString &name) {
    if (!m_fieldBuilder || name.isEmpty())
        return;
    m_fieldBuilder->setName(name);
    const std::optional<QStringView> type = m_fieldBuilder->element().attribute(XField::typeAttribute);
    if (!type || type->isEmpty() || *type == XField::defaultType)
        m_fieldBuilder->setType(guessFieldType(name));
}

void XmlFormat::formatDidFindFieldValue(const QString &value) {
    if (m_fieldBuilder && !value.isEmpty())
        m_fieldBuilder->setValue(value);
}

void XmlFormat::formatDidFindFieldType(const QString &type) {
    if (m_fieldBuilder && !type.isEmpty())
        m_fieldBuilder->setType(type);
}

// The field is closed even when no card is open; it is then simply discarded.
void XmlFormat::formatDidEndField() {
    const XFieldPtr field = takeField();
    if (field && m_cardBuilder)
        m_cardBuilder->addField(*field);
}

XFieldPtr XmlFormat::takeField() {
    if (!m_fieldBuilder)
        return nullptr;
    const XFieldPtr field = m_fieldBuilder->build();
    m_fieldBuilder.reset();
    return field;
}

// "20240229" gives 2024, 2 and 29, a real day; "20230229" fails isValid() because 2023 has no
// February 29, and the result is null.
QString XmlFormat::dateStringFromDigits(const QString &text) {
    const QDate date(text.mid(0, 4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    if (!date.isValid())
        return QString();
    return MiscUtils::dateStringFromDate(QDateTime(date, QTime(0, 0)));
}

QString XmlFormat::openFieldType() const {
    if (!m_fieldBuilder)
        return QString();
    const std::optional<QStringView> type = m_fieldBuilder->element().attribute(XField::typeAttribute);
    // An open field without a type attribute counts as having the default type.
    return type ? type->toString() : XField::defaultType;
}

// Each open label has a flag in m_labelNamed, but only named ones have an id in m_labelIds. With a
// named label, an unnamed one and another named one nested, the flags are true, false, true and
// there are two ids.
void XmlFormat::formatDidStartLabel() {
    m_labelBuilder = std::make_unique<XLabelBuilder>();
    m_labelNamed.append(false);
}

// The first name wins; a second one for the same label would push an id that formatDidEndLabel
// does not pop. Only a null name is refused, not an empty one.
void XmlFormat::formatDidFindLabelName(const QString &name) {
    if (name.isNull() || m_labelNamed.isEmpty() || m_labelNamed.last())
        return;
    m_labelIds.append(addLabel(name));
    m_labelNamed.last() = true;
}

void XmlFormat::formatDidEndLabel() {
    if (!m_labelNamed.isEmpty()) {
        // The flag is always popped, the id only if this label pushed one; otherwise an unnamed
        // label would remove its parent's id.
        if (m_labelNamed.takeLast() && !m_labelIds.isEmpty())
            m_labelIds.removeLast();
    }
    m_labelBuilder.reset();
}
