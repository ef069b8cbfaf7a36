#pragma once

#include "foundation/XItem.h"

// The tombstone of a deleted item: only its id and stamps, so that a merge deletes the item too.
class XGhost : public XItem {
public:
    static constexpr QStringView elementName = u"ghost";

    using XItem::XItem;
    Kind kind() const override { return Kind::Ghost; }

    QString description() const override;
};

using XGhostPtr = std::shared_ptr<const XGhost>;
