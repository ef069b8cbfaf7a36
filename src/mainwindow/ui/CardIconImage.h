#pragma once

#include <QPixmap>

class XCard;

// A card's icon as the list and the card view draw it for now: its custom icon when it has one,
// else a disc in the card's colour with the title's first letter. The symbol drawing replaces the
// letter later; callers only ask for a pixmap of a size.
class CardIconImage {
public:
    static QPixmap pixmap(const XCard &card, int size, qreal devicePixelRatio = 1.0);
};
