/*
 * Follows an import from the bytes of a file to the finished document. Two small formats, one for
 * CSV and one for XML, map columns or elements to roles, and convert() runs them and collects the
 * result, the error, the document and the log lines. A format keeps state between files of one
 * run, such as its labels, until reset() starts a new run, while the cycle of label colours goes
 * on even then. Further tests cover the registry with its display order, runs over several files,
 * and the order and logging of large inputs.
 */
#include "exchange/CsvFormat.h"
#include "exchange/ImportFormatFactory.h"
#include "exchange/ImportRun.h"
#include "exchange/KestrovaFormat.h"
#include "exchange/XmlFormat.h"
#include "foundation/XDatabase.h"
#include "foundation/XLabel.h"
#include "support/ImportSample.h"
#include "support/TestEnvironment.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A CSV format with a fixed column table: title, login, password, label, notes, then a free column.
class TestCsvFormat : public CsvFormat {
public:
    explicit TestCsvFormat(bool headers, QString name = u"Test CSV"_qs) {
        setName(name);
        setHasHeaders(headers);
        // Columns 0 to 4 have roles of their own and column 5 turns into a field on the card. A
        // column from 6 on is not in the table and arrives in formatDidFindField.
        setCsvFields(
            {{0, titleRole}, {1, loginRole}, {2, passwordRole}, {3, labelRole}, {4, notesRole}, {5, u"csv_other"_qs}});
    }
    // Writes down index and text, so the text "free" in column 6 gives "6=free". Empty cells are
    // recorded too.
    void formatDidFindField(const QString &text, qint64 index) override {
        m_unrouted << QStringLiteral("%1=%2").arg(index).arg(text);
    }
    QStringList m_unrouted;
};

// Folders of cards, the way most XML exports nest them.
class TestXmlFormat : public XmlFormat {
public:
    // The first table gives each tag a role, the second says what the attributes of an element
    // with that role mean, where textKey stands for the element's own text. For <field name="x"
    // type="password">s</field> the attributes supply name and type, and s becomes the value.
    TestXmlFormat() {
        setName(u"Test XML"_qs);
        setXmlElements({{u"folder"_qs, labelRole},
                        {u"entry"_qs, cardRole},
                        {u"field"_qs, fieldRole},
                        {u"name"_qs, nameRole},
                        {u"note"_qs, notesRole}});
        setXmlAttributes({{cardRole, {{u"title"_qs, nameRole}, {u"user"_qs, fieldRole}}},
                          {fieldRole, {{u"name"_qs, nameRole}, {u"type"_qs, typeRole}, {textKey, valueRole}}},
                          {labelRole, {{u"name"_qs, nameRole}}},
                          {nameRole, {{textKey, valueRole}}},
                          {notesRole, {{textKey, valueRole}}}});
    }
    // Hands the type through unchanged, so the type written in the file is the one the tests find
    // on the card.
    QString sanitizeFieldType(const QString &type) override { return type; }
};

// Outcome of one conversion. The document is set even when ok is false, so a test can look at what
// was converted before the failure.
struct Converted {
    bool ok = false;
    Error error;
    std::shared_ptr<XDatabase> document;
    QStringList log;

    // Lists the cards in document order, which the tests rely on when they index the result.
    QList<XCardPtr> cards() const {
        QList<XCardPtr> cards;
        for (const XItemPtr &item : document->itemsWithName(XCard::elementName))
            cards << std::make_shared<const XCard>(item->element());
        return cards;
    }
    // Gives an empty string when no label has this id, so a card that points to a missing label
    // shows up as a wrong name.
    QString labelName(qint32 labelId) const {
        for (const XItemPtr &item : document->itemsWithName(XLabel::elementName)) {
            if (item->itemId() == labelId)
                return XLabel(item->element()).name();
        }
        return QString();
    }
};

// With reset false the call continues the run of the call before it, as a further file of the same
// import would.
Converted convert(ImportFormat &format, const QByteArray &data, bool reset = true) {
    if (reset)
        format.reset();
    Converted result;
    result.document = std::make_shared<XDatabase>();
    // The path has two dots so that a test can tell where the file name is cut. The log callback
    // refers to the local result and is therefore valid only during this call.
    result.ok = format.convertData(data, result.document, u"/tmp/export.2024.csv"_qs, &result.error,
                                   [&result](const QString &line) { result.log << line; });
    return result;
}

} // namespace

