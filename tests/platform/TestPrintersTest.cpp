/*
 * Pins the text that the test framework prints for Qt values and the program's enumerators, so
 * that a failed comparison can be read.
 */
#include "support/EnumPrinters.h"

#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>

// A failure shows Qt values as text, also inside containers and optionals.
TEST(TestPrinters, QtValuesAndEnumeratorsPrintAsText) {
    using testing::PrintToString;
    EXPECT_EQ(PrintToString(QStringLiteral("say \"h\u00e9\"\n")), "\"say \\\"h\xc3\xa9\\\"\\n\"");
    EXPECT_EQ(PrintToString(QString()), "null QString");
    // The explicit length 3 keeps the zero byte and what follows; without it the array would end
    // after "a".
    EXPECT_EQ(PrintToString(QByteArray("a\0b", 3)), "QByteArray \"a\\x00b\"");
    // Long arrays are cut after 256 bytes and followed by their full size, here 300.
    EXPECT_EQ(PrintToString(QByteArray(300, 'x')), "QByteArray \"" + std::string(256, 'x') + "\"... (300 bytes)");
    EXPECT_EQ(PrintToString(QUrl(QStringLiteral("https://h/a b"))), "QUrl \"https://h/a%20b\"");
    EXPECT_EQ(PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("b")}), "{ \"a\", \"b\" }");
    EXPECT_EQ(PrintToString(std::optional<QString>(QStringLiteral("a"))), "(\"a\")");
    EXPECT_EQ(PrintToString(KeychainStore::Status::NotFound), "Status::NotFound");
    EXPECT_EQ(PrintToString(XItem::Kind::Ghost), "Kind::Ghost");
}
