#pragma once

#include "foundation/XItem.h"

// An opaque value kept in the document under an id (record 999 holds the breached-password results).
class XRecord : public XItem {
public:
    static constexpr QStringView elementName = u"record";

    using XItem::XItem;
    Kind kind() const override { return Kind::Record; }

    // The element's text.
    QString value() const;

    QString description() const override;
};

using XRecordPtr = std::shared_ptr<const XRecord>;
