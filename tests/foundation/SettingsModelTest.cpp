/*
 * These tests run the settings model over a store file in a temporary folder and check default
 * values, change notices and what survives a reopen. A UserDefaults object is built on the file
 * path and handed to the model, so a test can look at one setting through the model's getter and
 * through the raw store. Setters notify observers through the main queue, which means a test has
 * to run the event loop before it looks at a listener. The check for a main database is a
 * replaceable hook, plugged before each test of the fixture and unplugged afterwards.
 */
#include "foundation/SettingsModel.h"
#include "foundation/FoundationNames.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Records update names in order of arrival, duplicates included, so a test can tell one post from
// two.
class Listener {
public:
    void onUpdate(const Update &update) { m_names << update.name; }
    // Public because tests clear it between steps and compare it directly.
    QStringList m_names;
};

// Gives each test its own folder and a controllable answer to whether a main database exists.
class SettingsModelTest : public testing::Test {
protected:
    void SetUp() override {
        // Fatal on purpose: without a folder, settingsPath() would not name a usable file for the
        // test.
        ASSERT_TRUE(m_dir.isValid());
        // The hook captures this and reads the member at call time, so a test can change the
        // answer by assigning m_mainDatabaseExists, without plugging again. It is static state
        // holding a pointer to the fixture, so it must not outlive it.
        SettingsModel::mainDatabaseExistsSeam.plug([this] { return m_mainDatabaseExists; });
    }
    // An empty function takes the fixture's lambda out of the static hook before the fixture is
    // destroyed.
    void TearDown() override { SettingsModel::mainDatabaseExistsSeam.plug({}); }

    QString settingsPath() const { return m_dir.filePath(QStringLiteral("settings.conf")); }

    // Waits for the main queue to deliver what a setter posted.
    static QStringList delivered(const std::shared_ptr<Listener> &listener) {
        // Returns as soon as one name is in. When no post is expected, the wait runs to its time
        // limit and the result is an empty list.
        waitUntil([&] { return !listener->m_names.isEmpty(); }, 2000);
        spinEventLoop(5); // room for a wrong second post to show up
        return listener->m_names;
    }

    // Removes the folder and the settings file when the fixture goes, so no stored value leaks
    // into the next test.
    QTemporaryDir m_dir;
    // Starts as true, so a test that says nothing about the database runs with one present.
    bool m_mainDatabaseExists = true;
};

