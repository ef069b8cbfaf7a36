/*
 * Pins down the order and content of the callbacks that CsvReader makes while it parses a text.
 * Recorder flattens the callbacks into one string, so a whole parse is compared with a single
 * expected value. A table covers line breaks, quoting, delimiters and failures, and a separate
 * test covers reading with unquoting switched off.
 */
#include "exchange/CsvReader.h"
#include "exchange/CsvReaderDelegate.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Writes the events as text: one "n:" entry per line with its fields in brackets, "!" for a failure.
class Recorder : public CsvReaderDelegate {
public:
    void csvReaderDidBeginLine(qint64 lineNumber) override { m_events += QStringLiteral("%1:").arg(lineNumber); }
    void csvReaderDidReadField(const QString &field, qint64 index) override {
        // The field goes in last, so a percent sign in it is not taken for a place marker.
        m_events += QStringLiteral("%1[%2]").arg(index).arg(field);
    }
    void csvReaderDidEndLine(qint64) override { m_events += QStringLiteral(";"); }
    void csvReaderDidFailWithError(const Error &error) override { m_events += QStringLiteral("!") + error.description; }
    QString m_events;
};

struct Case {
    const char *name;
    QString text;
    QChar delimiter;
    QString events;
};

} // namespace

TEST(CsvReader, ReadsLinesAndFieldsAsTheImportFormatsExpect) {
    const QChar comma = QLatin1Char(',');
    const QList<Case> cases{
        {"plain fields", u"a,b,c"_qs, comma, u"1:0[a]1[b]2[c];"_qs},
        {"empty text gives no line", QString(), comma, QString()},
        {"trailing delimiter gives an empty last field", u"a,"_qs, comma, u"1:0[a]1[];"_qs},
        {"runs of line breaks end one line", u"a\n\n\r\nb\n"_qs, comma, u"1:0[a];2:0[b];"_qs},
        {"CR LF counts once", u"a\r\nb\r\n"_qs, comma, u"1:0[a];2:0[b];"_qs},
        {"a blank first line is line 1", u"\na"_qs, comma, u"1:0[];2:0[a];"_qs},
        {"Unicode line separator", u"a\u2028b"_qs, comma, u"1:0[a];2:0[b];"_qs},
        {"quoted delimiter, doubled quote, CR LF inside", u"\"x,\"\"y\"\"\r\nz\",w"_qs, comma,
         u"1:0[x,\"y\"\r\nz]1[w];"_qs},
        {"blanks around a quoted field are dropped", u"  \"a\"  ,b"_qs, comma, u"1:0[a]1[b];"_qs},
        {"blanks around a plain field stay", u" a , b"_qs, comma, u"1:0[ a ]1[ b];"_qs},
        {"quote inside a plain field is ordinary", u"ab\"c,d"_qs, comma, u"1:0[ab\"c]1[d];"_qs},
        {"backslash, hash and equals are ordinary", u"#a\\,=1+1"_qs, comma, u"1:0[#a\\]1[=1+1];"_qs},
        {"empty quoted field", u"\"\",x"_qs, comma, u"1:0[]1[x];"_qs},
        {"byte-order mark skipped", u"\uFEFFa,b"_qs, comma, u"1:0[a]1[b];"_qs},
        {"unterminated quote drops the field", u"a,\"b\nc"_qs, comma, u"1:0[a];"_qs},
        {"character after closing quote fails after the line ends", u"x\n\"a\"c,d\ny"_qs, comma,
         u"1:0[x];2:;!Unexpected delimiter. Expected ',' (0x2C), but got 'c' (0x63)"_qs},
        {"semicolon delimiter", u"a;\"b;c\";d,e"_qs, QLatin1Char(';'), u"1:0[a]1[b;c]2[d,e];"_qs},
        {"tab delimiter keeps spaces", u"a b\t\"c\td\"\t"_qs, QLatin1Char('\t'), u"1:0[a b]1[c\td]2[];"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Recorder only appends, so a fresh one is needed for each case.
        Recorder recorder;
        CsvReader reader(c.text, c.delimiter);
        const bool ok = reader.parse(recorder);
        EXPECT_EQ(recorder.m_events, c.events);
        // The expected result is derived from the events: a "!" there means parse must return
        // false. Expected fields must therefore not contain that character.
        EXPECT_EQ(ok, !c.events.contains(QLatin1Char('!')));
    }
}

TEST(CsvReader, KeepsQuotesWhenNotUnquoting) {
    Recorder recorder;
    CsvReader reader(u"\"a\"\"b\",c"_qs, QLatin1Char(','));
    reader.setUnquoteFields(false);
    reader.parse(recorder);
    // Both the outer quotes and the doubled inner quote come through unchanged.
    EXPECT_EQ(recorder.m_events, u"1:0[\"a\"\"b\"]1[c];"_qs);
}
