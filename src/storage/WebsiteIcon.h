#pragma once

#include <QColor>
#include <QImage>
#include <optional>

// A site's icon as loaded for display.
struct WebsiteIcon {
    QImage image;
    std::optional<QColor> color;
};