// Reads a fresh file, so the values seen come from defaults and not from storage. A new setting
// needs a row here, and the total further down changes if its default is registered.
TEST_F(SettingsModelTest, EveryGetterReadsItsRegisteredDefault) {
    UserDefaults defaults(settingsPath());
    SettingsModel settings(defaults);
    // Returning QVariant lets getters of different types share one table. The key serves as the
    // label of a failure; the read goes through the getter.
    struct Case {
        const char *key;
        std::function<QVariant()> read;
        QVariant expected;
    };
    const Case cases[] = {
        {"lock_at_exit", [&] { return settings.isLockInBackground(); }, false},
        {"auto_lock", [&] { return settings.autoLock(); }, qint64(5)},
        {"touch_id", [&] { return settings.isTouchID(); }, false},
        {"fast_unlock", [&] { return settings.fastUnlock(); }, qint64(0)},
        {"empty_clipboard", [&] { return settings.emptyClipboard(); }, qint64(0)},
        {"warn_app_exit", [&] { return settings.shouldWarnAppExit(); }, true},
        {"default_label", [&] { return settings.defaultLabel(); }, qint32(-1)},
        {"last_used_label", [&] { return settings.lastUsedLabel(); }, qint32(-1)},
        {"password_attempts", [&] { return settings.passwordAttempts(); }, qint64(0)},
        {"use_website_icons", [&] { return settings.isUseWebsiteIcons(); }, true},
        {"crash_reporting", [&] { return settings.isCrashReporting(); }, true},
        {"usage_statistics", [&] { return settings.isUsageStatistics(); }, true},
        {"hide_passwords", [&] { return settings.isHidePasswords(); }, true},
        {"show_card_count", [&] { return settings.isShowCardCount(); }, true},
        {"cards_subtitle", [&] { return settings.cardsSubtitle(); }, qint64(0)},
        {"warn_expiring_cards", [&] { return settings.warnExpiringCards(); }, qint64(30)},
        {"global_search", [&] { return settings.isGlobalSearch(); }, true},
        {"require_password", [&] { return settings.requirePassword(); }, qint64(10)},
        {"search_by_labels", [&] { return settings.isSearchByLabels(); }, true},
        {"search_passwords", [&] { return settings.isSearchPasswords(); }, false},
        {"favorites_at_top", [&] { return settings.isFavoritesAtTop(); }, false},
        {"search_preview", [&] { return settings.searchPreview(); }, qint64(0)},
        {"ask_password", [&] { return settings.askPassword(); }, qint64(30)},
        {"above_all", [&] { return settings.isAboveAll(); }, false},
        {"touch_id_autofill", [&] { return settings.isTouchIDForAutofill(); }, true},
        {"sorting", [&] { return settings.sorting(); }, QStringLiteral("title_asc")},
        {"backup_interval", [&] { return settings.backupInterval(); }, qint64(0)},
        {"backup_location", [&] { return settings.backupLocation(); }, QString()},
        {"last_backup_failed", [&] { return settings.isLastBackupFailed(); }, false},
        {"setup_tasks_to_do", [&] { return settings.setupPlanTasksToDo(); }, QStringList()},
        {"lock_screen_background", [&] { return settings.lockScreenBackground(); }, qint64(0)},
        {"lock_screen_text", [&] { return settings.lockScreenText(); }, qint64(0)},
        {"lock_screen_texture", [&] { return settings.lockScreenTexture(); }, qint64(0)},
        {"migrate_gen1", [&] { return settings.migrateGen1(); }, true},
        {"default_database", [&] { return settings.defaultDatabase(); }, QString()},
        {"lock_if_window_closed", [&] { return settings.isLockIfWindowClosed(); }, false},
    };
    // A plain EXPECT keeps the loop going, so one run reports every wrong default.
    for (const Case &c : cases)
        EXPECT_EQ(c.read(), c.expected) << c.key;
    // These two have no registered default and are checked by their "nothing there" state: an
    // invalid time and a null byte array.
    EXPECT_FALSE(settings.lastBackupTime().isValid());
    EXPECT_TRUE(settings.backupLocationBookmark().isNull());

    // Registered-only keys, read straight from the defaults.
    EXPECT_EQ(defaults.integerForKey(SettingsKey::savePasswords), 1);
    for (const QString &key :
         {SettingsKey::copyOneTimePassword, SettingsKey::kestrovaExpanded, SettingsKey::labelsExpanded,
          SettingsKey::specialExpanded, SettingsKey::securityExpanded, SettingsKey::categoriesExpanded})
        EXPECT_TRUE(defaults.boolForKey(key)) << key.toStdString();
    // The total ties the table to the registration: 35 rows without lock_if_window_closed, plus
    // savePasswords, plus the six boolean keys just read, make 42. Registering another default
    // without a check here breaks the sum.
    EXPECT_EQ(SettingsModel::registeredDefaults().size(), 42);
    // Absent from the registration by design of the contract: lock_if_window_closed still reads
    // false in the table above, so that value does not come from a registered default.
    for (const QString &key :
         {SettingsKey::lockIfWindowClosed, SettingsKey::lastBackupTime, SettingsKey::backupLocationBookmark})
        EXPECT_FALSE(SettingsModel::registeredDefaults().contains(key)) << key.toStdString();
}

