#pragma once

#include "exchange/ImportFormat.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XFieldBuilder.h"
#include "foundation/XLabelBuilder.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <memory>
#include <optional>

namespace pugi {
class xml_node;
}

// The base of the formats that read an XML export: elements and attributes are routed by two role
// tables to cards, fields and labels. Nested label elements form a stack, so a card inside nested
// folders gets every enclosing folder as a label. The file is read as a stream of element start,
// character and element end events; CDATA sections are not collected, and no DTD is read and no
// entity declared in one is expanded.
class XmlFormat : public ImportFormat {
public:
    // Element roles, and the attribute roles that share their names.
    static inline const QString cardRole = QStringLiteral("xml_card");
    static inline const QString fieldRole = QStringLiteral("xml_field");
    static inline const QString labelRole = QStringLiteral("xml_label");
    static inline const QString nameRole = QStringLiteral("xml_name");
    static inline const QString valueRole = QStringLiteral("xml_value");
    static inline const QString symbolRole = QStringLiteral("xml_symbol");
    static inline const QString notesRole = QStringLiteral("xml_notes");
    static inline const QString typeRole = QStringLiteral("xml_type");
    // Keys of an attribute table that are no attribute names: the element's own text is a value,
    // and the element's own name is the field's name.
    static inline const QString textKey = QStringLiteral("xml_text");
    static inline const QString tagKey = QStringLiteral("xml_tag");

    static inline const QString errorDomain = QStringLiteral("xml_error");

    XmlFormat();
    ~XmlFormat() override;

    void reset() override;
    using ImportFormat::convertData;
    bool convertData(const QByteArray &data, Error *error) override;

    // Hooks; all card hooks change nothing while no card is open, the field hooks nothing while no
    // field is open.
    virtual void formatDidStartCard();
    virtual void formatDidFindCardTitle(const QString &title);
    virtual void formatDidFindCardNotes(const QString &notes);
    virtual void formatDidFindCardSymbol(const QString &symbol);
    virtual void formatDidFindCardAttribute(const QString &name, const QString &value) {
        Q_UNUSED(name);
        Q_UNUSED(value);
    }
    virtual void formatDidEndCard();
    virtual void formatDidStartField();
    virtual void formatDidFindFieldName(const QString &name);
    virtual void formatDidFindFieldValue(const QString &value);
    virtual void formatDidFindFieldType(const QString &type);
    virtual void formatDidFindFieldAttribute(const QString &name, const QString &value) {
        Q_UNUSED(name);
        Q_UNUSED(value);
    }
    virtual void formatDidEndField();
    virtual void formatDidStartLabel();
    virtual void formatDidFindLabelName(const QString &name);
    virtual void formatDidFindLabelAttribute(const QString &name, const QString &value) {
        Q_UNUSED(name);
        Q_UNUSED(value);
    }
    virtual void formatDidEndLabel();

    // Parser events.
    void didStartElement(const QString &name, const QList<std::pair<QString, QString>> &attributes);
    void foundCharacters(const QString &characters);
    void didEndElement(const QString &name);

    const QList<qint32> &labelIds() const { return m_labelIds; }

protected:
    void setXmlElements(const QHash<QString, QString> &elements) { m_xmlElements = elements; }
    void setXmlAttributes(const QHash<QString, QHash<QString, QString>> &attributes) { m_xmlAttributes = attributes; }
    // Elements that are read as if absent, with everything inside them.
    void setSkippedElements(const QSet<QString> &names) { m_skippedElements = names; }
    XCardBuilder *cardBuilder() const { return m_cardBuilder.get(); }
    XFieldBuilder *fieldBuilder() const { return m_fieldBuilder.get(); }
    const std::optional<QString> &text() const { return m_text; }
    // Drops the open card and its content; the rest of its element adds nothing.
    void dropCard() { m_cardBuilder.reset(); }
    // Builds and closes the open field without adding it anywhere; null when none is open.
    XFieldPtr takeField();
    // The local date string of the day whose year, month and day are the text's first four, next two
    // and next two characters (non-digits read as 0); null when they name no day.
    static QString dateStringFromDigits(const QString &text);
    // The open field's type, empty when no field is open.
    QString openFieldType() const;
    const QString &elementName() const { return m_elementName; }

private:
    void walk(const pugi::xml_node &node);
    bool textCounts(const QString &role) const;

    QHash<QString, QString> m_xmlElements;
    QHash<QString, QHash<QString, QString>> m_xmlAttributes;
    QSet<QString> m_skippedElements;
    std::unique_ptr<XCardBuilder> m_cardBuilder;
    std::unique_ptr<XFieldBuilder> m_fieldBuilder;
    std::unique_ptr<XLabelBuilder> m_labelBuilder;
    // Whether the open label element has been named (and pushed its id).
    QList<bool> m_labelNamed;
    QList<qint32> m_labelIds;
    std::optional<QString> m_text;
    QString m_elementName;
};
