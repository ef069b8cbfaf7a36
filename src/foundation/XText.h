#pragma once

#include "XNode.h"

#include <QString>

// A text node (character data; CDATA sections read as text too).
class XText : public XNode {
public:
    explicit XText(QString text) : XNode(Kind::Text), m_text(std::move(text)) {}

    const QString &text() const { return m_text; }

    static std::shared_ptr<const XText> create(QString text) { return std::make_shared<const XText>(std::move(text)); }

private:
    QString m_text;
};
