#pragma once

#include "storage/WebsiteIconData.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PageParser;
class WebsiteIconLink;

// Finds one good icon for a site, trying in a fixed order: the icon service, touch icons, tile
// images, the page's favicon and images, "/favicon.ico", and the service again at a smaller size.
// Every step is asynchronous; each operation ends by calling its completion once, on the main
// thread. Main thread.
class WebsiteIconUtils {
public:
    using Completion = std::function<void(std::optional<WebsiteIconData>)>;
    using Parsers = std::vector<std::shared_ptr<PageParser>>;

    static void downloadIconForWebsite(const QString &website, Completion completion);
    static void doDownloadIconForWebsite(const QString &website, Completion completion);
    static void downloadFromGoogleForWebsite(const QUrl &website, const QList<int> &sizes, int minSize,
                                             Completion completion);
    static void downloadTouchIconForWebsite(const QUrl &website, Completion completion);
    static void downloadTileForWebsite(const QUrl &website, Completion completion);
    static void downloadFavIconForWebsite(const QUrl &website, Completion completion);
    static void downloadIconForPage(const QUrl &page, const QString &userAgent, Parsers parsers, Completion completion);
    static void downloadIconFromUrl(const QUrl &url, Completion completion);

    static QString extensionForUrl(const QUrl &url, const QByteArray &data);
    static QString guessExtensionForData(const QByteArray &data);
    static bool validateIconWithData(const QByteArray &data, const QString &ext);
    static bool checkData(const QByteArray &data, const char *signature, qsizetype offset);
    static bool validateIcoFormat(const QByteArray &data);
    // The links of a page in the order they are tried.
    static QList<WebsiteIconLink> linksForPage(const QString &source, const Parsers &parsers);

    static constexpr qint64 pageMaxSize = 25600;
    static constexpr qint64 imageMaxSize = 51200;
};
