/*
 * Drives the real list and card views with mouse and keyboard events and checks the models, the
 * clipboard and the saved files behind them. A test first puts its cards in the database, then
 * builds the view models, then opens a view on them. Alerts and the path dialog are replaced by
 * hooks, so no test waits for a person. Edits, popovers and timers finish through the event loop,
 * which is why many results are polled with QTRY macros instead of being read at once.
 */
#include "CardsFixture.h"

#include "mainwindow/CardListPaneModel.h"
#include "mainwindow/ui/CardListCell.h"
#include "mainwindow/ui/CardListViewController.h"
#include "mainwindow/ui/HistoryViewController.h"
#include "mainwindow/ui/SaveDataFlow.h"
#include "mainwindow/ui/ViewCardFieldCell.h"
#include "mainwindow/ui/ViewCardFileCell.h"
#include "mainwindow/ui/ViewCardHeaderCell.h"
#include "mainwindow/ui/ViewCardImageCell.h"
#include "mainwindow/ui/ViewCardOneTimePasswordCell.h"
#include "mainwindow/ui/ViewCardPasswordCell.h"
#include "mainwindow/ui/ViewCardViewController.h"
#include "mainwindow/ui/ViewImageSheetController.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "shell/ClipboardModel.h"
#include "shell/ui/ClickableTextField.h"
#include "shell/ui/ClipboardToast.h"
#include "shell/ui/StarButton.h"
#include "storage/MLabel.h"
#include "tools/OneTimePasswordModel.h"
#include "widgets/Popover.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

