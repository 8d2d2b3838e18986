// Entry point of the GUI tests: one QApplication, offscreen unless a display is chosen, and
// the user's state and configuration folders replaced by a temporary one: windows of the
// tests keep recovery copies and settings there, never in the user's own.
#include "support/TempDir.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TTempDir home;
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(home.File("state")));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.File("config")));
    qputenv("LOCALAPPDATA", QByteArray::fromStdString(home.File("local")));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
