/*
 * Settles a card's icon choice, asking the settings only for the automatic value, and passes icon
 * removal to the seam, doing nothing while that is unset.
 */
#include "foundation/CardIcon.h"

#include "foundation/SettingsModel.h"

Seam<std::function<void(const QString &)>> CardIcon::deleteIconSeam("website icon removal");

bool CardIcon::shouldUseWebsiteIcon(int useWebsiteIcon) {
    if (useWebsiteIcon == 1)
        return true;
    if (useWebsiteIcon == -1)
        return SettingsModel::instance().isUseWebsiteIcons();
    return false;
}

void CardIcon::deleteIconForWebsite(const QString &website) {
    if (deleteIconSeam)
        deleteIconSeam(website);
}
