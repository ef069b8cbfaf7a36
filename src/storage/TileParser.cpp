/*
 * Gathers the page's tile links in a private list and passes them on only if a colour is known
 * once the base parser has returned. The colour tag may therefore stand before or after the image
 * tags.
 */
#include "storage/TileParser.h"

void TileParser::parsePageSource(const QString &source, QList<WebsiteIconLink> &links) {
    QList<WebsiteIconLink> own;
    MetaParser::parsePageSource(source, own);
    if (!m_color)
        return;
    for (WebsiteIconLink &link : own) {
        link.color = m_color;
        links.append(link);
    }
}

std::optional<WebsiteIconLink> TileParser::parseElement(const QString &element) {
    if (parseElement(element, QStringLiteral("name")) == QStringLiteral("msapplication-TileColor")) {
        // A colour tag without content leaves a colour found earlier in place. Either way the tag
        // itself yields no link.
        if (const auto content = parseElement(element, QStringLiteral("content")))
            m_color = content;
        return std::nullopt;
    }
    return MetaParser::parseElement(element);
}

QList<QPair<QString, QString>> TileParser::tags() const {
    const QString name = QStringLiteral("name");
    return {{name, QStringLiteral("msapplication-TileImage")},
            {name, QStringLiteral("msapplication-square70x70logo")},
            {name, QStringLiteral("msapplication-square150x150logo")},
            {name, QStringLiteral("msapplication-square310x310logo")}};
}
