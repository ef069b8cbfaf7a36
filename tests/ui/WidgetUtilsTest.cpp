#include "platform/ui/WidgetUtils.h"
#include "platform/UserDefaults.h"
#include "platform/ui/FileDialogFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

// Child windows open over the window the user works in, not where the window manager drops them.
TEST(WidgetUtils, CentresAWindowOverAnotherAndKeepsItOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget over;
    over.setGeometry(screen.left() + 100, screen.top() + 80, 400, 300);
    over.show();
    QWidget window;
    window.resize(200, 100);
    WidgetUtils::centreWindow(&window, &over);
    // Its frame counts, title bar included, even before the window manager has put one around it.
    EXPECT_GT(WidgetUtils::decoratedSize(&window).height(), window.height());
    EXPECT_EQ(QRect(window.pos(), WidgetUtils::decoratedSize(&window)).center(), over.frameGeometry().center());

    // Near the screen's corner the window moves inwards rather than off the screen.
    over.move(screen.topLeft());
    window.resize(500, 400);
    WidgetUtils::centreWindow(&window, &over);
    EXPECT_TRUE(screen.contains(QRect(window.pos(), WidgetUtils::decoratedSize(&window))));

    // Without a window to follow (or a hidden one) it takes the middle of the screen.
    over.hide();
    window.resize(200, 100);
    WidgetUtils::centreWindow(&window, &over);
    EXPECT_EQ(QRect(window.pos(), WidgetUtils::decoratedSize(&window)).center(), screen.center());
}

TEST(FileDialogFolderTest, OpensInTheDocumentsFolderThenWhereTheUserLastChose) {
    QTemporaryDir home;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    UserDefaults::standard().removeObject(QStringLiteral("last_folder_test_kind"));
    const QString first = FileDialogFolder::folderFor(QStringLiteral("test_kind"));
    EXPECT_TRUE(first == documents || first == QDir::homePath()) << first.toStdString();
    EXPECT_NE(first, QDir::currentPath());

    QFileDialog dialog;
    FileDialogFolder::apply(&dialog, QStringLiteral("test_kind"));
    EXPECT_EQ(dialog.directory().absolutePath(), QDir(first).absolutePath());
    Q_EMIT dialog.fileSelected(home.filePath(QStringLiteral("backup.db")));
    EXPECT_EQ(FileDialogFolder::folderFor(QStringLiteral("test_kind")), home.path());
    // A folder that is gone falls back again.
    FileDialogFolder::remember(QStringLiteral("test_kind"), home.filePath(QStringLiteral("gone/x.db")));
    EXPECT_EQ(FileDialogFolder::folderFor(QStringLiteral("test_kind")), first);
    UserDefaults::standard().removeObject(QStringLiteral("last_folder_test_kind"));
}
