/*
 * Drives the editor's dialogs the way a user would: a controller opens its dialog as a sheet on a
 * shown parent window, the test clicks, types or calls the button handlers, and a completion
 * callback copies the outcome into locals when the sheet ends. The add, edit and template sheets
 * hand back values through that callback. The organize sheet instead writes to an EditCardModel as
 * it goes, so its tests look at the card while the sheet is still open. Popovers and inner sheets
 * are reached through the controller or dialog that opened them.
 */
#include "EditorFixture.h"

#include "editor/ui/AddFieldSheetController.h"
#include "editor/ui/EditCardFieldCell.h"
#include "editor/ui/EditFieldSheetController.h"
#include "editor/ui/EditorPopover.h"
#include "editor/ui/OrganizeFieldsSheetController.h"
#include "editor/ui/SelectDateViewController.h"
#include "editor/ui/SelectTemplateSheetController.h"
#include "foundation/FieldTypeSet.h"
#include "foundation/MiscUtils.h"
#include "foundation/XFieldBuilder.h"
#include "shell/ui/GeneratorPopoverView.h"
#include "shell/ui/RootWindowController.h"
#include "tools/ui/GeneratePasswordViewController.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The least a RootWindowController needs to carry sheets: loadWindow() supplies a bare widget with
// no content of its own.
class PlainWindow : public RootWindowController {
protected:
    QWidget *loadWindow() override {
        auto *w = new QWidget;
        w->resize(500, 400);
        return w;
    }
};

// Finds a descendant by object name and type, so renaming a widget in a sheet breaks the tests
// that look for it. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
template <class W> W *child(QWidget *parent, const char *name) {
    W *widget = parent->findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

class EditorSheetsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Sheets open over this window, so it is up before a test body runs.
        m_parent.showWindow();
    }

    PlainWindow m_parent;
};

