/*
 * Runs the import wizard's model without widgets: select a format, go to the instructions, hand
 * over files, then finish or cancel. Conversion is complete when filesChosen() returns, so log and
 * button states can be checked at once. The merge after finish() runs as tasks, which the last
 * test drains before it counts the cards of the main model.
 */
#include "exchange/ImportWizardModel.h"
#include "exchange/KeePassFormat.h"
#include "exchange/PassLockerFormat.h"
#include "platform/Strings.h"
#include "support/ManagerFixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// One group and one entry, so a conversion gives one label, Home, and one card, Router. The
// password is there to show that it stays out of the log.
const QByteArray keePassFile = "<KeePassFile><Root><Group><Name>Home</Name><Entry>"
                               "<String><Key>Title</Key><Value>Router</Value></String>"
                               "<String><Key>Password</Key><Value>pw</Value></String>"
                               "</Entry></Group></Root></KeePassFile>";

class ImportWizardModelTest : public ManagerTest {
protected:
    // The local QFile closes on return, so the bytes are complete when the wizard reads the path.
    QString writeFile(const QString &name, const QByteArray &bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A wizard over a KeePass and a PassLocker format, on page 3 with the files converted.
    std::shared_ptr<ImportWizardModel> converted(qsizetype formatIndex, const QStringList &paths) {
        auto wizard = ImportWizardModel::create({m_keePass, m_passLocker});
        wizard->setSelectedIndex(formatIndex);
        wizard->next();
        // Takes the place of the chooser; in the sheet, the second press of Next opens it.
        wizard->filesChosen(paths);
        return wizard;
    }

    static QStringList logLines(const ImportWizardModel &wizard) {
        QStringList lines = wizard.log().split(u'\n');
        // The log ends with a line break, so split() leaves an empty string at the end: "a\nb\n"
        // gives "a", "b" and "". Dropping it makes last() the final message.
        lines.removeLast();
        return lines;
    }

    // Held by the fixture so that a test can compare format() with the very object it passed in.
    std::shared_ptr<ImportFormat> m_keePass = std::make_shared<KeePassFormat>();
    std::shared_ptr<ImportFormat> m_passLocker = std::make_shared<PassLockerFormat>();
};

} // namespace

TEST_F(ImportWizardModelTest, PagesAndTheFileChooser) {
    auto wizard = ImportWizardModel::create({m_keePass, m_passLocker});
    EXPECT_EQ(wizard->page(), ImportWizardModel::Page::Source);
    EXPECT_FALSE(wizard->isNextEnabled());
    // With nothing selected next() has no effect, whatever the state of the button.
    wizard->next();
    EXPECT_EQ(wizard->page(), ImportWizardModel::Page::Source);

    wizard->setSelectedIndex(1);
    wizard->next();
    EXPECT_EQ(wizard->page(), ImportWizardModel::Page::Instructions);
    EXPECT_EQ(wizard->format(), m_passLocker);
    EXPECT_EQ(wizard->nameFilters(), QStringList{u"*.txt *.TXT"_qs});
    EXPECT_FALSE(wizard->allowsMultipleFiles());
    // Back shows page 1 at its initial selection; a chooser that returns nothing leaves page 2.
    wizard->back();
    EXPECT_EQ(wizard->page(), ImportWizardModel::Page::Source);
    // -1 stands for no selection, so a format has to be selected again before next() can move on.
    EXPECT_EQ(wizard->selectedIndex(), -1);
    wizard->setSelectedIndex(0);
    wizard->next();
    wizard->filesChosen({});
    EXPECT_EQ(wizard->page(), ImportWizardModel::Page::Instructions);
}

