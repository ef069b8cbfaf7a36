#pragma once

#include "XCard.h"
#include "XItemBuilder.h"

// Builds cards. Only the item-level edits live here so far; the card's own setters join them.
class XCardBuilder : public XItemBuilder {
public:
    // A new, empty "card" element.
    XCardBuilder();
    explicit XCardBuilder(const XCard &card);

    XCardBuilder &setItemId(qint32 itemId);

    XCardPtr build();
};
