#include "TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    TestEnvironment::prepareProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    testing::InitGoogleTest(&argc, argv);
    TestEnvironment::installPerTestReset();
    return RUN_ALL_TESTS();
}
