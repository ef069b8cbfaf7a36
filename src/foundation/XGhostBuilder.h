#pragma once

#include "foundation/XGhost.h"
#include "foundation/XItemBuilder.h"

class XGhostBuilder : public XItemBuilder {
public:
    // A new, empty "ghost" element.
    XGhostBuilder();

    XGhostBuilder &setItemId(qint32 itemId);

    XGhostPtr build();
};