TEST(CsvFormat, OneCardPerDataLineWithColumnsRoutedByRole) {
    TestCsvFormat format(true);
    // One full row with a quoted line break, two blank lines, a row of empty cells, and a row with
    // only a title and a label. Two cards should come out of it.
    const Converted result = convert(format, "Title,Login,Password,Label,Notes,Other,Extra\n"
                                             "Mail,ann,\"p\"\"w\",Work,\"line 1\nline 2\",x,free\n\n\n"
                                             ",,,,,,\n"
                                             "Bank,,,Work,,,\n");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(format.headers(), (QStringList{u"Title"_qs, u"Login"_qs, u"Password"_qs, u"Label"_qs, u"Notes"_qs,
                                             u"Other"_qs, u"Extra"_qs}));
    const QList<XCardPtr> cards = result.cards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->title(), u"Mail"_qs);
    EXPECT_EQ(cards[0]->login(), u"ann"_qs);
    // Inside quotes a doubled quote stands for one, so p""w is read as p"w.
    EXPECT_EQ(cards[0]->password(), u"p\"w"_qs);
    EXPECT_EQ(cards[0]->notes(), u"line 1\nline 2"_qs);
    const QList<XFieldPtr> fields = cards[0]->fields();
    // The fields are login, password and the free column 5; title, label and notes are not among
    // them.
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0]->name(), u"Login"_qs);
    // The free column's field has no name, although its header reads Other.
    EXPECT_EQ(fields[2]->name(), QString());
    EXPECT_EQ(fields[2]->value(), u"x"_qs);
    // The all-empty line reaches the hooks too; its card is then dropped.
    EXPECT_EQ(format.m_unrouted, (QStringList{u"6=free"_qs, u"6="_qs, u"6="_qs}));
    // One label for both cards, coloured from the cycle; ids are fresh and distinct.
    ASSERT_EQ(cards[0]->labelIds().size(), 1);
    EXPECT_EQ(cards[0]->labelIds(), cards[1]->labelIds());
    EXPECT_EQ(result.labelName(cards[0]->labelIds().first()), u"Work"_qs);
    // New ids begin no lower than 1000.
    EXPECT_GE(cards[0]->itemId(), 1000);
    EXPECT_NE(cards[0]->itemId(), cards[1]->itemId());
    // The log never shows the password.
    EXPECT_FALSE(result.log.join(u'\n').contains(u"p\"w"_qs));
    // The password has three characters, but its mask shows eight bullets, so the mask does not
    // follow the length.
    EXPECT_TRUE(result.log.join(u'\n').contains(QString(8, QChar(0x2219))));
}

TEST(CsvFormat, HeaderLineHandling) {
    for (const bool headers : {true, false}) {
        TestCsvFormat format(headers);
        // The single line is used up as the header in the first pass, which leaves 0 cards, and
        // becomes a card in the second.
        EXPECT_EQ(convert(format, "Only,line\n").cards().size(), headers ? 0 : 1);
    }
    // A blank first line is taken as the header line; the real header line becomes a card.
    TestCsvFormat format(true);
    // A blank line is skipped further down in a file, but not here, where the first line is
    // expected to be the header.
    const Converted result = convert(format, "\nTitle,Login\nA,b\n");
    ASSERT_EQ(result.cards().size(), 2);
    EXPECT_EQ(result.cards()[0]->title(), u"Title"_qs);
}

TEST(CsvFormat, ParseFailureKeepsEarlierCardsAndReportsTheReaderError) {
    TestCsvFormat format(false);
    // The first line converts, the second breaks off at the c after a closing quote, and the third
    // is never reached, which leaves exactly one card.
    const Converted result = convert(format, "A,a\n\"B\"c,b\nC\n");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.description, u"Unexpected delimiter. Expected ',' (0x2C), but got 'c' (0x63)"_qs);
    EXPECT_EQ(result.cards().size(), 1);
}