namespace {

// The code copied from the list is compared with one computed from this text, and the parsed key
// is dereferenced directly, so the text must remain a valid key.
const QString secret = QStringLiteral("JBFHX9CSUMMI2IFV");

// What a rich-text label shows of the markup.
QString renderedText(const QString &html) {
    // Parsing the HTML turns entities such as &lt; back into characters, so the result can be
    // compared with a stored value.
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

QString clipboardText() {
    return QGuiApplication::clipboard()->text();
}

// Records the informative texts of the alerts it answers, in order.
struct AlertRecorder {
    // Installing the hook replaces the previous one, so a second recorder in the same test takes
    // over from there. The hook holds shared pointers to the answers and the texts, not to the
    // recorder, and so stays valid after the recorder is gone.
    explicit AlertRecorder(QList<int> answers) {
        auto remaining = std::make_shared<QList<int>>(std::move(answers));
        auto texts = m_texts;
        CustomAlert::setAnswerHook([remaining, texts](const CustomAlert &alert) {
            *texts << alert.informativeText();
            // When the prepared answers run out, the second button is pressed, which the delete
            // test uses to decline.
            return remaining->isEmpty() ? CustomAlert::secondButtonReturn : remaining->takeFirst();
        });
    }
    const QStringList &texts() const { return *m_texts; }
    std::shared_ptr<QStringList> m_texts = std::make_shared<QStringList>();
};

class CardPanesTest : public CardsTest {
protected:
    void SetUp() override {
        CardsTest::SetUp();
        // The clipboard belongs to the whole application, so text left by an earlier test could
        // otherwise satisfy a check.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        // A test's chooser captures its locals by reference, so it must not stay installed after
        // the test.
        SaveDataFlow::setPathChooser({});
        CardsTest::TearDown();
    }

    // Looks a cell up by its field index rather than its position among the cells, and returns
    // null when no cell shows that field.
    ViewCardFieldCell *fieldCell(ViewCardViewController &view, int index) {
        for (ViewCardFieldCell *cell : view.fieldCells()) {
            if (cell->index() == index)
                return cell;
        }
        return nullptr;
    }
};

TEST_F(CardPanesTest, OtpButtonCopiesTheCurrentCodeWithoutChangingTheSelection) {
    put(QStringLiteral("A plain"));
    const qint32 otp = put(QStringLiteral("B with code"), [](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Code"), secret, QStringLiteral("one_time_password"));
    });
    makeViewModels();
    CardListViewController pane(m_cards);
    pane.resize(320, 400);
    pane.show();
    ASSERT_EQ(m_cards->currentCard()->title(), QStringLiteral("A plain"));

    QListView *list = pane.tableView();
    const QRect row = list->visualRect(list->model()->index(1, 0));
    // The click goes to the list's viewport at a point computed from the row's rectangle. The row
    // is the second one, while the first holds the current card.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CardListCell::otpButtonRect(row).center());
    const auto key = OneTimePasswordModel::instance().secretKeyFromString(secret);
    const QString code = *OneTimePasswordModel::instance().passcodeForSecretKey(*key);
    EXPECT_EQ(code.size(), 6);
    EXPECT_EQ(clipboardText(), code);
    // Clipboard managers that know this KDE hint take it as a sign not to keep the text in their
    // history.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")),
              QByteArray("secret"));
    EXPECT_EQ(pane.clipboardToast()->opacity(), 1.0);
    EXPECT_EQ(m_cards->currentCard()->title(), QStringLiteral("A plain"));

    // The star of a card outside the selection selects it alone and flips it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CardListCell::starButtonRect(row).center());
    EXPECT_EQ(m_cards->currentCardId(), otp);
    EXPECT_TRUE(card(otp)->hasStar());
}

TEST_F(CardPanesTest, TypingInTheSearchFieldFiltersAndACancelEmptiesIt) {
    SettingsModel::instance().setIsGlobalSearch(true);
    put(QStringLiteral("Mail"));
    put(QStringLiteral("Bank"), [](XCardBuilder &b) { b.setHasStar(true); });
    makeViewModels();
    m_labels->setCurrentLabelId(LabelId::favorites);
    CardListViewController pane(m_cards);
    pane.show();
    // Two keys show both paths: "m" is applied at once and moves the list to all cards, while "a"
    // waits for the search timer, which runs when QTRY_COMPARE spins the event loop.
    QTest::keyClicks(pane.searchField(), QStringLiteral("ma"));
    EXPECT_EQ(m_labels->currentLabelId(), LabelId::allCards);
    EXPECT_EQ(m_cards->searchQuery(), QStringLiteral("m"));
    QTRY_COMPARE(m_cards->searchQuery(), QStringLiteral("ma"));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Mail")});
    // The field now reads "mazz", which matches no title, so the text for an empty search takes
    // the place of the table.
    QTest::keyClicks(pane.searchField(), QStringLiteral("zz"));
    QTRY_VERIFY(pane.emptyTextField()->isVisible());
    EXPECT_FALSE(pane.tableView()->isVisible());
    EXPECT_EQ(pane.emptyTextField()->text(), Strings::localized(QStringLiteral("search_empty_text")));
    QTest::keyClick(pane.searchField(), Qt::Key_Escape);
    EXPECT_TRUE(pane.searchField()->text().isEmpty());
    // Escape cancels the search, so the query becomes null and not merely empty.
    EXPECT_TRUE(m_cards->searchQuery().isNull());
    EXPECT_TRUE(pane.tableView()->isVisible());
}

TEST_F(CardPanesTest, DeletingInTheTrashAsksAndRemovesForGood) {
    const qint32 id = put(QStringLiteral("Old"), [](XCardBuilder &b) { b.setIsDeleted(true); });
    makeViewModels();
    m_labels->setCurrentLabelId(LabelId::trash);
    CardListViewController pane(m_cards);
    pane.show();
    ASSERT_EQ(m_cards->currentCardId(), id);
    EXPECT_FALSE(pane.validateCommand(CardCommand::EditCard));

    // The first round declines, so the question must appear and the card must stay.
    AlertRecorder cancel({CustomAlert::secondButtonReturn});
    QTest::keyClick(pane.tableView(), Qt::Key_Backspace);
    EXPECT_EQ(cancel.texts(), QStringList{Strings::localized(QStringLiteral("delete_card_permanently_query"))});
    // Deletion runs later through the event loop, so the loop is given time before the card is
    // declared still there.
    spinEventLoop(20);
    EXPECT_TRUE(card(id));

    AlertRecorder confirm({CustomAlert::firstButtonReturn});
    // The command is sent by name this time, without a key press, and is confirmed by the new
    // recorder.
    EXPECT_TRUE(pane.performCommand(QStringLiteral("delete")));
    QTRY_VERIFY(!card(id));
    EXPECT_EQ(m_cards->cards().count(), 0);
    EXPECT_TRUE(pane.emptyTextField()->isVisible());
}

TEST_F(CardPanesTest, HiddenPasswordShowsMaskedAndCopiesTheRealValue) {
    SettingsModel::instance().setIsHidePasswords(true);
    put(QStringLiteral("Login"), [](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Password"), QStringLiteral("pa55word"), QStringLiteral("password"));
        b.addFieldWithName(QStringLiteral("PIN"), QStringLiteral("1234"), QStringLiteral("pin"));
    });
    makeViewModels();
    ViewCardViewController view(m_cards);
    view.resize(440, 600);
    view.show();
    ViewCardFieldCell *passwordCell = fieldCell(view, 0);
    ViewCardFieldCell *pin = fieldCell(view, 1);
    ASSERT_TRUE(passwordCell && pin);
    // The mask has one U+2219 character for each character of the value: eight for the password
    // and four for the PIN.
    EXPECT_EQ(passwordCell->displayValue(), QString(8, QChar(0x2219)));
    EXPECT_EQ(pin->displayValue(), QString(4, QChar(0x2219)));
    EXPECT_FALSE(passwordCell->valueField()->text().contains(QStringLiteral("pa55word")));

    // Clicking the masked value copies the stored text, not the mask.
    QTest::mouseClick(passwordCell->valueField(), Qt::LeftButton);
    EXPECT_EQ(clipboardText(), QStringLiteral("pa55word"));
    EXPECT_EQ(view.clipboardToast()->opacity(), 1.0);

    // The show button reveals its own field only.
    passwordCell->actionButton()->click();
    EXPECT_TRUE(passwordCell->shouldShowPassword());
    EXPECT_EQ(passwordCell->displayValue(), QStringLiteral("pa55word"));
    EXPECT_FALSE(pin->shouldShowPassword());

    // The setting reaches every visible field.
    SettingsModel::instance().setIsHidePasswords(false);
    QTRY_VERIFY(pin->shouldShowPassword());
    EXPECT_EQ(pin->displayValue(), QStringLiteral("1234"));
    // Turning the setting on again also hides the password that its own button had revealed.
    SettingsModel::instance().setIsHidePasswords(true);
    QTRY_VERIFY(!passwordCell->shouldShowPassword());
}

// A shown password reads exactly as stored: digit runs are coloured, never replaced, alongside search
// marks and characters that are markup.
TEST_F(CardPanesTest, AShownPasswordReadsAsStoredWithItsDigitsColoured) {
    // Must match the colour #123456 in the digitSpan pattern below.
    const QColor accent(0x12, 0x34, 0x56);
    // digitRuns lists the expected contents of the coloured spans in order, and marked the texts
    // found under the search marks, after entities are decoded.
    struct Case {
        QString password, query;
        QStringList digitRuns;
        QStringList marked;
    };
    // The cases include markup characters and marks that cross digit runs. In "ab12cd34" with the
    // query "12cd", the mark covers the run "12" and the letters after it, while "34" is coloured
    // outside the mark.
    const QList<Case> cases{
        {QStringLiteral("S3cret-1!"), QString(), {QStringLiteral("3"), QStringLiteral("1")}, {}},
        {QStringLiteral("2024"), QString(), {QStringLiteral("2024")}, {}},
        {QStringLiteral("no digits"), QString(), {}, {}},
        {QStringLiteral("<b>1&amp;2</b>\"'"), QString(), {QStringLiteral("1"), QStringLiteral("2")}, {}},
        {QStringLiteral("pa55word"), QStringLiteral("word"), {QStringLiteral("55")}, {QStringLiteral("word")}},
        {QStringLiteral("ab12cd34"),
         QStringLiteral("12cd"),
         {QStringLiteral("12"), QStringLiteral("34")},
         {QStringLiteral("12cd")}},
        {QStringLiteral("x<9>&y"), QStringLiteral("<9"), {QStringLiteral("9")}, {QStringLiteral("<9")}},
    };
    // Both patterns capture text without '<', so they match only spans that have no tag inside
    // them.
    static const QRegularExpression digitSpan(QStringLiteral("<span style=\"color:#123456\">([^<]*)</span>"));
    static const QRegularExpression markSpan(QStringLiteral("<span style=\"background-color:[^\"]*\">([^<]*)</span>"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password.toStdString() + " / " + c.query.toStdString());
        const QString html = ViewCardPasswordCell::passwordHtml(c.password, c.query, accent);
        EXPECT_EQ(renderedText(html), c.password);
        // A back-reference left in the output as literal text would show up as a backslash and a
        // zero.
        EXPECT_FALSE(html.contains(QStringLiteral("\\0")));
        QStringList runs;
        for (const QRegularExpressionMatch &match : digitSpan.globalMatch(html))
            runs << match.captured(1);
        EXPECT_EQ(runs, c.digitRuns);
        QString withoutDigitSpans = html;
        // Colour spans may lie inside a mark, where markSpan could not match across them. Taking
        // them out first leaves, for example, a plain "12cd" under the mark.
        withoutDigitSpans.replace(digitSpan, QStringLiteral("\\1"));
        QStringList marked;
        for (const QRegularExpressionMatch &match : markSpan.globalMatch(withoutDigitSpans))
            marked << renderedText(match.captured(1));
        EXPECT_EQ(marked, c.marked);
    }

    // In the card view, revealed.
    put(QStringLiteral("Login"), [](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Password"), QStringLiteral("S3cret-1!"), QStringLiteral("password"));
    });
    makeViewModels();
    ViewCardViewController view(m_cards);
    view.resize(440, 600);
    view.show();
    ViewCardFieldCell *cell = fieldCell(view, 0);
    ASSERT_TRUE(cell);
    // Whether the field starts hidden depends on the settings, so the button is pressed only if it
    // does.
    if (!cell->shouldShowPassword())
        cell->actionButton()->click();
    ASSERT_TRUE(cell->shouldShowPassword());
    EXPECT_EQ(renderedText(cell->valueField()->text()), QStringLiteral("S3cret-1!"));
}

TEST_F(CardPanesTest, FieldHistoryListsEarlierValuesAndClearRemovesThem) {
    const qint32 id = put(QStringLiteral("Login"), [](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Password"), QStringLiteral("p0"), QStringLiteral("password"));
        // The field starts as p0 and is then overwritten three times, one second apart. Its value
        // ends as p3 and its history holds the three earlier values p0, p1 and p2.
        for (int i = 1; i <= 3; ++i)
            b.setFieldAtIndex(0, QStringLiteral("p%1").arg(i), startMs + i * 1000);
    });
    makeViewModels();
    ViewCardViewController view(m_cards);
    view.show();
    ViewCardFieldCell *cell = fieldCell(view, 0);
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->historyButton()->isHidden());

