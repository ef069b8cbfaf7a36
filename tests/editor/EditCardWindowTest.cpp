/*
 * Types, clicks and tabs through real editor windows, then checks the edit model, the stored cards
 * and the windows themselves. A test opens an editor on a prepared edit or on the current card,
 * works through its tabs and field rows, and in many cases ends by saving, closing or discarding.
 * Alerts are answered by answers queued beforehand, so a queue that has become empty shows that
 * the alert appeared. Settings, queued answers and open editors are shared by the whole process,
 * which is why SetUp and TearDown clear them around each test.
 */
#include "EditorFixture.h"

#include "editor/EditorNames.h"
#include "editor/ui/EditCardFieldCell.h"
#include "editor/ui/EditCardFieldsTab.h"
#include "editor/ui/EditCardFilesTab.h"
#include "editor/ui/EditCardImagesTab.h"
#include "editor/ui/EditCardTextField.h"
#include "editor/ui/EditCardWindowController.h"
#include "editor/ui/SelectDateViewController.h"
#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "platform/ui/CustomAlert.h"
#include "shell/ui/StackView.h"
#include "tools/ui/CustomIconUtils.h"
#include "widgets/SheetController.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

class EditCardWindowTest : public EditorTest {
protected:
    // The flags that remember a shown attachment warning live in the process-wide settings.
    // Without removing them, the test that counts warnings would depend on which tests ran
    // earlier.
    void SetUp() override {
        EditorTest::SetUp();
        CustomAlert::resetScripting();
        UserDefaults::standard().removeObject(EditorSettings::warnImageAttachments);
        UserDefaults::standard().removeObject(EditorSettings::warnFileAttachments);
    }

    // Open editors are discarded, not closed, so that leftover edits are not saved. The base class
    // is torn down last, so the editors are gone before the fixture they work on.
    void TearDown() override {
        for (EditCardWindowController *editor : EditCardWindowController::openEditors()) {
            editor->discardChanges();
        }
        // Objects given to deleteLater normally wait for the event loop. Delivering these events
        // now destroys them while the fixture's database still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CustomAlert::resetScripting();
        EditorTest::TearDown();
    }

    // The edit is prepared before the window is created, because the kind of card decides the
    // title, the tabs and the enabled commands.
    EditCardWindowController *open(const std::function<void(EditCardModel &)> &prepare) {
        auto edit = std::make_shared<EditCardModel>(m_database);
        prepare(*edit);
        return EditCardWindowController::showEditor(edit);
    }

    // Gives null for a row that is not a field, such as the add row at the end, so callers must
    // pass the index of a field.
    static EditCardFieldCell *row(EditCardWindowController *editor, int index) {
        return qobject_cast<EditCardFieldCell *>(editor->fieldStack()->viewAtRow(index));
    }

    // The file is closed when the function returns, so the path can be read at once by the editor
    // or by an external tool.
    QString writeFile(const QString &name, const QByteArray &bytes) {
        const QString path = m_files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString writeImage(const QString &name, QSize size) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::darkMagenta);
        const QString path = m_files.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Kept apart from m_dir, which holds the database file, so sample files never land beside it.
    QTemporaryDir m_files;
};

