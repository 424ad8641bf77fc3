// Test entry: fonts need a GUI application object; tests run headless.
#include <cstdlib>

#include <QGuiApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
