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
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827App.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "platform/base/SettingsStore.h"
#include "resources/Resources.h"
#include "support/InProcessApp.h"
#include "support/LocaleEnv.h"
#include "support/UiHarness.h"

class DSP827Fixture : public ::testing::Test {
protected:
    // kInstalled: the runtime's clock (a simulated one the test installed
    // first), for tests with worker threads.
    explicit DSP827Fixture(CUiHarness::EClock clock = CUiHarness::EClock::kFake) : ui(clock)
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
    BOOL Start(std::vector<std::string> args = {}) { return m_run.Start(std::move(args)); }
    void Stop() { m_run.Stop(); }
    // Starts the editor; its form, or null when it did not start.
    lineb::CDSP827View* StartForm(std::vector<std::string> args = {})
    {
        return Start(std::move(args)) ? lineb::g_pMainView.load() : nullptr;
    }
    // Stops the form's link worker (waiting for it), then the editor.
    void StopForm()
    {
        if (lineb::CDSP827View* view = lineb::g_pMainView.load())
            view->m_pLink->StopCommThread(TRUE);
        Stop();
    }

    lineb::CDSP827App& App() { return m_run.App(); }

    testsupport::CLocaleEnv m_locale;
    CUiHarness ui;

private:
    std::filesystem::path m_settingsFile;
    testsupport::CInProcessApp<lineb::CDSP827App> m_run{ui, "DSP827"};
};
