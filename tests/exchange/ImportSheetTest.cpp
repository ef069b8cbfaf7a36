/*
 * Drives the import sheet and the export format sheet through their real widgets, found by object
 * name, and checks the results in the card model, the log field and the database file. The import
 * tests open a sheet on a shared window, select a format row, press Next and, in most of them,
 * hand a prepared file to the chooser. The merge runs as tasks after Finish, so the tests drain
 * those and then poll before they look at the outcome. Sheets are held in QPointer, which turns
 * null on deletion; that is how a test sees that a sheet has gone.
 */
#include "exchange/ImportWizardModel.h"
#include "exchange/KeePassFormat.h"
#include "exchange/PassLockerFormat.h"
#include "exchange/ui/ExportAsSheetController.h"
#include "exchange/ui/ImportSheetController.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "support/ManagerFixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ImportSheetTest : public ManagerTest {
protected:
    // The base fixture has to be ready before the window is shown, since the tests build on both.
    void SetUp() override {
        ManagerTest::SetUp();
        m_window.resize(800, 600);
        m_window.show();
    }

    // Returns the full path of a new file in the fixture's directory. The local QFile is flushed
    // and closed on return, so a reader of the path finds all the bytes. EXPECT is used because
    // ASSERT does not compile in a function that returns a value.
    QString writeFile(const QString &name, const QByteArray &bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Opens the wizard over a KeePass and a PassLocker format and goes to the file chooser of one.
    QPointer<ImportSheetController> openAtChooser(int row) {
        QPointer<ImportSheetController> sheet = new ImportSheetController(
            &m_window,
            ImportWizardModel::create({std::make_shared<KeePassFormat>(), std::make_shared<PassLockerFormat>()}));
        sheet->open();
        auto *list = shown<QListWidget>(*sheet, u"formatList"_qs);
        // Rows follow the order of the list given to create(): 0 is the XML format, 1 the JSON
        // one.
        list->setCurrentRow(row);
        // The first Next goes from the format list to the instructions, the second opens the
        // chooser. The button is looked up again for the second click because the page that held
        // the first one has been replaced.
        button(*sheet, u"nextButton"_qs)->click();
        button(*sheet, u"nextButton"_qs)->click();
        return sheet;
    }

    // The child of the page on show: pages that were replaced may not be deleted yet.
    template <class W> static W *shown(QWidget &sheet, const QString &name) {
        // Pending events run first, so that a page change has taken effect before the search.
        spinEventLoop(1);
        for (auto *candidate : sheet.findChildren<W *>(name)) {
            if (candidate->isVisible())
                return candidate;
        }
        // Also reached when the name exists but its widgets are all hidden, as on a replaced page.
        return nullptr;
    }
    static QPushButton *button(QWidget &sheet, const QString &name) { return shown<QPushButton>(sheet, name); }

    // Plays the user's part in the open chooser. Switching off the native dialog makes
    // selectFile() and accept() act on Qt's own widgets. accept() is protected in QFileDialog but
    // public in QDialog, so the call goes through the base class and still reaches the override.
    static void chooseFile(QWidget &sheet, const QString &path) {
        auto *panel = sheet.window()->findChild<QFileDialog *>(u"openPanel"_qs);
        // A failed ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_NE(panel, nullptr);
        panel->setOption(QFileDialog::DontUseNativeDialog);
        panel->selectFile(path);
        static_cast<QDialog *>(panel)->accept();
        spinEventLoop(1);
    }

    // A fixture member, so it outlives the local pointers of the test body and is destroyed before
    // the members of the base fixture.
    QWidget m_window;
};

} // namespace

