#pragma once

#include <QPixmap>

class XCard;

// A card's icon as a picture of a size, for rows and buttons that draw rather than hold the icon
// widget; it shows what CardIconView shows. A row drawn while the website icon downloads shows the
// downloading mark; its holder redraws when the download ends.
class CardIconImage {
public:
    static QPixmap pixmap(const XCard &card, int size, qreal devicePixelRatio = 1.0);
};
