/*
 * Checks the models behind the preferences panes without any widgets. Each model translates
 * between values in the settings and the indexes or texts that a pane shows, so most tests store a
 * value, read the index, then pick an index and read the value back. The fixture's settings live
 * in a temporary file, but the language choice goes to the process-wide standard defaults.
 */
#include "foundation/SettingsModel.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "shell/LanguageModel.h"
#include "shell/OptionsPaneModel.h"
#include "shell/SecurityPaneModel.h"
#include "shell/ShellNames.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class PaneModelsTest : public testing::Test {
protected:
    // Texts show as their keys.
    void SetUp() override { Strings::setLanguage(ShellNames::keysLanguage); }
    void TearDown() override { Strings::setLanguage(QString()); }

    QTemporaryDir m_dir;
    // The settings are built from the defaults, and the defaults from the folder's path, so this
    // order of declaration matters.
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("settings.conf"))};
    SettingsModel m_settings{m_defaults};
};
} // namespace

// Stored values that are not entries select the fallback entry and stay stored until a pick.
TEST_F(PaneModelsTest, SecurityPopupsMapStoredValuesToEntries) {
    SecurityPaneModel model(m_settings, [] { return false; });
    // For the password period, 5 and 15 select entries 0 and 2, while 20 is no entry and falls
    // back to entry 0. For the attempts, 5 and 25 select entries 1 and 5, and 7 and -5 fall back
    // to entry 0.
    const struct {
        qint64 requirePassword;
        int requireIndex;
        qint64 attempts;
        int attemptsIndex;
    } cases[] = {{0, 3, 0, 0}, {5, 0, 5, 1}, {15, 2, 25, 5}, {20, 0, 7, 0}, {30, 3, -5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.requirePassword);
        m_settings.setRequirePassword(c.requirePassword);
        m_settings.setPasswordAttempts(c.attempts);
        EXPECT_EQ(model.requirePasswordIndex(), c.requireIndex);
        EXPECT_EQ(model.passwordAttemptsIndex(), c.attemptsIndex);
        // Read from the defaults directly: asking for the index must not replace an odd value such
        // as 7 by the fallback's.
        EXPECT_EQ(m_defaults.integerForKey(QStringLiteral("password_attempts")), c.attempts);
    }
    model.setRequirePasswordIndex(1);
    EXPECT_EQ(m_settings.requirePassword(), 10);
    model.setPasswordAttemptsIndex(4);
    EXPECT_EQ(m_settings.passwordAttempts(), 20);
    // No selection and out-of-range picks change nothing.
    for (const int index : {-1, 4, 6}) {
        // For the period, 4 is past the last entry. For the attempts, 4 is valid but already
        // chosen, so 20 stays either way; 6 is past the end of both.
        model.setRequirePasswordIndex(index);
        model.setPasswordAttemptsIndex(index);
        // These two get -1 in the first round and a valid index afterwards. The values checked
        // below, 2 and 3, are those indexes themselves.
        model.setFastUnlockIndex(index < 0 ? index : 2);
        model.setEmptyClipboardIndex(index < 0 ? index : 3);
    }
    EXPECT_EQ(m_settings.requirePassword(), 10);
    EXPECT_EQ(m_settings.passwordAttempts(), 20);
    EXPECT_EQ(m_settings.fastUnlock(), 2);
    EXPECT_EQ(m_settings.emptyClipboard(), 3);
    EXPECT_EQ(SecurityPaneModel::emptyClipboardTitles().size(), 6);
}

TEST_F(PaneModelsTest, AutoLockTextAndTheGreyedRows) {
    bool touchIDAvailable = false;
    // The lambda captures the variable by reference, so the test can change the answer while the
    // model lives.
    SecurityPaneModel model(m_settings, [&] { return touchIDAvailable; });
    model.setAutoLock(0);
    // Zero means that the program does not lock by itself, so the text has a word in place of a
    // number.
    EXPECT_EQ(model.autoLockText(), QStringLiteral("auto_lock_setting: never_text"));
    model.setAutoLock(15);
    EXPECT_EQ(model.autoLockText(), QStringLiteral("auto_lock_setting: 15 minutes_abbr_text"));
    model.setIsLockInBackground(true);
    // Locking in the background greys the text for the auto-lock time.
    EXPECT_FALSE(model.isAutoLockTextEnabled());
    model.setIsLockInBackground(false);
    EXPECT_TRUE(model.isAutoLockTextEnabled());

    model.setIsTouchID(true);
    // The check box needs only the feature to be available, while the password period needs that
    // and the setting turned on.
    EXPECT_FALSE(model.isTouchIDEnabled());
    EXPECT_FALSE(model.isRequirePasswordEnabled());
    touchIDAvailable = true;
    // Nothing told the model about the change, so it has to ask again on each query instead of
    // keeping the first answer.
    EXPECT_TRUE(model.isRequirePasswordEnabled());
    model.setIsTouchID(false);
    EXPECT_FALSE(model.isRequirePasswordEnabled());
}

