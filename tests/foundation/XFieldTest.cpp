/*
 * These tests cover fields, their value history, and the image and file attachments, each read
 * through a wrapper around an element and changed through a matching builder. A builder starts
 * empty or from an existing object, collects edits, and produces a new object that later edits
 * must not touch. Several checks look past the accessors at the stored attributes and text,
 * because that stored form has to stay stable. Damaged input, such as broken history JSON or data
 * that cannot be inflated, must lead to an empty result.
 */
#include "foundation/XField.h"
#include "foundation/Compression.h"
#include "foundation/StringUtils.h"
#include "foundation/XFieldBuilder.h"
#include "foundation/XFile.h"
#include "foundation/XFileBuilder.h"
#include "foundation/XHistory.h"
#include "foundation/XImage.h"
#include "foundation/XImageBuilder.h"
#include "foundation/XParser.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
// Takes a QString so that tests can splice values in with arg() before parsing. Parse errors are
// not reported here, so the XML must be well formed.
XElementPtr element(const QString &xml) {
    return XParser::parse(xml.toUtf8());
}

XField field(const QString &xml) {
    return XField(element(xml));
}

// Reads the stored attribute directly, past any default or conversion that the field's accessors
// apply. A missing attribute comes back as an empty string.
QString attribute(const XField &field, QStringView name) {
    return field.element()->stringValueForAttributeName(name);
}
} // namespace

// A bare element reads as an empty text field. Its score of -1 stands for no score, and its
// history is absent, which is distinct from present but empty.
TEST(XField, DefaultsOfABareElement) {
    const XField bare = field(QStringLiteral("<field/>"));
    EXPECT_EQ(bare.type(), QStringLiteral("text"));
    EXPECT_EQ(bare.name(), QString());
    EXPECT_EQ(bare.value(), QString());
    EXPECT_FALSE(bare.hasValue());
    EXPECT_EQ(bare.autofill(), QString());
    EXPECT_EQ(bare.score(), -1);
    EXPECT_FALSE(bare.historyJson());
    EXPECT_FALSE(bare.hasHistory());
    EXPECT_FALSE(bare.needsScoring());

    // An empty history attribute counts as no history. A password that has a value but no stored
    // score is reported as needing one.
    const XField password = field(QStringLiteral(R"(<field type="password" history="">secret</field>)"));
    EXPECT_TRUE(password.isPassword());
    EXPECT_TRUE(password.isHidden());
    EXPECT_FALSE(password.historyJson());
    EXPECT_TRUE(password.needsScoring());
}

// A score is stored with a digest of the value it was computed for, and it counts only while that
// digest matches the current value. For the value A with the digest of A the score 3 holds; once
// the value becomes B it is stale and has to be computed again.
TEST(XField, ScoreIsValidOnlyForTheValueItWasComputedFor) {
    const QString hashA = StringUtils::md5Hash(QStringLiteral("A"));
    const XField scoredA =
        field(QStringLiteral(R"(<field type="password" score="3" hash="%1">A</field>)").arg(hashA.toUpper()));
    EXPECT_TRUE(scoredA.isScoreValid()) << "the digest compares without letter case";
    EXPECT_FALSE(scoredA.needsScoring());

    XFieldBuilder builder(scoredA);
    const XFieldPtr changed = builder.setValue(QStringLiteral("B")).build();
    EXPECT_FALSE(changed->isScoreValid());
    EXPECT_TRUE(changed->needsScoring());

    // The value is passed along with the score so that the digest written beside it belongs to the
    // same text. Passing a different text would leave the new score invalid at once.
    const XFieldPtr rescored = XFieldBuilder(*changed).setScore(changed->calcScore(), changed->value()).build();
    EXPECT_TRUE(rescored->isScoreValid());
    EXPECT_EQ(attribute(*rescored, u"hash"), StringUtils::md5Hash(QStringLiteral("B")));

    // A matching digest is not enough here, because -1 means that there is no score. The field
    // after it shows the reverse: a score without a digest is not valid either.
    const XField minusOne =
        field(QStringLiteral(R"(<field type="password" score="-1" hash="%1">A</field>)").arg(hashA));
    EXPECT_FALSE(minusOne.isScoreValid());
    const XField noHash = field(QStringLiteral(R"(<field type="password" score="2">A</field>)"));
    EXPECT_FALSE(noHash.isScoreValid());
}

