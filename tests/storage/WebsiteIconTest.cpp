/*
 * Drives website icon lookup from page scanning through download to the on-disk cache, using a
 * loopback HTTP server in place of the web. The parser and content tests call the utilities
 * directly on strings and bytes. The fixture tests first give the server a table of paths, then
 * either wait for one lookup through a completion callback or turn the event loop until the model
 * has finished. Each fixture test has its own documents directory and server, while timeout,
 * reachability and service address are process-wide and are put back afterwards.
 */
#include "support/FakeHttpServer.h"
#include "support/TestEnvironment.h"

#include "foundation/StringUtils.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Reachability.h"
#include "platform/UserDefaults.h"
#include "storage/DownloadHelper.h"
#include "storage/LinkParser.h"
#include "storage/MetaParser.h"
#include "storage/TileParser.h"
#include "storage/WebsiteIconModel.h"
#include "storage/WebsiteIconUtils.h"
#include "tools/ToolsConstants.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray encodedImage(int width, int height, const char *format = "PNG") {
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the fill makes the encoded bytes the same on
    // each run.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

FakeHttpServer::Response ok(const QByteArray &body, const QByteArray &type = "image/png") {
    FakeHttpServer::Response response;
    response.headers = {{"Content-Type", type}};
    response.body = body;
    return response;
}

FakeHttpServer::Response redirect(const QByteArray &location) {
    FakeHttpServer::Response response;
    response.status = 302;
    response.headers = {{"Location", location}};
    return response;
}

QList<WebsiteIconLink> linksOf(const QString &page, WebsiteIconUtils::Parsers parsers) {
    return WebsiteIconUtils::linksForPage(page, parsers);
}

// Runs one asynchronous lookup to its end.
std::optional<WebsiteIconData> await(const std::function<void(WebsiteIconUtils::Completion)> &start) {
    // The callback writes to these locals by reference, so the lookup has to complete before this
    // function returns. The wait of 20 seconds is far longer than the 400 ms download timeout the
    // fixture sets.
    bool done = false;
    std::optional<WebsiteIconData> result;
    start([&](std::optional<WebsiteIconData> r) {
        result = std::move(r);
        done = true;
    });
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // A lookup that never completes therefore fails the test and also yields no icon.
    EXPECT_TRUE(waitUntil([&] { return done; }, 20000));
    return result;
}

class WebsiteIconFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::setDocumentsDirectory(m_docs.path());
        // Short enough that the case with a silent server ends quickly, yet ample for loopback
        // answers.
        DownloadHelper::setTimeoutMs(400);
        // Makes the outcome independent of whether the machine running the tests has a network.
        Reachability::setOverride(true);
        // The icon service is this server too; it has no icons unless a test serves them.
        UserDefaults::standard().setObject(ToolsConstants::websiteIconServiceUrlKey, m_server.baseUrl().toString());
    }
    // These settings outlive the fixture object, so leaving them would change the tests that run
    // next in the same process. The empty QVariant replaces the address of a server that is about
    // to be destroyed.
    void TearDown() override {
        DownloadHelper::setTimeoutMs(5000);
        Reachability::setOverride(std::nullopt);
        UserDefaults::standard().setObject(ToolsConstants::websiteIconServiceUrlKey, QVariant());
    }
    // Serves the paths; everything else is 404.
    void serve(QMap<QByteArray, FakeHttpServer::Response> paths) {
        // The map is captured by value because the handler runs long after serve() has returned.
        m_server.setHandler([paths](const FakeHttpServer::Request &request) {
            // The query is dropped before the lookup, so "/s2/favicons?a=b" finds the entry
            // "/s2/favicons".
            const QByteArray path = request.target.split('?').first();
            if (paths.contains(path))
                return paths.value(path);
            FakeHttpServer::Response missing;
            missing.status = 404;
            missing.body = "<html>not here</html>";
            return missing;
        });
    }
    QUrl url(const QString &path) const { return m_server.baseUrl().resolved(QUrl(path)); }

    // Removed from disk when the fixture is destroyed, so no icon or index carries over to another
    // test.
    QTemporaryDir m_docs;
    FakeHttpServer m_server;
};

} // namespace