TEST_F(ImportWizardModelTest, ConversionLogAndFinishState) {
    const QString good = writeFile(u"home.xml"_qs, keePassFile);
    // This path is never created; opening it must fail.
    const QString missing = m_dir.filePath(u"missing.xml"_qs);
    const QString fileLine = Strings::localized(u"file_name_prompt"_qs) + u' ';
    const QString completed = Strings::localized(u"conversion_completed_message"_qs);
    const QString failed = Strings::localized(u"conversion_failed_message"_qs);

    // An unreadable first file is passed over after its file line.
    auto wizard = converted(0, {missing, good});
    QStringList lines = logLines(*wizard);
    EXPECT_EQ(lines.first(), Strings::localized(u"source_prompt"_qs) + u" KeePass 2.x"_qs);
    EXPECT_TRUE(lines.contains(fileLine + missing));
    EXPECT_TRUE(lines.contains(fileLine + good));
    EXPECT_TRUE(lines.contains(u"Label: 'Home'"_qs));
    // One readable file is enough for success, even though the file before it could not be read.
    EXPECT_EQ(lines.last(), completed);
    EXPECT_TRUE(wizard->isFinishEnabled());
    // Card titles and labels are logged, the password value is not.
    EXPECT_FALSE(wizard->log().contains(u"pw"_qs));

    // No readable file: the failure text alone.
    wizard = converted(0, {missing});
    // Compared for equality, so no colon and reason may follow when no file could be read.
    EXPECT_EQ(logLines(*wizard).last(), failed);
    EXPECT_FALSE(wizard->isFinishEnabled());

    // A failing file stops the run with the format's error; later files are not read.
    const QString bad = writeFile(u"bad.txt"_qs, "not json");
    const QString fine = writeFile(u"fine.txt"_qs, R"({"PassLockerExportedItems": []})");
    // fine.txt is valid but holds no items and does not stop the run; bad.txt does. The third path
    // would be logged if the run went on, so its absence shows where it ended.
    wizard = converted(1, {fine, bad, good});
    lines = logLines(*wizard);
    EXPECT_TRUE(lines.last().startsWith(failed + u": "_qs));
    EXPECT_FALSE(lines.contains(fileLine + good));
    EXPECT_FALSE(wizard->isFinishEnabled());
    // Back stays open so that the user can choose other files.
    EXPECT_TRUE(wizard->isBackEnabled());
}

// Files that convert to nothing are a failure the user reads, never an empty import to finish.
TEST_F(ImportWizardModelTest, FilesWithNoCardFailWithThatMessage) {
    const QString noCards = Strings::localized(u"no_cards_found_error"_qs);
    EXPECT_EQ(noCards, u"No cards were found in the file."_qs);
    const QString failed = Strings::localized(u"conversion_failed_message"_qs) + u": "_qs + noCards;
    const QString empty = writeFile(u"empty.txt"_qs, R"({"PassLockerExportedItems": []})");
    const QString foreign = writeFile(u"foreign.xml"_qs, "<KeePassFile><Meta/></KeePassFile>");
    // Two ways to convert without error and still get no card: an item list that is empty, and a
    // root element without any group.
    for (const auto &[index, path] : {std::pair{qsizetype(1), empty}, {qsizetype(0), foreign}}) {
        auto wizard = converted(index, {path});
        EXPECT_EQ(logLines(*wizard).last(), failed) << path.toStdString();
        EXPECT_FALSE(wizard->isFinishEnabled());
        EXPECT_TRUE(wizard->isBackEnabled());
    }
    // Across several files one card is enough.
    auto wizard = converted(0, {foreign, writeFile(u"home.xml"_qs, keePassFile)});
    // The test for no cards applies to the total, here 0 + 1, and not to single files.
    EXPECT_TRUE(wizard->isFinishEnabled());
}

TEST_F(ImportWizardModelTest, FinishMergesAndClosesWhileCancelChangesNothing) {
    const auto main = createMain();
    const QString good = writeFile(u"home.xml"_qs, keePassFile);
    const qsizetype before = main->model()->cards().size();

    auto cancelled = converted(0, {good});
    ASSERT_TRUE(cancelled->isFinishEnabled());
    cancelled->cancel();
    EXPECT_TRUE(cancelled->isClosed());
    // A merge that had been queued in spite of cancel() would run here and change the count.
    finishAllTasks();
    EXPECT_EQ(main->model()->cards().size(), before);

    auto wizard = converted(0, {good});
    int changes = 0;
    // Set after the conversion, so the count covers only what finish() brings about.
    wizard->setChangeHandler([&changes] { ++changes; });
    wizard->finish();
    // finish() returns while the merge is still pending. Both buttons are off in that time, which
    // keeps the user from starting a second merge or leaving the page.
    EXPECT_TRUE(wizard->isMerging());
    EXPECT_FALSE(wizard->isFinishEnabled());
    EXPECT_FALSE(wizard->isBackEnabled());
    finishAllTasks();
    EXPECT_TRUE(waitUntil([&] { return wizard->isClosed(); }));
    EXPECT_GT(changes, 0);
    ASSERT_EQ(main->model()->cards().size(), before + 1);
    bool found = false;
    // The whole list is searched, so the test does not depend on where the merged card is placed.
    for (const XCardPtr &card : main->model()->cards())
        found = found || card->title() == u"Router"_qs;
    EXPECT_TRUE(found);
}