TEST(CsvFormat, UndecodableBytesAreReadAsMacRoman) {
    TestCsvFormat format(false);
    // The byte 0x8E cannot begin a character in UTF-8, so the text does not decode as such; in Mac
    // Roman it is an e with an acute accent.
    const Converted result = convert(format, QByteArray("Caf\x8e,x\n"));
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.cards().size(), 1);
    EXPECT_EQ(result.cards()[0]->title(), QString::fromUtf8("Caf\xc3\xa9"));
}

TEST(ImportFormat, LabelColoursCycleAcrossRunsPerFormat) {
    TestCsvFormat format(false);
    TestCsvFormat other(false, u"Other"_qs);
    format.reset();
    QStringList colors;
    // The cycle has nine colours: L0 is blue, L8 takes the last one, dark_green, and L9 is blue
    // again.
    for (int i = 0; i < 10; ++i)
        colors << format.colorOfLabel(format.addLabel(QStringLiteral("L%1").arg(i)));
    EXPECT_EQ(colors.first(), u"blue"_qs);
    EXPECT_EQ(colors.at(8), u"dark_green"_qs);
    EXPECT_EQ(colors.at(9), u"blue"_qs);
    // The same name in one run is one label; a new run makes a new one and goes on with the cycle.
    const qint32 first = format.addLabel(u"L0"_qs);
    format.reset();
    const qint32 again = format.addLabel(u"L0"_qs);
    EXPECT_NE(first, again);
    // Ten labels were made before the reset, so this is the eleventh: position 10 of a cycle of
    // nine is the second colour, green.
    EXPECT_EQ(format.colorOfLabel(again), u"green"_qs);
    other.reset();
    // The other format has a cycle of its own and starts at blue. An empty label name is replaced
    // by Unknown.
    EXPECT_EQ(other.colorOfLabel(other.addLabel(QString())), u"blue"_qs);
    EXPECT_TRUE(other.labels().contains(u"Unknown"_qs));
    // An id without a label gives gray instead of an error; cards that have no label are gray as
    // well.
    EXPECT_EQ(other.colorOfLabel(42), u"gray"_qs);
}

TEST(ImportFormat, FieldTypeGuessAndSymbols) {
    TestCsvFormat format(false);
    EXPECT_EQ(format.guessFieldType(QString()), u"text"_qs);
    EXPECT_EQ(format.guessFieldType(u"Password"_qs), u"password"_qs);
    // A name that suggests no type falls back to text, just as an empty one does.
    EXPECT_EQ(format.guessFieldType(u"Colour"_qs), u"text"_qs);
    EXPECT_EQ(format.symbolAtIndex(-1), QString());
    // Before a conversion there is no symbol at index 0 either; an index out of range gives an
    // empty string.
    EXPECT_EQ(format.symbolAtIndex(0), QString());
    EXPECT_EQ(format.fileName(), QString());
    convert(format, "a\n");
    // The name is cut at the first dot, not the last: /tmp/export.2024.csv gives export, not
    // export.2024.
    EXPECT_EQ(format.fileName(), u"export"_qs);
    // Once a conversion is over the format no longer hands out a document; the result belongs to
    // the caller.
    EXPECT_EQ(format.database(), nullptr);
}

