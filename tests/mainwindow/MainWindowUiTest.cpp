/*
 * Drives the main window, its panes, sheets and pickers as real widgets over a new main database,
 * and checks both what they show and what they store. Actions go in as key presses, clicks or
 * routed commands, and scripted answers stand in for a user at the alerts. Many effects arrive
 * through the event loop, so the tests spin it between an action and its check. The settings, the
 * current label, the stored pane widths and the application font are shared by the whole process,
 * which is why tests set or restore them explicitly.
 */
#include "support/ManagerFixture.h"

#include "foundation/ColorModel.h"
#include "foundation/FoundationNames.h"
#include "foundation/MGroupFactory.h"
#include "foundation/SettingsModel.h"
#include "foundation/XCardBuilder.h"
#include "mainwindow/CardCommand.h"
#include "mainwindow/LabelListItemModel.h"
#include "mainwindow/MainWindowNames.h"
#include "mainwindow/SymbolModel.h"
#include "mainwindow/ui/AddLabelSheetController.h"
#include "mainwindow/ui/CardIconView.h"
#include "mainwindow/ui/CardListViewController.h"
#include "mainwindow/ui/LabelListDelegate.h"
#include "mainwindow/ui/LabelListViewController.h"
#include "mainwindow/ui/MainWindowController.h"
#include "mainwindow/ui/SelectColorViewController.h"
#include "mainwindow/ui/SelectSymbolViewController.h"
#include "mainwindow/ui/SetLabelsSheetController.h"
#include "mainwindow/ui/SetLabelsViewController.h"
#include "mainwindow/ui/SortingSheetController.h"
#include "mainwindow/ui/SplitView.h"
#include "mainwindow/ui/StripPane.h"
#include "mainwindow/ui/SymbolView.h"
#include "mainwindow/ui/ViewCardFieldCell.h"
#include "mainwindow/ui/ViewCardHeaderCell.h"
#include "mainwindow/ui/ViewCardViewController.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "platform/ui/CustomAlert.h"
#include "shell/ui/ClickableTextField.h"
#include "shell/ui/CompromisedPasswordsSheetController.h"
#include "storage/CardListModel.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/EditCardModel.h"
#include "storage/LabelListModel.h"
#include "storage/LocalModel.h"
#include "storage/MLabel.h"
#include "storage/StorageConstants.h"
#include "sync/Cloud.h"
#include "sync/SyncNames.h"
#include "widgets/CommandRouter.h"
#include "widgets/CommandTarget.h"
#include "widgets/Popover.h"
#include "widgets/SheetController.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace Command = MainWindowNames::Command;

namespace {

// Gives a test its main database and a known starting point: no scripted alert answers, no stored
// pane widths, and the sidebar groups expanded. These live outside the fixture, so SetUp resets
// them instead of relying on what the test before left.
class MainWindowUiTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        m_database = createMain();
        CustomAlert::resetScripting();
        UserDefaults::standard().removeObject(MainWindowNames::paneWidthsKey);
        for (const QString &group : MainWindowNames::sidebarGroupIds)
            MGroupFactory::groupWithId(group)->setIsExpanded(true);
    }
    void TearDown() override {
        // The window goes first, and the loop runs its queued events, before the base fixture is
        // torn down: the window's openers capture this fixture and write into its members.
        if (MainWindowController *main = MainWindowController::current())
            main->close();
        spinEventLoop(10);
        CustomAlert::resetScripting();
        ManagerTest::TearDown();
    }

    // Passes the new label's id out of the transaction through the captured reference. That works
    // because the lambda has run by the time executeTransaction returns; had it not run, the
    // result would be 0.
    qint32 addLabel(const QString &name, bool pinned) {
        qint32 labelId = 0;
        m_database->model()->executeTransaction([&](Model &m) {
            labelId = m.addLabelWithName(name, QString(), pinned);
            return true;
        });
        return labelId;
    }

    // The main window with openers that record what it asked them for.
    MainWindowController *mainWindow() {
        // The openers capture this, so the window must be closed before the fixture ends. Requests
        // for the editor are kept as card ids in m_edited, the others as text in m_opened, in the
        // order they came; the options request carries its pane, so pane 5 reads "options 5".
        return MainWindowController::instance(MainWindowOpeners{
            .editor = [this](std::shared_ptr<EditCardModel> model, QWidget *) { m_edited << model->card()->itemId(); },
            .addCard = [this](QWidget *) { m_opened << QStringLiteral("add card"); },
            .changePassword = [this](QWidget *) { m_opened << QStringLiteral("change password"); },
            .databaseInfo = [this](QWidget *) { m_opened << QStringLiteral("database info"); },
            .preferences = [this](QWidget *, int pane) { m_opened << QStringLiteral("options %1").arg(pane); },
        });
    }

    // The window that sheets are attached to in tests that need no main window.
    QWidget m_parent;
    std::shared_ptr<DatabaseModel> m_database;
    QList<qint32> m_edited;
    QStringList m_opened;
};

TEST_F(MainWindowUiTest, AddLabelSheetEnablesOkOnlyWithANameAndPreviewsTheColour) {
    auto *sheet = new AddLabelSheetController;
    bool completed = false;
    sheet->beginSheet(&m_parent, [&] { completed = true; });
    // Widgets are looked up by object name here and in the tests below, so these names are part of
    // what the tests rely on: a renamed one gives a null pointer.
    auto *name = sheet->dialog()->findChild<QLineEdit *>(QStringLiteral("nameField"));
    auto *ok = sheet->dialog()->findChild<QPushButton *>(QStringLiteral("okButton"));
    ASSERT_TRUE(name && ok);
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(name, QStringLiteral(" "));
    EXPECT_TRUE(ok->isEnabled()); // spaces are a name
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(name, QStringLiteral("Work"));

    EXPECT_EQ(sheet->iconName(), QStringLiteral("label"));
    sheet->setColor(QStringLiteral("0xffd32f2f"));
    EXPECT_EQ(sheet->iconName(), QStringLiteral("label_fill"));
    // A second click while the picker is open opens nothing more.
    sheet->colorButtonDidClick();
    // A QPointer turns null when its object is deleted, so a second click that replaced the
    // popover can't pass just because the new one got the old address.
    QPointer<Popover> first = sheet->popover();
    sheet->colorButtonDidClick();
    EXPECT_EQ(sheet->popover(), first);

    ok->click();
    // The completion callback need not have run when click() returns, so the loop is spun before
    // its effects are read.
    spinEventLoop(5);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(sheet->result());
    EXPECT_EQ(sheet->name(), QStringLiteral("Work"));
    EXPECT_EQ(sheet->color(), QStringLiteral("0xffd32f2f"));
}

