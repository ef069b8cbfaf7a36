#include "exchange/XmlFormat.h"

#include "foundation/XCardBuilder.h"
#include "foundation/XFieldBuilder.h"
#include "foundation/XLabelBuilder.h"

#include <pugixml.hpp>

namespace {

QString toQString(const pugi::char_t *text) {
    return QString::fromUtf8(text);
}

} // namespace

XmlFormat::XmlFormat() {
    setExt(QStringLiteral("xml"));
}

XmlFormat::~XmlFormat() = default;

void XmlFormat::reset() {
    ImportFormat::reset();
    labelIds_.clear();
    labelNamed_.clear();
    cardBuilder_.reset();
    fieldBuilder_.reset();
    labelBuilder_.reset();
    text_.reset();
    elementName_.clear();
}

bool XmlFormat::convertData(const QByteArray &data, Error *error) {
    pugi::xml_document document;
    // Whitespace runs are character data too; DOCTYPE declarations are skipped, so no entity
    // declared in them is ever expanded.
    const unsigned options = (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_doctype;
    const pugi::xml_parse_result parsed =
        document.load_buffer(data.constData(), size_t(data.size()), options, pugi::encoding_auto);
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

void XmlFormat::walk(const pugi::xml_node &node) {
    switch (node.type()) {
    case pugi::node_element: {
        const QString name = toQString(node.name());
        QList<std::pair<QString, QString>> attributes;
        for (const pugi::xml_attribute &attribute : node.attributes())
            attributes.append({toQString(attribute.name()), toQString(attribute.value())});
        didStartElement(name, attributes);
        for (const pugi::xml_node &child : node.children())
            walk(child);
        didEndElement(name);
        break;
    }
    case pugi::node_pcdata:
        foundCharacters(toQString(node.value()));
        break;
    default:
        // CDATA sections, comments and processing instructions carry nothing we read.
        break;
    }
}

bool XmlFormat::textCounts(const QString &role) const {
    return text_ && xmlAttributes_.value(role).value(textKey) == valueRole;
}

void XmlFormat::didStartElement(const QString &name, const QList<std::pair<QString, QString>> &attributes) {
    elementName_ = name;
    const QString role = xmlElements_.value(name);
    if (role == cardRole) {
        formatDidStartCard();
        const QHash<QString, QString> roles = xmlAttributes_.value(cardRole);
        for (const auto &[attribute, value] : attributes) {
            const QString attributeRole = roles.value(attribute);
            if (attributeRole == nameRole) {
                formatDidFindCardTitle(sanitizeCardTitle(value));
            } else if (attributeRole == symbolRole) {
                formatDidFindCardSymbol(sanitizeCardSymbol(value));
            } else if (attributeRole == notesRole) {
                formatDidFindCardNotes(sanitizeCardNotes(value));
            } else if (attributeRole == fieldRole) {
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
        const QHash<QString, QString> roles = xmlAttributes_.value(fieldRole);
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
        if (roles.value(tagKey) == nameRole)
            formatDidFindFieldName(sanitizeFieldName(name));
    } else if (role == labelRole) {
        formatDidStartLabel();
        const QHash<QString, QString> roles = xmlAttributes_.value(labelRole);
        for (const auto &[attribute, value] : attributes) {
            if (roles.value(attribute) == nameRole)
                formatDidFindLabelName(sanitizeLabelName(value));
            else
                formatDidFindLabelAttribute(attribute, value);
        }
    }
    text_.reset();
}

void XmlFormat::foundCharacters(const QString &characters) {
    if (text_)
        text_->append(characters);
    else
        text_ = characters;
}

void XmlFormat::didEndElement(const QString &name) {
    const QString role = xmlElements_.value(name);
    if (role == cardRole) {
        formatDidEndCard();
    } else if (role == fieldRole) {
        if (textCounts(fieldRole))
            formatDidFindFieldValue(sanitizeFieldValue(*text_));
        formatDidEndField();
    } else if (role == labelRole) {
        formatDidEndLabel();
    } else if (role == nameRole) {
        if (!textCounts(nameRole))
            return;
        if (fieldBuilder_)
            formatDidFindFieldName(sanitizeFieldName(*text_));
        else if (cardBuilder_)
            formatDidFindCardTitle(sanitizeCardTitle(*text_));
        else if (labelBuilder_)
            formatDidFindLabelName(sanitizeLabelName(*text_));
    } else if (role == valueRole) {
        if (textCounts(valueRole) && fieldBuilder_)
            formatDidFindFieldValue(sanitizeFieldValue(*text_));
    } else if (role == symbolRole) {
        if (textCounts(symbolRole))
            formatDidFindCardSymbol(sanitizeCardSymbol(*text_));
    } else if (role == notesRole) {
        if (textCounts(notesRole))
            formatDidFindCardNotes(sanitizeCardNotes(*text_));
    }
}

void XmlFormat::formatDidStartCard() {
    cardBuilder_ = std::make_unique<XCardBuilder>();
}

void XmlFormat::formatDidFindCardTitle(const QString &title) {
    if (cardBuilder_ && !title.isEmpty())
        cardBuilder_->setTitle(title);
}

void XmlFormat::formatDidFindCardNotes(const QString &notes) {
    if (cardBuilder_ && !notes.isEmpty())
        cardBuilder_->setNotes(notes);
}

void XmlFormat::formatDidFindCardSymbol(const QString &symbol) {
    if (cardBuilder_ && !symbol.isEmpty())
        cardBuilder_->setSymbol(symbol).resetUseWebsiteIcon();
}

void XmlFormat::formatDidEndCard() {
    if (!cardBuilder_)
        return;
    if (!labelIds_.isEmpty())
        cardBuilder_->setLabelIds(labelIds_).setColor(colorOfLabel(labelIds_.last())).resetUseWebsiteIcon();
    const XCardPtr card = cardBuilder_->build();
    cardBuilder_.reset();
    addCard(*card);
}

void XmlFormat::formatDidStartField() {
    fieldBuilder_ = std::make_unique<XFieldBuilder>();
}

void XmlFormat::formatDidFindFieldName(const QString &name) {
    if (!fieldBuilder_ || name.isEmpty())
        return;
    fieldBuilder_->setName(name);
    const std::optional<QStringView> type = fieldBuilder_->element().attribute(XField::typeAttribute);
    if (!type || type->isEmpty() || *type == XField::defaultType)
        fieldBuilder_->setType(guessFieldType(name));
}

void XmlFormat::formatDidFindFieldValue(const QString &value) {
    if (fieldBuilder_ && !value.isEmpty())
        fieldBuilder_->setValue(value);
}

void XmlFormat::formatDidFindFieldType(const QString &type) {
    if (fieldBuilder_ && !type.isEmpty())
        fieldBuilder_->setType(type);
}

void XmlFormat::formatDidEndField() {
    if (!fieldBuilder_)
        return;
    const XFieldPtr field = fieldBuilder_->build();
    fieldBuilder_.reset();
    if (cardBuilder_)
        cardBuilder_->addField(*field);
}

void XmlFormat::formatDidStartLabel() {
    labelBuilder_ = std::make_unique<XLabelBuilder>();
    labelNamed_.append(false);
}

void XmlFormat::formatDidFindLabelName(const QString &name) {
    if (name.isNull() || labelNamed_.isEmpty() || labelNamed_.last())
        return;
    labelIds_.append(addLabel(name));
    labelNamed_.last() = true;
}

void XmlFormat::formatDidEndLabel() {
    if (!labelNamed_.isEmpty()) {
        if (labelNamed_.takeLast() && !labelIds_.isEmpty())
            labelIds_.removeLast();
    }
    labelBuilder_.reset();
}
