/*
 * Checks how typed WebDAV settings become addresses, folder lists and JSON, and how the settings
 * sheet's model edits and tests them. The plain settings tests and most model tests work in
 * memory; the last two start a local server, because pressing OK runs a real connection test. That
 * test is asynchronous, so its outcome is gathered from signals by SheetReports while the test
 * waits on the event loop. The reports must be connected before OK is clicked.
 */
#include "sync/WebDavSettings.h"
#include "platform/Strings.h"
#include "support/EnumPrinters.h"
#include "support/TestEnvironment.h"
#include "support/WebDavServer.h"
#include "sync/WebDavSettingsModel.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// What the sheet model reported.
struct SheetReports {
    // The model is the context of the connections, so they last as long as it does. The lambdas
    // hold a pointer to this object, which therefore has to stay where it was built.
    explicit SheetReports(WebDavSettingsModel &model) {
        QObject::connect(&model, &WebDavSettingsModel::testDidFail, &model,
                         [this](const QString &m) { m_failed << m; });
        QObject::connect(&model, &WebDavSettingsModel::testDidSucceed, &model,
                         [this](const QString &host) { m_succeeded << host; });
        QObject::connect(&model, &WebDavSettingsModel::ended, &model, [this] { ++m_ended; });
    }
    QStringList m_failed;
    QStringList m_succeeded;
    int m_ended = 0;
};

// A port can be missing (nullopt) or present but empty (QString()), and tests use both. User and
// password are filled in, so that the validity of the result depends on the address parts alone.
WebDavSettings make(const char *protocol, const char *host, std::optional<QString> port, const char *localPath) {
    WebDavSettings settings;
    settings.protocol = QString::fromUtf8(protocol);
    settings.host = QString::fromUtf8(host);
    settings.port = std::move(port);
    settings.localPath = QString::fromUtf8(localPath);
    settings.userName = QStringLiteral("user");
    settings.password = QStringLiteral("pass");
    return settings;
}

// Gives a missing address a readable text, so one string comparison covers both the accepted and
// the refused rows.
std::string text(const std::optional<QUrl> &url) {
    return url ? url->toString().toStdString() : "none";
}

} // namespace

TEST(WebDavSettingsTest, fileAddressesFollowTheTypedHostFolderAndPort) {
    // The typed host may carry a folder: "H/A/B" with folder "C" gives host h and path /A/B/C.
    // Backslashes count as slashes and surplus ones vanish. A port equal to the scheme's default
    // is dropped, so 443 disappears under https but 80 stays. From " +8443x" the number 8443 is
    // read, and "port" counts as no port, while -1 and 70000 are out of range and refuse the whole
    // address, as do an empty host and a scheme other than http or https.
    const struct {
        WebDavSettings settings;
        const char *fileUrl;
        const char *filePath;
    } cases[] = {
        {make("https", "H/A/B", std::nullopt, "C"), "https://h/A/B/C/Kestrova.db", "/A/B/C/Kestrova.db"},
        {make("https", "H/A/B", QStringLiteral("443"), "C"), "https://h/A/B/C/Kestrova.db", "/A/B/C/Kestrova.db"},
        {make("https", "\\H\\A\\", QString(), "/"), "https://h/A/Kestrova.db", "/A/Kestrova.db"},
        {make("http", "/H/A/", QString(), "\\\\"), "http://h/A/Kestrova.db", "/A/Kestrova.db"},
        {make("http", "H", QStringLiteral("80"), ""), "http://h/Kestrova.db", "/Kestrova.db"},
        {make("https", "H", QStringLiteral("80"), ""), "https://h:80/Kestrova.db", "/Kestrova.db"},
        {make("https", "H", QStringLiteral(" +8443x"), "My Dbs"), "https://h:8443/My Dbs/Kestrova.db",
         "/My Dbs/Kestrova.db"},
        {make("https", "H", QStringLiteral("port"), ""), "https://h/Kestrova.db", "/Kestrova.db"},
        {make("https", "H", QStringLiteral("-1"), ""), "none", ""},
        {make("https", "H", QStringLiteral("70000"), ""), "none", ""},
        {make("", "H", QString(), ""), "none", ""},
        {make("https", "", QString(), "A"), "none", ""},
        {make("https", "/", QString(), "A"), "none", ""},
        {make("ftp", "H", QString(), "A"), "none", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.settings.host->toStdString() << " "
                                        << c.settings.port.value_or(QStringLiteral("-")).toStdString());
        EXPECT_EQ(text(c.settings.urlForFileName(QStringLiteral("Kestrova.db"))), c.fileUrl);
        // The path follows the address: where no address can be formed, it is empty rather than a
        // path built from the usable parts.
        EXPECT_EQ(c.settings.pathForFileName(QStringLiteral("Kestrova.db")).toStdString(), c.filePath);
        // With user and password set, validity has to agree with whether an address could be
        // formed.
        EXPECT_EQ(c.settings.isValid(), std::string(c.fileUrl) != "none");
    }
    // The base address keeps scheme, host and port but drops both the folder typed with the host
    // and the separate one.
    EXPECT_EQ(text(make("https", "H/A", QStringLiteral("8443"), "B").baseUrl()), "https://h:8443");
    // Without a file name the result is the folder itself, with no slash at its end.
    EXPECT_EQ(make("https", "H/A", QString(), "B").pathForFileName(std::nullopt), QStringLiteral("/A/B"));
}

