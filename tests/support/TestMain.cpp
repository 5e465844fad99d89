// The main of every test that runs the window: a QApplication on the offscreen
// platform, so that the tests never need a display.

#include <QApplication>

#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // One locale whatever the machine's, for the tests and the programs they start.
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    // Backups and settings go to a test folder, never into the user's own.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