TEST_F(EditCardWindowTest, ANewWebAccountTypedInIsSavedInTheFileWithItsFieldsInOrder) {
    EditCardWindowController *editor =
        open([](EditCardModel &e) { e.editNewCardFromTemplate(Storage::webLoginTemplateId); });
    QWidget *window = editor->window();
    EXPECT_EQ(window->windowTitle(), Strings::localized(QStringLiteral("add_card_title")));
    EXPECT_EQ(editor->tabView()->count(), 4);
    // Login, password, website and one-time password, and the add row.
    ASSERT_EQ(editor->fieldStack()->rowCount(), 5);

    QTest::keyClicks(row(editor, 0)->valueField(), QStringLiteral("anna"));
    QTest::keyClicks(row(editor, 1)->valueField(), QStringLiteral("s3cret-Pass"));
    QTest::keyClicks(row(editor, 2)->valueField(), QStringLiteral("https://www.example.org/login"));
    QTest::keyClick(row(editor, 2)->valueField(), Qt::Key_Return); // editing ends: the title follows
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("titleField"))->text(), QStringLiteral("example.org"));
    QTest::keyClicks(editor->notesView(), QStringLiteral("hello"));
    editor->saveAndClose();
    EXPECT_FALSE(window->isVisible());
    // The database file is written by tasks that may still be running after the window has closed.
    // The file must be complete before the command-line tool reads it.
    finishAllTasks();

    // Decrypts the saved file with a separate program, so the check covers what is on disk and not
    // just the model in memory. The password goes in through a file, and the readable XML is
    // written to out.xml.
    const ProcessResult decrypted =
        runKstool({QStringLiteral("db"), QStringLiteral("decrypt"), QStringLiteral("--password-file"),
                   writeFile(QStringLiteral("pw"), password.toUtf8()),
                   m_dir.filePath(DatabaseUtils::databaseFileNameForName(QString())),
                   m_files.filePath(QStringLiteral("out.xml"))});
    ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err.toStdString();
    QFile xml(m_files.filePath(QStringLiteral("out.xml")));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QString document = QString::fromUtf8(xml.readAll());
    // The searches below start at this position, so equal text in a card that comes earlier in the
    // document cannot match.
    const qsizetype card = document.indexOf(QStringLiteral("title=\"example.org\""));
    ASSERT_GE(card, 0);
    const qsizetype login = document.indexOf(QStringLiteral(">anna<"), card);
    const qsizetype pass = document.indexOf(QStringLiteral(">s3cret-Pass<"), card);
    const qsizetype site = document.indexOf(QStringLiteral(">https://www.example.org/login<"), card);
    // indexOf gives -1 for missing text, and card is at least 0. The chain therefore proves that
    // all three values are present as well as in order.
    EXPECT_TRUE(login > card && pass > login && site > pass) << document.toStdString();
    EXPECT_GT(document.indexOf(QStringLiteral("hello"), card), card);
    const XCardPtr current = CardListModel::instance().currentCard();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->title(), QStringLiteral("example.org"));
}

TEST_F(EditCardWindowTest, ChangingAPasswordKeepsTheOldOneAndASecondOpenRaisesTheEditor) {
    const qint32 id = put(QStringLiteral("Bank"), [](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Password"), QStringLiteral("old-one"), QStringLiteral("password"),
                           QString());
    });
    ASSERT_TRUE(CardListModel::instance().selectCardWithId(id));
    EditCardWindowController *editor = EditCardWindowController::editCurrentCard();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->cardId(), id);
    // Asking for a card that is already being edited returns the existing editor, and the count
    // below confirms that no second one was created.
    EXPECT_EQ(EditCardWindowController::openCard(id), editor);
    EXPECT_EQ(EditCardWindowController::openEditors().size(), 1);
    EXPECT_EQ(editor->fieldStack()->viewAtRow(0)->height(), EditCardFieldsTab::passwordRowHeight);

    // Masked as in the card view until revealed; typing works either way.
    EditCardFieldCell *secret = row(editor, 0);
    EXPECT_TRUE(secret->isMasked());
    secret->setRevealed(true);
    EXPECT_FALSE(secret->isMasked());
    secret->setRevealed(false);
    // Selects the old value so that typing replaces it; otherwise the new text would be added to
    // "old-one".
    secret->valueField()->selectAll();
    QTest::keyClicks(secret->valueField(), QStringLiteral("new-one"));
    QTest::keyClick(secret->valueField(), Qt::Key_Escape); // reports again, undoes nothing
    EXPECT_EQ(editor->model()->card()->fields().at(0)->value(), QStringLiteral("new-one"));
    // Counted after the typing, so the single transaction expected below belongs to closing.
    const int before = transactions();
    editor->close();
    editor->close(); // a second close notification saves nothing twice
    EXPECT_EQ(transactions(), before + 1);
    const XFieldPtr field = m_model->cardWithId(id)->fields().at(0);
    EXPECT_EQ(field->value(), QStringLiteral("new-one"));
    // The history holds exactly the value that was stored before. The partial values on the way,
    // such as "n" and "ne", must not end up in it.
    EXPECT_EQ(field->history(), QStringList{QStringLiteral("old-one")});
}