TEST(WebDavSettingsTest, validSettingsNeedUserAndPasswordToo) {
    WebDavSettings settings = make("https", "H", QString(), "A");
    EXPECT_TRUE(settings.isValid());
    // A null string inside the optional counts as missing, just like the nullopt given to the user
    // name below.
    settings.password = QString();
    EXPECT_FALSE(settings.isValid());
    // Restored first, so that the next refusal can be due to the user name alone.
    settings.password = QStringLiteral("pass");
    settings.userName = std::nullopt;
    EXPECT_FALSE(settings.isValid());
}

TEST(WebDavSettingsTest, pathsListTheFolderAndItsAncestorsTopFirst) {
    // A folder can be created only inside an existing one, so a parent has to come before its
    // children in the list.
    EXPECT_EQ(make("https", "H", QString(), "A/B/C").paths(),
              QStringList({QStringLiteral("/A"), QStringLiteral("/A/B"), QStringLiteral("/A/B/C")}));
    // The folder typed with the host is part of the chain too.
    EXPECT_EQ(make("https", "H/A", QString(), "B").paths(),
              QStringList({QStringLiteral("/A"), QStringLiteral("/A/B")}));
    // With no folder the list is empty; the server's root is not named as an entry.
    EXPECT_EQ(make("https", "H", QString(), "").paths(), QStringList());
}

TEST(WebDavSettingsTest, jsonFormHasEveryKeyButThePasswordAndReadsOldPasswords) {
    WebDavSettings settings = make("https", "H", std::nullopt, "A");
    settings.cloud = QStringLiteral("Box");
    const QString json = settings.toJsonString().value();
    // The comparison is on the raw text, so the order of the keys matters as well. A missing port
    // is written as null instead of being left out.
    EXPECT_EQ(json, QStringLiteral(R"({"protocol":"https","host":"H","port":null,"localPath":"A",)"
                                   R"("userName":"user","cloud":"Box"})"));

    WebDavSettings read(json);
    EXPECT_FALSE(read.password);
    // The password does not pass through the JSON form, so it is copied over before the two are
    // compared.
    read.password = settings.password;
    EXPECT_EQ(read, settings);

    // A password found in the text is still read, although writing leaves it out.
    EXPECT_EQ(WebDavSettings(QStringLiteral(R"({"host":"H","password":"old","port":null})")).password,
              QStringLiteral("old"));
    // Valid JSON of the wrong shape and text that is not JSON both give default settings, without
    // an error.
    EXPECT_EQ(WebDavSettings(QStringLiteral("[1,2]")), WebDavSettings());
    EXPECT_EQ(WebDavSettings(QStringLiteral("not json")), WebDavSettings());
}

