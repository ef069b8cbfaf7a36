#include "foundation/CardIcon.h"

#include "foundation/SettingsModel.h"

namespace {
std::function<void(const QString &)> &deleteIconHandler() {
    static std::function<void(const QString &)> handler;
    return handler;
}
} // namespace

bool CardIcon::shouldUseWebsiteIcon(int useWebsiteIcon) {
    if (useWebsiteIcon == 1)
        return true;
    if (useWebsiteIcon == -1)
        return SettingsModel::instance().isUseWebsiteIcons();
    return false;
}

void CardIcon::deleteIconForWebsite(const QString &website) {
    if (deleteIconHandler())
        deleteIconHandler()(website);
}

void CardIcon::setDeleteIconHandler(std::function<void(const QString &)> handler) {
    deleteIconHandler() = std::move(handler);
}