TEST(XmlFormat, NestedFoldersBecomeLabelsOfTheirCards) {
    TestXmlFormat format;
    // Covers folders named by an attribute, by a child element and not at all, an entry inside
    // another entry, and values written as plain text, as entities and as CDATA.
    const Converted result = convert(format, R"(<?xml version="1.0"?>
<!DOCTYPE r [<!ENTITY big "expanded">]>
<r>
  <folder name="A">
    <folder name="B">
      <entry title="In B" user="ann"><field name="Password" type="password">s&amp;cr&#101;t</field></entry>
    </folder>
    <entry title="In A"><note>n<![CDATA[ignored]]></note><field name="x"><![CDATA[cdata]]></field></entry>
    <folder><entry title="Unnamed"/></folder>
    <folder><name>C</name><entry><name>In C</name></entry></folder>
  </folder>
  <entry title="outer"><entry title="inner"/></entry>
</r>)");
    ASSERT_TRUE(result.ok) << result.error.description.toStdString();
    QStringList summary;
    for (const XCardPtr &card : result.cards()) {
        QStringList labels;
        for (const qint32 labelId : card->labelIds())
            labels << result.labelName(labelId);
        summary << QStringLiteral("%1:%2:%3").arg(card->title(), labels.join(u'/'), card->color());
    }
    // Labels run from the outer folder to the inner one, and the card takes the colour of the
    // innermost. A is blue, B green and C yellow, in the order they are made; the folder without a
    // name makes no label and uses no colour. Of the nested entries only the inner one is kept,
    // and without a folder it is gray.
    EXPECT_EQ(summary, (QStringList{u"In B:A/B:green"_qs, u"In A:A:blue"_qs, u"Unnamed:A:blue"_qs,
                                    u"In C:A/C:yellow"_qs, u"inner::gray"_qs}));
    const QList<XFieldPtr> fields = result.cards()[0]->fields();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0]->name(), u"user"_qs);
    // The file states no type for the user attribute, yet the field ends up as a login.
    EXPECT_EQ(fields[0]->type(), u"login"_qs);
    EXPECT_EQ(fields[1]->type(), u"password"_qs);
    // The text reaches the parser with entities in between: &amp;amp; is read as an ampersand and
    // &#101; as the letter e, and the pieces are joined into one value.
    EXPECT_EQ(fields[1]->value(), u"s&cret"_qs);
    EXPECT_EQ(result.cards()[1]->notes(), u"n"_qs);
    // A value given only in CDATA is not read.
    ASSERT_EQ(result.cards()[1]->fields().size(), 1);
    EXPECT_FALSE(result.cards()[1]->fields()[0]->hasValue());
}

TEST(XmlFormat, MalformedXmlFails) {
    TestXmlFormat format;
    // The entry is still open when the root element closes, so the XML is not well formed.
    const Converted result = convert(format, "<r><entry title=\"a\"></r>");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.domain, XmlFormat::errorDomain);
}

TEST(KestrovaFormat, TheFileBecomesTheImportDocumentAndIsLoggedLabelsFirst) {
    KestrovaFormat format;
    // The card comes before its label in the file, and ghost is an element that is neither a card
    // nor a label.
    const Converted result = convert(format, R"(<export>
<card id="2001" time_stamp="5" title="Mail"><field name="Password" type="password">secret</field></card>
<label id="2002" name="Work" time_stamp="5"/><ghost id="2003" time_stamp="5"/></export>)");
    ASSERT_TRUE(result.ok);
    // All three items are taken over, ghost included, and they keep the ids from the file instead
    // of getting new ones as CSV cards do.
    EXPECT_EQ(result.document->allItems().size(), 3);
    EXPECT_EQ(result.cards().first()->itemId(), 2001);
    // The log has lines for the label and the card only, with the label first despite the order in
    // the file.
    ASSERT_EQ(result.log.size(), 2);
    EXPECT_EQ(result.log[0], u"Label: 'Work'"_qs);
    EXPECT_TRUE(result.log[1].startsWith(u"Card: 'Mail'"_qs));
    EXPECT_FALSE(result.log[1].contains(u"secret"_qs));
    EXPECT_FALSE(convert(format, "<export><card></export>").ok);
}

TEST(ImportFormatFactory, ListsRegisteredFormatsByNameIgnoringCase) {
    // A factory of its own holds just the formats registered here, independent of the shared
    // instance used further down.
    ImportFormatFactory factory;
    // Registered out of order on purpose. By character code aWallet and mSecure 4 would come after
    // Zeta; with case ignored they stand among the capitals.
    for (const QString &name : {u"mSecure 4"_qs, u"1Password (.1pif)"_qs, u"Zeta"_qs, u"aWallet"_qs, u"Bitwarden"_qs})
        factory.registerFormat(std::make_shared<TestCsvFormat>(false, name));
    QStringList names;
    for (const auto &format : factory.formats())
        names << format->name();
    EXPECT_EQ(names,
              (QStringList{u"1Password (.1pif)"_qs, u"aWallet"_qs, u"Bitwarden"_qs, u"mSecure 4"_qs, u"Zeta"_qs}));

    ImportFormatFactory &shared = ImportFormatFactory::instance();
    EXPECT_EQ(&shared, &ImportFormatFactory::instance());
    QStringList shown;
    for (const auto &format : shared.formats())
        shown << format->name();
    // The English order of the wizard, whatever formats stand between these.
    const QStringList expected{u"1Password 8 (.csv)"_qs,
                               u"Acrylic Wallet"_qs,
                               u"aWallet"_qs,
                               u"B-Folders"_qs,
                               u"Data Guardian"_qs,
                               u"DataVault"_qs,
                               u"Keeper"_qs,
                               u"Kestrova (.xml)"_qs,
                               u"mSecure 6"_qs,
                               u"MYKI"_qs,
                               u"Password Safe (Rhythm Software)"_qs,
                               u"Passwords Plus"_qs,
                               u"PasswordWallet"_qs,
                               u"Universal Password Manager"_qs};
    qsizetype last = -1;
    for (const QString &name : expected) {
        const qsizetype at = shown.indexOf(name);
        // Checks presence as well as order: a name that is not found gives -1, which is never
        // greater than last.
        EXPECT_GT(at, last) << name.toStdString();
        last = at;
    }
    EXPECT_FALSE(shown.contains(u"STRIP Password Manager"_qs));
    EXPECT_EQ(ImportSample::format(u"Kestrova (.xml)"_qs)->ext(), u"xml"_qs);
    EXPECT_EQ(ImportSample::format(u"LastPass"_qs)->ext(), QString());
}

