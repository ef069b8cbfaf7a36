#pragma once

#include <QString>
#include <QStringList>

class QMenu;
class QMenuBar;
class QToolBar;

// Menus and toolbars are laid out with string-table keys as their titles; these turn the keys
// into texts once the menus are built.
class MenuUtils {
public:
    // The menu's own title, then every item in order, submenus first, recursively.
    static void localize(QMenu *menu);
    static void localize(QMenuBar *menuBar);
    // Every action with a text (its key) that the default table knows gets the text as label and,
    // when it has an icon, as tool tip.
    static void localize(QToolBar *toolBar);

    // The text for a menu title key ("Help" reads "help_menu"); the key itself when the table has
    // no text; the product word becomes the application's display name.
    static QString localizedTitle(const QString &title);
    // Gives each title an Alt mnemonic: its first letter no earlier title took, else its first
    // letter or digit not taken, else none. Ampersands already in a title stay literal.
    static QStringList withMnemonics(const QStringList &titles);
    static void addMnemonics(QMenuBar *menuBar);
};