// Five links have an icon rel in some spelling, but just two are expected, so matching is stricter
// than in a browser. The first gets 32, the larger of "16x16 32x32"; the second is identified only
// by its size of 0.
TEST(WebsiteIconParsers, LinkElementsByRelWithLargestSize) {
    const QString page = QStringLiteral(
        "<html><head><link rel=\"icon\" sizes=\"16x16 32x32\" href=\"/a.png\">"
        "<link rel=\"apple-touch-icon\" href=\"/touch.png\"><link rel=\"stylesheet\" href=\"/s.css\">"
        "<link rel='icon' href='/single.png'><LINK rel=\"icon\" href=\"/upper.png\">"
        "<link REL=\"icon\" href=\"/upperattr.png\"><link rel=\"icon\" sizes=\"any\" href=\"/any.svg\">");
    const auto fav = linksOf(page, {std::make_shared<FavIconParser>()});
    ASSERT_EQ(fav.size(), 2);
    EXPECT_EQ(fav[0].address, QStringLiteral("/a.png"));
    EXPECT_EQ(fav[0].size, 32);
    EXPECT_EQ(fav[1].size, 0);
    const auto touch = linksOf(page, {std::make_shared<TouchIconParser>()});
    ASSERT_EQ(touch.size(), 1);
    EXPECT_EQ(touch[0].address, QStringLiteral("/touch.png"));
}

// The page order differs from the expected order on purpose: the itemprop image overtakes
// og:image, and the 64 pixel icon overtakes the 16 pixel one that precedes it. The shortcut icon,
// which states no size, comes last.
TEST(WebsiteIconParsers, OrderIsPriorityThenSize) {
    const QString page = QStringLiteral(
        "<link rel=\"icon\" sizes=\"16x16\" href=\"/small.png\"><link rel=\"shortcut icon\" href=\"/s.ico\">"
        "<link rel=\"icon\" sizes=\"64x64\" href=\"/big.png\">"
        "<meta property=\"og:image\" content=\"/og.png\"><meta itemprop=\"image\" content=\"/item.png\">");
    const auto links = linksOf(page, {std::make_shared<ImageParser>(), std::make_shared<FavIconParser>()});
    QStringList order;
    for (const auto &link : links)
        order << link.address;
    EXPECT_EQ(order, (QStringList{QStringLiteral("/item.png"), QStringLiteral("/og.png"), QStringLiteral("/big.png"),
                                  QStringLiteral("/small.png"), QStringLiteral("/s.ico")}));
}

TEST(WebsiteIconParsers, TileImagesOnlyWithTileColour) {
    const QString tile = QStringLiteral("<meta name=\"msapplication-TileImage\" content=\"/tile.png\">");
    EXPECT_TRUE(linksOf(tile, {std::make_shared<TileParser>()}).isEmpty());
    // The colour follows the image in the page, so a parser has to read the whole text before it
    // can decide whether the tile counts.
    const auto links = linksOf(tile + QStringLiteral("<meta name=\"msapplication-TileColor\" content=\"#2b5797\">"),
                               {std::make_shared<TileParser>()});
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].color, QStringLiteral("#2b5797"));
    EXPECT_EQ(links[0].type, QStringLiteral("msapplication-TileImage"));
}