TEST_F(MainWindowUiTest, CancelledAddLabelSheetHasNoResult) {
    auto *sheet = new AddLabelSheetController;
    // Starts as true, so that it ends false only if the callback ran and the sheet reported no
    // result.
    bool result = true;
    sheet->beginSheet(&m_parent, [&] { result = sheet->result(); });
    // With a name set the sheet could have been confirmed, so the missing result comes from Cancel
    // and not from an empty name.
    sheet->setName(QStringLiteral("Work"));
    sheet->dialog()->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    spinEventLoop(5);
    EXPECT_FALSE(result);
}

TEST_F(MainWindowUiTest, SortingSheetStoresANewOrderOnceAndResortsWithoutDataChange) {
    // A stored order that no row stands for must select the first row rather than leave the sheet
    // without a choice.
    SettingsModel::instance().setSorting(QStringLiteral("no_such_order"));
    auto *sheet = new SortingSheetController(SettingsModel::instance().sorting());
    sheet->beginSheet(&m_parent, [] {});
    EXPECT_EQ(sheet->selectedRow(), 0);
    sheet->cancelSheet();
    spinEventLoop(5);

    SettingsModel::instance().setSorting(QStringLiteral("title_asc"));
    spinEventLoop(5); // the setting's own update arrives on the main queue
    // Both observers append to this one list, so it counts the updates as well as naming them:
    // storing the order twice would leave a second "sorting" in it. They are added after the loop
    // has run, which keeps the update of the preparing setSorting() out of the list.
    auto log = std::make_shared<QStringList>();
    SettingsModel::instance().addObserver(
        log, [](QStringList &l, const Update &) { l.append(QStringLiteral("sorting")); }, SettingsKey::sorting);
    m_database->model()->addObserver(
        log, [](QStringList &l, const Update &) { l.append(QStringLiteral("simulated")); },
        Storage::UpdateName::simulatedUpdate);

    // Opens a new sheet, picks the radio button whose object name is the sorting value, and
    // confirms, as a user would.
    const auto choose = [&](const QString &value) {
        QDialog *dialog = SortingSheetController::run(&m_parent)->dialog();
        dialog->findChild<QRadioButton *>(value)->setChecked(true);
        dialog->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        spinEventLoop(5);
    };
    // This order is already the stored one, so confirming it must neither store it again nor sort
    // the cards again.
    choose(QStringLiteral("title_asc"));
    EXPECT_TRUE(log->isEmpty());
    choose(QStringLiteral("modified_desc"));
    spinEventLoop(5);
    // Which of the two updates comes first is not part of the requirement, so the list is sorted
    // before it is compared.
    log->sort();
    EXPECT_EQ(*log, (QStringList{QStringLiteral("simulated"), QStringLiteral("sorting")}));
    EXPECT_EQ(SettingsModel::instance().sorting(), QStringLiteral("modified_desc"));
}

TEST_F(MainWindowUiTest, SidebarRowsFollowGroupsPinningAndTheCurrentLabel) {
    const qint32 zebra = addLabel(QStringLiteral("Zebra"), false);
    addLabel(QStringLiteral("Alpha"), false);
    const qint32 work = addLabel(QStringLiteral("Work"), true);
    const auto labels = LabelListModel::create();
    LabelListItemModel rows(*labels);

    QStringList names;
    int labelsGroup = -1;
    // Collects the names below the "labels" header. labelsGroup stays -1 until that header is met,
    // so rows above it are skipped, and rows whose label id is not above 0 are left out.
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.isGroupRow(row) && rows.index(row).data(LabelListItemModel::GroupIdRole).toString() == u"labels")
            labelsGroup = row;
        else if (labelsGroup >= 0 && !rows.isGroupRow(row) &&
                 rows.index(row).data(LabelListItemModel::LabelIdRole).toInt() > 0)
            names << rows.index(row).data().toString();
    }
    ASSERT_GE(labelsGroup, 0);
    // Pinned first, then by name; the seed's labels sort among them.
    EXPECT_EQ(names.first(), QStringLiteral("Work"));
    EXPECT_LT(names.indexOf(QStringLiteral("Alpha")), names.indexOf(QStringLiteral("Zebra")));

    // Choosing a group header changes nothing; a label row becomes current.
    const qint32 before = labels->currentLabelId();
    rows.chooseRow(labelsGroup);
    EXPECT_EQ(labels->currentLabelId(), before);
    // The row right below the header is "Work", because the pinned label sorts first.
    rows.chooseRow(labelsGroup + 1);
    EXPECT_EQ(labels->currentLabelId(), work);
    EXPECT_EQ(rows.currentRow(), labelsGroup + 1);

    // Collapsing the group of the current label leaves no row current, and is remembered.
    rows.toggleGroup(labelsGroup);
    EXPECT_EQ(rows.currentRow(), -1);
    // A second row model over the same labels shows what was remembered: the group starts
    // collapsed. Expanding it makes the same row current again, because collapsing hid the label's
    // row but did not change the current label.
    LabelListItemModel later(*labels);
    EXPECT_FALSE(later.index(labelsGroup).data(LabelListItemModel::ExpandedRole).toBool());
    later.toggleGroup(labelsGroup);
    EXPECT_EQ(later.currentRow(), labelsGroup + 1);
    Q_UNUSED(zebra);
}