// Three sheets in turn: one with the default formats that is just closed, one cancelled after a
// conversion, one finished. Since home.xml holds a single Entry, the card count must stay at its
// starting value after Cancel and be one higher after Finish.
TEST_F(ImportSheetTest, PagesFinishAfterSuccessAndCancelChangesNothing) {
    const auto main = createMain();
    const qsizetype before = main->model()->cards().size();
    const QString good =
        writeFile(u"home.xml"_qs, "<KeePassFile><Root><Group><Name>Home</Name><Entry><String><Key>Title</Key>"
                                  "<Value>Router</Value></String></Entry></Group></Root></KeePassFile>");

    // Without a model argument the sheet brings its own list of formats, hence the lower bound of
    // 18 instead of an exact count.
    QPointer<ImportSheetController> sheet = new ImportSheetController(&m_window);
    sheet->open();
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    auto *list = shown<QListWidget>(*sheet, u"formatList"_qs);
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->count(), 18);
    EXPECT_FALSE(button(*sheet, u"nextButton"_qs)->isEnabled());
    EXPECT_NE(sheet->findChild<QWidget *>(u"requestField"_qs), nullptr);
    sheet->close();
    spinEventLoop(1);

    // Back shows page 1 at its initial selection.
    sheet = openAtChooser(0);
    auto *panel = sheet->findChild<QFileDialog *>(u"openPanel"_qs);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->nameFilters(), QStringList{u"*.xml *.XML"_qs});
    // Rejecting the chooser leaves the wizard on the instructions page, from where Back is
    // possible.
    panel->reject();
    button(*sheet, u"backButton"_qs)->click();
    spinEventLoop(1);
    EXPECT_TRUE(shown<QListWidget>(*sheet, u"formatList"_qs)->selectedItems().isEmpty());
    EXPECT_FALSE(button(*sheet, u"nextButton"_qs)->isEnabled());
    // Going back cleared the selection and disabled Next, so a row must be selected again before
    // the two clicks.
    shown<QListWidget>(*sheet, u"formatList"_qs)->setCurrentRow(0);
    button(*sheet, u"nextButton"_qs)->click();
    button(*sheet, u"nextButton"_qs)->click();

    chooseFile(*sheet, good);
    auto *log = shown<QPlainTextEdit>(*sheet, u"logField"_qs);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->toPlainText().contains(u"Card: 'Router'"_qs));
    EXPECT_TRUE(button(*sheet, u"finishButton"_qs)->isEnabled());
    // The picture lands in the fixture's directory and is not compared with anything.
    sheet->grab().save(m_dir.filePath(u"log-page.png"_qs));
    // Cancel closes the sheet and merges nothing.
    button(*sheet, u"cancelButton"_qs)->click();
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    // Any merge that had been queued in spite of Cancel would run here and show up in the count
    // below.
    finishAllTasks();
    EXPECT_EQ(main->model()->cards().size(), before);

    // Finish merges, then the sheet closes.
    sheet = openAtChooser(0);
    chooseFile(*sheet, good);
    button(*sheet, u"finishButton"_qs)->click();
    finishAllTasks();
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    EXPECT_EQ(main->model()->cards().size(), before + 1);
}

// The merged cards could not be saved (here: too large to ever open again): the sheet stays open and
// its log says why; the file keeps what it had, and Cancel closes.
TEST_F(ImportSheetTest, AFailedSaveAfterFinishIsShownInTheLog) {
    const auto main = createMain();
    // The bytes on disk before the import, kept for the comparison at the end. A file that cannot
    // be opened gives an empty array, which the ASSERT below turns into a failure.
    const QByteArray file = [&] {
        QFile database(m_dir.filePath(u"Kestrova.db"_qs));
        return database.open(QIODevice::ReadOnly) ? database.readAll() : QByteArray();
    }();
    ASSERT_FALSE(file.isEmpty());
    // 17 << 20 is 17 * 1,048,576 = 17,825,792 bytes in the notes of one card. The conversion
    // accepts them, as Finish can be clicked; only saving is refused.
    const QString huge = writeFile(u"huge.xml"_qs, "<KeePassFile><Root><Group><Name>Home</Name><Entry><String><Key>"
                                                   "Title</Key><Value>Log</Value></String><String><Key>Notes</Key>"
                                                   "<Value>" +
                                                       QByteArray(17 << 20, 'x') +
                                                       "</Value></String></Entry></Group></Root></KeePassFile>");
    QPointer<ImportSheetController> sheet = openAtChooser(0);
    chooseFile(*sheet, huge);
    button(*sheet, u"finishButton"_qs)->click();
    finishAllTasks();
    // The log line is the localized message, a colon and then the reason. The prefix is awaited
    // first and the reason checked after it.
    const QString failure = Strings::localized(u"import_save_failed_message"_qs) + u": "_qs;
    auto *log = shown<QPlainTextEdit>(*sheet, u"logField"_qs);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(waitUntil([&] { return log->toPlainText().contains(failure); })) << log->toPlainText().toStdString();
    EXPECT_TRUE(log->toPlainText().contains(u"The database is too large to save"_qs));
    EXPECT_FALSE(sheet.isNull());
    // Finish stays disabled after the failure, which leaves Cancel as the way out.
    EXPECT_FALSE(button(*sheet, u"finishButton"_qs)->isEnabled());
    QFile database(m_dir.filePath(u"Kestrova.db"_qs));
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    EXPECT_EQ(database.readAll(), file);
    button(*sheet, u"cancelButton"_qs)->click();
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
}

