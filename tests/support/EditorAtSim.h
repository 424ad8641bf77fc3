#pragma once
// Pointing an editor started as a process at a processor on a loopback port:
// line A's editors find it as their network device in their own settings
// file (under the XDG_CONFIG_HOME the test gives them), line B's as a USB
// processor through the environment, their connect key pressed once the
// form is up.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/SettingsStore.h"

namespace testsupport {

// The settings file an editor reads under configHome: named after its
// program file.
inline std::filesystem::path EditorSettingsFile(const std::filesystem::path& configHome, const std::string& exe)
{
    return configHome / "dsp-editors" / (std::filesystem::path(exe).filename().string() + ".conf");
}

// Names 127.0.0.1:port as the network device under networkKey in an
// editor's settings file.
inline void NameNetworkDevice(const std::filesystem::path& settingsFile, const char* networkKey, int port)
{
    CSettingsStore& settings = CSettingsStore::Default();
    const std::string file = settingsFile.string();
    settings.SetFilePath(file.c_str());
    settings.SetString(networkKey, "Address", "127.0.0.1");
    settings.SetNumber(networkKey, "Port", static_cast<DWORD>(port));
    settings.SetFilePath(nullptr);
}

// The processor on 127.0.0.1:port for an editor: networkKey names line A's
// network device in settingsFile; null (line B) adds the USB stand-in and
// the connect press to env.
inline void PointEditorAtSim(const std::filesystem::path& settingsFile, const char* networkKey, int port,
                             std::vector<std::string>& env)
{
    if (networkKey) {
        NameNetworkDevice(settingsFile, networkKey, port);
        return;
    }
    env.push_back("DSP_USB_SIM=127.0.0.1:" + std::to_string(port));
    env.push_back("DSP_PRESS_CONNECT=1");
}

}  // namespace testsupport