TEST_F(MainWindowUiTest, SidebarCommandsApplyToTheRightLabels) {
    const qint32 user = addLabel(QStringLiteral("Work"), false);
    const auto labels = LabelListModel::create();
    LabelListItemModel rows(*labels);
    // The list names the full set of commands allowed for the label: a command of "all" that is
    // missing from it is expected to be disabled.
    struct Case {
        qint32 label;
        QStringList enabled;
    };
    const QList<Case> cases{
        {user, {Command::deleteLabel, Command::renameLabel, Command::selectLabelColor, Command::pinLabelToTop}},
        {LabelId::trash, {}}, // empty trash: nothing to empty
        {LabelId::templates, {Command::restoreTemplates, Command::exportLabel}},
        {LabelId::recent, {}},
    };
    const QStringList all{Command::deleteLabel,   Command::renameLabel,     Command::selectLabelColor,
                          Command::pinLabelToTop, Command::exportLabel,     Command::clearRecent,
                          Command::emptyTrash,    Command::restoreTemplates};
    for (const Case &c : cases) {
        labels->setCurrentLabelId(c.label);
        // Stops here if the label did not become current, since the expectations below would then
        // be compared with the commands of another label.
        ASSERT_EQ(labels->currentLabelId(), c.label);
        for (const QString &command : all) {
            // Exporting the templates needs at least one card among them. With none, this
            // overrules the table's entry and the command is expected to be off.
            const bool cardsInTemplates = command == Command::exportLabel && c.label == LabelId::templates &&
                                          labels->currentLabel()->cardCount() == 0;
            EXPECT_EQ(rows.validateAction(command), c.enabled.contains(command) && !cardsInTemplates)
                << c.label << " " << command.toStdString();
        }
    }
}

TEST_F(MainWindowUiTest, DeleteKeyAsksOnlyForAUserLabel) {
    const qint32 user = addLabel(QStringLiteral("Work"), false);
    const auto labels = LabelListModel::create();
    LabelListViewController pane(*labels);
    pane.show();
    labels->setCurrentLabelId(LabelId::allCards);
    // One scripted answer serves both halves of the test. It is still there after Delete on "all
    // cards", which proves that no question was asked; Backspace on the user's label then uses it
    // up, and the count falls to 0.
    CustomAlert::scriptAnswer(CustomAlert::firstButtonReturn);
    QTest::keyClick(pane.tableView(), Qt::Key_Delete);
    EXPECT_EQ(CustomAlert::scriptedAnswerCount(), 1);

    labels->setCurrentLabelId(user);
    QTest::keyClick(pane.tableView(), Qt::Key_Backspace);
    spinEventLoop(5);
    EXPECT_EQ(CustomAlert::scriptedAnswerCount(), 0);
    EXPECT_EQ(labels->labels().labelWithId(user), nullptr);
}

// The sidebar starts wide enough for its longest name (at least the default width), with a larger
// font too; a width the user chose comes back as chosen.
TEST_F(MainWindowUiTest, PaneWidthsStartAtTheDefaultsAndAreRestored) {
    const QFont savedFont = QApplication::font();
    for (const double scale : {1.0, 1.5}) {
        // The pass before stored the widths of its closed window, so they are removed again to get
        // the starting widths for this font size.
        UserDefaults::standard().removeObject(MainWindowNames::paneWidthsKey);
        QFont font = savedFont;
        font.setPointSizeF(savedFont.pointSizeF() * scale);
        QApplication::setFont(font);
        MainWindowController *main = mainWindow();
        main->showWindow();
        spinEventLoop(5);
        const double first = main->splitView()->paneWidths().at(0);
        // The default of 200 is a lower bound: the larger of it and the width the longest name
        // needs is used, and that need grows with the font.
        EXPECT_EQ(first, std::max(200, main->labelListController()->neededWidth())) << scale;
        EXPECT_EQ(main->splitView()->paneWidths().at(1), 298);
        // Every built-in name fits: nothing is elided.
        QListView *list = main->labelListController()->tableView();
        QStyleOptionViewItem option;
        // Takes over the list's font, so that the names are measured at the scale under test.
        option.initFrom(list);
        // The scroll bar's extent is added to the viewport's width, so a name may be wider than
        // the viewport by that much and still pass.
        for (int row = 0; row < list->model()->rowCount(); ++row)
            EXPECT_LE(LabelListDelegate::neededWidth(option, list->model()->index(row, 0)),
                      list->viewport()->width() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent))
                << list->model()->index(row, 0).data().toString().toStdString() << " at " << scale;

        // Dragging the first handle moves width from the second pane to the first: 298 - 40 = 258,
        // while the first grows by 40. Closing the window is what puts the widths into the
        // defaults read below.
        main->splitView()->splitHandleDidDragBy(main->splitView()->handle1(), 40);
        main->close();
        spinEventLoop(5);
        const QVariantList stored = UserDefaults::standard().object(MainWindowNames::paneWidthsKey).toList();
        ASSERT_EQ(stored.size(), 3);
        EXPECT_EQ(stored.at(0).toDouble(), first + 40);
        EXPECT_EQ(stored.at(1).toDouble(), 258);

        // Built after the first window was closed, so its widths can come only from the stored
        // values. The third pane is left out of the comparison.
        main = mainWindow();
        main->showWindow();
        spinEventLoop(5);
        EXPECT_EQ(main->splitView()->paneWidths().mid(0, 2), (QList<double>{first + 40, 258}));
        main->close();
        spinEventLoop(5);
    }
    // The application font is shared by the whole process; the scaled one would change the
    // measured sizes in the tests that follow.
    QApplication::setFont(savedFont);
}