TEST(WebsiteIconUtilsTest, TypeAndContentChecks) {
    const QByteArray png = encodedImage(16, 16);
    const QByteArray jpeg = encodedImage(16, 16, "JPEG");
    QByteArray exif = jpeg;
    // Overwrites the four-letter marker that follows the first six bytes of a JPEG file. The
    // content is then no longer recognised: the extension falls back to png, and the data fails
    // the check for that type.
    exif.replace(6, 4, "Exif");
    const QByteArray ico = QByteArray::fromHex("00000100010010100000");
    // An extension in the URL wins over the content, in lower case: PNG data under x.svg is taken
    // as svg and then rejected. Only a URL without one is typed by its data. The ico type also
    // accepts PNG data.
    struct Case {
        const char *url;
        QByteArray data;
        QString ext;
        bool valid;
    } cases[] = {
        {"http://h/icon", png, QStringLiteral("png"), true},
        {"http://h/x.PNG", png, QStringLiteral("png"), true},
        {"http://h/x.svg", png, QStringLiteral("svg"), false},
        {"http://h/x.webp", png, QStringLiteral("webp"), false},
        {"http://h/x.jpg", jpeg, QStringLiteral("jpg"), true},
        {"http://h/x", exif, QStringLiteral("png"), false},
        {"http://h/favicon.ico", ico, QStringLiteral("ico"), true},
        {"http://h/favicon.ico", png, QStringLiteral("ico"), true},
        {"http://h/favicon.ico", "\0\0\2\0\1\0\0", QStringLiteral("ico"), false},
    };
    for (const Case &c : cases) {
        const QString ext = WebsiteIconUtils::extensionForUrl(QUrl(QString::fromLatin1(c.url)), c.data);
        EXPECT_EQ(ext, c.ext) << c.url;
        // Validates against the extension just derived, as the two results have to work as a pair.
        EXPECT_EQ(WebsiteIconUtils::validateIconWithData(c.data, ext), c.valid) << c.url;
    }
}

TEST_F(WebsiteIconFixture, OneImageMustBeAGoodSquareIconOverHttp) {
    FakeHttpServer::Response silent;
    silent.neverAnswer = true;
    // The front is the same good image as /16.png, so what sets this answer apart is the 5,242,880
    // bytes added behind it.
    QByteArray huge = encodedImage(16, 16);
    huge.append(QByteArray(5 * 1024 * 1024, 'x'));
    // The cases sit on either side of each rule: 16 pixels pass and 15 don't, 200x100 isn't
    // square, one redirect is followed but a redirect to itself isn't followed for ever, and a
    // redirect may not leave HTTP for a local file.
    serve({{"/16.png", ok(encodedImage(16, 16))},
           {"/15.png", ok(encodedImage(15, 15))},
           {"/wide.png", ok(encodedImage(200, 100))},
           {"/html.png", ok("<html>not an image</html>", "text/html")},
           {"/huge.png", ok(huge)},
           {"/silent.png", silent},
           {"/moved", redirect("/16.png")},
           {"/loop", redirect("/loop")},
           {"/tofile", redirect("file:///etc/hostname")}});
    const struct {
        const char *path;
        bool accepted;
    } cases[] = {{"/16.png", true},    {"/15.png", false},   {"/wide.png", false},
                 {"/html.png", false}, {"/huge.png", false}, {"/silent.png", false},
                 {"/moved", true},     {"/loop", false},     {"/tofile", false}};
    for (const auto &c : cases) {
        const auto result =
            await([&](auto done) { WebsiteIconUtils::downloadIconFromUrl(url(QString::fromLatin1(c.path)), done); });
        EXPECT_EQ(result.has_value(), c.accepted) << c.path;
    }
    // The completion has to be called even for an address that is refused outright, otherwise the
    // wait itself fails.
    EXPECT_FALSE(await(
        [](auto done) { WebsiteIconUtils::downloadIconFromUrl(QUrl(QStringLiteral("ftp://127.0.0.1/x.png")), done); }));
}

