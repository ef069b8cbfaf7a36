#pragma once

#include "XItem.h"

// A card: typed fields, notes, images, files and label ids under one "card" element. Its accessors
// read through the item's attribute memo like every other item.
class XCard : public XItem {
public:
    static constexpr QStringView elementName = u"card";

    using XItem::XItem;
    Kind kind() const override { return Kind::Card; }

    QString description() const override;
};

using XCardPtr = std::shared_ptr<const XCard>;
