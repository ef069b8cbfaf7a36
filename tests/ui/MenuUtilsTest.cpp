/*
 * Checks how menu and toolbar texts are localized in place and how menu bar titles get their
 * mnemonics. A text serves as its own lookup key: a known key is replaced by its translation, and
 * an unknown one stays as it is. The walk over a menu bar or toolbar applies this to each action
 * it meets. The expected words are English, so these tests need the English strings loaded.
 */
#include "foundation/ui/MenuUtils.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

TEST(MenuUtils, LocalizedTitleLooksUpKeysAndNamesTheProduct) {
    EXPECT_EQ(MenuUtils::localizedTitle(QStringLiteral("Help")), QStringLiteral("Help")); // via "help_menu"
    EXPECT_EQ(MenuUtils::localizedTitle(QStringLiteral("ok_button")), QStringLiteral("OK"));
    EXPECT_EQ(MenuUtils::localizedTitle(QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
    EXPECT_EQ(MenuUtils::localizedTitle(QStringLiteral("About Kestrova")), QStringLiteral("About Kestrova"));
}

TEST(MenuUtils, LocalizeWalksSubmenusRecursively) {
    QMenuBar bar;
    QMenu *file = bar.addMenu(QStringLiteral("yes_button"));
    QAction *first = file->addAction(QStringLiteral("ok_button"));
    // A separator is an action without a text or a submenu; the walk has to get past it to reach
    // the nested menu.
    file->addSeparator();
    QMenu *nested = file->addMenu(QStringLiteral("no_button"));
    QAction *deep = nested->addAction(QStringLiteral("cancel_button"));
    QMenu *help = bar.addMenu(QStringLiteral("Help"));
    QAction *about = help->addAction(QStringLiteral("Quit Kestrova"));

    MenuUtils::localize(&bar);

    EXPECT_EQ(file->title(), QStringLiteral("Yes"));
    EXPECT_EQ(first->text(), QStringLiteral("OK"));
    EXPECT_EQ(nested->title(), QStringLiteral("No"));
    // A submenu's title is also the text of the action that opens it, so both must show the
    // translation.
    EXPECT_EQ(nested->menuAction()->text(), QStringLiteral("No"));
    EXPECT_EQ(deep->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(help->title(), QStringLiteral("Help"));
    EXPECT_EQ(about->text(), QStringLiteral("Quit Kestrova"));
}

TEST(MenuUtils, ToolbarTakesOnlyKnownKeys) {
    QToolBar toolbar;
    // The pixmap's content does not matter, it only makes the icon non-null.
    QAction *withIcon = toolbar.addAction(QIcon(QPixmap(4, 4)), QStringLiteral("ok_button"));
    QAction *plain = toolbar.addAction(QStringLiteral("cancel_button"));
    QAction *unknown = toolbar.addAction(QStringLiteral("no_such_key"));
    // A tooltip of its own shows whether an unknown key leaves the action alone: writing the key
    // back everywhere would replace "tip".
    unknown->setToolTip(QStringLiteral("tip"));

    MenuUtils::localize(&toolbar);

    EXPECT_EQ(withIcon->text(), QStringLiteral("OK"));
    EXPECT_EQ(withIcon->iconText(), QStringLiteral("OK"));
    EXPECT_EQ(withIcon->toolTip(), QStringLiteral("OK"));
    EXPECT_EQ(plain->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(unknown->text(), QStringLiteral("no_such_key"));
    EXPECT_EQ(unknown->toolTip(), QStringLiteral("tip"));
}

TEST(MenuUtils, MenuBarTitlesGetDistinctMnemonics) {
    // Titles are served from left to right, and a letter used once is taken in either case. "File"
    // takes F, so "Favourites" moves on to its a. In "R&D" the R is free and gets the mark, while
    // the title's own ampersand is doubled so that Qt draws it. "Ab" and "Ba" use up a and b,
    // which leaves "ab" unmarked.
    const struct {
        QStringList titles;
        QStringList marked;
    } cases[] = {
        {{QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Card"), QStringLiteral("View"),
          QStringLiteral("Database"), QStringLiteral("Tools"), QStringLiteral("Help")},
         {QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Card"), QStringLiteral("&View"),
          QStringLiteral("&Database"), QStringLiteral("&Tools"), QStringLiteral("&Help")}},
        // A taken first letter passes to the next free one; a literal ampersand stays literal.
        {{QStringLiteral("File"), QStringLiteral("Favourites"), QStringLiteral("R&D")},
         {QStringLiteral("&File"), QStringLiteral("F&avourites"), QStringLiteral("&R&&D")}},
        // Nothing left to mark.
        {{QStringLiteral("Ab"), QStringLiteral("Ba"), QStringLiteral("ab")},
         {QStringLiteral("&Ab"), QStringLiteral("&Ba"), QStringLiteral("ab")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MenuUtils::withMnemonics(c.titles), c.marked) << c.titles.join(QLatin1Char(' ')).toStdString();
}