TEST_F(MainWindowUiTest, EraseAsksTwiceAndTheSecondNoKeepsTheData) {
    MainWindowController *main = mainWindow();
    main->showWindow();
    // Declines the first question. The answer count of 0 after the wait shows that the question
    // was really asked.
    CustomAlert::scriptAnswer(CustomAlert::secondButtonReturn);
    EXPECT_TRUE(main->router()->perform(Command::eraseData));
    QTest::qWait(700);
    EXPECT_EQ(CustomAlert::scriptedAnswerCount(), 0);

    int alerts = 0;
    // Goes on at the first question and declines the second, counting them. Two alerts are
    // expected in all, so neither a skipped question nor a third one passes.
    CustomAlert::setAnswerHook([&](const CustomAlert &) {
        ++alerts;
        return alerts == 1 ? CustomAlert::firstButtonReturn : CustomAlert::secondButtonReturn;
    });
    main->router()->perform(Command::eraseData);
    QTest::qWait(700);
    EXPECT_EQ(alerts, 2);
    // Lets tasks that are still running finish first; otherwise an erase that had started could
    // remove the file after the check.
    finishAllTasks();
    EXPECT_TRUE(DatabaseManager::mainDatabaseExists());
}

// The expiring-cards question comes once per set of expiring cards; Yes shows them.
TEST_F(MainWindowUiTest, StartUpQuestionsAskAboutExpiringCardsOnceAndYesShowsThem) {
    // Kept so that the setting can be put back at the end, as it is shared by all tests in the
    // process.
    const qint64 warnDays = SettingsModel::instance().warnExpiringCards();
    SettingsModel::instance().setWarnExpiringCards(60);
    // Expires at the end of the month after the manual clock's start.
    m_database->model()->executeTransaction([](Model &m) {
        // By the comment above, the clock starts in November 2023. From 1 November to 31 December
        // is 60 days, so the card falls within the 60 days of warning from the clock's first day
        // on.
        XCardBuilder card;
        card.setTitle(QStringLiteral("Visa"))
            .addFieldWithName(QStringLiteral("Expires"), QStringLiteral("12/2023"), QStringLiteral("expiry"));
        m.saveCard(card.scoreAndBuild());
        return true;
    });
    MainWindowController *main = mainWindow();
    main->showWindow();
    spinEventLoop(10);
    QStringList asked;
    // Records the text of the question and answers Yes with the first button. Comparing the whole
    // list afterwards proves that this was the one question asked, not just one among several.
    CustomAlert::setAnswerHook([&](const CustomAlert &alert) {
        asked << alert.informativeText();
        return CustomAlert::firstButtonReturn;
    });
    main->askQuestions();
    QTest::qWait(300);
    EXPECT_EQ(asked, QStringList{Strings::localized(QStringLiteral("expiring_cards_warning"))});
    EXPECT_EQ(LabelListModel::instance().currentLabelId(), LabelId::expiring);
    // The set of expiring cards is unchanged, so the second round must add no question.
    main->askQuestions();
    QTest::qWait(300);
    EXPECT_EQ(asked.size(), 1);
    SettingsModel::instance().setWarnExpiringCards(warnDays);
}

// Both erase questions, shown for real: Return on each presses its safe button and nothing goes.
TEST_F(MainWindowUiTest, ReturnInTheEraseQuestionsKeepsTheData) {
    MainWindowController *main = mainWindow();
    main->showWindow();
    QWidget *window = main->window();
    // Presses Return on the alert that is showing and answers false when there is none, so the
    // caller's EXPECT_TRUE also proves that the question appeared. The button at index 1 is the
    // one that keeps the data; it must be the default and hold the focus, since Return acts on the
    // focused widget.
    const auto pressReturn = [window] {
        auto *alert = window->findChild<CustomAlert *>();
        if (!alert || !alert->isVisible())
            return false;
        QPushButton *second = alert->alertButtons().at(1);
        EXPECT_TRUE(second->isDefault());
        EXPECT_EQ(alert->focusWidget(), second);
        // keyClick needs a widget, so the alert itself gets the key when nothing inside it has the
        // focus.
        QTest::keyClick(alert->focusWidget() ? alert->focusWidget() : alert, Qt::Key_Return);
        return true;
    };
    EXPECT_TRUE(main->router()->perform(Command::eraseData));
    QTest::qWait(50);
    EXPECT_TRUE(pressReturn());
    // Long enough for a second question to show up if Return had gone on. None may be left in the
    // window after it.
    QTest::qWait(700);
    EXPECT_FALSE(window->findChild<CustomAlert *>()) << "Return on the first question went on";

    // Past the first question with the mouse, the second one still keeps the data on Return.
    main->router()->perform(Command::eraseData);
    QTest::qWait(50);
    auto *first = window->findChild<CustomAlert *>();
    ASSERT_TRUE(first);
    first->alertButtons().at(0)->click();
    QTest::qWait(700);
    auto *second = window->findChild<CustomAlert *>();
    ASSERT_TRUE(second);
    // The title of the first button identifies this alert as the second question; without the
    // check, the first one still lingering could be taken for it.
    EXPECT_EQ(second->buttonTitles().at(0), Strings::localized(QStringLiteral("delete_button")));
    EXPECT_TRUE(pressReturn());
    QTest::qWait(50);
    finishAllTasks();
    EXPECT_TRUE(DatabaseManager::mainDatabaseExists());
}

// A command target for the router's test: it responds to a fixed list of commands, enables or
// disables all of them by one flag, and records what it was told to perform, in order.
class RecordingTarget : public CommandTarget {
public:
    explicit RecordingTarget(QStringList commands, bool enabled = true)
        : m_commands(std::move(commands)), m_enabled(enabled) {}
    bool respondsToCommand(const QString &command) const override { return m_commands.contains(command); }
    bool validateCommand(const QString &) const override { return m_enabled; }
    void performCommand(const QString &command) override { m_performed.append(command); }
    QStringList m_performed;

private:
    QStringList m_commands;
    bool m_enabled;
};

