#pragma once
// Starts "DSP827"'s application object in-process, headless, on the
// harness's fake clock, with line B's profile installed for the test's time;
// the locale comes from LANG.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <unistd.h>

#include "editor/EditorProfile.h"
#include "lineb/ui/DSP827App.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "platform/base/SettingsStore.h"
#include "resources/Resources.h"
#include "support/LocaleEnv.h"
#include "support/UiHarness.h"

class DSP827Fixture : public ::testing::Test {
protected:
    DSP827Fixture()
    {
        InstallResources();
        InstallEditorProfile(lineb::DSP827EditorProfile());
        m_settingsFile = std::filesystem::temp_directory_path() / ("dsp827-" + std::to_string(::getpid()) + ".conf");
        CSettingsStore::Default().SetFilePath(m_settingsFile.c_str());
    }
    ~DSP827Fixture() override
    {
        Stop();
        InstallEditorProfile(SEditorProfile{});
        CSettingsStore::Default().SetFilePath(nullptr);
        std::filesystem::remove(m_settingsFile);
        std::filesystem::remove(m_settingsFile.string() + ".lock");
    }

    // The arguments after the program's name.
    BOOL Start(std::vector<std::string> args = {})
    {
        std::vector<char*> argv{const_cast<char*>("DSP827")};
        for (std::string& a : args)
            argv.push_back(a.data());
        m_app = std::make_unique<lineb::CDSP827App>();
        m_app->SetCommandLine(static_cast<int>(argv.size()), argv.data());
        const BOOL ok = m_app->InitInstance();
        ui.RunUntilIdle();
        return ok;
    }

    void Stop()
    {
        if (!m_app)
            return;
        if (CWnd* main = m_app->m_pMainWnd)
            main->DestroyWindow();
        ui.RunUntilIdle();
        m_app->ExitInstance();
        m_app.reset();
    }

    lineb::CDSP827App& App() { return *m_app; }

    testsupport::CLocaleEnv m_locale;
    CUiHarness ui;

private:
    std::filesystem::path m_settingsFile;
    std::unique_ptr<lineb::CDSP827App> m_app;
};
