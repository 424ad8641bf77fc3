/*
 * Runs the whole application object inside a test, cut off from the machine: fake HID devices,
 * loopback adapters, a ping that answers and a settings file of its own. The constructor puts
 * these in place before anything can start; the test then calls Start with its arguments, looks at
 * the result through App() and may Stop and Start again. The destructor stops the application
 * before it takes the substitutes away.
 */
#pragma once
// Starts the editor's application object in-process, headless, on the
// harness's fake clock; the locale comes from LANG for the test's time.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>

#include "platform/base/SettingsStore.h"
#include "platform/io/FakeHidBackend.h"
#include "platform/ui/WinApp.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "shell/QE305View.h"
#include "support/LoopbackNet.h"
#include "support/LoopbackViews.h"
#include "support/InProcessApp.h"
#include "support/LocaleEnv.h"
#include "support/UiHarness.h"

class ShellFixture : public ::testing::Test {
protected:
    ShellFixture()
    {
        InstallResources();
        // Nothing of this machine's: no devices, settings or network.
        m_settingsFile = std::filesystem::temp_directory_path() / ("shell-" + std::to_string(::getpid()) + ".conf");
        CSettingsStore::Default().SetFilePath(m_settingsFile.c_str());
        // The factory captures this fixture, so the destructor must replace it before the adapters
        // and the ping are gone.
        CQE305View::SetNetServicesFactory([this] {
            CNet_Socket::SServices services;
            services.adapters = &m_adapters;
            services.runner = &m_ping;
            return services;
        });
    }
    ~ShellFixture() override
    {
        Stop();
        testsupport::UseLoopbackNetworkForViews();
        CSettingsStore::Default().SetFilePath(nullptr);
        std::filesystem::remove(m_settingsFile);
        std::filesystem::remove(m_settingsFile.string() + ".lock");
    }

    // The arguments after the program's name.
    BOOL Start(std::vector<std::string> args = {}) { return m_run.Start(std::move(args)); }
    void Stop() { m_run.Stop(); }

    CQE305App& App() { return m_run.App(); }

    testsupport::CLocaleEnv m_locale;
    CFakeHidBackendScope m_hid;
    CUiHarness ui;

private:
    testsupport::CLoopbackAdapters m_adapters;
    testsupport::CAnsweringPing m_ping;
    std::filesystem::path m_settingsFile;
    // Declared last: it is built from ui, and members are destroyed in reverse order, so it goes
    // while ui still exists.
    testsupport::CInProcessApp<CQE305App> m_run{ui, "DSP QE305"};
};