    cell->historyButton()->click();
    Popover *popover = Popover::openPopover(&view);
    ASSERT_TRUE(popover);
    auto *history = qobject_cast<HistoryViewController *>(popover->content());
    ASSERT_TRUE(history);
    EXPECT_EQ(history->matrix()->count(), 3);
    EXPECT_EQ(history->height(), 216);
    // No row is chosen yet, so there is nothing to copy.
    EXPECT_FALSE(history->copyButton()->isEnabled());

    // Copy with nothing chosen copies nothing and still closes.
    history->copyButton()->setEnabled(true);
    history->copyButton()->click();
    EXPECT_TRUE(clipboardText().isEmpty());
    // The popover goes away through the event loop, so its absence is polled before another is
    // opened.
    QTRY_VERIFY(!Popover::openPopover(&view));

    // Another popover request while one is open is refused.
    fieldCell(view, 0)->historyButton()->click();
    ASSERT_TRUE(Popover::openPopover(&view));
    EXPECT_FALSE(Popover::open(&view, new QLabel, &view, view.rect(), Qt::BottomEdge));
    // The second popover has its own controller, and the pointer to the first one must not be used
    // any more.
    history = qobject_cast<HistoryViewController *>(Popover::openPopover(&view)->content());

    AlertRecorder alerts({CustomAlert::firstButtonReturn});
    history->clearButton()->click();
    EXPECT_EQ(alerts.texts(), QStringList{Strings::localized(QStringLiteral("clear_history_query"))});
    QTRY_VERIFY(!card(id)->fields().first()->hasHistory());
    // Clearing removes the earlier values but leaves the current one.
    EXPECT_EQ(card(id)->fields().first()->value(), QStringLiteral("p3"));
    QTRY_VERIFY(!Popover::openPopover(&view));
    // The cell is looked up again, so the check does not depend on the old cell having survived
    // the change of the card.
    EXPECT_TRUE(fieldCell(view, 0)->historyButton()->isHidden());
}

