/*
 * Runs a test program without widgets: the environment is prepared before QCoreApplication exists,
 * and the reset listener is added before the tests run.
 */
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    TestEnvironment::prepareProcess();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrova"));
    testing::InitGoogleTest(&argc, argv);
    TestEnvironment::installPerTestReset();
    return RUN_ALL_TESTS();
}
