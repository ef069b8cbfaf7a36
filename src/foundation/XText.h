#pragma once

#include "foundation/XNode.h"

#include <QString>
#include <QStringView>

// A text node (character data; CDATA sections read as text too). A parsed document's texts lie in its
// arena and the node is a view of them; a text made with create() owns its string.
class XText : public XNode {
public:
    // A view of units that outlive the node (a document arena's).
    XText(const char16_t *units, qsizetype size) : XNode(Kind::Text), m_size(quint32(size)), m_units(units) {}

    QStringView view() const { return QStringView(m_units, qsizetype(m_size)); }
    QString text() const;

    static std::shared_ptr<const XText> create(QString text);

protected:
    bool m_owned = false;
    quint32 m_size;
    const char16_t *m_units;
};
