/*
 * Edits a copy of an item's element and stamps it when an item is built. Stamping must come before
 * the element is handed over, because a later edit goes to a new copy and would miss the item.
 */
#include "foundation/XItemBuilder.h"

#include "platform/Clock.h"

XItemBuilder::XItemBuilder(const XElement &element) : m_element(element.copy()) {}

XItemBuilder::XItemBuilder(const XItem &item) : XItemBuilder(*item.element()) {}

XItemBuilder::XItemBuilder(QStringView elementName) : m_element(XElement::create(elementName)) {}

XItemBuilder::~XItemBuilder() = default;

void XItemBuilder::goOnWithCopy() {
    m_element = m_element->copy();
    m_handedOut = false;
}

XItemBuilder &XItemBuilder::setItemId(qint32 itemId) {
    element().setIntValue(itemId, XItem::idAttribute);
    return setFirstStamp();
}

XItemBuilder &XItemBuilder::setFirstStamp() {
    element().setLongValue(Clock::nowMs(), XItem::firstStampAttribute);
    return *this;
}

XItemBuilder &XItemBuilder::setTimeStamp() {
    const qint64 old = m_element->longValueForAttributeName(XItem::timeStampAttribute, 0);
    const qint64 now = Clock::nowMs();
    // With an old stamp of 1000, a clock at 5000 gives 5000, while a clock at 1000 or 400 gives
    // 1002.
    return setTimeStamp(old < now ? now : XItem::stampAfter(old, 2));
}

XItemBuilder &XItemBuilder::setTimeStamp(qint64 stamp) {
    // This runs before "time_stamp" is overwritten, because the old stamp may be the source. With
    // only a "time_stamp" of 700, setting 900 leaves "first_stamp" 700 and "time_stamp" 900.
    if (m_element->longValueForAttributeName(XItem::firstStampAttribute, 0) == 0) {
        qint64 first = m_element->longValueForAttributeName(XItem::prevStampAttribute, 0);
        if (first == 0)
            first = m_element->longValueForAttributeName(XItem::timeStampAttribute, 0);
        if (first == 0)
            first = stamp;
        element().setLongValue(first, XItem::firstStampAttribute);
    }
    element().setLongValue(stamp, XItem::timeStampAttribute);
    return *this;
}

XElementPtr XItemBuilder::takeElement() {
    // Only the flag is set here; the copy waits until element() is next called for editing.
    m_handedOut = true;
    return m_element;
}

XElementPtr XItemBuilder::stampAndTakeElement() {
    setTimeStamp();
    return takeElement();
}

XItemPtr XItemBuilder::build() {
    return std::make_shared<const XItem>(stampAndTakeElement());
}
