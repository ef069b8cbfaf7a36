/*
 * Checks the exported contents first, then the export as a task running against a real database.
 * The first tests call the conversion methods directly on an ExportCardsTask, without a service or
 * a file. The round-trip tests post the task to DatabaseService and read its outcome from the
 * observed model updates. One of them imports the XML again and expects the database file to stay
 * the same byte for byte.
 */
#include "exchange/ExportCardsTask.h"
#include "exchange/ExportImportModel.h"
#include "exchange/ExportUtils.h"
#include "exchange/KestrovaFormat.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XDatabase.h"
#include "foundation/XLabelBuilder.h"
#include "storage/DatabaseService.h"
#include "support/FileMode.h"
#include "support/ModelChainFixture.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

XCardPtr makeCard(const QString &title, std::optional<QString> password, const QString &notes = QString(),
                  QList<qint32> labelIds = {}) {
    XCardBuilder builder;
    // Ids fall between 3000 and 3999, clear of the label ids 7001 and 7002 used below. Two titles
    // may hash to the same id.
    builder.setItemId(3000 + int(qHash(title) % 1000)).setTitle(title).setLabelIds(labelIds);
    builder.addFieldWithName(u"Login"_qs, u"ann"_qs, u"login"_qs, u"username"_qs);
    // No value leaves the password field out, while an empty string would still add the field.
    if (password)
        builder.addFieldWithName(u"Password"_qs, *password, u"password"_qs, u"current-password"_qs);
    if (!notes.isEmpty())
        builder.setNotes(notes);
    return builder.build();
}

XLabelPtr makeLabel(qint32 labelId, const QString &name) {
    XLabelBuilder builder;
    builder.setItemId(labelId).setName(name);
    return builder.build();
}

// Name, path and format stay empty because the tests call the conversions themselves and don't run
// the task.
ExportCardsTask task(QList<XCardPtr> cards, QList<XLabelPtr> labels = {}) {
    return ExportCardsTask(QString(), std::move(cards), std::move(labels), QString(), QString());
}

} // namespace

TEST(ExportCards, CsvQuotesEveryValueAndLeavesOutCardsWithoutPassword) {
    const QByteArray csv =
        task({makeCard(u"Say \"hi\", then"_qs, u"p\"w"_qs, u"a\nb"_qs), makeCard(u"No pw"_qs, std::nullopt)})
            .cardsAsCsv();
    EXPECT_EQ(csv, QByteArray("\"Title\",\"Login\",\"Password\",\"URL\",\"Notes\",\"OTP\"\n"
                              "\"Say \"\"hi\"\", then\",\"ann\",\"p\"\"w\",\"\",\"a\nb\",\"\"\n"));
    // With no card left to write, the header line still comes out.
    EXPECT_EQ(task({makeCard(u"No pw"_qs, std::nullopt)}).cardsAsCsv(),
              QByteArray("\"Title\",\"Login\",\"Password\",\"URL\",\"Notes\",\"OTP\"\n"));
}

TEST(ExportCards, TextListsFieldsThenNotes) {
    const QByteArray text =
        task({makeCard(u"A"_qs, u"pw"_qs, u"note"_qs), makeCard(QString(), std::nullopt)}).cardsAsTxt();
    const QByteArray line(30, '-');
    // An empty title leaves a blank line between the two rules. A card with notes ends with one
    // more line break than a card without.
    EXPECT_EQ(text, line + "\nA\n" + line + "\nLogin: ann\nPassword: pw\nNOTES\nnote\n\n\n" + line + "\n\n" + line +
                        "\nLogin: ann\n\n");
}

TEST(ExportCards, XmlOfChosenCardsCarriesTheirLabelsOnceAfterThem) {
    // Both cards carry label 7001, which must come out once, and no card uses 7002, which must be
    // left out.
    const QByteArray xml = task({makeCard(u"A"_qs, u"pw"_qs, {}, {7001}), makeCard(u"B"_qs, u"pw"_qs, {}, {7001})},
                                {makeLabel(7002, u"Unused"_qs), makeLabel(7001, u"Shared"_qs)})
                               .cardsAsXml();
    XDatabase document;
    ASSERT_TRUE(document.parseData(xml));
    QStringList kinds;
    for (const XItemPtr &item : document.allItems())
        kinds << item->element()->name();
    EXPECT_EQ(kinds, (QStringList{u"card"_qs, u"card"_qs, u"label"_qs}));
    EXPECT_TRUE(xml.contains("Shared"));
    EXPECT_FALSE(xml.contains("Unused"));
}

