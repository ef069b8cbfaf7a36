#pragma once

#include "platform/Seam.h"

#include <QString>
#include <functional>

// What the models need of the card icons: whether a card shows its website's icon, and dropping a
// website's cached icon so that it is fetched again.
class CardIcon {
public:
    // A card's website-icon value: 1 on, -1 automatic (the "use_website_icons" setting), else off.
    static bool shouldUseWebsiteIcon(int useWebsiteIcon);

    // Drops the website's cached icon through the icon cache, which lives above and is plugged in.
    static void deleteIconForWebsite(const QString &website);
    static Seam<std::function<void(const QString &website)>> deleteIconSeam;
};
