/*
 * Builds one CSV text piece by piece and compares the whole.
 */
#include "foundation/CsvUtils.h"

#include <gtest/gtest.h>

TEST(CsvUtils, FieldsAreQuotedWithInnerQuotesDoubled) {
    QString text;
    // The last argument decides whether a comma follows. A missing value still gives a quoted
    // empty field, while a missing line gives only the line end.
    CsvUtils::appendCsvField(text, QStringLiteral("say \"hi\""), true);
    CsvUtils::appendCsvField(text, std::nullopt, true);
    CsvUtils::appendCsvField(text, QStringLiteral("a,b\nc"), false);
    CsvUtils::appendLine(text, std::nullopt);
    CsvUtils::appendLine(text, QStringLiteral("x"));
    EXPECT_EQ(text, QStringLiteral("\"say \"\"hi\"\"\",\"\",\"a,b\nc\"\nx\n"));
}
