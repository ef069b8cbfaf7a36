#pragma once

#include "storage/MetaParser.h"

// Windows tile images. A page contributes them only when it also declares the tile colour, which
// every tile link then carries.
class TileParser : public MetaParser {
public:
    using MetaParser::parseElement;
    void parsePageSource(const QString &source, QList<WebsiteIconLink> &links) override;
    std::optional<WebsiteIconLink> parseElement(const QString &element) override;
    QList<QPair<QString, QString>> tags() const override;

    const std::optional<QString> &color() const { return m_color; }

private:
    std::optional<QString> m_color;
};