// Pins three things for each setter: the name it posts, that it posts once, and that the post
// arrives after the setter has returned.
TEST_F(SettingsModelTest, EachSetterPostsItsUpdateNameOnTheMainQueue) {
    UserDefaults defaults(settingsPath());
    auto settings = std::make_shared<SettingsModel>(defaults);
    struct Case {
        QString update;
        std::function<void()> set;
    };
    // Two rows below expect this name because the label and password search setters announce a
    // change of global search, not of their own key.
    const QString global = SettingsKey::globalSearch;
    // Each value differs from the default checked in the previous test, for example 7 against 5
    // for auto_lock. The rows therefore do not depend on what a setter does when the value stays
    // the same.
    const Case cases[] = {
        {QStringLiteral("lock_at_exit"), [&] { settings->setIsLockInBackground(true); }},
        {QStringLiteral("auto_lock"), [&] { settings->setAutoLock(7); }},
        {QStringLiteral("touch_id"), [&] { settings->setIsTouchID(true); }},
        {QStringLiteral("fast_unlock"), [&] { settings->setFastUnlock(2); }},
        {QStringLiteral("empty_clipboard"), [&] { settings->setEmptyClipboard(3); }},
        {QStringLiteral("warn_app_exit"), [&] { settings->setShouldWarnAppExit(false); }},
        {QStringLiteral("default_label"), [&] { settings->setDefaultLabel(-19); }},
        {QStringLiteral("last_used_label"), [&] { settings->setLastUsedLabel(1234); }},
        {QStringLiteral("password_attempts"), [&] { settings->setPasswordAttempts(10); }},
        {QStringLiteral("use_website_icons"), [&] { settings->setIsUseWebsiteIcons(false); }},
        {QStringLiteral("crash_reporting"), [&] { settings->setIsCrashReporting(false); }},
        {QStringLiteral("usage_statistics"), [&] { settings->setIsUsageStatistics(false); }},
        {QStringLiteral("hide_passwords"), [&] { settings->setIsHidePasswords(false); }},
        {QStringLiteral("show_card_count"), [&] { settings->setIsShowCardCount(false); }},
        {QStringLiteral("cards_subtitle"), [&] { settings->setCardsSubtitle(1); }},
        {QStringLiteral("warn_expiring_cards"), [&] { settings->setWarnExpiringCards(60); }},
        {QStringLiteral("global_search"), [&] { settings->setIsGlobalSearch(false); }},
        {QStringLiteral("require_password"), [&] { settings->setRequirePassword(15); }},
        {global, [&] { settings->setIsSearchByLabels(false); }},
        {global, [&] { settings->setIsSearchPasswords(true); }},
        {QStringLiteral("favorites_at_top"), [&] { settings->setIsFavoritesAtTop(true); }},
        {QStringLiteral("search_preview"), [&] { settings->setSearchPreview(1); }},
        {QStringLiteral("ask_password"), [&] { settings->setAskPassword(-2); }},
        {QStringLiteral("above_all"), [&] { settings->setIsAboveAll(true); }},
        {QStringLiteral("touch_id_autofill"), [&] { settings->setIsTouchIDForAutofill(false); }},
        {QStringLiteral("sorting"), [&] { settings->setSorting(QStringLiteral("title_desc")); }},
        {QStringLiteral("backup_interval"), [&] { settings->setBackupInterval(7); }},
        {QStringLiteral("backup_location"), [&] { settings->setBackupLocation(QStringLiteral("/tmp/b")); }},
        {QStringLiteral("last_backup_failed"), [&] { settings->setIsLastBackupFailed(true); }},
        {QStringLiteral("setup_tasks_to_do"), [&] { settings->setSetupPlanTasksToDo({QStringLiteral("t")}); }},
        {QStringLiteral("lock_screen_background"), [&] { settings->setLockScreenBackground(2); }},
        {QStringLiteral("lock_screen_text"), [&] { settings->setLockScreenText(1); }},
        {QStringLiteral("lock_screen_texture"), [&] { settings->setLockScreenTexture(4); }},
        {QStringLiteral("migrate_gen1"), [&] { settings->setMigrateGen1(false); }},
        {QStringLiteral("default_database"), [&] { settings->setDefaultDatabase(QStringLiteral("Work")); }},
        {QStringLiteral("lock_if_window_closed"), [&] { settings->setIsLockIfWindowClosed(true); }},
        {QStringLiteral("last_backup_time"), [&] { settings->setLastBackupTime(QDateTime::currentDateTimeUtc()); }},
        {QStringLiteral("backup_location_bookmark"), [&] { settings->setBackupLocationBookmark("mark"); }},
    };
    auto listener = std::make_shared<Listener>();
    // No name list is given, so this listener hears every update, including one posted under a
    // wrong name.
    settings->addObserver(listener, &Listener::onUpdate);
    for (const Case &c : cases) {
        // One listener serves all rows. A name left from the previous row would end the wait at
        // once and hide a missing post.
        listener->m_names.clear();
        c.set();
        // The event loop has not run since the setter was called, so a name already present could
        // only have come from a direct call.
        EXPECT_TRUE(listener->m_names.isEmpty()) << "delivered synchronously: " << c.update.toStdString();
        // Comparing whole lists catches a wrong name, a second post and no post in a single check.
        EXPECT_EQ(delivered(listener), QStringList{c.update}) << c.update.toStdString();
    }
}

