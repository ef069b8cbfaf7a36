/*
 * Runs a test program with widgets: the environment is prepared first, then QApplication is built,
 * then the optional palette is applied. Two listeners frame the tests: one installs the failing
 * alert hook at each start, the other resets the clock and the Documents folder at each end.
 */
#include "platform/ui/CustomAlert.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <gtest/gtest.h>

namespace {
// An alert nobody scripted would wait for a click that never comes: fail the test instead.
void failOnUnscriptedAlerts() {
    CustomAlert::resetScripting();
    CustomAlert::setAnswerHook([](const CustomAlert &alert) {
        ADD_FAILURE() << "unscripted alert: " << alert.text().toStdString();
        // The alert still gets an answer, so the flow under test goes on and the test ends with
        // the failure recorded.
        return CustomAlert::firstButtonReturn;
    });
}

// KESTROVA_TEST_PALETTE=dark runs the widgets in a dark palette, to look at screenshots taken in it.
void applyTestPalette() {
    if (qgetenv("KESTROVA_TEST_PALETTE") != "dark")
        return;
    // Fusion draws from the palette on every platform, while native styles may ignore parts of it.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ToolTipText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x6f, 0xd6));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(0x6c, 0xb4, 0xff));
    dark.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x55));
    // setColor without a group sets the colour for all groups, so the disabled text colours must
    // come after the general ones or be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0x77, 0x77, 0x77));
    QApplication::setPalette(dark);
}

// OnTestStart runs before the fixture is constructed, so a fixture or test can replace the hook
// with its own answers, and the next test starts with the failing hook again.
class AlertReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override { failOnUnscriptedAlerts(); }
};
} // namespace

int main(int argc, char **argv) {
    TestEnvironment::prepareProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    applyTestPalette();
    testing::InitGoogleTest(&argc, argv);
    TestEnvironment::installPerTestReset();
    testing::UnitTest::GetInstance()->listeners().Append(new AlertReset);
    return RUN_ALL_TESTS();
}