// Builds the controller directly from two values, without a card behind it, to check its own
// state: choosing a row enables the copy button, and clearing empties the list and disables both
// buttons.
TEST_F(CardPanesTest, HistoryViewClearEmptiesAndDisablesIt) {
    HistoryViewController history({QStringLiteral("a"), QStringLiteral("b")}, -1);
    history.matrix()->setCurrentRow(1);
    EXPECT_TRUE(history.copyButton()->isEnabled());
    history.clear();
    EXPECT_EQ(history.matrix()->count(), 0);
    EXPECT_FALSE(history.copyButton()->isEnabled());
    EXPECT_FALSE(history.clearButton()->isEnabled());
    EXPECT_EQ(HistoryViewController::heightForValueCount(20), 414);
}

TEST_F(CardPanesTest, OneTimePasswordRowShowsTheSplitCodeAndCopiesItWhole) {
    put(QStringLiteral("Code"), [](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Code"), secret, QStringLiteral("one_time_password"));
        // An hotp address describes a code based on a counter, not on time, and this row must show
        // it as invalid.
        b.addFieldWithName(QStringLiteral("Bad"), QStringLiteral("otpauth://hotp/x?secret=JBSWY3DP"),
                           QStringLiteral("one_time_password"));
    });
    makeViewModels();
    ViewCardViewController view(m_cards);
    view.show();
    auto *good = qobject_cast<ViewCardOneTimePasswordCell *>(fieldCell(view, 0));
    auto *bad = qobject_cast<ViewCardOneTimePasswordCell *>(fieldCell(view, 1));
    ASSERT_TRUE(good && bad);
    const QString code = good->clipboardValue();
    ASSERT_EQ(code.size(), 6);
    // The six digits are shown in two halves, so a code 123456 reads "123 456", while the
    // clipboard gets them without the space.
    EXPECT_TRUE(good->displayValue().contains(code.left(3) + QLatin1Char(' ') + code.mid(3)));
    view.cellValueDidClick(good);
    EXPECT_EQ(clipboardText(), code);

    EXPECT_EQ(bad->displayValue(), Strings::localized(QStringLiteral("invalid_value_text")));
    // Removes the code copied above, so an empty clipboard proves that the invalid row copied
    // nothing.
    QGuiApplication::clipboard()->clear();
    view.cellValueDidClick(bad);
    EXPECT_TRUE(clipboardText().isEmpty());
}

