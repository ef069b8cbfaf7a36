/*
 * Checks text lookup by key and the JSON tables behind it, which are read from the program's Qt
 * resources. A key without a text comes back as itself, and an unknown language gives the English
 * texts. The chosen language is shared by the whole process, so a test that changes it must set it
 * again before it ends.
 */
#include "platform/Strings.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

TEST(Strings, LooksUpKeysAndFallsBackToTheKey) {
    EXPECT_EQ(Strings::localized(QStringLiteral("ok_button")), QStringLiteral("OK"));
    EXPECT_EQ(Strings::localized(QStringLiteral("no_such_key_here")), QStringLiteral("no_such_key_here"));
    EXPECT_EQ(Strings::localized(QStringLiteral("no_such_key_here"), Strings::databaseTable),
              QStringLiteral("no_such_key_here"));
    EXPECT_TRUE(Strings::contains(QStringLiteral("ok_button")));
}

TEST(Strings, UnknownLanguageFallsBackToEnglish) {
    Strings::setLanguage(QStringLiteral("xx"));
    EXPECT_EQ(Strings::localized(QStringLiteral("cancel_button")), QStringLiteral("Cancel"));
    Strings::setLanguage(QStringLiteral("en"));
}

// A key written twice loads as its last value only, so the first is dead text that misleads.
TEST(Strings, StringTablesHoldEachKeyOnce) {
    QDirIterator tables(QStringLiteral(":/strings"), {QStringLiteral("*.json")}, QDir::Files,
                        QDirIterator::Subdirectories);
    int checked = 0;
    while (tables.hasNext()) {
        const QString path = tables.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray text = file.readAll();
        std::map<std::string, int> counts;
        // The callback sees each key as it is parsed, before the finished object merges
        // duplicates: {"a": "x", "a": "y"} counts "a" twice although the table holds it once.
        // Depth 1 limits the count to keys of the outermost object, so equal keys in different
        // nested objects do not clash. Returning true keeps the value in the result.
        const auto countKeys = [&counts](int depth, nlohmann::ordered_json::parse_event_t event,
                                         nlohmann::ordered_json &parsed) {
            if (event == nlohmann::ordered_json::parse_event_t::key && depth == 1)
                ++counts[parsed.get<std::string>()];
            return true;
        };
        const nlohmann::ordered_json table = nlohmann::ordered_json::parse(text.begin(), text.end(), countKeys);
        EXPECT_TRUE(table.is_object()) << path.toStdString();
        for (const auto &[key, count] : counts)
            EXPECT_EQ(count, 1) << path.toStdString() << ": " << key;
        checked += int(counts.size());
    }
    // The English default table alone has hundreds of keys.
    EXPECT_GE(checked, 100);
}