// Setting a score for an empty value removes the score attribute even though 4 was passed in, yet
// a hash is still written.
TEST(XField, EmptyValueRemovesScoreAndHashesTheEmptyString) {
    const XFieldPtr scored =
        XFieldBuilder().setType(QStringLiteral("password")).setScore(4, QStringLiteral("x")).build();
    EXPECT_EQ(scored->score(), 4);
    const XFieldPtr cleared = XFieldBuilder(*scored).setScore(4, QString()).build();
    EXPECT_FALSE(cleared->element()->hasAttribute(u"score"));
    EXPECT_EQ(attribute(*cleared, u"hash"), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

// What a score means depends on the field type. A password gets a strength, with 0 for the weakest
// sample; an expiry field gets a positive number for a readable date and -2 for an unreadable one.
// A text field always stays at -1 here, even when its value looks like a date.
TEST(XField, CalcScoreByKind) {
    EXPECT_EQ(field(QStringLiteral(R"(<field type="password">password</field>)")).calcScore(), 0);
    const qint64 strong =
        field(QStringLiteral(R"(<field type="password">correct-Horse-battery-staple-91!</field>)")).calcScore();
    EXPECT_GE(strong, 3);
    const XField notADate = field(QStringLiteral(R"(<field type="expiry">someday</field>)"));
    EXPECT_EQ(notADate.calcScore(), -2);
    // Only -1 marks a missing score, so -2 can be stored like any other result. If it did not
    // count as valid, an unreadable date would be put up for scoring again and again.
    const XFieldPtr scored = XFieldBuilder(notADate).setScore(notADate.calcScore(), notADate.value()).build();
    EXPECT_FALSE(scored->needsScoring()) << "-2 is a valid score for a text that is no date";
    EXPECT_GT(field(QStringLiteral(R"(<field type="expiry">12/2030</field>)")).calcScore(), 0);
    EXPECT_EQ(field(QStringLiteral(R"(<field type="text">12/2030</field>)")).calcScore(), -1);
}

// The expiry type is enough by itself, whatever the field is called. A field of type date also
// needs a name that suggests expiry, so a birthday is neither treated as an expiry nor scored.
TEST(XField, DateFieldIsAnExpiryOnlyWithAnExpiryName) {
    EXPECT_TRUE(field(QStringLiteral(R"(<field type="expiry" name="Anything">1/30</field>)")).isExpiry());
    EXPECT_TRUE(field(QStringLiteral(R"(<field type="date" name="Expires">1/30</field>)")).isExpiry());
    const XField birthday = field(QStringLiteral(R"(<field type="date" name="Birthday">1/30</field>)"));
    EXPECT_FALSE(birthday.isExpiry());
    EXPECT_FALSE(birthday.needsScoring());
}

// The argument says whether hidden fields may be searched. It makes a difference for password, pin
// and secret; text and login are found either way, and one_time_password is never found, even with
// the setting on.
TEST(XField, SearchableDependsOnTheSettingForHiddenFieldsOnly) {
    struct Case {
        const char *type;
        bool withSetting;
        bool withoutSetting;
    };
    const Case cases[] = {
        {"text", true, true},    {"password", true, false}, {"pin", true, false},
        {"secret", true, false}, {"login", true, true},     {"one_time_password", false, false},
    };
    for (const Case &c : cases) {
        const XField f = field(QStringLiteral(R"(<field type="%1">v</field>)").arg(QLatin1String(c.type)));
        EXPECT_EQ(f.isSearchable(true), c.withSetting) << c.type;
        EXPECT_EQ(f.isSearchable(false), c.withoutSetting) << c.type;
    }
}

// The value is inspected only when the field is of type text, which is also the type of a field
// without a type attribute. A password that holds a web address therefore stays a password. Digits
// alone do not make a phone number: "1234 5678" remains text.
TEST(XField, ValueTypeOfTextFields) {
    struct Case {
        const char *xml;
        const char *valueType;
    };
    const Case cases[] = {
        {"<field>https://example.com</field>", "website"},
        {"<field>someone@example.com</field>", "email"},
        {"<field>+1 (555) 010-9999</field>", "phone"},
        {"<field>1234 5678</field>", "text"},
        {"<field>plain words</field>", "text"},
        {"<field/>", "text"},
        {R"(<field type="password">https://example.com</field>)", "password"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(field(QString::fromUtf8(c.xml)).valueType(), QLatin1String(c.valueType)) << c.xml;
}

// Name and type are ignored, so a password and a text field with the same value are equal.
TEST(XField, EqualityComparesValuesOnly) {
    EXPECT_TRUE(field(QStringLiteral(R"(<field name="a" type="password">x</field>)"))
                    .isEqual(field(QStringLiteral(R"(<field name="b">x</field>)"))));
    EXPECT_FALSE(field(QStringLiteral("<field>x</field>")).isEqual(field(QStringLiteral("<field>y</field>"))));
}

TEST(XFieldBuilder, ValueChangesRecordTheReplacedValueOncePerTime) {
    XFieldBuilder builder;
    // The history maps a time to the value that was replaced at that time. The field was empty
    // before this call, so the entry for 100 holds an empty string.
    builder.setValue(QStringLiteral("first"), 100);
    EXPECT_EQ(builder.element().stringValueForAttributeName(u"history"), QStringLiteral(R"({"100":""})"));
    XFieldPtr same = builder.setValue(QStringLiteral("first"), 200).build();
    EXPECT_EQ(same->historyJson(), QStringLiteral(R"({"100":""})")) << "an unchanged value adds nothing";
    EXPECT_TRUE(same->history().isEmpty()) << "the empty first value never shows";

    // Replacing "first" at time 300 stores it under that key. The next call uses the same time,
    // finds the key taken and keeps the entry, so "second" never enters the history although the
    // value still moves on to "third".
    XFieldPtr second = builder.setValue(QStringLiteral("second"), 300).build();
    EXPECT_EQ(second->history(), QStringList{QStringLiteral("first")});
    XFieldPtr third = builder.setValue(QStringLiteral("third"), 300).build();
    EXPECT_EQ(third->history(), QStringList{QStringLiteral("first")}) << "one entry per time; the first stays";
    EXPECT_EQ(third->value(), QStringLiteral("third"));

    XFieldPtr plain = builder.setValue(QStringLiteral("fourth")).build();
    EXPECT_EQ(plain->historyJson(), third->historyJson()) << "setValue without a time never touches history";
    EXPECT_FALSE(builder.clearHistory().build()->historyJson());
}

// Name and value are free text, so the control character becomes a space. Type and autofill are
// stored exactly as given.
TEST(XFieldBuilder, SanitisesNameAndValueOnly) {
    const QString control = QStringLiteral("a") + QChar(0x01) + QStringLiteral("b");
    const XFieldPtr built =
        XFieldBuilder().setName(control).setValue(control).setType(control).setAutofill(control).build();
    EXPECT_EQ(built->name(), QStringLiteral("a b"));
    EXPECT_EQ(built->value(), QStringLiteral("a b"));
    EXPECT_EQ(built->type(), control);
    EXPECT_EQ(built->autofill(), control);
}

// The builder stays usable after build, so the field it handed out must not share state with the
// edits that follow.
TEST(XFieldBuilder, BuiltFieldIsNotChangedByLaterEdits) {
    XFieldBuilder builder;
    const XFieldPtr first = builder.setValue(QStringLiteral("one")).build();
    builder.setValue(QStringLiteral("two")).setName(QStringLiteral("n"));
    EXPECT_EQ(first->value(), QStringLiteral("one"));
    EXPECT_EQ(first->name(), QString());
}

// The keys are times, and the values come back with the highest time first. The entry for 30 is
// dropped because its value is empty.
TEST(XHistory, ListsNewestFirstWithoutEmptyValues) {
    EXPECT_EQ(XHistory(QStringLiteral(R"({"100":"a","2000":"b","30":""})")).values(),
              (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    // Sorted as text, "9" would come out above "10" and x would be listed first.
    EXPECT_EQ(XHistory(QStringLiteral(R"({"9":"x","10":"y"})")).values(),
              (QStringList{QStringLiteral("y"), QStringLiteral("x")}))
        << "keys sort by number, not text";
    // Text that is not JSON and JSON whose top level is not an object both read as an empty
    // history. Inside an object, an entry whose value is not a string is skipped and the others
    // are kept.
    EXPECT_TRUE(XHistory(QStringLiteral("not json")).values().isEmpty());
    EXPECT_TRUE(XHistory(QStringLiteral(R"(["a"])")).values().isEmpty());
    EXPECT_EQ(XHistory(QStringLiteral(R"({"1":5,"2":"ok"})")).values(), QStringList{QStringLiteral("ok")});
}

// A history that cannot be parsed does not block the edit. The new value is set, and the history
// starts over with just the replaced value under the given time.
TEST(XHistory, BrokenJsonIsReplacedByTheNextEntry) {
    const XFieldPtr broken = XFieldBuilder(*element(QStringLiteral(R"(<field history="{oops">old</field>)")))
                                 .setValue(QStringLiteral("new"), 7)
                                 .build();
    EXPECT_EQ(broken->historyJson(), QStringLiteral(R"({"7":"old"})"));
    EXPECT_EQ(broken->history(), QStringList{QStringLiteral("old")});
}

TEST(XHistory, JsonRoundTripsUnicodeAndQuotes) {
    XHistory history;
    const QString value = QString::fromUtf8("\"quoted\" \\ \xC3\xA9 \xF0\x9F\x94\x91 \n");
    // The first value put under a time wins: the second call returns false and leaves the entry
    // alone, as the single value read back shows.
    EXPECT_TRUE(history.putValue(value, 42));
    EXPECT_FALSE(history.putValue(QStringLiteral("other"), 42));
    EXPECT_EQ(XHistory(history.json()).values(), QStringList{value});
}

TEST(XImage, DecodesWithOrWithoutLineBreaks) {
    QByteArray bytes(200, Qt::Uninitialized);
    // The product wraps around at 256, and because 7 is odd the 200 bytes are all different.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    const XImagePtr image = XImageBuilder().setData(bytes).build();
    const QString text = image->element()->text();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 1);
    // The base64 text is cut into lines of 64 characters, and only the last may be shorter. Here
    // 200 bytes give 268 characters, so four full lines and one of 12.
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines.at(i).size(), 64);
    EXPECT_EQ(image->data(), bytes);
    // The length counts the stored text, line breaks included: 268 characters plus four breaks of
    // two make 276, not the 200 decoded bytes.
    EXPECT_EQ(image->length(), text.size());

    // The same bytes stored on a single line decode equally well, but the stored text differs, so
    // the two images are not equal.
    const XImage flat(element(QStringLiteral("<image>%1</image>").arg(QString::fromLatin1(bytes.toBase64()))));
    EXPECT_EQ(flat.data(), bytes);
    EXPECT_FALSE(flat.isEqual(*image)) << "equality compares the stored text";
    EXPECT_TRUE(XImage(element(QStringLiteral("<image/>"))).data().isEmpty());

    // Empty data is ignored and does not clear the image, so the builder keeps the text it started
    // from.
    XImageBuilder unchanged(*image->element());
    EXPECT_EQ(unchanged.setData(QByteArray()).build()->element()->text(), text) << "no bytes change nothing";
}

TEST(XFile, RoundTripsBytesExactly) {
    QByteArray bytes(150 * 1024, Qt::Uninitialized);
    // The fixed seed makes the bytes the same on every run. Every third byte is random and the
    // rest follow a short letter pattern, so the data is neither trivial nor beyond compression.
    QRandomGenerator generator(7);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 3 == 0 ? generator.bounded(256) : 'a' + i % 5);
    const XFilePtr file = XFileBuilder().setName(QStringLiteral("notes.bin")).setData(bytes).build();
    EXPECT_EQ(file->name(), QStringLiteral("notes.bin"));
    EXPECT_EQ(file->data(), bytes);

    // Stored deflated in the zlib format, as base64 lines.
    const QByteArray stored = QByteArray::fromBase64(file->element()->text().toLatin1());
    // Stops the test before the first byte is read if nothing was stored. That byte, 0x78, is the
    // usual start of a zlib stream.
    ASSERT_GE(stored.size(), 2);
    EXPECT_EQ(quint8(stored[0]), 0x78);
    EXPECT_EQ(Compression::inflate(stored, nullptr), bytes);
    EXPECT_EQ(file->length(), file->element()->text().size());
    // Rebuilding from the same element gives an equal file, while changing just the name breaks
    // equality. Files thus compare more than their data.
    EXPECT_TRUE(file->isEqual(*XFileBuilder(*file->element()).build()));
    EXPECT_FALSE(file->isEqual(*XFileBuilder(*file->element()).setName(QStringLiteral("other")).build()));
}

// With no bytes nothing is stored, and reading gives no value at all, not an empty array. Callers
// must test the result before using it.
TEST(XFile, EmptyOrBrokenDataYieldsNothing) {
    const XFilePtr empty = XFileBuilder().setName(QStringLiteral("e")).setData(QByteArray()).build();
    EXPECT_TRUE(empty->element()->text().isEmpty());
    EXPECT_FALSE(empty->data());
    EXPECT_FALSE(XFile(element(QStringLiteral("<file>bm90IHpsaWI=</file>"))).data()) << "not a zlib stream";
}

// The builder stores zlib streams, but reading also accepts the gzip wrapper around the same kind
// of compressed data.
TEST(XFile, AcceptsGzip) {
    // "hello\n" as written by gzip -n.
    const QByteArray gzip = QByteArray::fromHex("1f8b0800000000000003cb48cdc9c9e7020020303a3606000000");
    const XFile file(element(QStringLiteral("<file name=\"g\">%1</file>").arg(QString::fromLatin1(gzip.toBase64()))));
    EXPECT_EQ(file.data(), QByteArray("hello\n"));
}

TEST(XFile, RefusesADeflateBomb) {
    // A few kilobytes of base64 that would inflate to far beyond any attachment.
    const QByteArray zeros(XFile::maxDataSize + 1, '\0');
    const std::optional<QByteArray> bomb = Compression::deflate(zeros, nullptr);
    ASSERT_TRUE(bomb);
    ASSERT_LT(bomb->size(), 64 * 1024);
    const XFile file(element(QStringLiteral("<file name=\"b\">%1</file>").arg(XImageBuilder::base64Lines(*bomb))));
    EXPECT_FALSE(file.data());

    // The limit itself is still allowed, so data of exactly that size must survive the round trip.
    const QByteArray largest(XFile::maxDataSize, 'x');
    EXPECT_EQ(XFileBuilder().setData(largest).build()->data(), largest);
}