TEST_F(CardPanesTest, SavedAttachmentAndImageAreByteIdentical) {
    // Multiples of 7 cut to one byte run through all 256 values, because 7 and 256 share no
    // factor. The data therefore has zero bytes and bytes that are not text, and any conversion on
    // the way to the disk would change it.
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i)
        bytes.append(char(i * 7));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    put(QStringLiteral("Files"), [&](XCardBuilder &b) {
        b.addFileWithName(QStringLiteral("blob.bin"), bytes);
        b.addImage(png);
    });
    makeViewModels();
    ViewCardViewController view(m_cards);
    view.show();
    QStringList proposed;
    // Stands in for the path dialog: it records the proposed name and answers with that name
    // inside the test's folder.
    SaveDataFlow::setPathChooser([&](const QString &name) {
        proposed << name;
        return m_dir.filePath(name);
    });
    // Provides an answer for each of the two saves, the attachment and the image.
    AlertRecorder alerts({CustomAlert::firstButtonReturn, CustomAlert::firstButtonReturn});
    auto *file = view.rowsView()->findChild<ViewCardFileCell *>();
    ASSERT_TRUE(file);
    file->saveButton()->click();
    EXPECT_EQ(fileBytes(QStringLiteral("blob.bin")), bytes);
    ASSERT_EQ(alerts.texts().size(), 1);
    // The alert after saving ends with the full path of the written file.
    EXPECT_TRUE(alerts.texts().first().endsWith(m_dir.filePath(QStringLiteral("blob.bin"))));

    auto *imageCell = view.rowsView()->findChild<ViewCardImageCell *>();
    ASSERT_TRUE(imageCell);
    EXPECT_EQ(imageCell->height(), ViewCardImageCell::heightForWidth(imageCell->width() + 0, png));
    // A click on the image opens the sheet, which is then found as a child of the card view.
    QTest::mouseClick(imageCell, Qt::LeftButton);
    auto *sheet = view.findChild<ViewImageSheetController *>();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->imageView()->pixmap().isNull());
    sheet->saveButtonDidClick();
    EXPECT_EQ(proposed.last(), QStringLiteral("image.jpg"));
    // The proposed name ends in .jpg although the stored data is PNG. The bytes are written as
    // they are and not encoded again.
    EXPECT_EQ(fileBytes(QStringLiteral("image.jpg")), png);
    sheet->closeButtonDidClick();
}

