/*
 * Decides what is drawn for a card by trying the sources in a fixed order and stopping at the
 * first that answers, and computes the rectangles for website icons. choose() may start a
 * download; once that ends, afterDownload() looks the icon up again and settles on it or on the
 * symbol, without asking for another download.
 */
#include "mainwindow/CardIconState.h"

#include "foundation/CardIcon.h"
#include "storage/WebsiteIconModel.h"

#include <cmath>

CardIconState::Choice CardIconState::choose(const XCard &card, WebsiteIconModel &icons) {
    if (card.customIcon())
        return {State::Custom, std::nullopt};
    const std::optional<QString> website = card.website();
    if (!website || !CardIcon::shouldUseWebsiteIcon(card.isUseWebsiteIcon()))
        return {};
    if (std::optional<WebsiteIcon> icon = icons.iconForWebsite(*website))
        return {State::Website, std::move(icon)};
    if (icons.tryDownloadIconForWebsite(*website))
        return {State::Downloading, std::nullopt};
    return {};
}

CardIconState::Choice CardIconState::afterDownload(const QString &website, WebsiteIconModel &icons) {
    if (std::optional<WebsiteIcon> icon = icons.iconForWebsite(website))
        return {State::Website, std::move(icon)};
    return {};
}

bool CardIconState::isHiresIcon(const WebsiteIcon &icon) {
    // Turns pixels into points: 96 pixels at ratio 2 are 48 points and pass, 64 pixels are 32 and
    // do not. A ratio of zero or less counts as 1, which also avoids a division by zero.
    const qreal ratio = icon.image.devicePixelRatio() > 0 ? icon.image.devicePixelRatio() : 1.0;
    return icon.image.width() / ratio >= 48;
}

QRectF CardIconState::hiresImageRect(const QRectF &bounds, bool hasColor) {
    const double w = bounds.width();
    // With a colour, a width of 48 gives 4.8, rounded up to an inset of 5 and a square of 38.
    const double inset = hasColor ? std::ceil(0.1f * float(w)) : 0;
    return {bounds.left() + inset, bounds.top() + inset, w - 2 * inset, w - 2 * inset};
}

QRectF CardIconState::lowresImageRect(const QRectF &bounds) {
    // A width of 48 leaves 16 on each side. Below 16 the offset turns negative and the icon
    // reaches past the bounds.
    const double offset = (bounds.width() - 16) / 2;
    return {bounds.left() + offset, bounds.top() + offset, 16, 16};
}
