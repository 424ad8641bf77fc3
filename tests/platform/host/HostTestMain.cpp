// Test entry: a widget application with the Qt host installed, headless.
#include <cstdlib>

#include <QApplication>
#include <gmock/gmock.h>

#include "platform/host/QtHost.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A desktop locale that is not plain "C": start-up must pin the numbers.
    setenv("LC_ALL", "C.UTF-8", 0);
    CQtHost::PrepareApplication();
    QApplication app(argc, argv);
    CQtHost::Install();
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    CQtHost::Uninstall();
    return result;
}