TEST_F(EditCardWindowTest, DiscardingLeavesTheCardAsItWas) {
    const qint32 id = put(QStringLiteral("Bank"));
    ASSERT_TRUE(CardListModel::instance().selectCardWithId(id));
    EditCardWindowController *editor = EditCardWindowController::editCurrentCard();
    editor->setTitle(QStringLiteral("Changed"));
    // One change goes through the window and one straight into the model, so the discard has to
    // drop both.
    editor->model()->addFieldWithName(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("text"));
    const int before = transactions();
    editor->discardChanges();
    EXPECT_FALSE(editor->window()->isVisible());
    // Leaving the card unchanged is not enough: no transaction may be written at all.
    EXPECT_EQ(transactions(), before);
    EXPECT_EQ(m_model->cardWithId(id)->title(), QStringLiteral("Bank"));
    EXPECT_TRUE(m_model->cardWithId(id)->fields().isEmpty());
}

TEST_F(EditCardWindowTest, ANoteHasNoFieldsTabAndNoTemplateOrOrganizeCommand) {
    EditCardWindowController *editor = open([](EditCardModel &e) { e.editNewNote(); });
    QWidget *window = editor->window();
    EXPECT_EQ(window->windowTitle(), Strings::localized(QStringLiteral("add_note_title")));
    ASSERT_EQ(editor->tabView()->count(), 3);
    // Without a fields tab the notes move up to the first place, and fieldsTab() is null, so code
    // working on a note must not dereference it.
    EXPECT_EQ(editor->tabView()->widget(0), editor->notesView());
    EXPECT_FALSE(editor->fieldsTab());
    // The action must still be found: the command stays in the window and is merely disabled. The
    // same holds for the next two.
    EXPECT_FALSE(window->findChild<QAction *>(QStringLiteral("organize_fields_button"))->isEnabled());
    EXPECT_FALSE(window->findChild<QAction *>(QStringLiteral("save_as_template_button"))->isEnabled());
    EXPECT_FALSE(window->findChild<QAction *>(QStringLiteral("use_website_icon_command"))->isEnabled());
}

// The keyboard alone: focus as a user sees it, keys sent to the focused control.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Looked up on every press, since the key before may have moved the focus. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    QTest::keyClick(focused, Qt::Key(key), modifiers);
}

