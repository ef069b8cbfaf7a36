/*
 * Drives the modal sheets through their real dialogs, with keys and clicks sent to widgets found
 * by object name, and checks what each controller returns afterwards. The fixture shows a parent
 * window, begin attaches a sheet to it, and one shared counter goes up with each completion. A
 * sheet that was cancelled, by its button or because its window went away, must still complete
 * once but yield no value. Controllers are created with new and not deleted here, because a sheet
 * disposes of itself after it has ended.
 */
#include "shell/ui/EditTextSheetController.h"
#include "shell/ui/RootWindowController.h"
#include "shell/ui/SetPasswordSheetController.h"
#include "storage/ui/EnterPasswordSheetController.h"
#include "support/TestEnvironment.h"
#include "widgets/SelectItemSheetController.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A plain root window to present sheets on.
class PlainWindow : public RootWindowController {
protected:
    QWidget *loadWindow() override {
        auto *w = new QWidget;
        w->resize(400, 300);
        return w;
    }
};

// Finds a widget by its object name, so renaming one in a sheet breaks these tests. The check is
// an EXPECT because the fatal ASSERT macros of gtest work only in functions that return void.
template <class W> W *child(QDialog *sheet, const char *name) {
    W *widget = sheet->findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

class SheetsTest : public testing::Test {
protected:
    void SetUp() override { m_parent.showWindow(); }

    // Begins the sheet and counts completions.
    template <class Sheet> QDialog *begin(Sheet *sheet) {
        sheet->beginSheet(m_parent.window(), [this] { ++m_completions; });
        return sheet->dialog();
    }

    PlainWindow m_parent;
    // Counts over all sheets of a test, so a test with two sheets expects 2 at its end.
    int m_completions = 0;
};
} // namespace

TEST_F(SheetsTest, SheetIsWindowModalOnItsParentAndCompletesOnce) {
    auto *sheet = new EditTextSheetController(QStringLiteral("title"), QStringLiteral("prompt"), QStringLiteral("x"));
    // Turns null when the controller is destroyed, which lets the last check see the deletion
    // without touching freed memory.
    QPointer<SheetController> alive(sheet);
    QDialog *dialog = begin(sheet);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), m_parent.window());
    EXPECT_EQ(SheetController::attachedSheet(m_parent.window()), sheet);
    // Scripts and window rules find the sheet by the class of its controller.
    EXPECT_EQ(dialog->windowRole(), QStringLiteral("EditTextSheetController"));
    // Three ways to end the sheet in a row: the first one wins. The later cancel must neither
    // complete again nor take back the accepted text.
    sheet->okButtonDidClick();
    sheet->endSheet();
    sheet->cancelSheet();
    EXPECT_EQ(m_completions, 1);
    // Still readable here because the deletion is deferred; results have to be read before the
    // event loop gets to it.
    EXPECT_EQ(*sheet->text(), QStringLiteral("x"));
    EXPECT_TRUE(sheet->isEnded());
    // Deferred deletions wait for an event loop, and none runs in this test, so they are delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()); // the sheet goes once it has ended
}

