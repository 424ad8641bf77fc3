#pragma once
// Starts the editor's application object in-process, headless, on the
// harness's fake clock; the locale comes from LANG for the test's time.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <gmock/gmock.h>

#include "platform/ui/WinApp.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "support/UiHarness.h"

class ShellFixture : public ::testing::Test {
protected:
    ShellFixture()
    {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(kVars[i]);
            m_saved[i] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "en_US.UTF-8", 1);
        InstallResources();
    }
    ~ShellFixture() override
    {
        Stop();
        for (int i = 0; i < 3; ++i) {
            if (m_saved[i])
                setenv(kVars[i], m_saved[i]->c_str(), 1);
            else
                unsetenv(kVars[i]);
        }
    }

    // The arguments after the program's name.
    BOOL Start(std::vector<std::string> args = {})
    {
        std::vector<char*> argv{const_cast<char*>("DSP QE305")};
        for (std::string& a : args)
            argv.push_back(a.data());
        m_app = std::make_unique<CQE305App>();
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

    CQE305App& App() { return *m_app; }

    CUiHarness ui;

private:
    static constexpr const char* kVars[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> m_saved[3];
    std::unique_ptr<CQE305App> m_app;
};
