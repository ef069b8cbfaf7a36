/*
 * Checks that preloading fetches the icon of a website used by cards in the current database, asks
 * for it once however many cards share the site, and does nothing while website icons are turned
 * off. A local HTTP server plays both the icon service and the cards' website, so the downloads
 * can be counted from its request log. The fixture changes settings that are shared beyond the
 * test, and its tear-down puts them back for whatever runs next.
 */
#include "support/FakeHttpServer.h"
#include "support/ManagerFixture.h"

#include "foundation/SettingsModel.h"
#include "foundation/StringUtils.h"
#include "foundation/XCardBuilder.h"
#include "platform/Reachability.h"
#include "platform/UserDefaults.h"
#include "storage/DatabaseModel.h"
#include "storage/Model.h"
#include "storage/DownloadHelper.h"
#include "tools/ToolsConstants.h"
#include "storage/WebsiteIconModel.h"

#include <QBuffer>
#include <QImage>

namespace {
class WebsiteIconPreloadTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        // Reports the network as reachable whatever the machine's real state, so the downloads are
        // not held back.
        Reachability::setOverride(true);
        DownloadHelper::setTimeoutMs(400);
        UserDefaults::standard().setObject(ToolsConstants::websiteIconServiceUrlKey, m_server.baseUrl().toString());
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The image bytes are captured by value because the handler answers requests long after
        // this function and its locals are gone. Any path but the icon's gets a 404.
        m_server.setHandler([png](const FakeHttpServer::Request &request) {
            FakeHttpServer::Response response;
            if (request.target == "/favicon.ico")
                response.body = png;
            else
                response.status = 404;
            return response;
        });
        createMain();
        ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
        finishAllTasks();
        // The cards are added to Work, so Work has to be the current database.
        ASSERT_TRUE(manager().setCurrentDatabaseModelWithName(QStringLiteral("Work")));
    }
    void TearDown() override {
        Reachability::setOverride(std::nullopt);
        DownloadHelper::setTimeoutMs(5000);
        UserDefaults::standard().setObject(ToolsConstants::websiteIconServiceUrlKey, QVariant());
        // The test turns this off for a while. Setting it here restores it even when a failed
        // ASSERT ends the test early.
        SettingsModel::instance().setIsUseWebsiteIcons(true);
        ManagerTest::TearDown();
    }
    void addWebCard(const QString &title, const QString &website) {
        const auto model = manager().databaseModelByName(QStringLiteral("Work"))->model();
        model->executeTransaction([&](Model &m) {
            m.saveCard(
                XCardBuilder()
                    .setTitle(title)
                    .addFieldWithName(QStringLiteral("Website"), website, QStringLiteral("url"), QStringLiteral("url"))
                    .setUseWebsiteIcon()
                    .scoreAndBuild());
            return true;
        });
    }
    QString website() const { return m_server.baseUrl().toString(); }

    FakeHttpServer m_server;
};
} // namespace

TEST_F(WebsiteIconPreloadTest, WalkFetchesEachMissingSiteOnceAndOnlyWhenEnabled) {
    addWebCard(QStringLiteral("One"), website());
    addWebCard(QStringLiteral("Two"), website());
    auto model = WebsiteIconModel::create();

    SettingsModel::instance().setIsUseWebsiteIcons(false);
    // Two cards lack their icon at this point, so only the setting can keep the download from
    // starting.
    model->preloadNextIcon();
    EXPECT_FALSE(model->isDownloading());

    SettingsModel::instance().setIsUseWebsiteIcons(true);
    model->preloadNextIcon();
    ASSERT_TRUE(model->isDownloading());
    ASSERT_TRUE(waitUntil([&] { return !model->isDownloading(); }, 20000));
    EXPECT_TRUE(model->iconForWebsite(website()));
    // Both cards share one site: one download, and nothing left to walk for.
    qsizetype iconRequests = 0;
    // Counts requests for the icon path alone, since other paths may have been tried and answered
    // with a 404; each comparison adds 1 or 0.
    for (const auto &request : m_server.requests())
        iconRequests += request.target == "/favicon.ico";
    EXPECT_EQ(iconRequests, 1);
    model->preloadNextIcon();
    EXPECT_FALSE(model->isDownloading());
}