TEST_F(MainWindowUiTest, RouterSendsCommandsAlongTheFocusChainFirst) {
    QWidget window;
    auto *list = new QListView(&window);
    auto *other = new QLineEdit(&window);
    CommandRouter router(&window);
    RecordingTarget pane({QStringLiteral("delete")});
    RecordingTarget windowTarget({QStringLiteral("delete"), QStringLiteral("lock")});
    RecordingTarget disabled({QStringLiteral("sync")}, false);
    // This target belongs to the list widget and is found through the focus, while the two below
    // are added to the router itself and don't depend on the focus.
    CommandRouter::setTarget(list, &pane);
    router.addTarget(&windowTarget);
    router.addTarget(&disabled);
    QAction *sync = router.addAction(new QAction(&window), QStringLiteral("sync"));
    QAction *find = router.addAction(new QAction(&window), QStringLiteral("find"));
    window.show();
    // Qt delivers focus within the active window; in an inactive one setFocus() is just
    // remembered, and the chain would not start at the list.
    QApplication::setActiveWindow(&window);

    list->setFocus();
    spinEventLoop(5);
    router.perform(QStringLiteral("delete"));
    // The line edit has no target of its own, so the same command now goes on to the window's
    // target. Both targets therefore end up with exactly one "delete", which shows that the pane's
    // target kept the first one from the window's.
    other->setFocus();
    spinEventLoop(5);
    router.perform(QStringLiteral("delete"));
    router.perform(QStringLiteral("lock"));
    EXPECT_EQ(pane.m_performed, QStringList{QStringLiteral("delete")});
    EXPECT_EQ(windowTarget.m_performed, (QStringList{QStringLiteral("delete"), QStringLiteral("lock")}));
    // Disabled by its target, or by having none.
    EXPECT_FALSE(sync->isEnabled());
    EXPECT_FALSE(find->isEnabled());
    EXPECT_FALSE(router.perform(QStringLiteral("sync")));
}

} // namespace

namespace {

// Adds cards that carry given labels to the main window's fixture, for the view and the sheet that
// set labels.
class SetLabelsTest : public MainWindowUiTest {
protected:
    // Stores a card and reads it back, so that the test works with the card as the database holds
    // it. The running number keeps the titles distinct.
    XCardPtr cardWithLabels(const QList<qint32> &labelIds) {
        const qint32 id = addCard(*m_database->model(), QStringLiteral("Card %1").arg(++m_count), labelIds);
        return m_database->model()->cardWithId(id);
    }
    int m_count = 0;
};

TEST_F(SetLabelsTest, SeveralCardsShowMixedLabelsAndLeaveThemAlone) {
    const qint32 home = addLabel(QStringLiteral("Home"), false);
    const qint32 work = addLabel(QStringLiteral("Work"), false);
    const qint32 spare = addLabel(QStringLiteral("Spare"), false);
    // Home is on all three cards, Work on one of them and Spare on none, which gives one label for
    // each of the three states.
    const QList<XCardPtr> cards{cardWithLabels({home, work}), cardWithLabels({home}), cardWithLabels({home})};

    SetLabelsViewController view(m_database->model());
    view.setCards(cards);
    const auto stateOf = [&](qint32 labelId) {
        for (const SetLabelsModel::Item &item : view.model().items()) {
            if (item.labelId == labelId)
                return item.state;
        }
        // Answered for a label that has no row, so that a missing row fails the comparison instead
        // of looking like a state.
        return 99;
    };
    EXPECT_EQ(stateOf(home), SetLabelsModel::On);
    EXPECT_EQ(stateOf(work), SetLabelsModel::Mixed);
    EXPECT_EQ(stateOf(spare), SetLabelsModel::Off);
    EXPECT_TRUE(view.model().allowsMixedState());
    // A mixed label is in neither list. Whoever adds the labels of one list and removes those of
    // the other thus leaves it on the cards that have it and off the rest.
    EXPECT_FALSE(view.model().labelIdsWithState(SetLabelsModel::On).contains(work));
    EXPECT_FALSE(view.model().labelIdsWithState(SetLabelsModel::Off).contains(work));

    // One card never shows mixed, even when asked to.
    view.setCard(cards.at(0));
    EXPECT_FALSE(view.model().allowsMixedState());
    // The model must turn the mixed state away in any row, and the check box must not be tristate
    // either, or a click could bring that state in from the view.
    for (int row = 0; row < view.model().items().size(); ++row) {
        view.model().setState(row, SetLabelsModel::Mixed);
        EXPECT_NE(view.model().items().at(row).state, SetLabelsModel::Mixed);
        EXPECT_FALSE(view.checkBoxAt(row)->isTristate());
    }
}

TEST_F(SetLabelsTest, ListHeightGrowsToTwelveLabels) {
    EXPECT_EQ(SetLabelsModel::heightForLabelCount(0), 110);
    // The height is 110 plus 19 for each label: 11 labels give 319 and 12 give 110 + 228 = 338.
    // From there on it stays the same, as the 40 labels show.
    EXPECT_EQ(SetLabelsModel::heightForLabelCount(11), 110 + 19 * 11);
    EXPECT_EQ(SetLabelsModel::heightForLabelCount(12), 338);
    EXPECT_EQ(SetLabelsModel::heightForLabelCount(40), 338);
}

TEST_F(SetLabelsTest, SheetAddsANewLabelUncheckedAtItsPlaceAndReturnsCheckedIds) {
    const qint32 zeta = addLabel(QStringLiteral("Zeta"), false);
    const XCardPtr card = cardWithLabels({zeta});
    auto *sheet = new SetLabelsSheetController(card, m_database->model());
    // Stays empty until the callback runs, which tells a sheet that did not complete from one that
    // returned no labels.
    std::optional<QList<qint32>> result;
    sheet->beginSheet(&m_parent, [&] { result = sheet->labelIds(); });
    SetLabelsModel &model = sheet->controller()->model();
    // addLabel returns the row where the new label landed. A pinned label goes in front of Zeta,
    // so that is row 0, and Zeta's check mark has to move along with its row.
    const qsizetype row = model.addLabel(QStringLiteral("Pinned"), QString(), true);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(model.items().at(0).state, SetLabelsModel::Off);
    sheet->dialog()->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    spinEventLoop(5);
    // The new label was left unchecked, so its id is not in the result although its row is in the
    // list.
    EXPECT_EQ(result, QList<qint32>{zeta});
}

} // namespace

