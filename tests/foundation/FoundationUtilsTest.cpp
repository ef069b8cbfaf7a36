/*
 * Covers small helpers one by one: digests and Base32, dates as milliseconds, typed reads from
 * JSON, and a counter object. Most checks are about the edges, such as zero bytes, times before
 * 1970 and values that are null or of another type.
 */
#include "foundation/Count.h"
#include "foundation/DataUtils.h"
#include "foundation/DateUtils.h"
#include "foundation/JsonUtils.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

TEST(DataUtils, DigestAndBase32) {
    EXPECT_EQ(DataUtils::md5Hash(QByteArray()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    // The explicit length keeps the zero byte in the data. Hashing it as a C string would stop
    // there and give the same digest as "a".
    EXPECT_EQ(DataUtils::md5Hash(QByteArray("a\0b", 3)).size(), 32);
    EXPECT_NE(DataUtils::md5Hash(QByteArray("a\0b", 3)), DataUtils::md5Hash(QByteArray("a")));
    // Ten characters of 5 bits make 50 bits: six bytes and two spare bits. Lower case, spaces,
    // hyphens and absent padding are accepted too.
    EXPECT_EQ(DataUtils::dataWithBase32String(QStringLiteral("MZXW6YTBOI======")), QByteArray("foobar"));
    EXPECT_EQ(DataUtils::dataWithBase32String(QStringLiteral("mzxw 6ytb-oi")), QByteArray("foobar"));
    EXPECT_EQ(DataUtils::dataWithBase32String(QString()), QByteArray());
}

TEST(DateUtils, MillisecondsRoundTrip) {
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000123LL);
    EXPECT_EQ(DateUtils::milliseconds(DateUtils::dateFromMilliseconds(DateUtils::milliseconds(date))), 1700000000123LL);
    // A time before 1970 keeps its part of a second and is not rounded.
    EXPECT_EQ(DateUtils::milliseconds(DateUtils::dateFromMilliseconds(-1500)), -1500);
    // Tests run in UTC.
    EXPECT_EQ(DateUtils::milliseconds(DateUtils::dateWithYear(2024, 2, 29)), 1709164800000LL);
}

TEST(JsonUtils, ReadsOnlyValuesOfTheWantedType) {
    const auto json = JsonUtils::Json::parse(R"({"null": null, "number": 5, "text": "t", "list": [1], "map": {}})");
    // A JSON null is treated like an absent key.
    EXPECT_EQ(JsonUtils::jsonObjectForKey(json, "null"), nullptr);
    EXPECT_EQ(JsonUtils::jsonObjectForKey(json, "absent"), nullptr);
    EXPECT_NE(JsonUtils::jsonObjectForKey(json, "number"), nullptr);
    EXPECT_EQ(JsonUtils::stringForKey(json, "number"), std::nullopt);
    EXPECT_EQ(JsonUtils::stringForKey(json, "text"), QStringLiteral("t"));
    EXPECT_NE(JsonUtils::arrayForKey(json, "list"), nullptr);
    EXPECT_EQ(JsonUtils::arrayForKey(json, "map"), nullptr);
    EXPECT_NE(JsonUtils::dictionaryForKey(json, "map"), nullptr);
    // The stored 5 is an integer, yet it passes as a float: number types are interchangeable here.
    EXPECT_NE(JsonUtils::objectOfType(json, JsonUtils::Json::value_t::number_float, "number"), nullptr);
    // Asking an array for a key gives nothing instead of throwing.
    EXPECT_EQ(JsonUtils::stringForKey(JsonUtils::Json::array(), "text"), std::nullopt);

    JsonUtils::Json out = JsonUtils::Json::object();
    // A missing value is written as an explicit null, so the key is still there.
    JsonUtils::setJsonObject(out, std::nullopt, "gone");
    JsonUtils::setJsonObject(out, JsonUtils::Json(3), "three");
    EXPECT_EQ(out.dump(), R"({"gone":null,"three":3})");
}

TEST(Count, HoldsAValue) {
    Count count(4);
    count.increment();
    EXPECT_EQ(count.value(), 5);
    // Negative values are kept as they are.
    count.setValue(-1);
    EXPECT_EQ(count.value(), -1);
}