TEST_F(EditorSheetsTest, AddFieldSheetProposesTheTypesNameAndCancelAddsNothing) {
    // Looked up instead of spelled out, so the test does not depend on the wording of the type's
    // name.
    const QString websiteName = FieldTypeSet::nameOfValue(QStringLiteral("website"));
    struct Result {
        std::optional<QString> name, value;
    };
    Result result;
    auto *website = new AddFieldSheetController(websiteName, QStringLiteral("website"));
    // The callback has to run within the click that ends the sheet, because the expectations read
    // result right after it without waiting.
    website->beginSheet(m_parent.window(), [&] { result = {website->fieldName(), website->fieldValue()}; });
    QDialog *dialog = website->dialog();
    EXPECT_TRUE(child<QPushButton>(dialog, "okButton")->isEnabled());
    // hasFocus() needs an active window, which a test run cannot count on, so being the dialog's
    // focus proxy is accepted as well.
    EXPECT_TRUE(child<QLineEdit>(dialog, "fieldValueField")->hasFocus() ||
                dialog->focusProxy() == child<QLineEdit>(dialog, "fieldValueField"));
    QTest::keyClicks(child<QLineEdit>(dialog, "fieldValueField"), QStringLiteral("example.com"));
    QTest::mouseClick(child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    EXPECT_EQ(result.name, websiteName);
    EXPECT_EQ(result.value, QStringLiteral("example.com"));

    // A text field starts nameless with OK off; Cancel drops what was typed.
    result = {QStringLiteral("x"), QStringLiteral("x")};
    auto *text = new AddFieldSheetController(std::nullopt, QStringLiteral("text"));
    text->beginSheet(m_parent.window(), [&] { result = {text->fieldName(), text->fieldValue()}; });
    dialog = text->dialog();
    auto *ok = child<QPushButton>(dialog, "okButton");
    EXPECT_FALSE(ok->isEnabled());
    // isVisibleTo() asks whether the button would show along with the dialog, so the answer does
    // not depend on the dialog being on screen. A text field has no action to offer.
    EXPECT_FALSE(child<QToolButton>(dialog, "actionButton")->isVisibleTo(dialog));
    QTest::keyClicks(child<QLineEdit>(dialog, "fieldNameField"), QStringLiteral("Name"));
    EXPECT_TRUE(ok->isEnabled());
    QTest::keyClicks(child<QLineEdit>(dialog, "fieldValueField"), QStringLiteral("typed"));
    // Name and value are both in place and OK is on, so the empty result can come from Cancel
    // alone and not from missing input.
    QTest::mouseClick(child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
    EXPECT_FALSE(result.name);
    EXPECT_FALSE(result.value);
}

TEST_F(EditorSheetsTest, AddFieldSheetActionButtonFollowsTheType) {
    struct Case {
        const char *type;
        EditCardFieldCell::Action action;
    };
    for (const Case &c :
         {Case{"login", EditCardFieldCell::Action::InsertLogins},
          Case{"email", EditCardFieldCell::Action::InsertLogins},
          Case{"password", EditCardFieldCell::Action::GeneratePassword},
          Case{"date", EditCardFieldCell::Action::SelectDate}, Case{"expiry", EditCardFieldCell::Action::SelectDate},
          Case{"phone", EditCardFieldCell::Action::None}}) {
        // This sheet is never opened: action() already answers from the type given to the
        // constructor, before there is a dialog.
        AddFieldSheetController sheet(QStringLiteral("Name"), QString::fromLatin1(c.type));
        EXPECT_EQ(sheet.action(), c.action) << c.type;
    }
    // The button opens the generator, whose accepted password becomes the value.
    std::optional<QString> value;
    auto *generated = new AddFieldSheetController(QStringLiteral("Password"), QStringLiteral("password"));
    generated->beginSheet(m_parent.window(), [&] { value = generated->fieldValue(); });
    // The handler is called directly and puts up the popover at once, so the generator can be
    // taken from its content on the next lines.
    generated->actionButtonDidClick();
    ASSERT_NE(generated->popover(), nullptr);
    auto *generator = qobject_cast<GeneratorPopoverView *>(generated->popover()->content());
    ASSERT_NE(generator, nullptr);
    // Accepting the password fills the value field but leaves the sheet open; the value reaches
    // the callback with the OK that follows.
    generator->generator()->doneButtonDidClick();
    generated->okButtonDidClick();
    ASSERT_TRUE(value);
    // The password is generated, so its text cannot be foretold and a lower bound on its length is
    // checked instead.
    EXPECT_GE(value->size(), 4);
}

TEST_F(EditorSheetsTest, DatePopoverTakesTheFirstDayClicked) {
    const std::optional<QString> noName;
    std::optional<QString> value;
    auto *sheet = new AddFieldSheetController(QStringLiteral("Birthday"), QStringLiteral("date"));
    sheet->beginSheet(m_parent.window(), [&] { value = sheet->fieldValue(); });
    sheet->actionButtonDidClick();
    ASSERT_TRUE(sheet->popover());
    auto *selector = qobject_cast<SelectDateViewController *>(sheet->popover()->content());
    ASSERT_TRUE(selector);
    // Days are compared without the time, which moves on between opening the popover and this
    // check.
    EXPECT_EQ(selector->date().date(), QDateTime::fromMSecsSinceEpoch(Clock::nowMs()).date()); // opens on today
    // The selector fetched above is used again below, so this second click has to leave the open
    // popover in place and not swap it for a new one.
    sheet->actionButtonDidClick();                                                             // one popover at a time
    const QDate day(2031, 5, 17);
    selector->calendar()->setCurrentPage(2031, 5);
    // The signal is sent by hand because a day in the calendar is no widget of its own to click.
    // The chosen day travels as the signal's argument, here 17 May 2031.
    Q_EMIT selector->calendar()->clicked(day);
    // One click on a day is enough: it closes the popover with no further confirmation, and the
    // sheet stays open for OK.
    EXPECT_FALSE(sheet->popover());
    sheet->okButtonDidClick();
    // The formatter takes a date with a time, so the day is given noon, well away from either edge
    // of the day.
    EXPECT_EQ(value, MiscUtils::dateStringFromDate(QDateTime(day, QTime(12, 0))));
}

TEST_F(EditorSheetsTest, EditFieldSheetTurnsAnUnknownTypeIntoText) {
    struct Result {
        bool ok = false;
        QString name, type;
    };
    Result result;
    // The popup has no entry for this type and falls back to text. OK then reports text although
    // the popup was never touched, so confirming such a field changes its type.
    auto *sheet = new EditFieldSheetController(QStringLiteral("Odd"), QStringLiteral("application"));
    sheet->beginSheet(m_parent.window(), [&] { result = {sheet->result(), sheet->name(), sheet->type()}; });
    EXPECT_EQ(child<QComboBox>(sheet->dialog(), "typePopup")->currentText(),
              FieldTypeSet::nameOfValue(QStringLiteral("text")));
    sheet->okButtonDidClick();
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.type, QStringLiteral("text"));

    auto *cancelled = new EditFieldSheetController(QStringLiteral("Pin"), QStringLiteral("pin"));
    // result.ok is still true from the first sheet, so finding it false later shows that this
    // callback ran.
    cancelled->beginSheet(m_parent.window(), [&] {
        result = {cancelled->result(), cancelled->name(), cancelled->type()};
    });
    QLineEdit *name = child<QLineEdit>(cancelled->dialog(), "nameEntry");
    // clear() does not emit textEdited, which QLineEdit sends for user edits. Typing a letter and
    // deleting it again empties the name through key events, and OK has to be off afterwards.
    name->clear();
    QTest::keyClicks(name, QStringLiteral("x"));
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_FALSE(child<QPushButton>(cancelled->dialog(), "okButton")->isEnabled());
    cancelled->cancelSheet();
    EXPECT_FALSE(result.ok);
}

TEST_F(EditorSheetsTest, OrganizeSheetReordersAndRemovesFieldsOfTheEditModel) {
    auto edit = editModel();
    edit->editNewCardFromTemplate(Storage::webLoginTemplateId);
    // Login, password and website; the one-time password goes, so that three rows remain.
    ASSERT_EQ(edit->card()->fields().size(), 4);
    edit->deleteFieldAtIndex(3);
    const int count = int(edit->card()->fields().size());
    ASSERT_EQ(count, 3);
    // Names are noted before anything moves; the fields are followed by name from here on.
    const QString first = edit->card()->fields().at(0)->name(), last = edit->card()->fields().at(2)->name();
    int completions = 0;
    auto *sheet = new OrganizeFieldsSheetController(edit);
    sheet->beginSheet(m_parent.window(), [&] { ++completions; });
    QDialog *dialog = sheet->dialog();
    auto *table = child<QTableWidget>(dialog, "tableView");
    auto *up = child<QPushButton>(dialog, "upButton");
    auto *down = child<QPushButton>(dialog, "downButton");
    auto *remove = child<QPushButton>(dialog, "removeButton");
    auto *editButton = child<QPushButton>(dialog, "editButton");
    EXPECT_EQ(table->rowCount(), count);
    // Column 0 holds the field's name and column 1 the display name of its type, not the stored
    // type value.
    EXPECT_EQ(table->item(1, 1)->text(), FieldTypeSet::nameOfValue(edit->card()->fields().at(1)->type()));
    // The sheet opens with no row selected, and these four commands need one.
    EXPECT_FALSE(remove->isEnabled() || editButton->isEnabled() || up->isEnabled() || down->isEnabled());

    table->selectRow(0);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    // The selection moves with the field, so the second click carries on with the same one. With M
    // as the middle field: first, M, last becomes M, first, last and then M, last, first, while
    // the selected row goes 0, 1, 2.
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(sheet->selectedRow(), 2);
    EXPECT_FALSE(down->isEnabled());
    // The edit model has the new order while the sheet is still open, so a move does not wait for
    // Close.
    EXPECT_EQ(edit->card()->fields().at(2)->name(), first);
    EXPECT_EQ(edit->card()->fields().at(1)->name(), last);
    EXPECT_EQ(table->item(2, 0)->text(), first);

    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(edit->card()->fields().at(1)->name(), first);
    // The order is now M, first, last. Removing row 2 selects row 1, removing that selects row 0,
    // and the third removal leaves -1, so three clicks in a row need no new selection.
    table->selectRow(2);
    QTest::mouseClick(remove, Qt::LeftButton); // the last of three: the new last is selected
    EXPECT_EQ(sheet->selectedRow(), 1);
    QTest::mouseClick(remove, Qt::LeftButton);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(sheet->selectedRow(), -1);
    EXPECT_FALSE(remove->isEnabled() || editButton->isEnabled() || up->isEnabled() || down->isEnabled());
    QTest::mouseClick(child<QPushButton>(dialog, "closeButton"), Qt::LeftButton);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(edit->card()->fields().isEmpty());
}

TEST_F(EditorSheetsTest, OrganizeSheetAddsAndEditsThroughTheFieldSheet) {
    auto edit = editModel();
    // The card started from this id brings no fields: with one added here and one through the
    // sheet, the count below is 2.
    edit->editNewCardFromTemplate(987654);
    edit->addFieldWithName(QStringLiteral("Old"), QStringLiteral("value"), QStringLiteral("text"));
    auto *sheet = new OrganizeFieldsSheetController(edit);
    sheet->beginSheet(m_parent.window(), [] {});
    // Waits up to 2000 ms for the inner sheet, which need not be up when the click returns. A
    // closed dialog can still be a child of the organize dialog, so hidden ones are passed over.
    // On a timeout the result is null and the caller's ASSERT ends the test.
    auto fieldSheet = [&]() {
        QDialog *inner = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                for (QDialog *d : sheet->dialog()->findChildren<QDialog *>()) {
                    if (d->isVisible())
                        inner = d;
                }
                return inner != nullptr;
            },
            2000));
        return inner;
    };
    QTest::mouseClick(child<QPushButton>(sheet->dialog(), "addButton"), Qt::LeftButton);
    QDialog *add = fieldSheet();
    ASSERT_TRUE(add);
    QTest::keyClicks(child<QLineEdit>(add, "nameEntry"), QStringLiteral("PIN"));
    child<QComboBox>(add, "typePopup")->setCurrentText(FieldTypeSet::nameOfValue(QStringLiteral("pin")));
    // setCurrentText() changes the shown text without emitting textActivated, which QComboBox
    // sends when the user picks an entry, so the signal is sent by hand.
    Q_EMIT child<QComboBox>(add, "typePopup")->textActivated(FieldTypeSet::nameOfValue(QStringLiteral("pin")));
    QTest::mouseClick(child<QPushButton>(add, "okButton"), Qt::LeftButton);
    ASSERT_EQ(edit->card()->fields().size(), 2);
    EXPECT_EQ(edit->card()->fields().at(1)->type(), QStringLiteral("pin"));
    // The new field goes to the end, and its row becomes the selected one.
    EXPECT_EQ(sheet->selectedRow(), 1);

    sheet->tableView()->selectRow(0);
    sheet->doubleClick();
    QDialog *editSheet = fieldSheet();
    ASSERT_TRUE(editSheet);
    QLineEdit *name = child<QLineEdit>(editSheet, "nameEntry");
    // With the old name selected, the first key replaces it; otherwise the typed text would be
    // added to it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("New"));
    QTest::mouseClick(child<QPushButton>(editSheet, "okButton"), Qt::LeftButton);
    EXPECT_EQ(edit->card()->fields().at(0)->name(), QStringLiteral("New"));
    // Editing covers name and type; the value the field already had stays.
    EXPECT_EQ(edit->card()->fields().at(0)->value(), QStringLiteral("value"));
    sheet->closeButtonDidClick();
}