TEST(ExportCards, ProposedFileNameAndPasswordRule) {
    EXPECT_EQ(ExportUtils::proposedFileName(u"Main"_qs, ExportUtils::labelWhat, u"csv"_qs, QDate(2024, 3, 5)),
              u"Main label 2024-03-05.csv"_qs);
    // A slash would split the name into a folder and a file, so it becomes a hyphen.
    EXPECT_EQ(ExportUtils::proposedFileName(u"Home/Work"_qs, ExportUtils::cardsWhat, u"csv"_qs, QDate(2024, 3, 5)),
              u"Home-Work cards 2024-03-05.csv"_qs);
    // Without a day argument the name takes the clock's day, so the clock is pinned here. It must
    // be set back afterwards, because it is shared with the tests that follow. The whole-database
    // case adds no word between name and day.
    Clock::setManual(QDateTime(QDate(2025, 12, 31), QTime(23, 0), Qt::UTC).toMSecsSinceEpoch());
    EXPECT_EQ(ExportUtils::proposedFileName(u"Home"_qs, ExportUtils::databaseWhat, u"xml"_qs),
              u"Home 2025-12-31.xml"_qs);
    Clock::setReal();
    // No list stands for the whole database. A list of exactly one card goes without a password;
    // an empty list and a list of two both need one.
    EXPECT_TRUE(ExportUtils::isPasswordRequired(std::nullopt));
    EXPECT_TRUE(ExportUtils::isPasswordRequired(QList<XCardPtr>{}));
    EXPECT_FALSE(ExportUtils::isPasswordRequired(QList<XCardPtr>{makeCard(u"A"_qs, u"pw"_qs)}));
    EXPECT_TRUE(
        ExportUtils::isPasswordRequired(QList<XCardPtr>{makeCard(u"A"_qs, u"pw"_qs), makeCard(u"B"_qs, u"pw"_qs)}));
}

class ExportRoundTripTest : public ModelChainTest {};

TEST_F(ExportRoundTripTest, WholeDatabaseXmlExportImportsBackWithoutChange) {
    auto model = addModel<ExportImportModel>();
    model->createDatabaseWithPassword(u"pw"_qs);
    settle();
    const QString path = m_dir.filePath(u"export.xml"_qs);
    // Observing starts after the database is created and settled, so updates from its creation
    // don't enter the log.
    const auto log = observe(*model);

    DatabaseService::instance().postTask(
        std::make_shared<ExportCardsTask>(model->name(), std::nullopt, QList<XLabelPtr>{}, path, u"xml"_qs));
    drain();
    expectUpdates(*log, {u"export_database_completion"_qs});
    ASSERT_NE(log->updates().first().objectAs<QString>(), nullptr);
    EXPECT_EQ(*log->updates().first().objectAs<QString>(), path);
    // Mode 0600 gives read and write access to the owner alone.
    EXPECT_EQ(fileMode(path), 0600);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray exported = file.readAll();
    KestrovaFormat format;
    format.reset();
    auto document = std::make_shared<XDatabase>();
    ASSERT_TRUE(format.convertData(exported, document, path, nullptr, {}));
    ASSERT_FALSE(document->allItems().isEmpty());

    // Every item comes back with its own id and stamp, so the merge changes nothing.
    const QByteArray saved = fileBytes(u"Kestrova.db"_qs);
    // Drops the export's update, so that the import's completion is the one update expected below.
    log->clear();
    model->importDatabase(document);
    drain();
    expectUpdates(*log, {u"import_database_completion"_qs});
    EXPECT_EQ(fileBytes(u"Kestrova.db"_qs), saved);
}

TEST_F(ExportRoundTripTest, AWriteErrorIsReportedAsAFailure) {
    auto model = addModel<ExportImportModel>();
    model->createDatabaseWithPassword(u"pw"_qs);
    settle();
    const auto log = observe(*model);
    // The folder "missing" is not created, so the file can't be opened for writing. The model must
    // then report the failure update and no completion.
    DatabaseService::instance().postTask(std::make_shared<ExportCardsTask>(
        model->name(), QList<XCardPtr>{}, QList<XLabelPtr>{}, m_dir.filePath(u"missing/out.csv"_qs), u"csv"_qs));
    drain();
    expectUpdates(*log, {u"export_database_fail"_qs});
}