namespace {

TEST_F(MainWindowUiTest, CardIconShowsTheCustomPictureBeforeAnythingElse) {
    // The builder takes the custom icon as encoded bytes, so a small picture is written as PNG
    // into memory first.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    CardIconView icon;
    icon.resize(32, 32);
    const XCardPtr custom = XCardBuilder().setTitle(QStringLiteral("A")).setCustomIcon(png).build();
    icon.setCard(*custom);
    EXPECT_EQ(icon.state(), CardIconState::State::Custom);
    EXPECT_FALSE(icon.symbolView()->isVisible());

    // The same view reused for a card without website: its symbol on its colour.
    const XCardPtr plain = XCardBuilder().setTitle(QStringLiteral("B")).build();
    icon.setCard(*plain);
    EXPECT_EQ(icon.state(), CardIconState::State::Symbol);
    EXPECT_EQ(icon.symbolView()->symbol(), plain->symbol());
}

} // namespace

namespace {

TEST_F(MainWindowUiTest, SymbolPickerOpensOnTheSymbolsGroupAndPagesThroughGroups) {
    const QStringList groups = SymbolModel::instance().groups();
    ASSERT_GE(groups.size(), 2);
    // A symbol that no group has opens the first group. There is nothing before it, so the left
    // button is disabled; at the last group the same holds for the right one.
    SelectSymbolViewController unknown(QStringLiteral("0xffd32f2f"), QStringLiteral("no_such_symbol"));
    EXPECT_EQ(unknown.selectedIndex(), 0);
    EXPECT_FALSE(unknown.leftButton()->isEnabled());
    unknown.setSelectedIndex(int(groups.size()) - 1);
    EXPECT_FALSE(unknown.rightButton()->isEnabled());
    EXPECT_TRUE(unknown.leftButton()->isEnabled());

    // The group's name is the third part of the symbol's path, as sections count from 0: of
    // "a/b/c/d", section 2 is "c".
    const int visaGroup =
        int(groups.indexOf(SymbolModel::instance().pathForSymbol(QStringLiteral("visa"))->section(u'/', 2, 2)));
    SelectSymbolViewController visa(QStringLiteral("0xffd32f2f"), QStringLiteral("visa"));
    EXPECT_EQ(visa.selectedIndex(), visaGroup);

    QString chosen;
    visa.didSelectSymbol = [&](const QString &symbol) { chosen = symbol; };
    // The swatches carry the symbol's name as their object name, and this one exists because the
    // picker opened on the symbol's own group.
    auto *swatch = visa.findChild<QToolButton *>(QStringLiteral("visa"));
    ASSERT_TRUE(swatch);
    // Released outside the swatch: nothing.
    QTest::mousePress(swatch, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(swatch, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_TRUE(chosen.isEmpty());
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(chosen, QStringLiteral("visa"));
}

TEST_F(MainWindowUiTest, ColourPickerResetReportsNoColour) {
    SelectColorViewController picker;
    // The outer optional tells whether the callback ran, the inner one is the colour it reported.
    // Reset must call it with no colour, which a single optional could not tell from no call at
    // all.
    std::optional<std::optional<QString>> reported;
    picker.didSelectColor = [&](const std::optional<QString> &color) { reported = color; };
    picker.findChild<QPushButton *>(QStringLiteral("resetButton"))->click();
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(*reported, std::nullopt);
    picker.findChild<QToolButton *>(ColorModel::names().at(3))->click();
    EXPECT_EQ(*reported, ColorModel::names().at(3));
}

TEST_F(MainWindowUiTest, SymbolViewDrawsInsideATenthInsetAndKeepsItsPictureForEmpty) {
    SymbolView view;
    view.resize(40, 40);
    view.setSymbol(QStringLiteral("visa"));
    // A tenth of 40 is 4, taken off on all sides: 40 - 8 = 32.
    EXPECT_EQ(view.symbolRect(), QRectF(4, 4, 32, 32));
    const QString visa = view.symbolFile();
    // Makes the last comparison mean something: two empty names would be equal as well.
    EXPECT_FALSE(visa.isEmpty());
    view.setSymbol(QStringLiteral("empty"));
    EXPECT_EQ(view.symbolFile(), visa);
}

} // namespace

namespace {

// The card commands of the window's menus reach the card list wherever the focus is, and the
// list's pickers change the selected cards.
TEST_F(MainWindowUiTest, CardCommandsReachTheCardListAndItsPickersChangeTheSelectedCards) {
    const qint32 alpha = addCard(*m_database->model(), QStringLiteral("Alpha"));
    const qint32 beta = addCard(*m_database->model(), QStringLiteral("Beta"));
    LabelListModel::instance().setCurrentLabelId(LabelId::allCards);
    MainWindowController *main = mainWindow();
    main->showWindow();
    spinEventLoop(5);
    CardListModel::instance().setSelectedCardIds({alpha});
    CardListModel::instance().setCurrentCardId(alpha);
    // Puts the focus in the sidebar, which is not the pane that edits cards, so the command has to
    // get past it to the card list.
    main->labelListController()->tableView()->setFocus();
    EXPECT_TRUE(main->router()->perform(cardCommandName(CardCommand::EditCard)));
    EXPECT_EQ(m_edited, QList<qint32>{alpha});

    // Two cards are selected while the current card is still Alpha, so a colour that reached just
    // the current card would show up in the checks on Beta.
    CardListModel::instance().setSelectedCardIds({alpha, beta});
    ASSERT_TRUE(main->router()->perform(cardCommandName(CardCommand::SelectCardColor)));
    Popover *popover = Popover::openPopover(main->cardListController());
    ASSERT_NE(popover, nullptr);
    auto *picker = qobject_cast<SelectColorViewController *>(popover->content());
    ASSERT_NE(picker, nullptr);
    // Calls the picker's callback directly, in place of a click on a swatch. The change reaches
    // the cards and the popover closes, both checked after the loop has run.
    picker->didSelectColor(QStringLiteral("red"));
    spinEventLoop(5);
    EXPECT_EQ(m_database->model()->cardWithId(alpha)->color(), QStringLiteral("red"));
    EXPECT_EQ(m_database->model()->cardWithId(beta)->color(), QStringLiteral("red"));
    EXPECT_EQ(Popover::openPopover(main->cardListController()), nullptr);
}

// With a larger font, the sync warning and its Resolve button, the sidebar's names and the list's
// texts show whole in the window's first layout.
TEST_F(MainWindowUiTest, ALargerFontClipsNoTextOfTheMainWindow) {
    const QFont savedFont = QApplication::font();
    QFont larger = savedFont;
    larger.setPointSizeF(savedFont.pointSizeF() * 1.5);
    // Has to come before the window is built, because the test is about the first layout and not
    // about one adjusted later.
    QApplication::setFont(larger);
    // These three settings bring up the sync warning with its Resolve button; that the button is
    // visible is checked near the end, so the test can't pass without them taking effect.
    m_database->setCloudWithName(SyncNames::Kind::webdav);
    m_database->cloud()->setState(Cloud::Authenticated);
    m_database->setLastSyncError(3);
    MainWindowController *main = mainWindow();
    main->showWindow();
    spinEventLoop(20);
    QWidget *window = main->window();
    // Saves a picture of the window into the directory named by the variable, if it is set. The
    // checks don't depend on it.
    if (!qEnvironmentVariableIsEmpty("KESTROVA_SCREENSHOTS"))
        window->grab().save(qEnvironmentVariable("KESTROVA_SCREENSHOTS") + QStringLiteral("/main-larger-font.png"));
    int checked = 0;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // (The copy toasts are sized as they show.)
        if (!label->isVisible() || label->text().isEmpty() || label->text().contains(u'<') ||
            label->objectName() == QLatin1String("clipboardField"))
            continue;
        // Counts the texts that were really measured, so that a window in which all of them were
        // skipped fails instead of passing.
        ++checked;
        // A wrapped text may be narrower than its full line, so it is its height at the given
        // width that counts; a text on one line has to have its whole width.
        if (label->wordWrap())
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        else
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
    for (QAbstractButton *button : window->findChildren<QPushButton *>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        ++checked;
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        EXPECT_GE(button->height(), button->sizeHint().height()) << button->text().toStdString();
    }
    EXPECT_GT(checked, 0);
    auto *resolve = window->findChild<QPushButton *>(QStringLiteral("resolveButton"));
    ASSERT_TRUE(resolve);
    EXPECT_TRUE(resolve->isVisible());
    // The window is closed before the font goes back, so that it is not laid out once more while
    // it is open.
    main->close();
    spinEventLoop(10);
    QApplication::setFont(savedFont);
}

// Two cards alike in all but their symbol: their rows and their card view headers must differ.
TEST_F(MainWindowUiTest, ACardsSymbolShowsInTheListAndTheCardView) {
    const QStringList symbols = SymbolModel::instance().namesForGroup(SymbolModel::instance().groups().first());
    ASSERT_GE(symbols.size(), 2);
    QList<qint32> ids;
    // The two cards share title, colour and all other values set here, so a difference between
    // their pictures has to come from the symbol.
    for (const QString &symbol : symbols.mid(0, 2)) {
        m_database->model()->executeTransaction([&](Model &m) {
            ids << m.saveCard(XCardBuilder()
                                  .setTitle(QStringLiteral("Same"))
                                  .setColor(QStringLiteral("blue"))
                                  .setSymbol(symbol)
                                  .setAutofill(-1)
                                  .scoreAndBuild());
            return true;
        });
    }
    LabelListModel::instance().setCurrentLabelId(LabelId::allCards);
    MainWindowController *main = mainWindow();
    main->showWindow();
    spinEventLoop(5);
    // A selected row is painted differently, which alone would make the two pictures differ, so
    // the selection is cleared before they are taken.
    CardListModel::instance().setSelectedCardIds({});
    spinEventLoop(5);
    QListView *list = main->cardListController()->tableView();
    ASSERT_EQ(list->model()->rowCount(), 2);
    const auto rowImage = [list](int row) {
        return list->viewport()->grab(list->visualRect(list->model()->index(row, 0))).toImage();
    };
    EXPECT_NE(rowImage(0), rowImage(1));

    QList<QImage> headers;
    // Shows the cards one after the other in the card view and keeps the header's icon at 32 by
    // 32, so that both pictures have the same size when they are compared.
    for (const qint32 id : ids) {
        ASSERT_TRUE(CardListModel::instance().selectCardWithId(id));
        spinEventLoop(5);
        ViewCardHeaderCell *header = main->viewCardController()->headerCell();
        ASSERT_TRUE(header);
        headers << header->cardIconButton()->icon().pixmap(32, 32).toImage();
    }
    EXPECT_NE(headers.at(0), headers.at(1));
}

// The badge opens the switcher; arrows and Return alone choose another loaded database.
TEST_F(MainWindowUiTest, SwitcherShowsTilesAndTakesArrowsAndReturn) {
    // The second database is created and its tasks are finished before the window opens, so the
    // switcher has two entries to show.
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    finishAllTasks();
    MainWindowController *main = mainWindow();
    main->showWindow();
    spinEventLoop(5);
    auto *badge = main->cardListController()->findChild<QToolButton *>(QStringLiteral("databaseIconButton"));
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->icon().isNull());
    badge->click();
    spinEventLoop(5);
    Popover *popover = Popover::openPopover(main->cardListController());
    ASSERT_TRUE(popover);
    auto *list = popover->content()->findChild<QListWidget *>(QStringLiteral("databaseList"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2);
    EXPECT_FALSE(list->item(1)->icon().isNull());
    EXPECT_EQ(list->currentRow(), 0);
    // The list has the focus as soon as the popover opens; otherwise the arrow and Return below
    // would need a click or a Tab first.
    EXPECT_EQ(list->window()->focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    spinEventLoop(10);
    EXPECT_EQ(DataSourceFactory::currentSource()->databaseModel()->name(), QStringLiteral("Work"));
}

// A value reached by Tab copies with the copy shortcut and with Return, and shows that it has
// the focus.
TEST_F(MainWindowUiTest, AFocusedValueCopiesByKeyboard) {
    const qint32 id = addCard(*m_database->model(), QStringLiteral("Alpha"));
    LabelListModel::instance().setCurrentLabelId(LabelId::allCards);
    MainWindowController *main = mainWindow();
    main->showWindow();
    spinEventLoop(5);
    CardListModel::instance().setSelectedCardIds({id});
    CardListModel::instance().setCurrentCardId(id);
    spinEventLoop(5);
    // The value can take the focus just in an active window, so the test waits for that and stops
    // if it doesn't come.
    QApplication::setActiveWindow(main->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main->window()));
    ViewCardFieldCell *cell = main->viewCardController()->findChild<ViewCardFieldCell *>();
    ASSERT_TRUE(cell);
    ClickableTextField *value = cell->valueField();
    // The picture without focus is the reference: the test asks that something visible changes,
    // not how the focus is drawn.
    const QImage unfocused = value->grab().toImage();
    value->setFocus(Qt::TabFocusReason);
    spinEventLoop(2);
    EXPECT_NE(value->grab().toImage(), unfocused);
    for (const QKeyCombination key : {QKeyCombination(Qt::CTRL, Qt::Key_C), QKeyCombination(Qt::Key_Return)}) {
        // Cleared before each key, or the text copied by the first shortcut would let the second
        // one pass without copying.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(value, key.key(), key.keyboardModifiers());
        // This is the field's value, in lower case, and not the card's title "Alpha".
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("alpha"));
    }
}

TEST_F(MainWindowUiTest, AltAndALetterOpenTheMenus) {
    MainWindowController *main = mainWindow();
    main->showWindow();
    spinEventLoop(5);
    auto *window = qobject_cast<QMainWindow *>(main->window());
    ASSERT_TRUE(window);
    QAction *file = window->menuBar()->actions().first();
    EXPECT_EQ(file->text(), QStringLiteral("&") + Strings::localized(QStringLiteral("file_menu")));
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The ampersand marks the letter after it as the menu's shortcut, so at(1) is that letter in
    // any translation. For Latin letters a Qt::Key has the code of the capital: "F" is 0x46, the
    // same as Qt::Key_F.
    QTest::keyClick(window, Qt::Key(file->text().at(1).toUpper().unicode()), Qt::AltModifier);
    spinEventLoop(5);
    EXPECT_TRUE(file->menu()->isVisible());
    // An open menu takes the mouse and keyboard input, so it is closed before the test ends.
    file->menu()->close();
}

TEST_F(MainWindowUiTest, DatabaseInfoActionsShowLabelsThenOpenTheirTools) {
    MainWindowController *main = mainWindow();
    main->showWindow();
    // Of these three codes, one opens the options at pane 5 and the others open nothing. The list
    // is compared whole, so an extra request from one of them would fail the test.
    main->databaseInfoDidEnd(3);
    main->databaseInfoDidEnd(0);
    main->databaseInfoDidEnd(42);
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("options 5")});
    main->databaseInfoDidEnd(7);
    EXPECT_EQ(LabelListModel::instance().currentLabelId(), LabelId::samePasswords);

