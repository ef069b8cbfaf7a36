#include "platform/Strings.h"

#include <gtest/gtest.h>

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
