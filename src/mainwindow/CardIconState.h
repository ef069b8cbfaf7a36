#pragma once

#include "foundation/XCard.h"
#include "storage/WebsiteIcon.h"

#include <QRectF>
#include <optional>

class WebsiteIconModel;

// What stands for a card: its custom picture, else its website's icon, else a downloading mark
// while that icon is fetched, else its symbol on its colour. Also the geometry of the two ways a
// website icon is drawn; every size follows the width of the square it is drawn in.
class CardIconState {
public:
    enum class State { Symbol, Custom, Website, Downloading };

    struct Choice {
        State state = State::Symbol;
        std::optional<WebsiteIcon> websiteIcon;
    };

    // May queue a download of the website's icon (then the state is Downloading; the model posts the
    // website as update name when it ends). websiteFallback: the state after such an update.
    static Choice choose(const XCard &card, WebsiteIconModel &icons);
    static Choice afterDownload(const QString &website, WebsiteIconModel &icons);

    // At least 48 points wide: drawn edge to edge in a rounded square; smaller ones sit at 16 x 16
    // on a disc.
    static bool isHiresIcon(const WebsiteIcon &icon);
    // The square a high-resolution icon is drawn into: a coloured icon sits inside a border of
    // ceil(0.1 W) of its colour.
    static QRectF hiresImageRect(const QRectF &bounds, bool hasColor);
    static double hiresCornerRadius(double width) { return 0.1578947368 * width; }
    static QRectF lowresImageRect(const QRectF &bounds);
};
