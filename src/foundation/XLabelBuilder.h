#pragma once

#include "foundation/XItemBuilder.h"
#include "foundation/XLabel.h"

class XLabelBuilder : public XItemBuilder {
public:
    // A new, empty "label" element.
    XLabelBuilder();
    explicit XLabelBuilder(const XLabel &label);

    XLabelBuilder &setItemId(qint32 itemId);
    // Sanitised: the name is user input.
    XLabelBuilder &setName(const QString &name);
    XLabelBuilder &setColor(const QString &color);
    XLabelBuilder &setPinToTop(bool pinToTop);
    XLabelBuilder &setType(const QString &type);

    XLabelPtr build();
};
