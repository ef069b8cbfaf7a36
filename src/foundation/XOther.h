#pragma once

#include "foundation/XNode.h"

#include <QString>

// A comment or processing instruction, kept so that a document written back keeps it.
class XOther : public XNode {
public:
    enum class Type : quint8 { Comment, ProcessingInstruction };

    XOther(Type type, QString target, QString value)
        : XNode(Kind::Other), m_type(type), m_target(std::move(target)), m_value(std::move(value)) {}

    Type type() const { return m_type; }
    // The processing instruction's target; empty for a comment.
    const QString &target() const { return m_target; }
    const QString &value() const { return m_value; }

private:
    Type m_type;
    QString m_target;
    QString m_value;
};
