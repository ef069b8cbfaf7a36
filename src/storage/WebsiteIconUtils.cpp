/*
 * Turns a website address into at most one checked, square icon by chaining asynchronous attempts.
 * Each step of the search is a closure, and firstOf runs the closures one after another until one
 * yields an icon; searches nest, since a step may itself run a firstOf. Page steps fetch HTML, let
 * parsers collect links and try those in ranked order. Images from the service, from fixed paths
 * and from page links alike pass through downloadIconFromUrl, which decides what counts as an
 * icon. Nothing is kept between calls: what a later step needs travels in the captures.
 */
#include "storage/WebsiteIconUtils.h"

#include "foundation/MiscUtils.h"
#include "platform/UserDefaults.h"
#include "storage/DownloadHelper.h"
#include "storage/LinkParser.h"
#include "storage/MetaParser.h"
#include "storage/TileParser.h"
#include "tools/ToolsConstants.h"
#include "storage/WebsiteIconLink.h"

#include <QCoreApplication>
#include <QImage>
#include <QStringDecoder>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>

namespace {
using Completion = WebsiteIconUtils::Completion;
// One step of a search: ends with a result or none.
using Attempt = std::function<void(Completion)>;

// Sent when a page is read for its touch icons. Sites may serve different markup to different
// clients, so each kind of page search brings its own agent.
const QString iPhoneAgent =
    QStringLiteral("Mozilla/5.0 (iPhone; CPU iPhone OS 12_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
                   "Version/12.1 Mobile/15E148 Safari/604.1");
const QString windowsAgent =
    QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                   "Chrome/74.0.3729.169 Safari/537.36");
const QString androidAgent =
    QStringLiteral("Mozilla/5.0 (Linux; Android 9; SM-G960F Build/PPR1.180610.011; wv) AppleWebKit/537.36 (KHTML, like "
                   "Gecko) Version/4.0 Chrome/74.0.3729.157 Mobile Safari/537.36");

// Runs the attempts in order until one gives a result.
void firstOf(std::shared_ptr<QList<Attempt>> attempts, qsizetype index, Completion completion) {
    // Running off the end is how a search reports that nothing was found; an empty list ends here
    // at once.
    if (index >= attempts->size()) {
        completion(std::nullopt);
        return;
    }
    (*attempts)[index]([attempts, index, completion](std::optional<WebsiteIconData> result) {
        if (result)
            completion(std::move(result));
        else
            firstOf(attempts, index + 1, completion);
    });
}

// Moves the list into shared ownership, because the caller returns before the first download
// answers and the later attempts must outlive it.
void firstOf(QList<Attempt> attempts, Completion completion) {
    firstOf(std::make_shared<QList<Attempt>>(std::move(attempts)), 0, std::move(completion));
}

// Builds a fresh URL instead of editing the website's, so its query and fragment are not carried
// over. A site at port 8443 with "/a?b=1" and the path "/favicon.ico" gives "/favicon.ico" on port
// 8443; without an explicit port, port() is -1, which setPort takes as none.
QUrl urlWithPath(const QUrl &website, const QString &host, const QString &path) {
    QUrl url;
    url.setScheme(website.scheme());
    url.setHost(host);
    url.setPort(website.port());
    url.setPath(path);
    return url;
}

// Only wraps the address; the request starts when firstOf reaches this attempt.
Attempt image(const QUrl &url) {
    return [url](Completion completion) { WebsiteIconUtils::downloadIconFromUrl(url, std::move(completion)); };
}

// Tries the full text, then 1 to 3 bytes less, since a UTF-8 character has at most four bytes. If
// the page ends with two bytes of a three-byte character, cuts 0 and 1 fail and cut 2 succeeds.
// Bad bytes further from the end fail every try and give none, as does empty input.
std::optional<QString> decodePage(const QByteArray &bytes) {
    // A page cut at the cap may end inside a character; that tail is dropped, not the page.
    for (int cut = 0; cut < 4 && cut < bytes.size(); ++cut) {
        // Stateless makes an unfinished character at the end an error instead of something held
        // back for more input. A new decoder per round keeps an earlier error from sticking.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes.left(bytes.size() - cut));
        if (!decoder.hasError())
            return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    return std::nullopt;
}

// Works like firstOf, but over links: the first one that gives a valid icon wins, so the list's
// order alone decides and later links are not compared with it.
void tryLinks(std::shared_ptr<QList<WebsiteIconLink>> links, qsizetype index, QUrl page, Completion completion) {
    if (index >= links->size()) {
        completion(std::nullopt);
        return;
    }
    const WebsiteIconLink &link = links->at(index);
    WebsiteIconUtils::downloadIconFromUrl(
        link.urlRelativeToUrl(page),
        [links, index, page, completion, color = link.color](std::optional<WebsiteIconData> result) {
            if (!result) {
                tryLinks(links, index + 1, page, completion);
                return;
            }
            // The image download leaves the color empty; it is known only from the link, so it is
            // added here.
            result->color = color;
            completion(std::move(result));
        });
}
} // namespace