// Shows the other side of the shared name: an observer that lists just the two search keys hears
// nothing, so code that cares about them has to observe global search.
TEST_F(SettingsModelTest, SearchSettersNeverReachObserversOfTheirOwnKeys) {
    UserDefaults defaults(settingsPath());
    auto settings = std::make_shared<SettingsModel>(defaults);
    auto ownKeys = std::make_shared<Listener>();
    // The name list limits which updates reach the listener; neither name in it is the one the
    // setters post.
    settings->addObserver(ownKeys, &Listener::onUpdate,
                          QStringList{SettingsKey::searchByLabels, SettingsKey::searchPasswords});
    settings->setIsSearchByLabels(false);
    settings->setIsSearchPasswords(true);
    // Nothing should arrive, so this line takes the full wait of delivered().
    EXPECT_TRUE(delivered(ownKeys).isEmpty());
    // Both setters did change their values; the silence above is not caused by a setter that had
    // no effect.
    EXPECT_FALSE(settings->isSearchByLabels());
    EXPECT_TRUE(settings->isSearchPasswords());
}

// Writes through one store object, then reads the same file through a second one.
TEST_F(SettingsModelTest, ValuesPersistButRegisteredDefaultsAreNeverWritten) {
    {
        // The inner scope destroys the model and the store before the file is opened again, so the
        // values below come from disk and not from shared objects.
        UserDefaults defaults(settingsPath());
        SettingsModel settings(defaults);
        settings.setDefaultLabel(-19);
        // Zero is a special case on reading, so it is stored here to be compared both raw and
        // through the getter.
        settings.setRequirePassword(0);
        settings.setSetupPlanTasksToDo({QStringLiteral("one"), QStringLiteral("two")});
        // The odd 123 milliseconds show whether the time is cut to whole seconds on its way
        // through the file.
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
        settings.setLastBackupTime(time);
        // The length is passed explicitly because the data starts with a zero byte, which would
        // otherwise end the C string at once. The 0xff byte is not valid UTF-8, so storing the
        // bytes as plain UTF-8 text would damage them.
        settings.setBackupLocationBookmark(QByteArray("\x00\x01\xff", 3));
    }
    UserDefaults reopened(settingsPath());
    SettingsModel settings(reopened);
    EXPECT_EQ(settings.defaultLabel(), -19);
    // The store keeps the real 0, so the change to 30 happens in the getter. An untouched setting
    // is a different case and reads its registered 10.
    EXPECT_EQ(reopened.integerForKey(SettingsKey::requirePassword), 0);
    EXPECT_EQ(settings.requirePassword(), 30); // a stored 0 reads as 30
    EXPECT_EQ(settings.setupPlanTasksToDo(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(settings.lastBackupTime().toMSecsSinceEpoch(), 1700000000123);
    EXPECT_EQ(settings.backupLocationBookmark(), QByteArray("\x00\x01\xff", 3));
    // None of these was set, so none may be in the file. If defaults were written out, a later
    // change of a registered default would not reach existing settings files.
    for (const QString &key : {SettingsKey::autoLock, SettingsKey::sorting, SettingsKey::warnAppExit})
        EXPECT_FALSE(reopened.hasStoredObject(key)) << key.toStdString();
}

// Separates a null string, which removes the stored value, from an empty one, which is stored.
TEST_F(SettingsModelTest, NullObjectRemovesTheValueSoTheDefaultShowsAgain) {
    UserDefaults defaults(settingsPath());
    SettingsModel settings(defaults);
    settings.setSorting(QStringLiteral("date_desc"));
    EXPECT_EQ(settings.sorting(), QStringLiteral("date_desc"));
    // A null QString takes date_desc out of the store, and the getter falls back to the registered
    // title_asc.
    settings.setSorting(QString());
    EXPECT_EQ(settings.sorting(), QStringLiteral("title_asc"));
    // This literal is empty but not null. Replacing it with QString() would turn the call into a
    // removal and fail the next check.
    settings.setBackupLocation(QStringLiteral(""));
    EXPECT_TRUE(defaults.hasStoredObject(SettingsKey::backupLocation)); // empty is a value, not nil
}

// The getter does not fall back to its default when the stored type is not a string; it hands over
// the converted value.
TEST_F(SettingsModelTest, ObjectGetterReturnsWhateverWasStored) {
    UserDefaults defaults(settingsPath());
    SettingsModel settings(defaults);
    // Goes around the model, whose setter takes a string, to put an integer under a string key.
    defaults.setInteger(SettingsKey::sorting, 17);
    EXPECT_EQ(settings.sorting(), QStringLiteral("17"));
}

// Walks one file through three stages: seed the value, open it with a database, then open it
// without one.
TEST_F(SettingsModelTest, WithoutAMainDatabaseTouchIdIsStoredOff) {
    {
        UserDefaults defaults(settingsPath());
        defaults.setBool(SettingsKey::touchId, true);
        // Writes the seed out so that the next store object, built on the same path, finds it.
        defaults.synchronize();
    }
    m_mainDatabaseExists = true;
    {
        UserDefaults defaults(settingsPath());
        SettingsModel settings(defaults);
        // With a database present the seeded true is left alone, which makes the missing database
        // the cause of the change in the next stage.
        EXPECT_TRUE(settings.isTouchID());
    }
    // The plugged hook reads this member when it is called, so the next model sees the new answer.
    m_mainDatabaseExists = false;
    {
        UserDefaults defaults(settingsPath());
        SettingsModel settings(defaults);
        EXPECT_FALSE(settings.isTouchID());
    }
    UserDefaults reopened(settingsPath());
    // The registered default is false as well, so reading false alone would not tell a stored
    // false from a removed key. This check does.
    EXPECT_TRUE(reopened.hasStoredObject(SettingsKey::touchId));
    EXPECT_FALSE(reopened.boolForKey(SettingsKey::touchId));
}

// Exercises the real lookup, which the fixture replaces for the other tests.
TEST_F(SettingsModelTest, DefaultHookLooksForTheMainDatabaseFileInDocuments) {
    // Has to come first: with the fixture's lambda still plugged, the answer would be true before
    // the file exists.
    SettingsModel::mainDatabaseExistsSeam.plug({});
    Paths::setDocumentsDirectory(m_dir.path());
    EXPECT_FALSE(SettingsModel::mainDatabaseExists());
    QFile file(m_dir.filePath(QStringLiteral("Kestrova.db")));
    // Opening for writing creates an empty file. That is enough, so the lookup goes by presence
    // and not by content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(SettingsModel::mainDatabaseExists());
}

// The expected path is built from the environment variable at run time, so it follows whatever
// configuration folder the test process was given.
TEST(UserDefaultsTest, StandardDefaultsLiveInTheConfigFolder) {
    EXPECT_EQ(UserDefaults::standard().fileName(),
              QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/Kestrova/Kestrova.conf"));
}

} // namespace
