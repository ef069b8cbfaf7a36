/*
 * Downcasts a node by its stored kind, since a class without virtual functions gives dynamic_cast
 * nothing to check; a mismatch answers null.
 */
#include "foundation/XNode.h"

#include "foundation/XElement.h"
#include "foundation/XOther.h"
#include "foundation/XText.h"

const XElement *XNode::asElement() const {
    return m_kind == Kind::Element ? static_cast<const XElement *>(this) : nullptr;
}

const XText *XNode::asText() const {
    return m_kind == Kind::Text ? static_cast<const XText *>(this) : nullptr;
}

const XOther *XNode::asOther() const {
    return m_kind == Kind::Other ? static_cast<const XOther *>(this) : nullptr;
}