// Width is enough because downloadIconFromUrl lets only square images through. Data that does not
// decode counts as 0 and so fails any positive minimum.
int WebsiteIconData::resolution() const {
    if (data.isEmpty())
        return 0;
    const QImage image = QImage::fromData(data);
    return image.isNull() ? 0 : image.width();
}

void WebsiteIconUtils::downloadIconForWebsite(const QString &website, Completion completion) {
    doDownloadIconForWebsite(website, [website, completion](std::optional<WebsiteIconData> result) {
        const QString plain = QStringLiteral("http://");
        if (result || !website.startsWith(plain, Qt::CaseSensitive)) {
            completion(std::move(result));
            return;
        }
        doDownloadIconForWebsite(QStringLiteral("https://") + website.mid(plain.size()), completion);
    });
}

void WebsiteIconUtils::doDownloadIconForWebsite(const QString &website, Completion completion) {
    const QUrl url(website);
    if (!DownloadHelper::isFetchable(url)) {
        // Callers rely on the completion coming later, as it does for every real download.
        QTimer::singleShot(0, QCoreApplication::instance(), [completion] { completion(std::nullopt); });
        return;
    }
    // The service is asked twice with different demands: first only 48 pixels and up will do, and
    // a 32 pixel icon from it is taken only after the site's own icons have failed.
    firstOf({[url](Completion c) {
                 downloadFromGoogleForWebsite(url, {180, 48}, 48, std::move(c));
             },
             [url](Completion c) { downloadTouchIconForWebsite(url, std::move(c)); },
             [url](Completion c) { downloadTileForWebsite(url, std::move(c)); },
             [url](Completion c) { downloadFavIconForWebsite(url, std::move(c)); },
             [url](Completion c) { downloadFromGoogleForWebsite(url, {32}, 32, std::move(c)); }},
            std::move(completion));
}

void WebsiteIconUtils::downloadFromGoogleForWebsite(const QUrl &website, const QList<int> &sizes, int minSize,
                                                    Completion completion) {
    QString service = UserDefaults::standard().stringForKey(ToolsConstants::websiteIconServiceUrlKey);
    if (service.isEmpty())
        service = ToolsConstants::defaultWebsiteIconServiceUrl;
    QList<Attempt> attempts;
    for (int size : sizes) {
        // The path and query of the configured address are replaced below, so only its scheme and
        // host part matter.
        QUrl url(service);
        url.setPath(QStringLiteral("/s2/favicons"));
        url.setQuery(QStringLiteral("domain=%1&sz=%2").arg(website.host()).arg(size));
        attempts.append([url, minSize](Completion c) {
            downloadIconFromUrl(url, [minSize, c](std::optional<WebsiteIconData> result) {
                // An image that is too small becomes no result, which sends firstOf on to the next
                // size. With sizes 180 and 48 and a minimum of 48, a 32 pixel answer to the first
                // request is dropped and 48 is requested.
                if (result && result->resolution() < minSize)
                    result.reset();
                c(std::move(result));
            });
        });
    }
    firstOf(std::move(attempts), std::move(completion));
}

void WebsiteIconUtils::downloadTouchIconForWebsite(const QUrl &website, Completion completion) {
    // The two fixed paths need one image request each; the page is fetched and parsed only when
    // both fail.
    firstOf({image(urlWithPath(website, website.host(), QStringLiteral("/apple-touch-icon-precomposed.png"))),
             image(urlWithPath(website, website.host(), QStringLiteral("/apple-touch-icon.png"))),
             [website](Completion c) {
                 downloadIconForPage(website, iPhoneAgent, {std::make_shared<TouchIconParser>()}, std::move(c));
             }},
            std::move(completion));
}

void WebsiteIconUtils::downloadTileForWebsite(const QUrl &website, Completion completion) {
    downloadIconForPage(website, windowsAgent, {std::make_shared<TileParser>()}, std::move(completion));
}

void WebsiteIconUtils::downloadFavIconForWebsite(const QUrl &website, Completion completion) {
    // Both parsers work on a single page download, and their links are ranked together in
    // linksForPage.
    QList<Attempt> attempts{[website](Completion c) {
                                downloadIconForPage(
                                    website, androidAgent,
                                    {std::make_shared<ImageParser>(), std::make_shared<FavIconParser>()}, std::move(c));
                            },
                            image(urlWithPath(website, website.host(), QStringLiteral("/favicon.ico")))};
    const QString domain = MiscUtils::domainForWebsite(website.toString());
    // Tried last, after the host's own "/favicon.ico", and with the website's scheme and port.
    if (!domain.isEmpty())
        attempts.append(image(urlWithPath(website, domain, QStringLiteral("/favicon.ico"))));
    firstOf(std::move(attempts), std::move(completion));
}

QList<WebsiteIconLink> WebsiteIconUtils::linksForPage(const QString &source, const Parsers &parsers) {
    QList<WebsiteIconLink> links;
    for (const auto &parser : parsers)
        parser->parsePageSource(source, links);
    // Size matters only between equal priorities: priority 2 with size 16 comes before priority 1
    // with size 180. The sort is stable, so full ties stay in the order the parsers added them.
    std::stable_sort(links.begin(), links.end(), [](const WebsiteIconLink &a, const WebsiteIconLink &b) {
        if (a.priority() != b.priority())
            return a.priority() > b.priority();
        return a.size > b.size;
    });
    return links;
}