TEST_F(CardPanesTest, ToastStaysOneSecondAfterTheLatestCopyThenFades) {
    put(QStringLiteral("Login"), [](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("User"), QStringLiteral("me"), QStringLiteral("login"));
    });
    makeViewModels();
    ViewCardViewController view(m_cards);
    view.show();
    ViewCardFieldCell *cell = fieldCell(view, 0);
    view.cellValueDidClick(cell);
    // The second copy comes at about 600 ms and the check at about 1300 ms. Had the second not
    // restarted the delay, the toast would have begun to fade at 1000 ms and its opacity would be
    // below 1.
    QTest::qWait(600);
    view.cellValueDidClick(cell);
    QTest::qWait(700);
    EXPECT_EQ(view.clipboardToast()->opacity(), 1.0);
    // The toast must then fade out by itself, without another copy or click.
    QTRY_COMPARE_WITH_TIMEOUT(view.clipboardToast()->opacity(), 0.0, 2000);
}

TEST_F(CardPanesTest, ViewFollowsTheCurrentCardAndItsButtons) {
    put(QStringLiteral("A"), [](XCardBuilder &b) { b.setNotes(QStringLiteral("secret notes")); });
    const qint32 gone = put(QStringLiteral("B"), [](XCardBuilder &b) { b.setIsDeleted(true); });
    makeViewModels();
    ViewCardViewController view(m_cards);
    view.show();
    EXPECT_TRUE(view.editButton()->isEnabled());
    // The notes row exists because this card has notes; after the switch to the other card it must
    // be gone.
    ASSERT_TRUE(view.rowsView()->findChild<QLabel *>(QStringLiteral("notesPrompt")));
    // The header's star flips the card; the rows are rebuilt under the click.
    QTest::mouseClick(view.headerCell()->starButton(), Qt::LeftButton);
    EXPECT_TRUE(m_cards->currentCard()->hasStar());
    // The header is asked for again after the click, so the state comes from the cell now in the
    // view.
    EXPECT_TRUE(view.headerCell()->starButton()->state());
    // The trash makes the deleted card current, and for such a card the star and the edit, share
    // and autofill buttons are disabled.
    m_labels->setCurrentLabelId(LabelId::trash);
    ASSERT_EQ(m_cards->currentCardId(), gone);
    EXPECT_FALSE(view.headerCell()->starButton()->isEnabled());
    EXPECT_FALSE(view.editButton()->isEnabled());
    EXPECT_FALSE(view.shareButton()->isEnabled());
    EXPECT_FALSE(view.autofillButton()->isEnabled());
    EXPECT_FALSE(view.rowsView()->findChild<QLabel *>(QStringLiteral("notesPrompt")));
    // No card here has expired, so the list is empty and the view has no card to show: no field
    // cells and no editing.
    m_labels->setCurrentLabelId(LabelId::expired);
    EXPECT_TRUE(view.fieldCells().isEmpty());
    EXPECT_FALSE(view.editButton()->isEnabled());
}

} // namespace