TEST_F(WebsiteIconFixture, LongPageIsCutAndItsBeginningScanned) {
    QByteArray page = "<html><link rel=\"icon\" href=\"/16.png\">";
    // Puts 102,400 bytes between the two links. The second states the larger size, so it would
    // rank ahead of /16.png if the scan reached it, and its path answers 404.
    page.append(QByteArray(100 * 1024, ' '));
    page.append("<link rel=\"icon\" sizes=\"64x64\" href=\"/missing.png\">");
    serve({{"/", ok(page, "text/html")}, {"/16.png", ok(encodedImage(16, 16))}});
    const auto result = await([&](auto done) {
        WebsiteIconUtils::downloadIconForPage(url(QStringLiteral("/")), QString(), {std::make_shared<FavIconParser>()},
                                              done);
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->ext, QStringLiteral("png"));
}

// The 16 pixel service icon would pass as a single download, but the search goes on to look for
// something better. The tile address is relative, so "tile.png" on the page /site/ has to resolve
// to /site/tile.png.
TEST_F(WebsiteIconFixture, SearchSkipsSmallServiceIconAndFindsTheTile) {
    const QByteArray page = "<html><meta name=\"msapplication-TileColor\" content=\"#112233\">"
                            "<meta name=\"msapplication-square150x150logo\" content=\"tile.png\"></html>";
    serve({{"/s2/favicons", ok(encodedImage(16, 16))},
           {"/site/", ok(page, "text/html")},
           {"/site/tile.png", ok(encodedImage(150, 150))}});
    const auto result = await(
        [&](auto done) { WebsiteIconUtils::downloadIconForWebsite(url(QStringLiteral("/site/")).toString(), done); });
    ASSERT_TRUE(result);
    // 150 can only come from the tile, since the service's icon has 16 pixels.
    EXPECT_EQ(result->resolution(), 150);
    EXPECT_EQ(result->color, QStringLiteral("#112233"));
    QStringList agents;
    // Keeps just the reads of the page itself; requests for icons and for the service are left
    // out.
    for (const auto &request : m_server.requests())
        if (request.target == "/site/")
            agents << QString::fromLatin1(request.header("user-agent"));
    ASSERT_EQ(agents.size(), 2); // the touch-icon read and the tile read
    EXPECT_TRUE(agents[1].contains(QStringLiteral("Windows NT 10.0")));
}

TEST_F(WebsiteIconFixture, ModelStoresIconUnderTheWebsiteKeyAndPostsTheWebsite) {
    // The body is PNG data under an .ico name, a pairing the content check accepts.
    serve({{"/favicon.ico", ok(encodedImage(32, 32), "image/x-icon")}});
    const QString website = url(QStringLiteral("/")).toString();
    auto model = WebsiteIconModel::create();
    // The counter is also the observer object, and passing the website limits the count to updates
    // for that site.
    auto observer = std::make_shared<int>(0);
    model->addObserver<int>(
        observer, [](int &count, const Update &) { ++count; }, website);

    EXPECT_FALSE(model->iconForWebsite(website));
    ASSERT_TRUE(model->tryDownloadIconForWebsite(website));
    // While a download for the site is running, another call reports true as well.
    EXPECT_TRUE(model->tryDownloadIconForWebsite(website)); // the same download
    EXPECT_TRUE(model->isDownloading());
    ASSERT_TRUE(waitUntil([&] { return *observer == 1; }, 20000));

    const QString key = StringUtils::md5Hash(website);
    // The file name is the bare hash of the website string, without an extension.
    EXPECT_TRUE(QFile::exists(QDir(m_docs.path()).filePath(QStringLiteral("Icons/") + key)));
    const auto icon = model->iconForWebsite(website);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->image.width(), 32);
    // With the icon already held there is nothing left to preload.
    EXPECT_FALSE(model->preloadIconForWebsite(website));

    // A second run reads the index back; a website differing by one character is another site.
    auto again = WebsiteIconModel::create();
    EXPECT_TRUE(again->iconForWebsite(website));
    // The string is hashed as given, without normalising, so one more slash leads to a different
    // key.
    EXPECT_FALSE(again->iconForWebsite(website + QLatin1Char('/')));

    again->deleteIconForWebsite(website);
    EXPECT_FALSE(again->iconForWebsite(website));
    again->eraseData();
    EXPECT_FALSE(QDir(QDir(m_docs.path()).filePath(QStringLiteral("Icons"))).exists());
}

