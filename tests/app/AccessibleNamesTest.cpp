/*
 * Opens the real setup, main and preferences windows and reads them through Qt's accessibility
 * interfaces. For each window, findingsFor() gathers the object names in use and the text keys,
 * then walks the accessible tree and returns two lists of problems that the tests expect to be
 * empty. The second test also presses toolbar items through the same interface and checks that the
 * pane follows. The program's wiring has to be in place before a window is created.
 */
#include "app/Composition.h"
#include "mainwindow/ui/MainWindowController.h"
#include "platform/Seam.h"
#include "shell/ui/PreferencesWindowController.h"
#include "shell/ui/SetupWindowController.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Every text key of the English string tables.
QSet<QString> textKeys() {
    // Both tables go into one set, because a raw key on screen is wrong whichever table it belongs
    // to.
    QSet<QString> keys;
    for (const char *table : {"default", "database"}) {
        QFile file(QStringLiteral(":/strings/en/%1.json").arg(QLatin1String(table)));
        // EXPECT lets the loop go on, so an unreadable table is reported by name and the other one
        // is still loaded.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << table;
        const QStringList tableKeys = QJsonDocument::fromJson(file.readAll()).object().keys();
        keys.unite(QSet<QString>(tableKeys.begin(), tableKeys.end()));
    }
    return keys;
}

// Collected over the whole walk instead of failing at the first node, so one run reports every
// offender found in the window.
struct Finding {
    QStringList internalNames; // "name (class)"
    QStringList unnamedControls;
};

// Walks what a screen reader is given for the window: no name may be an object name or a text key,
// and every control a person can operate has a name.
void walkAccessibleTree(QAccessibleInterface *node, const QSet<QString> &objectNames, const QSet<QString> &keys,
                        Finding &found, int depth = 0) {
    // An invisible node ends its branch, so its children are not checked either. The depth limit
    // stops the recursion should the tree be very deep or loop back on itself.
    if (!node || !node->isValid() || depth > 40 || node->state().invisible)
        return;
    const QString name = node->text(QAccessible::Name);
    const QObject *object = node->object();
    // An accessible node need not have a QObject behind it, so the class part may be empty.
    const QString what = QStringLiteral("%1 (%2)").arg(
        name, object ? QString::fromLatin1(object->metaObject()->className()) : QString());
    // The comparison is exact. If "cancel_button" is a text key and a button shows it
    // untranslated, the entry reads "cancel_button (QPushButton)".
    if (!name.isEmpty() && (objectNames.contains(name) || keys.contains(name)))
        found.internalNames << what;
    switch (node->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
        // A name of nothing but spaces counts as missing. The object name is reported instead,
        // since there is no readable name to identify the control by.
        if (name.trimmed().isEmpty())
            found.unnamedControls << (object ? object->objectName() : QStringLiteral("?")) + QStringLiteral(" (") +
                                         (object ? QString::fromLatin1(object->metaObject()->className()) : QString()) +
                                         QLatin1Char(')');
        break;
    default:
        break;
    }
    for (int i = 0; i < node->childCount(); ++i)
        walkAccessibleTree(node->child(i), objectNames, keys, found, depth + 1);
}

Finding findingsFor(QWidget *window) {
    QSet<QString> objectNames;
    for (const QObject *child : window->findChildren<QObject *>())
        if (!child->objectName().isEmpty())
            objectNames.insert(child->objectName());
    // findChildren() returns descendants without the window itself, so its own name is added here.
    objectNames.insert(window->objectName());
    Finding found;
    walkAccessibleTree(QAccessible::queryAccessibleInterface(window), objectNames, textKeys(), found);
    return found;
}

// The program's own wiring, once per test program (another test of this program may have run it).
void wireTheProgramForReaders() {
    // The static runs the check once. If no seam is missing, the wiring is already done and
    // install() is not called a second time.
    static const QStringList missing = SeamBase::missing().isEmpty() ? QStringList() : Composition::install();
    ASSERT_TRUE(missing.isEmpty()) << missing.join(u',').toStdString();
}
} // namespace

TEST(AccessibleNamesTest, TheSetupWindowSaysWhatAPersonReads) {
    wireTheProgramForReaders();
    // Turns accessibility on without a screen reader running.
    QAccessible::setActive(true);
    QPointer<SetupWindowController> setup = SetupWindowController::instance();
    setup->showWindow();
    // Lets the events queued by showing the window run before the tree is read.
    spinEventLoop(20);
    const Finding found = findingsFor(setup->window());
    EXPECT_TRUE(found.internalNames.isEmpty()) << found.internalNames.join(u", ").toStdString();
    EXPECT_TRUE(found.unnamedControls.isEmpty()) << found.unnamedControls.join(u", ").toStdString();
    setup->close();
    spinEventLoop(20);
}

TEST(AccessibleNamesTest, TheMainWindowAndThePreferencesSayWhatAPersonReads) {
    wireTheProgramForReaders();
    QAccessible::setActive(true);
    QPointer<MainWindowController> main = MainWindowController::instance(Composition::mainWindowOpeners());
    main->showWindow();
    spinEventLoop(20);
    // Not const, unlike in the test above: the pane loop further down reuses it.
    Finding found = findingsFor(main->window());
    EXPECT_TRUE(found.internalNames.isEmpty()) << found.internalNames.join(u", ").toStdString();
    EXPECT_TRUE(found.unnamedControls.isEmpty()) << found.unnamedControls.join(u", ").toStdString();

    // A toolbar item pressed through the accessibility interface switches the pane.
    main->showOptionsWithTab(PreferencesWindowController::DatabasesPane);
    QPointer<PreferencesWindowController> preferences = PreferencesWindowController::current();
    ASSERT_TRUE(preferences);
    // The window was opened on the databases pane and the two panes here differ from it and from
    // each other, so each press has to cause a real switch.
    for (const int pane :
         {int(PreferencesWindowController::AutoBackupPane), int(PreferencesWindowController::SecurityPane)}) {
        QToolButton *item = nullptr;
        for (QToolButton *button : preferences->window()->findChildren<QToolButton *>())
            if (button->defaultAction() == preferences->toolbarItem(pane))
                item = button;
        ASSERT_NE(item, nullptr) << pane;
        EXPECT_TRUE(item->isVisible()) << "every toolbar item shows, none in an overflow menu: " << pane;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        ASSERT_TRUE(accessible && accessible->actionInterface());
        // The name a reader hears must be the text of the toolbar item, not merely some name.
        EXPECT_EQ(accessible->text(QAccessible::Name), preferences->toolbarItem(pane)->text());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        spinEventLoop(5);
        EXPECT_EQ(preferences->currentPaneIndex(), pane);
    }
    // Each pane is shown before it is read, because the walk skips whatever is invisible.
    for (int pane = 0; pane < PreferencesWindowController::PaneCount; ++pane) {
        preferences->showTab(pane);
        spinEventLoop(5);
        found = findingsFor(preferences->window());
        EXPECT_TRUE(found.internalNames.isEmpty()) << pane << ": " << found.internalNames.join(u", ").toStdString();
        EXPECT_TRUE(found.unnamedControls.isEmpty()) << pane << ": " << found.unnamedControls.join(u", ").toStdString();
    }
    preferences->close();
    main->close();
    spinEventLoop(20);
}
