#include "platform/ui/CustomAlert.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
// An alert nobody scripted would wait for a click that never comes: fail the test instead.
void failOnUnscriptedAlerts() {
    CustomAlert::resetScripting();
    CustomAlert::setAnswerHook([](const CustomAlert &alert) {
        ADD_FAILURE() << "unscripted alert: " << alert.text().toStdString();
        return CustomAlert::firstButtonReturn;
    });
}

class AlertReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override { failOnUnscriptedAlerts(); }
};
} // namespace

int main(int argc, char **argv) {
    TestEnvironment::prepareProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    testing::InitGoogleTest(&argc, argv);
    TestEnvironment::installPerTestReset();
    testing::UnitTest::GetInstance()->listeners().Append(new AlertReset);
    return RUN_ALL_TESTS();
}
