// Test entry for an editor under the Qt host: a widget application with the
// host installed, headless.
#include <cstdlib>

#include <QApplication>
#include <gmock/gmock.h>

#include "platform/host/QtHost.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    CQtHost::PrepareApplication();
    QApplication app(argc, argv);
    CQtHost::Install();
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    CQtHost::Uninstall();
    return result;
}
