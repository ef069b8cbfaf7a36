/*
 * Checks how DatabaseConfig keeps typed settings in a JSON file, by calling its setters and
 * reading the outcome both through its getters and straight from disk. SetUp points Paths at a
 * temporary folder of the test's own, so the config named "Work" lives there as KestrovaWork.cfg.
 * Several tests build a second DatabaseConfig over the same folder, which shows what reached the
 * file rather than what the first object still holds in memory. The cases run from a missing file,
 * through malformed content and renaming, to setters called from several threads.
 */
#include "storage/DatabaseConfig.h"
#include "platform/Paths.h"
#include "storage/StorageConstants.h"
#include "support/FileMode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

namespace {

class DatabaseConfigTest : public testing::Test {
protected:
    // Has to happen before a DatabaseConfig is built, because the helpers below look for its file
    // under m_dir.
    void SetUp() override { Paths::setDocumentsDirectory(m_dir.path()); }

    QString path(const QString &name = QStringLiteral("KestrovaWork.cfg")) const { return m_dir.filePath(name); }

    QByteArray readFile(const QString &name = QStringLiteral("KestrovaWork.cfg")) const {
        // A file that can't be opened reads as empty bytes, so a missing and an empty file look
        // the same here. Tests that need the difference ask QFile::exists.
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    nlohmann::ordered_json fileJson() const {
        const QByteArray bytes = readFile();
        // Parsing throws on empty or malformed bytes, so a missing file fails the test instead of
        // passing as an empty object.
        return nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
    }

    void writeFile(const QByteArray &bytes) {
        QFile file(path());
        // Opening for writing truncates the old content. The bytes are flushed when the local file
        // object closes on return, so a config built afterwards sees all of them.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DatabaseConfigTest, AMissingFileAnswersDefaultsAndTheFirstSetterCreatesIt) {
    DatabaseConfig config(QStringLiteral("Work"));
    EXPECT_EQ(config.fileName(), QStringLiteral("KestrovaWork.cfg"));
    EXPECT_EQ(config.databaseName(), QStringLiteral("Work"));
    EXPECT_EQ(DatabaseConfig(QString()).databaseName(), QString());
    EXPECT_TRUE(config.allKeys().isEmpty());
    EXPECT_EQ(config.intValueForKey(Storage::ConfigKey::currentLabel, Storage::ConfigDefault::currentLabel), -1);
    EXPECT_EQ(config.stringValueForKey(Storage::ConfigKey::cloudSetting, Storage::ConfigDefault::cloudSetting),
              QStringLiteral("none"));
    EXPECT_TRUE(config.boolValueForKey(Storage::ConfigKey::gdriveWarnSwitch, Storage::ConfigDefault::gdriveWarnSwitch));
    // Without a fallback argument the string and date getters answer an empty optional, which
    // keeps "not stored" apart from an empty string.
    EXPECT_FALSE(config.stringValueForKey(Storage::ConfigKey::cloudUserName).has_value());
    EXPECT_FALSE(config.dateValueForKey(Storage::ConfigKey::lastSyncTime).has_value());
    // Reading must not create the file; only the setter below does.
    EXPECT_FALSE(QFile::exists(path()));

    config.setIntValue(42, Storage::ConfigKey::currentCard);
    ASSERT_TRUE(QFile::exists(path()));
    EXPECT_EQ(fileMode(path()), 0600);
    // Pretty-printed: one member per line, indented.
    EXPECT_EQ(readFile(), QByteArray("{\n  \"current_card\": 42\n}\n"));
    // Hidden files are listed too, so a temporary file left behind by the write would show up
    // here.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("KestrovaWork.cfg")});
}

TEST_F(DatabaseConfigTest, ValuesKeepTheirKindsAcrossGettersAndReloads) {
    {
        DatabaseConfig config(QStringLiteral("Work"));
        config.setBoolValue(true, QStringLiteral("flag"));
        // This is -(2^53 + 1), which a double can't represent. A detour through floating point
        // would give back -9007199254740992.
        config.setLongValue(-9007199254740993LL, QStringLiteral("big"));
        config.setStringValue(QString::fromUtf8("caf\xc3\xa9 \xe2\x9c\x93"), QStringLiteral("text"));
        config.setDateValue(QDateTime::fromMSecsSinceEpoch(1709640000123), QStringLiteral("when"));
    }
    DatabaseConfig config(QStringLiteral("Work"));
    // A stored true reads as 1 through the integer getter but isn't turned into a string. In the
    // other direction, the non-zero "big" reads as true.
    EXPECT_EQ(config.intValueForKey(QStringLiteral("flag")), 1);
    EXPECT_TRUE(config.boolValueForKey(QStringLiteral("flag")));
    EXPECT_FALSE(config.stringValueForKey(QStringLiteral("flag")).has_value());
    EXPECT_EQ(config.longValueForKey(QStringLiteral("big")), -9007199254740993LL);
    EXPECT_TRUE(config.boolValueForKey(QStringLiteral("big")));
    EXPECT_EQ(config.stringValueForKey(QStringLiteral("text")), QString::fromUtf8("caf\xc3\xa9 \xe2\x9c\x93"));
    // Text under an integer getter isn't parsed: the fallback 7 comes back.
    EXPECT_EQ(config.intValueForKey(QStringLiteral("text"), 7), 7);
    EXPECT_EQ(config.dateValueForKey(QStringLiteral("when"))->toMSecsSinceEpoch(), 1709640000123);
    // Keys come back in the order they were first set. Sorted order would put "big" before "flag".
    EXPECT_EQ(config.allKeys(), QStringList({QStringLiteral("flag"), QStringLiteral("big"), QStringLiteral("text"),
                                             QStringLiteral("when")}));

    // A stored 0 counts as no date, although the member is still in the file at this point.
    config.setLongValue(0, QStringLiteral("when"));
    EXPECT_FALSE(config.dateValueForKey(QStringLiteral("when")).has_value());
    config.setStringValue(std::nullopt, QStringLiteral("text"));
    config.setDateValue(std::nullopt, QStringLiteral("when"));
    EXPECT_FALSE(fileJson().contains("text"));
    EXPECT_FALSE(fileJson().contains("when"));
}

TEST_F(DatabaseConfigTest, UnknownMembersSurviveSettersAndBadFilesReadAsEmpty) {
    writeFile(R"({"future_key": {"nested": [1, 2, {"x": null}]}, "current_label": "not a number"})");
    {
        DatabaseConfig config(QStringLiteral("Work"));
        EXPECT_EQ(config.intValueForKey(Storage::ConfigKey::currentLabel, -1), -1);
        // Two setters in a row, so the unknown members have to survive a second rewrite as well as
        // the first.
        config.setIntValue(3, QStringLiteral("a"));
        config.setIntValue(4, QStringLiteral("b"));
        const auto json = fileJson();
        EXPECT_EQ(json["future_key"], nlohmann::ordered_json::parse(R"({"nested": [1, 2, {"x": null}]})"));
        EXPECT_EQ(json["current_label"], "not a number");
    }
    // The last entry starts with a valid object, yet the text after it makes the whole file count
    // as unreadable, so "a" must not appear.
    for (const char *bad : {"", "{", "[1, 2]", "\"text\"", "{\"a\": 1} trailing"}) {
        SCOPED_TRACE(bad);
        writeFile(bad);
        DatabaseConfig config(QStringLiteral("Work"));
        EXPECT_TRUE(config.allKeys().isEmpty());
    }
}

TEST_F(DatabaseConfigTest, ResetDeleteAndRename) {
    DatabaseConfig config(QStringLiteral("Work"));
    config.setIntValue(1, QStringLiteral("a"));
    config.reset();
    // reset() leaves a file holding an empty object, whereas deleteConfig() below removes the
    // file.
    EXPECT_EQ(fileJson(), nlohmann::ordered_json::object());
    EXPECT_TRUE(config.allKeys().isEmpty());

    config.setIntValue(2, QStringLiteral("a"));
    config.deleteConfig();
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(config.allKeys().isEmpty());
    // The object stays usable after deletion: the next setter creates the file again, and the
    // deleted "a" must not return with it.
    config.setIntValue(3, QStringLiteral("b"));
    EXPECT_EQ(fileJson(), nlohmann::ordered_json::parse(R"({"b": 3})"));

    config.renameConfig(QStringLiteral("Home"));
    EXPECT_EQ(config.databaseName(), QStringLiteral("Home"));
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(DatabaseConfig(QStringLiteral("Home")).intValueForKey(QStringLiteral("b")), 3);
}

TEST_F(DatabaseConfigTest, TheFileAlwaysEndsWithTheLatestTableUnderConcurrentSetters) {
    DatabaseConfig config(QStringLiteral("Work"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread writes 0 to 19 to "shared" and to a key of its own, so five keys remain and
        // each should end at 19, whichever thread comes last.
        threads.emplace_back([&config, t] {
            for (int i = 0; i < 20; ++i) {
                config.setIntValue(i, QStringLiteral("shared"));
                config.setIntValue(i, QStringLiteral("t%1").arg(t));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const DatabaseConfig reloaded(QStringLiteral("Work"));
    EXPECT_EQ(reloaded.allKeys().size(), config.allKeys().size());
    for (const QString &key : config.allKeys())
        EXPECT_EQ(reloaded.intValueForKey(key, -1), config.intValueForKey(key)) << key.toStdString();
    // One file in the folder means that no overlapping write left a temporary file behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
