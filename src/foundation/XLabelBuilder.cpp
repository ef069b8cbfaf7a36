/*
 * Adds label attributes to the copying and stamping of XItemBuilder. The setters here return
 * XLabelBuilder, but the inherited stamp setters return the base type, so a build() chained
 * straight after one of those gives a plain XItem.
 */
#include "foundation/XLabelBuilder.h"

#include "foundation/StringUtils.h"

XLabelBuilder::XLabelBuilder() : XItemBuilder(XLabel::elementName) {}

XLabelBuilder::XLabelBuilder(const XLabel &label) : XItemBuilder(label) {}

XLabelBuilder &XLabelBuilder::setItemId(qint32 itemId) {
    // The base call also restarts "first_stamp".
    XItemBuilder::setItemId(itemId);
    return *this;
}

XLabelBuilder &XLabelBuilder::setName(const QString &name) {
    element().setStringValue(StringUtils::sanitizedString(name), XLabel::nameAttribute);
    return *this;
}

XLabelBuilder &XLabelBuilder::setColor(const QString &color) {
    element().setStringValue(color, XLabel::colorAttribute);
    return *this;
}

XLabelBuilder &XLabelBuilder::setPinToTop(bool pinToTop) {
    element().setBoolValue(pinToTop, XLabel::pinToTopAttribute);
    return *this;
}

XLabelBuilder &XLabelBuilder::setType(const QString &type) {
    element().setStringValue(type, XLabel::typeAttribute);
    return *this;
}

XLabelPtr XLabelBuilder::build() {
    // The new "time_stamp" is written before the label wraps the element.
    return std::make_shared<const XLabel>(stampAndTakeElement());
}