TEST(WebDavSettingsModelTest, presetsFillTheAddressAndTheCustomEntryKeepsIt) {
    WebDavSettingsModel model{WebDavSettings()};
    const QStringList titles = model.cloudTitles();
    ASSERT_GT(titles.size(), 1);
    // The custom entry comes first and is set in angle brackets, which sets it apart from provider
    // names.
    EXPECT_EQ(titles.first(), QStringLiteral("<%1>").arg(Strings::localized(QStringLiteral("custom_cloud"))));
    EXPECT_EQ(model.cloud(), WebDavSettingsModel::customCloud());
    // Nothing typed yet is no mistake: no red "Invalid address".
    EXPECT_EQ(model.addressColor(), WebDavSettingsModel::AddressColor::ControlText);
    EXPECT_TRUE(model.address().isEmpty());
    // A space cannot be part of a host, so the address turns invalid; clearing the host afterwards
    // returns the model to its untouched state.
    model.setHost(QStringLiteral("a b"));
    EXPECT_EQ(model.addressColor(), WebDavSettingsModel::AddressColor::SystemRed);
    EXPECT_EQ(model.address(), Strings::localized(QStringLiteral("invalid_address_text")));
    model.setHost(std::nullopt);
    // Starts at 2 because the custom entry at 0 is outside the sorting: the first pair compared is
    // 1 and 2. The strict comparison also rules out two names that differ only in case.
    for (qsizetype i = 2; i < titles.size(); ++i)
        EXPECT_LT(titles[i - 1].compare(titles[i], Qt::CaseInsensitive), 0);

    // Presets of the resource: one with a folder, one without.
    const auto presets = WebDavSettingsModel::loadClouds(QStringLiteral(":/webdav_clouds.json"));
    EXPECT_EQ(presets.value(QStringLiteral("Box")), QStringLiteral("https://dav.box.com/dav"));
    model.setCloud(QStringLiteral("Box"));
    EXPECT_EQ(model.protocol(), WebDavSettingsModel::ProtocolHttps);
    EXPECT_EQ(model.host(), QStringLiteral("dav.box.com"));
    EXPECT_EQ(model.localPath(), QStringLiteral("dav"));
    EXPECT_FALSE(model.port());
    EXPECT_EQ(model.address(), QStringLiteral("https://dav.box.com/dav/Kestrova.db"));
    EXPECT_EQ(model.addressColor(), WebDavSettingsModel::AddressColor::ControlText);
    EXPECT_EQ(model.settings().cloud, QStringLiteral("Box"));
    // The address is complete, but user and password are still missing.
    EXPECT_FALSE(model.isOkEnabled());

    model.setCloud(QStringLiteral("pCloud"));
    EXPECT_EQ(model.host(), QStringLiteral("webdav.pcloud.com"));
    // This preset has no folder, so the "dav" left by the previous one must be cleared and not
    // kept.
    EXPECT_FALSE(model.localPath());

    model.setCloud(WebDavSettingsModel::customCloud());
    EXPECT_EQ(model.host(), QStringLiteral("webdav.pcloud.com"));
    // Picking the custom entry alone changes nothing in the settings, not even the provider's
    // name. That name goes with the edit of the user name that follows.
    EXPECT_EQ(model.settings().cloud, QStringLiteral("pCloud"));
    model.setUserName(QStringLiteral("me"));
    EXPECT_FALSE(model.settings().cloud);
    EXPECT_FALSE(model.isOkEnabled());
    model.setPassword(QStringLiteral("secret"));
    EXPECT_TRUE(model.isOkEnabled());
    EXPECT_EQ(model.settings().password, QStringLiteral("secret"));

    // Settings given to the sheet show as they are; an unknown provider is the custom entry.
    WebDavSettings stored = make("http", "H", QString(), "A");
    // The name matches no preset, so the list falls back to the custom entry while the settings
    // themselves must come back equal to those given.
    stored.cloud = QStringLiteral("Gone Provider");
    model.setSettings(stored);
    EXPECT_EQ(model.cloud(), WebDavSettingsModel::customCloud());
    EXPECT_EQ(model.protocol(), WebDavSettingsModel::ProtocolHttp);
    EXPECT_TRUE(model.isOkEnabled());
    EXPECT_EQ(model.settings(), stored);
}

TEST(WebDavSettingsModelTest, aWholeAddressPastedAsTheServerIsTakenApart) {
    // Holds one pasted text and the fields it must be split into; a null port or folder means that
    // the model must end up with none.
    struct Case {
        const char *pasted;
        int protocol;
        const char *host;
        const char *port; // nullptr: none
        const char *folder;
        const char *address;
    };
    // In the first row 8443 moves to the port and "files" to the folder, without its slashes. The
    // last row has spaces around it and capitals in scheme and host: the spaces are dropped and
    // the host becomes lower case.
    const Case cases[] = {
        {"https://dav.example.com:8443/files/", WebDavSettingsModel::ProtocolHttps, "dav.example.com", "8443", "files",
         "https://dav.example.com:8443/files/Kestrova.db"},
        {"http://nas.local/remote.php/dav/files/me", WebDavSettingsModel::ProtocolHttp, "nas.local", nullptr,
         "remote.php/dav/files/me", "http://nas.local/remote.php/dav/files/me/Kestrova.db"},
        {" HTTPS://Dav.Example.com ", WebDavSettingsModel::ProtocolHttps, "dav.example.com", nullptr, nullptr,
         "https://dav.example.com/Kestrova.db"},
    };
    for (const Case &c : cases) {
        WebDavSettingsModel model{WebDavSettings()};
        // Leftovers from earlier typing. The pasted address has to replace them even where it has
        // no such part: the second row must clear port 1, and the third both port and folder.
        model.setLocalPath(QStringLiteral("old"));
        model.setPort(QStringLiteral("1"));
        model.setHost(QString::fromUtf8(c.pasted));
        EXPECT_TRUE(model.takeApartHost()) << c.pasted;
        EXPECT_EQ(model.protocol(), c.protocol) << c.pasted;
        EXPECT_EQ(model.host(), QString::fromUtf8(c.host)) << c.pasted;
        EXPECT_EQ(model.port(), c.port ? std::optional<QString>(QString::fromUtf8(c.port)) : std::nullopt) << c.pasted;
        EXPECT_EQ(model.localPath(), c.folder ? std::optional<QString>(QString::fromUtf8(c.folder)) : std::nullopt)
            << c.pasted;
        EXPECT_EQ(model.address(), QString::fromUtf8(c.address)) << c.pasted;
    }
    // Not a web address: kept as typed.
    WebDavSettingsModel model{WebDavSettings()};
    model.setHost(QStringLiteral("ftp://files.example.com/x"));
    EXPECT_FALSE(model.takeApartHost());
    EXPECT_EQ(model.host(), QStringLiteral("ftp://files.example.com/x"));
    // Without a scheme nothing is split, though a folder follows the host. The settings can handle
    // a folder in that field themselves.
    model.setHost(QStringLiteral("dav.example.com/folder"));
    EXPECT_FALSE(model.takeApartHost());
    EXPECT_EQ(model.host(), QStringLiteral("dav.example.com/folder"));
}

