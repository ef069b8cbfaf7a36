#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// One icon found for a site: the file as downloaded, its type and the tile colour the page declared.
struct WebsiteIconData {
    QByteArray data;
    QString ext;
    std::optional<QString> color;

    // Width of the decoded image; 0 when it does not decode.
    int resolution() const;
};
