/*
 * Translates menus, menu bars and toolbars in place, taking each action's current text as its
 * lookup key, and gives menu bar titles keyboard mnemonics. Menus recurse through
 * localizeActions() into their submenus. Localising has to come before addMnemonics(), since an
 * inserted "&" would change the key.
 */
#include "foundation/ui/MenuUtils.h"

#include "foundation/MiscUtils.h"
#include "platform/Strings.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStringList>
#include <QToolBar>

namespace {
const QString productWord = QStringLiteral("Kestrova");

void localizeActions(const QList<QAction *> &actions) {
    for (QAction *action : actions) {
        if (QMenu *submenu = action->menu()) {
            // The submenu's title is this action's text: localising it once is enough.
            MenuUtils::localize(submenu);
            continue;
        }
        if (!action->text().isEmpty())
            action->setText(MenuUtils::localizedTitle(action->text()));
    }
}
} // namespace

void MenuUtils::localize(QMenu *menu) {
    if (!menu)
        return;
    if (!menu->title().isEmpty())
        menu->setTitle(localizedTitle(menu->title()));
    localizeActions(menu->actions());
}

void MenuUtils::localize(QMenuBar *menuBar) {
    if (menuBar)
        localizeActions(menuBar->actions());
}

void MenuUtils::localize(QToolBar *toolBar) {
    if (!toolBar)
        return;
    // Unlike menus, a toolbar action without a known, non-empty translation keeps its text
    // untouched.
    for (QAction *action : toolBar->actions()) {
        const QString key = action->text();
        if (key.isEmpty() || !Strings::contains(key))
            continue;
        const QString text = Strings::localized(key);
        if (text.isEmpty())
            continue;
        action->setText(text);
        action->setIconText(text);
        if (!action->icon().isNull())
            action->setToolTip(text);
    }
}

QString MenuUtils::localizedTitle(const QString &title) {
    // The title "Help" is looked up under a key of its own; if that has no translation, the key
    // itself is shown.
    const QString key = title == QLatin1String("Help") ? QStringLiteral("help_menu") : title;
    QString text = Strings::localized(key);
    if (text.isEmpty())
        text = key;
    if (text.contains(productWord))
        text.replace(productWord, MiscUtils::appName());
    return text;
}

// Each title takes its first letter or digit not used by an earlier one, ignoring case: "File",
// "Format", "Edit" become "&File", "F&ormat", "&Edit". A title with no free character gets no
// mnemonic.
QStringList MenuUtils::withMnemonics(const QStringList &titles) {
    QStringList result;
    QSet<QChar> taken;
    for (const QString &title : titles) {
        QString escaped = title;
        // Doubling must precede the insertion below, or the marker itself would be doubled and
        // shown as a literal ampersand.
        escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
        qsizetype at = -1;
        for (qsizetype i = 0; i < escaped.size() && at < 0; ++i) {
            const QChar c = escaped.at(i).toLower();
            if (c.isLetterOrNumber() && !taken.contains(c))
                at = i;
        }
        if (at >= 0) {
            taken.insert(escaped.at(at).toLower());
            escaped.insert(at, QLatin1Char('&'));
        }
        result << escaped;
    }
    return result;
}

void MenuUtils::addMnemonics(QMenuBar *menuBar) {
    QList<QAction *> actions;
    QStringList titles;
    for (QAction *action : menuBar->actions()) {
        // A text that already holds "&" is left alone, so a second call does not mark it again.
        if (action->isSeparator() || action->text().contains(QLatin1Char('&')))
            continue;
        actions << action;
        titles << action->text();
    }
    const QStringList marked = withMnemonics(titles);
    // Both lists were filled together and withMnemonics() returns one result per title, so the
    // indexes match.
    for (qsizetype i = 0; i < actions.size(); ++i)
        actions.at(i)->setText(marked.at(i));
}