TEST(WebDavSettingsModelTest, missingPresetsLeaveOnlyTheCustomEntry) {
    // A resource that cannot be found gives an empty set of presets and no failure.
    EXPECT_TRUE(WebDavSettingsModel::loadClouds(QStringLiteral(":/no_such_presets.json")).isEmpty());
}

TEST(WebDavSettingsModelTest, okRunsTheConnectionTestAndReportsItsOutcome) {
    WebDavServer server(WebDavServer::Kind::Rclone);
    QString failure;
    ASSERT_TRUE(server.start(&failure)) << failure.toStdString();

    // The port comes from the running server, and the folder "Sheet" is a name that this test does
    // not create itself.
    WebDavSettings settings = make("http", "127.0.0.1", QString::number(server.baseUrl().port()), "Sheet");
    settings.userName = server.user();
    settings.password = QStringLiteral("wrong");
    WebDavSettingsModel model(settings);
    SheetReports reports(model);

    // The click only starts the connection test. Until the result arrives OK stays disabled, so a
    // second run cannot be started on top of the first.
    model.okButtonDidClick();
    EXPECT_TRUE(model.isTesting());
    EXPECT_FALSE(model.isOkEnabled());
    ASSERT_TRUE(waitUntil([&] { return reports.m_failed.size() == 1; }, 30000));
    EXPECT_EQ(reports.m_failed.first(), Strings::localized(QStringLiteral("webdav_401_error")));
    EXPECT_FALSE(model.isTesting());
    // OK is available again after a failure, so the user can correct the password and retry in the
    // same sheet.
    EXPECT_TRUE(model.isOkEnabled());
    EXPECT_FALSE(model.success());

    model.setPassword(server.password());
    model.okButtonDidClick();
    ASSERT_TRUE(waitUntil([&] { return reports.m_succeeded.size() == 1; }, 30000));
    // The success report names the host alone, without protocol, port or folder.
    EXPECT_EQ(reports.m_succeeded.first(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(model.success());
    // Nothing else in this test makes the folder, so its presence shows that the connection test
    // creates the configured one.
    EXPECT_TRUE(QDir(server.rootPath() + QStringLiteral("/Sheet")).exists());
}

TEST(WebDavSettingsModelTest, cancelWhileTestingShowsNothingLater) {
    WebDavServer server(WebDavServer::Kind::Rclone);
    QString failure;
    ASSERT_TRUE(server.start(&failure)) << failure.toStdString();
    WebDavSettings settings = make("http", "127.0.0.1", QString::number(server.baseUrl().port()), "");
    settings.userName = server.user();
    settings.password = server.password();
    WebDavSettingsModel model(settings);
    SheetReports reports(model);

    model.okButtonDidClick();
    // Comes right after the click, before the test turns the event loop, so the connection test is
    // cancelled while its result is still pending. The credentials are correct, so it would
    // otherwise report success.
    model.cancelButtonDidClick();
    EXPECT_EQ(reports.m_ended, 1);
    EXPECT_TRUE(model.isEnded());
    // The test still finishes in the background; its outcome goes nowhere.
    spinEventLoop(1500);
    // An absence can only be shown by waiting: checked right after the cancel, this would hold
    // even if a late report were still on its way.
    EXPECT_EQ(reports.m_failed.size() + reports.m_succeeded.size(), 0);
    EXPECT_FALSE(model.success());
}