void WebsiteIconUtils::downloadIconForPage(const QUrl &page, const QString &userAgent, Parsers parsers,
                                           Completion completion) {
    DownloadHelper helper;
    helper.setUserAgent(userAgent);
    helper.setAccept(QStringLiteral("text/html"));
    helper.setMaxSize(pageMaxSize);
    helper.setStrictMode(false);
    helper.downloadDataFromUrl(page, [page, parsers, completion](std::optional<QByteArray> bytes) {
        // A failed download, undecodable bytes and an empty page all end the same way, with no
        // icon.
        const auto source = bytes ? decodePage(*bytes) : std::nullopt;
        if (!source) {
            completion(std::nullopt);
            return;
        }
        tryLinks(std::make_shared<QList<WebsiteIconLink>>(linksForPage(*source, parsers)), 0, page, completion);
    });
}

void WebsiteIconUtils::downloadIconFromUrl(const QUrl &url, Completion completion) {
    DownloadHelper helper;
    helper.setAccept(QStringLiteral("image/*"));
    helper.setMaxSize(imageMaxSize);
    helper.setStrictMode(true);
    helper.downloadDataFromUrl(url, [url, completion](std::optional<QByteArray> bytes) {
        if (!bytes) {
            completion(std::nullopt);
            return;
        }
        const QString ext = extensionForUrl(url, *bytes);
        // The signature must fit the extension, so an HTML error page delivered for "/favicon.ico"
        // is dropped before decoding.
        if (!validateIconWithData(*bytes, ext)) {
            completion(std::nullopt);
            return;
        }
        // Nothing is kept that does not decode to a square image of a useful size.
        const QImage decoded = QImage::fromData(*bytes);
        if (decoded.isNull() || decoded.width() != decoded.height() || decoded.width() < 16) {
            completion(std::nullopt);
            return;
        }
        completion(WebsiteIconData{*bytes, ext, std::nullopt});
    });
}

QString WebsiteIconUtils::extensionForUrl(const QUrl &url, const QByteArray &data) {
    const QString path = url.path();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the last slash and have something behind it: "/touch.PNG" gives
    // "png", while "/v1.2/icon" and "/icon." fall back to the bytes.
    if (dot > path.lastIndexOf(QLatin1Char('/')) && dot + 1 < path.size())
        return path.mid(dot + 1).toLower();
    return guessExtensionForData(data);
}

QString WebsiteIconUtils::guessExtensionForData(const QByteArray &data) {
    if (checkData(data, "PNG", 1))
        return QStringLiteral("png");
    if (checkData(data, "BM", 0))
        return QStringLiteral("bmp");
    if (checkData(data, "GIF8", 0))
        return QStringLiteral("gif");
    if (checkData(data, "JFIF", 6))
        return QStringLiteral("jpg");
    // Unrecognized data is also called "png"; validateIconWithData then refuses it, as the PNG
    // check has already failed above.
    return QStringLiteral("png");
}

// Expects the extension in lower case, as extensionForUrl returns it; an extension not listed here
// is refused.
bool WebsiteIconUtils::validateIconWithData(const QByteArray &data, const QString &ext) {
    if (ext == QStringLiteral("png"))
        return checkData(data, "PNG", 1);
    if (ext == QStringLiteral("bmp"))
        return checkData(data, "BM", 0);
    if (ext == QStringLiteral("gif"))
        return checkData(data, "GIF8", 0);
    if (ext == QStringLiteral("jpg") || ext == QStringLiteral("jpeg"))
        return checkData(data, "JFIF", 6);
    // PNG bytes under an ".ico" name are accepted too and keep the extension "ico".
    if (ext == QStringLiteral("ico"))
        return validateIcoFormat(data) || checkData(data, "PNG", 1);
    return false;
}

// Data that ends before the signature would is a mismatch: "JFIF" at offset 6 needs at least ten
// bytes. The signature stops at its first zero byte, so the ICO header, which begins with zeros,
// has its own check.
bool WebsiteIconUtils::checkData(const QByteArray &data, const char *signature, qsizetype offset) {
    const QByteArrayView expected(signature);
    return offset >= 0 && data.size() >= offset + expected.size() && data.mid(offset, expected.size()) == expected;
}

bool WebsiteIconUtils::validateIcoFormat(const QByteArray &data) {
    if (data.size() < 7)
        return false;
    // The quint8 casts keep bytes from 0x80 up from being sign-extended into the high half.
    const auto shortLE = [&data](qsizetype at) {
        return qint16(quint16(quint8(data[at])) | quint16(quint8(data[at + 1])) << 8);
    };
    // The header holds a reserved 0, the type 1 for icons and the image count, so the bytes 00 00
    // 01 00 02 00 announce two images.
    return shortLE(0) == 0 && shortLE(2) == 1 && shortLE(4) != 0;
}