// A click gives the button the focus; the page that holds it then goes away under the pointer.
TEST_F(ImportSheetTest, AMouseClickOnNextHandsTheFocusToTheNextPage) {
    QPointer<ImportSheetController> sheet = new ImportSheetController(
        &m_window,
        ImportWizardModel::create({std::make_shared<KeePassFormat>(), std::make_shared<PassLockerFormat>()}));
    sheet->open();
    sheet->activateWindow();
    // QApplication::focusWidget() needs an active window to report a widget, so the test cannot go
    // on before activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    shown<QListWidget>(*sheet, u"formatList"_qs)->setCurrentRow(0);
    // Kept to tell the new page from the old one by address.
    QWidget *source = sheet->contentController();
    QPushButton *next = button(*sheet, u"nextButton"_qs);
    // A simulated press goes through Qt's event delivery and can take the focus; click() would
    // only emit the signals and miss the case under test.
    QTest::mouseClick(next, Qt::LeftButton);
    spinEventLoop(5);
    ASSERT_TRUE(sheet);
    ASSERT_NE(sheet->contentController(), source);
    EXPECT_TRUE(button(*sheet, u"backButton"_qs));
    // The focus must neither be lost (null) nor remain on the page that went away.
    QWidget *focused = QApplication::focusWidget();
    EXPECT_TRUE(focused && sheet->contentController()->isAncestorOf(focused));
    // Back and Next again, with the mouse both times.
    QTest::mouseClick(button(*sheet, u"backButton"_qs), Qt::LeftButton);
    spinEventLoop(5);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(shown<QListWidget>(*sheet, u"formatList"_qs));
    sheet->reject();
}

TEST_F(ImportSheetTest, AFailedConversionLeavesFinishDisabled) {
    {
        const QString bad = writeFile(u"bad.txt"_qs, "not json");
        QPointer<ImportSheetController> sheet = openAtChooser(1);
        // The text is no JSON, so the conversion fails; the sheet can still be cancelled.
        chooseFile(*sheet, bad);
        EXPECT_FALSE(button(*sheet, u"finishButton"_qs)->isEnabled());
        EXPECT_TRUE(button(*sheet, u"cancelButton"_qs)->isEnabled());
        sheet->close();
    }
}

TEST_F(ImportSheetTest, ExportFormatSheetConfirmsClearTextFormats) {
    // Tells three outcomes apart: "none" while the callback has not run, "csv" after an export,
    // and an empty string after Cancel.
    QString chosen = u"none"_qs;
    ExportAsSheetController::begin(u"Kestrova"_qs, &m_window, [&chosen](const QString &ext) { chosen = ext; });
    spinEventLoop(1);
    // The sheet is found as a child of the window it was started on.
    QPointer<ExportAsSheetController> sheet = m_window.findChild<ExportAsSheetController *>();
    ASSERT_FALSE(sheet.isNull());
    auto *exportButton = sheet->findChild<QPushButton *>(u"exportButton"_qs);
    EXPECT_FALSE(exportButton->isEnabled());
    sheet->findChild<QRadioButton *>(u"csv_format_text"_qs)->click();
    EXPECT_TRUE(exportButton->isEnabled());
    sheet->grab().save(m_dir.filePath(u"export-as.png"_qs));

    // The second answer of the confirmation keeps the sheet open; the first ends it with the format.
    CustomAlert::scriptAnswer(CustomAlert::secondButtonReturn);
    exportButton->click();
    spinEventLoop(1);
    EXPECT_EQ(chosen, u"none"_qs);
    EXPECT_FALSE(sheet.isNull());
    CustomAlert::scriptAnswer(CustomAlert::firstButtonReturn);
    exportButton->click();
    EXPECT_TRUE(waitUntil([&] { return chosen == u"csv"_qs; }));
    // Scripted answers live outside this test's objects, so they are cleared before another alert
    // can use them.
    CustomAlert::resetScripting();

    ExportAsSheetController::begin(u"Kestrova"_qs, &m_window, [&chosen](const QString &ext) { chosen = ext; });
    spinEventLoop(1);
    // The first sheet may still be awaiting deletion among the children, so only the visible one
    // is cancelled.
    for (auto *other : m_window.findChildren<ExportAsSheetController *>()) {
        if (other->isVisible())
            other->findChild<QPushButton *>(u"cancelButton"_qs)->click();
    }
    // chosen still holds "csv" from the first sheet, so this wait cannot pass before the callback
    // has run.
    EXPECT_TRUE(waitUntil([&] { return chosen.isEmpty(); }));
}