TEST_F(WebsiteIconFixture, FailedSiteBacksOffOneFourNineHoursThenStops) {
    // Times are in milliseconds. With a manual clock, days of waiting pass at once and the
    // boundary can be hit exactly.
    Clock::setManual(1'000'000'000'000);
    // No address at all: every search fails at once.
    const QString website = QStringLiteral("no site here");
    auto model = WebsiteIconModel::create();
    constexpr qint64 hour = 3600 * 1000;
    for (int failure = 1; failure <= 6; ++failure) {
        ASSERT_TRUE(model->tryDownloadIconForWebsite(website)) << failure;
        // Even a search that fails at once ends asynchronously, and the failure has to be recorded
        // before the clock moves.
        ASSERT_TRUE(waitUntil([&] { return !model->isDownloading(); }, 20000));
        if (failure == 6)
            break;
        // After failure n the site rests for n squared hours: 1, 4, 9, 16, then 25. At exactly
        // that time a try is still refused, and one millisecond later it is allowed. After the
        // third failure, that is 32,400,000 ms and then one more.
        Clock::advance(failure * failure * hour);
        EXPECT_FALSE(model->tryDownloadIconForWebsite(website)) << failure;
        Clock::advance(1);
    }
    // Far beyond the 36 hours the pattern would give next, which shows that the sixth failure is
    // final rather than a longer pause.
    Clock::advance(1000 * hour);
    EXPECT_FALSE(model->tryDownloadIconForWebsite(website));
    // The history survives a restart and goes with the item.
    auto again = WebsiteIconModel::create();
    EXPECT_FALSE(again->tryDownloadIconForWebsite(website));
    again->deleteIconForWebsite(website);
    EXPECT_TRUE(again->tryDownloadIconForWebsite(website));
    // Lets the restarted search finish before the model and the fixture go away.
    ASSERT_TRUE(waitUntil([&] { return !again->isDownloading(); }, 20000));
}

// Being offline says nothing about the site, so the refused call must leave its attempt count at 0
// and not use up one of the limited tries.
TEST_F(WebsiteIconFixture, NoAttemptIsCountedWhileOffline) {
    Reachability::setOverride(false);
    auto model = WebsiteIconModel::create();
    EXPECT_FALSE(model->tryDownloadIconForWebsite(QStringLiteral("http://example.invalid/")));
    EXPECT_EQ(model->indexItemForWebsiteHash(WebsiteIconModel::keyForWebsite(QStringLiteral("http://example.invalid/")))
                  .attemptCount2,
              0);
}

TEST_F(WebsiteIconFixture, DamagedIndexEmptiesTheCache) {
    const QDir icons(QDir(m_docs.path()).filePath(QStringLiteral("Icons")));
    // No model has run yet, so the folder has to be made by hand before files can be put in it.
    QDir().mkpath(icons.path());
    QFile stale(icons.filePath(QStringLiteral("stale")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(encodedImage(16, 16));
    stale.close();
    // Two kinds of damage: text that doesn't parse, and valid JSON whose entry has nothing but an
    // extension. Both must clear the folder but keep it, and the second round relies on that to
    // write its index.
    for (const QByteArray &damaged : {QByteArray("{not json"), QByteArray(R"({"k":{"_ext":"png"}})")}) {
        QFile index(icons.filePath(QStringLiteral("index.dat")));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write(damaged);
        // Closing flushes the bytes to disk, where the model reads them when it is created.
        index.close();
        auto model = WebsiteIconModel::create();
        EXPECT_FALSE(icons.exists(QStringLiteral("stale")));
        EXPECT_FALSE(icons.exists(QStringLiteral("index.dat")));
        EXPECT_TRUE(icons.exists());
    }
}