    // The password check shows its label and opens its sheet on the main window.
    main->databaseInfoDidEnd(5);
    EXPECT_EQ(LabelListModel::instance().currentLabelId(), LabelId::compromisedPasswords);
    // The label changes at once, but the sheet is looked for after the loop has run.
    spinEventLoop(5);
    EXPECT_NE(qobject_cast<CompromisedPasswordsSheetController *>(SheetController::attachedSheet(main->window())),
              nullptr);
}

} // namespace

namespace {

TEST_F(MainWindowUiTest, BottomStripsShareOneBandAndTheContentEndsAboveIt) {
    StripPane pane;
    auto *content = new QWidget;
    auto *setup = new QWidget;
    auto *sync = new QWidget;
    pane.setContent(content);
    // The strips share one place, so the order of adding matters: the later one lies on top, here
    // sync over setup.
    pane.addBottomStrip(setup);
    pane.addBottomStrip(sync);
    setup->hide();
    sync->hide();
    pane.resize(200, 500);
    pane.show();
    // Hidden strips take no room, so the content has the full height.
    EXPECT_EQ(content->geometry(), QRect(0, 0, 200, 500));

    setup->show();
    sync->show();
    // The band is 500 - 420 = 80 high with both strips shown; stacked above each other they would
    // take more than one band from the content.
    EXPECT_EQ(content->geometry(), QRect(0, 0, 200, 420));
    EXPECT_EQ(sync->geometry(), setup->geometry());
    EXPECT_EQ(pane.childAt(100, 450), sync); // the sync strip covers the setup progress strip
    EXPECT_TRUE(sync->autoFillBackground()) << "the lower strip's text would show through";

    // One visible strip is enough to keep the band, so the height stays at 420 until the second
    // one is hidden too.
    sync->hide();
    EXPECT_EQ(content->height(), 420);
    setup->hide();
    EXPECT_EQ(content->height(), 500);
}

TEST_F(MainWindowUiTest, TheEdgeStripCoversTheRightOfTheContent) {
    StripPane pane;
    auto *content = new QWidget;
    auto *plan = new QWidget;
    pane.setContent(content);
    pane.setEdgeStrip(plan);
    pane.resize(600, 400);
    pane.show();
    // Unlike a bottom strip, the edge strip takes nothing from the content, which keeps its full
    // width of 600 and is partly covered. The strip is 350 wide and ends at the right edge, so it
    // starts at 600 - 350 = 250.
    EXPECT_EQ(content->geometry(), QRect(0, 0, 600, 400));
    EXPECT_EQ(plan->geometry(), QRect(250, 0, 350, 400));
}

} // namespace
