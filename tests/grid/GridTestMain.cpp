// Test entry: fonts need a GUI application object; tests run headless. The
// grid reads the desktop's settings when constructed, so the settings go to
// a file of this run, never the user's.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QGuiApplication>
#include <gmock/gmock.h>
#include <unistd.h>

#include "platform/base/Locale.h"
#include "platform/base/SettingsStore.h"
#include "resources/Resources.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    PinNumericLocale();
    InstallResources();
    const std::string settings =
        (std::filesystem::temp_directory_path() / ("grid-tests-" + std::to_string(getpid()) + ".conf")).string();
    CSettingsStore::Default().SetFilePath(settings.c_str());
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove(settings);
    std::filesystem::remove(settings + ".lock");
    return result;
}
