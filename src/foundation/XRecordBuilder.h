#pragma once

#include "foundation/XItemBuilder.h"
#include "foundation/XRecord.h"

#include <optional>

class XRecordBuilder : public XItemBuilder {
public:
    // A new, empty "record" element.
    XRecordBuilder();
    explicit XRecordBuilder(const XRecord &record);

    XRecordBuilder &setItemId(qint32 itemId);
    // The element's text := the sanitised value, or empty when no value is given.
    XRecordBuilder &setValue(const std::optional<QString> &value);

    XRecordPtr build();
};
