// Test entry for the grid under the Qt host: a widget application with the
// host installed, headless; the settings go to a file of this run.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <gmock/gmock.h>
#include <unistd.h>

#include "platform/base/SettingsStore.h"
#include "platform/host/QtHost.h"
#include "resources/Resources.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    CQtHost::PrepareApplication();
    QApplication app(argc, argv);
    CQtHost::Install();
    InstallResources();
    const std::string settings =
        (std::filesystem::temp_directory_path() / ("grid-host-tests-" + std::to_string(getpid()) + ".conf")).string();
    CSettingsStore::Default().SetFilePath(settings.c_str());
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    CQtHost::Uninstall();
    std::filesystem::remove(settings);
    std::filesystem::remove(settings + ".lock");
    return result;
}
