#include "platform/ui/WidgetUtils.h"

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
    EXPECT_EQ(window.frameGeometry().center(), over.frameGeometry().center());

    // Near the screen's corner the window moves inwards rather than off the screen.
    over.move(screen.topLeft());
    window.resize(500, 400);
    WidgetUtils::centreWindow(&window, &over);
    EXPECT_TRUE(screen.contains(QRect(window.pos(), window.size())));

    // Without a window to follow (or a hidden one) it takes the middle of the screen.
    over.hide();
    window.resize(200, 100);
    WidgetUtils::centreWindow(&window, &over);
    EXPECT_EQ(QRect(window.pos(), window.size()).center(), screen.center());
}