namespace {

// Every offered format with its extension, in the order an English collation lists them.
const QList<std::pair<QString, QString>> offeredFormats{
    {u"1Password (.1pif)"_qs, QString()},
    {u"1Password 8 (.1pux) - recommended"_qs, u"1pux"_qs},
    {u"1Password 8 (.csv)"_qs, u"csv"_qs},
    {u"Acrylic Wallet"_qs, u"csv"_qs},
    {u"Avast Passwords"_qs, u"json"_qs},
    {u"Avira Password Manager"_qs, u"csv"_qs},
    {u"aWallet"_qs, u"csv"_qs},
    {u"B-Folders"_qs, u"csv"_qs},
    {u"Bitwarden (.csv)"_qs, u"csv"_qs},
    {u"Bitwarden (.json) - recommended"_qs, u"json"_qs},
    {u"BlackBerry Password Keeper"_qs, u"csv"_qs},
    {u"Brave"_qs, u"csv"_qs},
    {u"CSV (Comma Separated Values)"_qs, u"csv"_qs},
    {u"Dashlane (.csv) - recommended"_qs, u"csv"_qs},
    {u"Dashlane (.json)"_qs, u"json"_qs},
    {u"Data Guardian"_qs, u"csv"_qs},
    {u"DataVault"_qs, u"csv"_qs},
    {u"Enpass"_qs, u"json"_qs},
    {u"eWallet"_qs, u"txt"_qs},
    {u"F-Secure ID PROTECTION (F-Secure Key)"_qs, u"fsk"_qs},
    {u"Firefox"_qs, u"csv"_qs},
    {u"Google Chrome"_qs, u"csv"_qs},
    {u"Handy Safe Pro"_qs, u"xml"_qs},
    {u"KeePass 2.x"_qs, u"xml"_qs},
    {u"Keepass2Android"_qs, u"xml"_qs},
    {u"KeePassX"_qs, u"csv"_qs},
    {u"Keeper"_qs, u"csv"_qs},
    {u"Kestrova (.xml)"_qs, u"xml"_qs},
    {u"LastPass"_qs, QString()},
    {u"Microsoft Edge"_qs, u"csv"_qs},
    {u"MindWallet"_qs, u"csv"_qs},
    {u"MoxierWallet for Mac"_qs, u"csv"_qs},
    {u"mSecure 4"_qs, u"csv"_qs},
    {u"mSecure 5"_qs, u"csv"_qs},
    {u"mSecure 6"_qs, u"csv"_qs},
    {u"MYKI"_qs, u"csv"_qs},
    {u"NordPass"_qs, u"csv"_qs},
    {u"Norton Identity Safe"_qs, QString()},
    {u"NSWallet"_qs, u"xml"_qs},
    {u"OI Safe"_qs, u"csv"_qs},
    {u"oneSafe"_qs, u"csv"_qs},
    {u"Opera"_qs, u"csv"_qs},
    {u"PassLocker"_qs, u"txt"_qs},
    {u"PassWallet"_qs, u"csv"_qs},
    {u"Password Boss"_qs, u"json"_qs},
    {u"Password Safe (Quenbrick)"_qs, u"csv"_qs},
    {u"Password Safe (Rhythm Software)"_qs, u"csv"_qs},
    {u"Passwords Plus"_qs, u"csv"_qs},
    {u"PasswordWallet"_qs, u"txt"_qs},
    {u"Pocket"_qs, u"xml"_qs},
    {u"pwSafe"_qs, u"txt"_qs}, // followed by its qualifier
    {u"RememBear"_qs, u"csv"_qs},
    {u"RoboForm"_qs, u"csv"_qs},
    {u"Safe+"_qs, u"xml"_qs},
    {u"Secrets"_qs, u"csv"_qs},
    {u"SplashID for Mac"_qs, u"vid"_qs},
    {u"Sticky Password"_qs, u"txt"_qs},
    {u"Tiny Password"_qs, u"csv"_qs},
    {u"True Key"_qs, u"csv"_qs},
    {u"Universal Password Manager"_qs, u"csv"_qs},
};

// Compares name and extension with one row of the table; index must lie within it. The pwSafe row
// holds only the beginning of a name, so there a format matches if it starts with "pwSafe (".
bool isOfferedAt(const ImportFormat &format, qsizetype index) {
    const auto &[name, ext] = offeredFormats.at(index);
    const bool sameName = name == u"pwSafe"_qs ? format.name().startsWith(u"pwSafe ("_qs) : format.name() == name;
    return sameName && format.ext() == ext;
}

} // namespace

