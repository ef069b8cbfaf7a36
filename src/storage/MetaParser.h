#pragma once

#include "storage/PageParser.h"

#include <QList>
#include <QPair>

// "meta" elements whose attribute has one of the values of tags(); the "content" is the address.
class MetaParser : public PageParser {
public:
    using PageParser::parseElement;
    QString tagName() const override { return QStringLiteral("meta"); }
    std::optional<WebsiteIconLink> parseElement(const QString &element) override;
    virtual QList<QPair<QString, QString>> tags() const { return {}; }
};

class ImageParser : public MetaParser {
public:
    QList<QPair<QString, QString>> tags() const override {
        return {{QStringLiteral("itemprop"), QStringLiteral("image")},
                {QStringLiteral("property"), QStringLiteral("og:image")}};
    }
};
