/*
 * Builds ghosts on XItemBuilder; setItemId returns the derived type so that a chained build()
 * yields a ghost.
 */
#include "foundation/XGhostBuilder.h"

XGhostBuilder::XGhostBuilder() : XItemBuilder(XGhost::elementName) {}

XGhostBuilder &XGhostBuilder::setItemId(qint32 itemId) {
    XItemBuilder::setItemId(itemId);
    return *this;
}

XGhostPtr XGhostBuilder::build() {
    return std::make_shared<const XGhost>(stampAndTakeElement());
}