TEST_F(EditorSheetsTest, TemplatePickerChoosesOnlyARealRow) {
    // Neither a real choice nor Cancel gives -1 here, so as long as it stands the callback has not
    // run.
    qint32 chosen = -1;
    auto *picker = new SelectTemplateSheetController;
    picker->beginSheet(m_parent.window(), [&] { chosen = picker->templateId(); });
    QListWidget *list = picker->tableView();
    ASSERT_GT(list->count(), 0);
    EXPECT_EQ(list->currentRow(), 0);
    // clearSelection() leaves the list's current row as it was, so OK has to go by the selection
    // and not by currentRow().
    list->clearSelection();
    picker->okButtonDidClick(); // no row: the sheet stays open
    EXPECT_EQ(chosen, -1);
    EXPECT_FALSE(picker->isEnded());
    // A double click picks the row and ends the sheet in one step, with no OK needed.
    picker->doubleClick(0);
    EXPECT_EQ(chosen, picker->templates().templates().cardAtIndex(0)->itemId());

    auto *cancelled = new SelectTemplateSheetController;
    cancelled->beginSheet(m_parent.window(), [&] { chosen = cancelled->templateId(); });
    cancelled->cancelButtonDidClick();
    // Cancel reports 0, which replaces the id chosen through the first picker.
    EXPECT_EQ(chosen, 0);
}

} // namespace