TEST_F(EditCardWindowTest, ANewNoteIsWrittenAndSavedByKeyboardAlone) {
    EditCardWindowController *editor = open([](EditCardModel &e) { e.editNewNote(); });
    QWidget *window = editor->window();
    // Without an active window the application has no focus widget, so the window is activated and
    // waited for before any key is sent.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Nothing is clicked first: the title field must have the focus from the start, because this
    // text is later looked up as the card's title.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Door code"));
    press(Qt::Key_Tab);
    // Tab from the title reaches the note's text, which keeps what is typed.
    EXPECT_EQ(QApplication::focusWidget(), editor->notesView());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4711"));
    press(Qt::Key_Tab);
    EXPECT_TRUE(qobject_cast<QTabBar *>(QApplication::focusWidget()));
    // From here Tab goes through Discard, Save and the icon and arrives back at the title, where
    // Return saves and closes. A control added to the window changes this sequence.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("discard_changes_button"));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("save_button"));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cardIcon"));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("titleField"));
    press(Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    finishAllTasks();
    // The new card's id is not known here, so it is found by its title. Without the flag, a loop
    // that matches nothing would pass unnoticed.
    bool found = false;
    for (const XCardPtr &card : m_model->cards()) {
        if (card->title() == QStringLiteral("Door code")) {
            found = true;
            EXPECT_EQ(card->notes(), QStringLiteral("4711"));
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(EditCardWindowTest, TabWalksEveryControlOfAWebAccountAndEscapeDiscards) {
    EditCardWindowController *editor =
        open([](EditCardModel &e) { e.editNewCardFromTemplate(Storage::webLoginTemplateId); });
    QWidget *window = editor->window();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    spinEventLoop(5);
    QStringList walked;
    // The walk ends when the focus is back at the title. The limit of 40 steps keeps a broken tab
    // order from looping forever, and the ASSERT after the loop then prints the names visited.
    for (int step = 0; step < 40; ++step) {
        press(Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
        if (walked.last() == QStringLiteral("titleField"))
            break;
    }
    ASSERT_EQ(walked.last(), QStringLiteral("titleField")) << walked.join(QLatin1Char(' ')).toStdString();
    for (const QString &name : {QStringLiteral("valueField"), QStringLiteral("deleteButton"),
                                QStringLiteral("discard_changes_button"), QStringLiteral("save_button")})
        EXPECT_TRUE(walked.contains(name)) << name.toStdString() << ": " << walked.join(QLatin1Char(' ')).toStdString();
    // Discard and Save come after every row, then the icon beside the title.
    EXPECT_EQ(walked.mid(walked.size() - 4),
              (QStringList{QStringLiteral("discard_changes_button"), QStringLiteral("save_button"),
                           QStringLiteral("cardIcon"), QStringLiteral("titleField")}));
    // Compares the last value field with the first visit to Discard, so no field row may come
    // after the buttons.
    EXPECT_LT(walked.lastIndexOf(QStringLiteral("valueField")),
              walked.indexOf(QStringLiteral("discard_changes_button")));

    const int before = transactions();
    // The walk ended in the title field, so this text changes the title and Escape has a real
    // change to throw away.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Typed"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    finishAllTasks();
    // Compared after all tasks have finished, so a save started late would be counted too.
    EXPECT_EQ(transactions(), before);
}

TEST_F(EditCardWindowTest, AddingAFieldFromTheMenuAndDeletingIt) {
    EditCardWindowController *editor = open([](EditCardModel &e) { e.editNewCardFromTemplate(987654); });
    // No template has this id, so the card starts without fields and the add row stands alone.
    ASSERT_EQ(editor->fieldStack()->rowCount(), 1);
    EXPECT_EQ(editor->fieldStack()->viewAtRow(0)->height(), EditCardFieldsTab::addRowHeight);
    editor->fieldsTab()->addFieldWithName(QStringLiteral("Birthday"), QString(), QStringLiteral("date"));
    ASSERT_EQ(editor->fieldStack()->rowCount(), 2);
    // The new field is placed above the add row and therefore takes row 0.
    EditCardFieldCell *date = row(editor, 0);
    EXPECT_EQ(date->action(), EditCardFieldCell::Action::SelectDate);

    // The date popover: one at a time, closed by the first day clicked.
    date->actionButtonDidClick();
    ASSERT_TRUE(date->popover());
    EditorPopover *popover = date->popover();
    date->actionButtonDidClick();
    // A second click while the popover is open must keep the same one, not stack another on top.
    EXPECT_EQ(date->popover(), popover);
    auto *selector = qobject_cast<SelectDateViewController *>(popover->content());
    const QDate day(2030, 1, 2);
    // Emits the calendar's own signal in place of a mouse click, which would need the position of
    // the day on screen.
    Q_EMIT selector->calendar()->clicked(day);
    EXPECT_FALSE(date->popover());
    EXPECT_EQ(editor->model()->card()->fields().at(0)->value(), MiscUtils::dateStringFromDate(QDateTime(day, QTime())));

    date->deleteButtonDidClick();
    ASSERT_TRUE(date->lastMenu());
    // The delete button opens a menu and removes nothing by itself; the field goes when the first
    // entry is triggered.
    date->lastMenu()->actions().first()->trigger();
    // The row may disappear some time after the command, so the count is polled for up to two
    // seconds.
    ASSERT_TRUE(waitUntil([&] { return editor->fieldStack()->rowCount() == 1; }, 2000));
    EXPECT_TRUE(editor->model()->card()->fields().isEmpty());
}

TEST_F(EditCardWindowTest, ASheetEndedByLockingTakesItsCancelPath) {
    EditCardWindowController *editor = open([](EditCardModel &e) { e.editNewCardFromTemplate(987654); });
    // Stands in for an entry of the add menu: addField takes an action whose data is the field
    // type.
    QAction choice(QStringLiteral("Website"));
    choice.setData(QStringLiteral("website"));
    editor->fieldsTab()->addField(&choice);
    SheetController *sheet = SheetController::attachedSheet(editor->window());
    ASSERT_TRUE(sheet);
    QTest::keyClicks(sheet->dialog()->findChild<QLineEdit *>(QStringLiteral("fieldValueField")),
                     QStringLiteral("typed before the lock"));
    editor->hideWindow(); // what the lock does to every window
    EXPECT_FALSE(SheetController::attachedSheet(editor->window()));
    // The typed value must be lost together with the sheet. Had hiding the window taken the
    // confirming path, the field would be here and the edit marked as modified.
    EXPECT_TRUE(editor->model()->card()->fields().isEmpty());
    EXPECT_FALSE(editor->model()->isModified());
}

TEST_F(EditCardWindowTest, AttachedFilesAndPicturesFollowTheLimits) {
    EditCardWindowController *editor = open([](EditCardModel &e) { e.editNewCardFromTemplate(987654); });
    EditCardFilesTab *filesTab = editor->filesTab();
    // The table has one row more than there are attachments: 1 with none, 2 after the first file.
    EXPECT_EQ(editor->filesTable()->rowCount(), 1);
    // Too large: the error alert, nothing added.
    CustomAlert::scriptAnswer(CustomAlert::firstButtonReturn);
    EXPECT_FALSE(filesTab->attachFileFromPath(writeFile(QStringLiteral("big.bin"), QByteArray(153601, 'a'))));
    // The queued answer has been used up, which shows that the error alert was displayed.
    EXPECT_EQ(CustomAlert::scriptedAnswerCount(), 0);
    EXPECT_FALSE(editor->model()->isModified());
    // 153600 bytes is the largest size accepted. The result is the index of the new file, so 0
    // means success here and must be compared as a number, not tested for truth.
    EXPECT_EQ(filesTab->attachFileFromPath(writeFile(QStringLiteral("ok.bin"), QByteArray(153600, 'a'))), 0);
    EXPECT_EQ(editor->filesTable()->rowCount(), 2);
    EXPECT_EQ(editor->model()->card()->files().at(0)->name(), QStringLiteral("ok.bin"));

    EditCardImagesTab *imagesTab = editor->imagesTab();
    EXPECT_FALSE(imagesTab->attachImageFromFile(writeFile(QStringLiteral("bad.png"), "not a picture")));
    EXPECT_EQ(imagesTab->attachImageFromFile(writeImage(QStringLiteral("wide.png"), {2160, 1080})), 0);
    EXPECT_EQ(editor->imagesTable()->rowCount(), 2);
    // The picture is already stored at half its size, 2160x1080 becoming 1080x540; the limit is
    // applied when attaching, not when drawing.
    EXPECT_EQ(QImage::fromData(editor->model()->card()->images().at(0)->data()).size(), QSize(1080, 540));
    // 206 is the largest row: a picture 200 high plus 6.
    EXPECT_LE(editor->imagesTable()->rowHeight(0), 206);
}

TEST_F(EditCardWindowTest, TheAttachWarningShowsOnceForFilesAndOnceForPictures) {
    EditCardWindowController *editor = open([](EditCardModel &e) { e.editNewCardFromTemplate(987654); });
    int panels = 0;
    // Counts the visible panels and closes each one as it is counted. A dialog owned by the window
    // is both a top-level widget and a child of it; once the first loop has closed it, the second
    // no longer sees it as visible and does not count it twice.
    auto countPanels = [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName().startsWith(QStringLiteral("attach")) && w->isVisible()) {
                ++panels;
                w->close();
            }
        }
        for (QWidget *w : editor->window()->findChildren<QWidget *>()) {
            if (w->objectName().startsWith(QStringLiteral("attach")) &&
                w->objectName().endsWith(QStringLiteral("Panel")) && w->isVisible()) {
                ++panels;
                w->close();
            }
        }
    };
    for (int i = 0; i < 2; ++i) {
        CustomAlert::scriptAnswer(CustomAlert::firstButtonReturn);
        editor->filesTab()->attachFileButtonDidClick();
        // Gives a panel that opens through the event loop time to become visible before the count.
        spinEventLoop(20);
        countPanels();
    }
    EXPECT_EQ(CustomAlert::scriptedAnswerCount(), 1); // warned once; the panel opened both times
    EXPECT_EQ(panels, 2);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(EditorSettings::warnFileAttachments));
    // Files and pictures keep separate flags, so having warned about one must not silence the
    // warning for the other.
    EXPECT_FALSE(UserDefaults::standard().boolForKey(EditorSettings::warnImageAttachments));
    editor->imagesTab()->attachImageButtonDidClick();
    // No new answer was queued for pictures: the one left over from the second pass of the loop
    // answers this warning and brings the count to 0.
    EXPECT_EQ(CustomAlert::scriptedAnswerCount(), 0);
    spinEventLoop(20);
    countPanels();
    EXPECT_EQ(panels, 3);
}

TEST_F(EditCardWindowTest, ACustomIconAbove256IsRefusedAndASmallOneIsStoredAsPng) {
    EditCardWindowController *editor = open([](EditCardModel &e) { e.editNewCardFromTemplate(987654); });
    QWidget *window = editor->window();
    // An optional tells a completion that was never called from one called with empty data.
    std::optional<QByteArray> received;
    auto completion = [&](const QByteArray &png) { received = png; };
    CustomAlert::scriptAnswer(CustomAlert::firstButtonReturn);
    CustomIconUtils::handleChosenFile(window, writeImage(QStringLiteral("big.png"), {1000, 1000}), completion);
    EXPECT_EQ(CustomAlert::scriptedAnswerCount(), 0); // the alert was shown
    EXPECT_FALSE(received);
    CustomIconUtils::handleChosenFile(window, writeFile(QStringLiteral("no.png"), "text"), completion);
    EXPECT_FALSE(received);
    // Both sides are within 256 and the icon need not be square, so 200x120 is taken.
    CustomIconUtils::handleChosenFile(window, writeImage(QStringLiteral("small.png"), {200, 120}), completion);
    ASSERT_TRUE(received);
    editor->model()->setCustomIcon(*received);
    editor->setTitle(QStringLiteral("Iconic"));
    editor->saveAndClose();
    // Saving a new card selects it, so the current card is the one just stored.
    const XCardPtr saved = CardListModel::instance().currentCard();
    ASSERT_TRUE(saved);
    ASSERT_TRUE(saved->customIcon());
    const QImage icon = QImage::fromData(*saved->customIcon(), "PNG");
    // The icon keeps its size and proportions on the whole way through the model and the saved
    // card.
    EXPECT_EQ(icon.size(), QSize(200, 120));
}

TEST_F(EditCardWindowTest, LooksRightAtItsDefaultAndMinimumSizes) {
    EditCardWindowController *editor =
        open([](EditCardModel &e) { e.editNewCardFromTemplate(Storage::webLoginTemplateId); });
    QWidget *window = editor->window();
    spinEventLoop(50);
    const QSize minimum = window->minimumSize();
    // If the layout needed more width than the window's minimum, controls would be squeezed or cut
    // off at the smallest size. One pixel of tolerance is allowed.
    EXPECT_LE(window->minimumSizeHint().width(), minimum.width() + 1);
    // The pictures are for looking at by eye and are written only when the variable is set and not
    // empty. An ordinary run ends with the width check.
    if (!qEnvironmentVariableIsEmpty("KESTROVA_SCREENSHOTS")) {
        window->grab().save(QStringLiteral("/tmp/editor_default.png"));
        window->resize(minimum);
        // Layout and repainting after a resize need the event loop, so it runs for a moment before
        // the window is grabbed.
        spinEventLoop(50);
        window->grab().save(QStringLiteral("/tmp/editor_minimum.png"));
        editor->imagesTab()->attachImageFromFile(writeImage(QStringLiteral("wide.png"), {1600, 900}));
        editor->tabView()->setCurrentIndex(2);
        window->resize(540, 560);
        spinEventLoop(50);
        window->grab().save(QStringLiteral("/tmp/editor_images.png"));
    }
}

} // namespace
