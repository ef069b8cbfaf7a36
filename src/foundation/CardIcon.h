#pragma once

#include <QString>
#include <functional>

// What the models need of the card icons: whether a card shows its website's icon, and dropping a
// website's cached icon so that it is fetched again.
class CardIcon {
public:
    // A card's website-icon value: 1 on, -1 automatic (the "use_website_icons" setting), else off.
    static bool shouldUseWebsiteIcon(int useWebsiteIcon);

    // Drops the website's cached icon through the handler the icon cache installs; nothing before.
    static void deleteIconForWebsite(const QString &website);
    static void setDeleteIconHandler(std::function<void(const QString &)> handler);
};