TEST(ImportFormatFactory, RegisteredFormatsStandInTheirPlacesOfTheDisplayOrder) {
    // Every registered format is one of the offered ones, in the offered order; the formats that are
    // never offered are not among them.
    qsizetype next = 0;
    for (const auto &format : ImportFormatFactory::instance().formats()) {
        // Only moves forward through the table. Formats that are not registered are stepped over,
        // but one that stands too early in the table is not found any more, and next runs to the
        // end.
        while (next < offeredFormats.size() && !isOfferedAt(*format, next))
            ++next;
        ASSERT_LT(next, offeredFormats.size()) << format->name().toStdString() << " is out of place";
        // Steps past the match, so two registered formats cannot both claim the same row.
        ++next;
        EXPECT_NE(format->name(), u"SafeWallet 3.x"_qs);
        EXPECT_NE(format->name(), u"Passdroid"_qs);
    }
}

TEST(ImportFormatFactory, RegistryOffersExactlySixtyFormats) {
    const auto &formats = ImportFormatFactory::instance().formats();
    // Must stop the test on a mismatch, since the loop below uses indexes of the table to reach
    // into the formats. Unlike the walk above, this leaves no room for a missing format.
    ASSERT_EQ(qsizetype(formats.size()), offeredFormats.size());
    for (qsizetype i = 0; i < offeredFormats.size(); ++i)
        EXPECT_TRUE(isOfferedAt(*formats.at(size_t(i)), i)) << formats.at(size_t(i))->name().toStdString();
}

TEST(ImportRun, ConvertsEveryFileIntoOneDocumentWithSharedLabels) {
    TestCsvFormat format(true);
    QStringList log;
    Error error;
    // Both files belong to one run of the same format, so a label name that occurs in both has to
    // end up as a single label.
    const auto document = ImportRun::convertFiles(
        format, {testDataPath(u"import/crlf-bom.csv"_qs), testDataPath(u"import/second.csv"_qs)},
        [&log](const QString &line) { log << line; }, &error);
    ASSERT_NE(document, nullptr) << error.description.toStdString();
    EXPECT_EQ(format.headers().first(), u"Title"_qs);
    const QList<XItemPtr> labels = document->itemsWithName(XLabel::elementName);
    const QList<XItemPtr> cards = document->itemsWithName(XCard::elementName);
    ASSERT_EQ(labels.size(), 1);
    ASSERT_EQ(cards.size(), 3);
    const XCard mail(cards.first()->element());
    EXPECT_EQ(mail.password(), u"p,w"_qs);
    // A line break inside a quoted value stays as it is in the file, carriage return included.
    EXPECT_EQ(mail.notes(), u"first\r\nsecond"_qs);
    // One line for the label and one for each of the three cards.
    EXPECT_EQ(log.size(), 4);

    // A file that cannot be read gives no document at all, and the reason is put in error. An
    // empty log callback is accepted.
    EXPECT_EQ(ImportRun::convertFiles(format, {testDataPath(u"import/missing.csv"_qs)}, {}, &error), nullptr);
    EXPECT_FALSE(error.description.isEmpty());
}

