#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// An icon candidate declared by a page.
class WebsiteIconLink {
public:
    static WebsiteIconLink linkWithType(const QString &type, const QString &address);
    // Types from lowest to highest priority; an unknown type ranks as the first.
    static const QStringList &priorities();

    int priority() const;
    QUrl urlRelativeToUrl(const QUrl &pageUrl) const;

    QString type;
    QString address;
    int size = 0;
    std::optional<QString> color;
};
