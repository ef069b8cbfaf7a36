/*
 * Reads a label's attributes through the item's cache and forms two texts from them, description()
 * with the id and niceDescription() with the name alone.
 */
#include "foundation/XLabel.h"

QString XLabel::name() const {
    return cache().stringValueForAttributeName(nameAttribute);
}

QString XLabel::color() const {
    return cache().stringValueForAttributeName(colorAttribute);
}

bool XLabel::isPinToTop() const {
    return cache().boolValueForAttributeName(pinToTopAttribute);
}

QString XLabel::type() const {
    return cache().stringValueForAttributeName(typeAttribute);
}

QString XLabel::description() const {
    return QStringLiteral("XLabel '%1' #%2").arg(name()).arg(itemId());
}

QString XLabel::niceDescription() const {
    return QStringLiteral("Label: '%1'").arg(name());
}