// Cards reach the document in batches laid out on other threads; labels made between them, and the
// end of the file, put every card before them in place first: the document keeps the file's order.
TEST(ImportFormat, ManyCardsKeepTheirOrderAcrossBatchesAndLabels) {
    TestCsvFormat format(false);
    QByteArray data;
    constexpr int lines = 2600;
    for (int i = 0; i < lines; ++i)
        data += "Card " + QByteArray::number(i) + ",user" + QByteArray::number(i) + ",pw" + QByteArray::number(i) +
                ",Group " + QByteArray::number(i / 1000) + "\n";
    const Converted converted = convert(format, data);
    ASSERT_TRUE(converted.ok) << converted.error.description.toStdString();
    // Each item has a line of its own here, so ImportFormat::maxListedItems has to be at least
    // 2603 for this to hold.
    EXPECT_EQ(converted.log.size(), lines + 3);

    QStringList order;
    QSet<qint32> ids;
    for (const XItemPtr &item : converted.document->allItems()) {
        ids.insert(item->itemId());
        EXPECT_GT(item->timeStamp(), 0);
        if (item->element()->hasName(XLabel::elementName)) {
            order << XLabel(item->element()).name();
        } else {
            const XCard card(item->element());
            order << card.title();
            // Dropping the five characters of "Card " leaves the line number: Card 1234 must have
            // the login user1234 and, as 1234 / 1000 is 1, the label Group 1. This catches values
            // that slipped from one card to another.
            EXPECT_EQ(card.login().value_or(QString()), u"user"_qs + card.title().mid(5));
            EXPECT_EQ(converted.labelName(card.labelIds().value(0)),
                      u"Group "_qs + QString::number(card.title().mid(5).toInt() / 1000));
        }
    }
    // Cards and labels draw from the same ids, and none may be given twice, whichever thread laid
    // the item out.
    EXPECT_EQ(ids.size(), lines + 3);
    QStringList expected;
    for (int i = 0; i < lines; ++i) {
        // A label stands directly before the first card that needs it, so Group 1 comes between
        // Card 999 and Card 1000.
        if (i % 1000 == 0)
            expected << u"Group "_qs + QString::number(i / 1000);
        expected << u"Card "_qs + QString::number(i);
    }
    EXPECT_EQ(order, expected);
}

// A large file's log lists its first items and counts the rest in one closing line; each file of a run
// starts its own list.
TEST(ImportFormat, TheLogListsTheFirstItemsOfAFileAndCountsTheRest) {
    TestCsvFormat format(false);
    QByteArray data;
    // With the label of the first line there are maxListedItems + 5 items. The listed ones are the
    // label and maxListedItems - 1 cards, which leaves 5 cards for the closing line.
    const qsizetype lines = ImportFormat::maxListedItems + 4;
    for (qsizetype i = 0; i < lines; ++i)
        data += "Card " + QByteArray::number(i) + ",user,pw," + (i == 0 ? "Group" : "") + "\n";
    const Converted converted = convert(format, data);
    ASSERT_TRUE(converted.ok);
    EXPECT_EQ(converted.cards().size(), lines);
    // The label and the first cards, then the count of the five cards left.
    ASSERT_EQ(converted.log.size(), ImportFormat::maxListedItems + 1);
    EXPECT_TRUE(converted.log.constLast().contains(u"5"_qs)) << converted.log.constLast().toStdString();
    EXPECT_FALSE(converted.log.constLast().startsWith(u"Card"_qs));

    // Passing false continues the run without a reset, so this shows that the list restarts with
    // each file and not only with each run.
    const Converted second = convert(format, "Card,user,pw\n", false);
    ASSERT_TRUE(second.ok);
    ASSERT_EQ(second.log.size(), 1);
    EXPECT_TRUE(second.log.first().startsWith(u"Card: 'Card'"_qs));
}
