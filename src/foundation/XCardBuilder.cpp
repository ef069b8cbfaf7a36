#include "XCardBuilder.h"

XCardBuilder::XCardBuilder() : XItemBuilder(XCard::elementName) {}

XCardBuilder::XCardBuilder(const XCard &card) : XItemBuilder(card) {}

XCardBuilder &XCardBuilder::setItemId(qint32 itemId) {
    XItemBuilder::setItemId(itemId);
    return *this;
}

XCardPtr XCardBuilder::build() {
    return std::make_shared<const XCard>(stampAndTakeElement());
}
