#pragma once

#include <QtGlobal>
#include <memory>

class XElement;
class XText;
class XOther;

// One node of a document tree: an element, a text, or another kind (comment, processing
// instruction) that is only carried along for round trips. Nodes are immutable once shared: trees
// hold them as shared pointers to const, and an edit replaces a node by an edited copy.
class XNode {
public:
    enum class Kind : quint8 { Element, Text, Other };

    Kind kind() const { return m_kind; }
    bool isElement() const { return m_kind == Kind::Element; }
    bool isText() const { return m_kind == Kind::Text; }

    // The node as its kind, or null when it is another kind.
    const XElement *asElement() const;
    const XText *asText() const;
    const XOther *asOther() const;

protected:
    explicit XNode(Kind kind) : m_kind(kind) {}
    XNode(const XNode &) = default;
    XNode &operator=(const XNode &) = default;
    ~XNode() = default;

private:
    Kind m_kind;
};

using XNodePtr = std::shared_ptr<const XNode>;
using XElementPtr = std::shared_ptr<const XElement>;