TEST_F(SheetsTest, FrameworkEndingASheetTakesItsCancelPath) {
    struct Case {
        const char *name;
        std::function<void(PlainWindow &, QDialog *)> end;
    };
    const Case cases[] = {
        {"parent hides", [](PlainWindow &w, QDialog *) { w.hideWindow(); }},
        {"parent closes", [](PlainWindow &w, QDialog *) { w.close(); }},
        {"Escape", [](PlainWindow &, QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is shared by the cases, so each one starts it from zero.
        m_completions = 0;
        // The case before may have hidden or closed the parent, and a sheet needs it on screen.
        m_parent.showWindow();
        auto *sheet = new EditTextSheetController(QStringLiteral("t"), QStringLiteral("p"), QString());
        QDialog *dialog = begin(sheet);
        // Half-typed input must never be applied.
        QTest::keyClicks(child<QLineEdit>(dialog, "textField"), QStringLiteral("half"));
        // Proves that the keys reached the sheet, so the missing value below comes from the cancel
        // and not from lost input.
        EXPECT_EQ(*sheet->text(), QStringLiteral("half"));
        c.end(m_parent, dialog);
        EXPECT_EQ(m_completions, 1);
        EXPECT_FALSE(sheet->text().has_value());
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(SheetsTest, SetPasswordSheetValidatesBothFields) {
    struct Row {
        const char *password;
        const char *confirmation;
        bool ok;
        const char *error; // empty: no complaint
    };
    // Three characters are too short and four are enough, and the comparison is case-sensitive. An
    // empty password keeps OK disabled without a complaint, even when the confirmation is filled.
    const Row rows[] = {
        {"", "", false, ""},
        {"abc", "abc", false, "minimum_password_length_error"},
        {"abcd", "", false, "passwords_do_not_match_error"},
        {"abcd", "abcD", false, "passwords_do_not_match_error"},
        {"", "abcd", false, ""},
        {"abcd", "abcd", true, ""},
    };
    auto *sheet = new SetPasswordSheetController(QStringLiteral("Main database"));
    QDialog *dialog = begin(sheet);
    auto *password = child<QLineEdit>(dialog, "setPasswordSecureField");
    auto *confirmation = child<QLineEdit>(dialog, "confirmPasswordSecureField");
    auto *ok = child<QPushButton>(dialog, "okButton");
    auto *error = child<QLabel>(dialog, "errorField");
    EXPECT_EQ(child<QLabel>(dialog, "titleField")->text(), QStringLiteral("Main database"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.password + std::string("/") + row.confirmation);
        password->clear();
        confirmation->clear();
        // The confirmation goes in first, so in the last row OK becomes enabled through an edit of
        // the password field. Validation therefore has to follow that field too, not just the
        // confirmation.
        QTest::keyClicks(confirmation, QString::fromUtf8(row.confirmation));
        QTest::keyClicks(password, QString::fromUtf8(row.password));
        // Typing an empty string sends no key, so the empty password is handed to the sheet
        // directly.
        if (!*row.password)
            sheet->setPassword(QString());
        EXPECT_EQ(ok->isEnabled(), row.ok);
        const QString expected = *row.error ? QString::fromUtf8(row.error) : QString(); // the "keys" language
        // The sheet's error and the label are compared by emptiness; the key in the table tells
        // which rule the row is about.
        EXPECT_EQ(sheet->error().value_or(QString()).isEmpty(), expected.isEmpty());
        EXPECT_EQ(error->text().isEmpty(), expected.isEmpty());
    }
    // Relies on the last row having left a valid pair in the fields: Return in the confirmation
    // field then accepts the sheet.
    QTest::keyClick(confirmation, Qt::Key_Return);
    EXPECT_EQ(m_completions, 1);
    EXPECT_EQ(*sheet->password(), QStringLiteral("abcd"));
}

TEST_F(SheetsTest, PasswordSheetsReturnNothingAfterCancel) {
    auto *set = new SetPasswordSheetController(QStringLiteral("t"));
    QDialog *setDialog = begin(set);
    // Both fields are filled with a valid pair, so OK would have returned a password and only the
    // cancel explains its absence.
    QTest::keyClicks(child<QLineEdit>(setDialog, "setPasswordSecureField"), QStringLiteral("abcd"));
    QTest::keyClicks(child<QLineEdit>(setDialog, "confirmPasswordSecureField"), QStringLiteral("abcd"));
    QTest::mouseClick(child<QPushButton>(setDialog, "cancelButton"), Qt::LeftButton);
    EXPECT_FALSE(set->password().has_value());

    auto *enter = new EnterPasswordSheetController(QStringLiteral("enter_password_prompt"), QStringLiteral("Work"));
    QDialog *enterDialog = begin(enter);
    auto *ok = child<QPushButton>(enterDialog, "okButton");
    EXPECT_FALSE(ok->isEnabled());
    // Asks whether the button would show inside its dialog, which does not depend on the dialog
    // itself being on screen.
    EXPECT_FALSE(child<QPushButton>(enterDialog, "touchIDButton")->isVisibleTo(enterDialog));
    // One character is enough here: the minimum length applies to setting a password, not to
    // entering an existing one.
    QTest::keyClicks(child<QLineEdit>(enterDialog, "passwordSecureField"), QStringLiteral("s"));
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(child<QPushButton>(enterDialog, "cancelButton"), Qt::LeftButton);
    EXPECT_FALSE(enter->password().has_value());
    EXPECT_EQ(m_completions, 2);
}

TEST_F(SheetsTest, SelectItemSheetEndsWithTheChosenRowOnly) {
    auto *empty = new SelectItemSheetController(QStringLiteral("select_database_title"), {});
    QDialog *emptyDialog = begin(empty);
    EXPECT_FALSE(child<QPushButton>(emptyDialog, "okButton")->isEnabled());
    empty->itemDidSelectAtRow(-1); // a double click below the last row
    EXPECT_EQ(m_completions, 0);
    QTest::mouseClick(child<QPushButton>(emptyDialog, "cancelButton"), Qt::LeftButton);
    // -1 stands for no choice, so callers must check for it before using the index.
    EXPECT_EQ(empty->selectedIndex(), -1);

    auto *sheet = new SelectItemSheetController(QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b")});
    QDialog *dialog = begin(sheet);
    auto *table = child<QListWidget>(dialog, "tableView");
    table->setCurrentRow(1);
    EXPECT_TRUE(child<QPushButton>(dialog, "okButton")->isEnabled());
    QTest::mouseClick(child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    EXPECT_EQ(sheet->selectedIndex(), 1);
    // One completion from the cancelled empty sheet and one from this one.
    EXPECT_EQ(m_completions, 2);
}

TEST_F(SheetsTest, EditTextSheetEnablesOkForTextOnly) {
    auto *sheet = new EditTextSheetController(QStringLiteral("rename_label_title"), QStringLiteral("name_prompt"),
                                              QStringLiteral("Work"));
    QDialog *dialog = begin(sheet);
    auto *ok = child<QPushButton>(dialog, "okButton");
    EXPECT_TRUE(ok->isEnabled());
    child<QLineEdit>(dialog, "textField")->clear();
    // The emptied text is also set on the controller, since OK follows the controller's text.
    sheet->setText(QString());
    EXPECT_FALSE(ok->isEnabled());
    sheet->okButtonDidClick(); // disabled: nothing
    EXPECT_EQ(m_completions, 0);
    sheet->cancelButtonDidClick();
}
