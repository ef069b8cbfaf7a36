/*
 * Narrows the item builder to records: the setters change the held element and return this type,
 * so calls chain until build() stamps the element and hands it to an immutable record.
 */
#include "foundation/XRecordBuilder.h"

#include "foundation/StringUtils.h"

XRecordBuilder::XRecordBuilder() : XItemBuilder(XRecord::elementName) {}

XRecordBuilder::XRecordBuilder(const XRecord &record) : XItemBuilder(record) {}

XRecordBuilder &XRecordBuilder::setItemId(qint32 itemId) {
    XItemBuilder::setItemId(itemId);
    return *this;
}

XRecordBuilder &XRecordBuilder::setValue(const std::optional<QString> &value) {
    element().setText(value ? StringUtils::sanitizedString(*value) : QString());
    return *this;
}

XRecordPtr XRecordBuilder::build() {
    return std::make_shared<const XRecord>(stampAndTakeElement());
}