TEST_F(PaneModelsTest, DefaultDatabaseAndLabelChoices) {
    LanguageModel languages(m_dir.path());
    OptionsPaneModel model(m_settings, languages);
    // Until the lists are set there is nothing to select, and both indexes are -1.
    EXPECT_EQ(model.defaultDatabaseIndex(), -1);
    EXPECT_EQ(model.defaultLabelIndex(), -1);
    // Each entry pairs the value kept in the setting with the title shown. For labels the value is
    // a number.
    model.setDatabases({{QString(), QStringLiteral("Main")}, {QStringLiteral("Work"), QStringLiteral("Work")}});
    model.setLabels({{-1, QStringLiteral("All")}, {7, QStringLiteral("Mine")}});
    // The model puts its own "last used" entry before the given labels and so shifts them by one:
    // label -1 is at index 1 and label 7 at index 2.
    EXPECT_EQ(model.labelTitles().first(), QStringLiteral("last_used_text"));

    // A database that is gone selects the main database without changing the setting.
    m_settings.setDefaultDatabase(QStringLiteral("Gone"));
    m_settings.setDefaultLabel(7);
    EXPECT_EQ(model.defaultDatabaseIndex(), 0);
    EXPECT_EQ(m_settings.defaultDatabase(), QStringLiteral("Gone"));
    EXPECT_EQ(model.defaultLabelIndex(), 2);
    // Choosing the main database then stores it and resets the labels, as the name differs.
    EXPECT_TRUE(model.setDefaultDatabaseIndex(0));
    EXPECT_EQ(m_settings.defaultDatabase(), QString());
    EXPECT_EQ(m_settings.defaultLabel(), -1);
    EXPECT_EQ(m_settings.lastUsedLabel(), -1);
    EXPECT_EQ(model.defaultLabelIndex(), 1); // the label -1 is in the list
    // The database already chosen stores nothing and leaves the label alone.
    m_settings.setDefaultLabel(7);
    EXPECT_FALSE(model.setDefaultDatabaseIndex(0));
    EXPECT_EQ(m_settings.defaultLabel(), 7);
    EXPECT_TRUE(model.setDefaultDatabaseIndex(1));
    EXPECT_EQ(m_settings.defaultDatabase(), QStringLiteral("Work"));
    // Index 2 is past the two databases and is refused.
    EXPECT_FALSE(model.setDefaultDatabaseIndex(2));

    // An unknown label falls back to the entry of label -1, at index 1, not to "last used" at
    // index 0.
    m_settings.setDefaultLabel(99);
    EXPECT_EQ(model.defaultLabelIndex(), 1);
    model.setDefaultLabelIndex(0);
    // The "last used" entry is stored as 0.
    EXPECT_EQ(m_settings.defaultLabel(), 0);
}

TEST_F(PaneModelsTest, ExpiryChoicesAndRedraws) {
    LanguageModel languages(m_dir.path());
    OptionsPaneModel model(m_settings, languages);
    int redraws = 0;
    model.setRedraw([&] { ++redraws; });
    m_settings.setWarnExpiringCards(20);
    EXPECT_EQ(model.warnExpiringCardsIndex(), 1);
    model.setWarnExpiringCardsIndex(0);
    EXPECT_EQ(m_settings.warnExpiringCards(), 0);
    model.setWarnExpiringCardsIndex(-1);
    // The pick of entry 0 redrew once; the pick of -1 changed nothing and added no redraw.
    EXPECT_EQ(redraws, 1);
    model.setIsSearchPasswords(true);
    model.setIsHidePasswords(true); // read where it is shown, without a redraw
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(OptionsPaneModel::warnExpiringCardsTitles().last(), QStringLiteral("75 days_text"));
}

TEST_F(PaneModelsTest, ChoosingAnotherLanguageStoresItForTheNextStart) {
    // The language model offers what it finds as folders, so these must exist before it is built.
    for (const char *folder : {"en", "de"})
        QDir(m_dir.path()).mkpath(QString::fromLatin1(folder));
    // Fixes the current language, so that the outcome does not depend on the machine or on earlier
    // tests.
    UserDefaults::standard().setObject(ShellNames::Key::appleLocale, QStringLiteral("en"));
    LanguageModel languages(m_dir.path());
    OptionsPaneModel model(m_settings, languages);
    // Picking the current language or a name that is not offered stores nothing and returns false.
    EXPECT_FALSE(model.setCurrentLanguage(model.currentLanguage()));
    EXPECT_FALSE(model.setCurrentLanguage(QStringLiteral("Klingon")));
    EXPECT_TRUE(model.setCurrentLanguage(QStringLiteral("Deutsch")));
    EXPECT_EQ(UserDefaults::standard().object(ShellNames::Key::appleLocale).toString(), QStringLiteral("de"));
    // One pick writes two keys: the locale as a single text and the languages as a list of one.
    EXPECT_EQ(UserDefaults::standard().object(ShellNames::Key::appleLanguages).toStringList(),
              QStringList{QStringLiteral("de")});
}
