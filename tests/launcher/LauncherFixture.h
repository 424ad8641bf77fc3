#pragma once
// The launcher's dialog run in-process on the harness: the launcher's
// profile and resources installed, the current directory a folder of the
// test's and the launcher's own folder another, the system locale as each
// test sets it, and message boxes recorded instead of shown.
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/EditorProfile.h"
#include "launcher/LauncherDlg.h"
#include "launcher/LauncherResources.h"
#include "platform/ui/AfxMessageBox.h"
#include "resources/Resources.h"
#include "support/FakeProcesses.h"
#include "support/LocaleEnv.h"
#include "support/TempFolder.h"
#include "support/UiHarness.h"

class LauncherFixture : public ::testing::Test {
public:
    // A temporary folder's path without its closing slash.
    static std::string Folder(const CTempFolder& f)
    {
        std::string path = f.Path("");
        path.pop_back();
        return path;
    }

protected:
    void SetUp() override
    {
        InstallResources();
        InstallEditorProfile(LauncherEditorProfile());
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT) {
            boxes.push_back(text.GetString());
            return IDOK;
        });
        ASSERT_TRUE(here.IsValid() && own.IsValid());
        char saved[4096];
        ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
        m_savedDir = saved;
        ASSERT_EQ(chdir(Here().c_str()), 0);
    }
    void TearDown() override
    {
        Close();
        ASSERT_EQ(chdir(m_savedDir.c_str()), 0);
        AfxSetMessageBoxHandler(m_previousBox);
        InstallEditorProfile(SEditorProfile{});
    }

    std::string Here() const { return Folder(here); }
    std::string Own() const { return Folder(own); }
    // An editor's file (empty: the fake starter never runs it).
    static void Place(const CTempFolder& folder, const char* name)
    {
        ASSERT_TRUE(CTempFolder::WriteAll(folder.Path(name), ""));
    }

    // The dialog, shown, under the system locale lang; fakes unless the
    // test gives other services.
    void Open(const char* lang = "en_US.UTF-8", SLauncherServices services = {})
    {
        Close();
        setenv("LANG", lang, 1);
        if (!services.processes)
            services.processes = &processes;
        if (!services.starter)
            services.starter = &starter;
        if (services.ownFolder.IsEmpty())
            services.ownFolder = Own().c_str();
        dlg = std::make_unique<CLauncherDlg>(services);
        ASSERT_TRUE(dlg->Create(CLauncherDlg::IDD));
        dlg->ShowWindow(SW_SHOW);
        ui.RunUntilIdle();
    }
    void Close()
    {
        if (dlg)
            dlg->DestroyWindow();
        dlg.reset();
        ui.RunUntilIdle();
    }
    void ClickKey(UINT id)
    {
        ui.Click(dlg->GetDlgItem(static_cast<int>(id)), CPoint(5, 5));
        ui.RunUntilIdle();
    }
    // The bar's steps and the pause after the start, on the fake clock.
    void RunAnimation()
    {
        for (int i = 0; i < CLauncherDlg::kLaunchSteps; ++i)
            ui.Advance(CLauncherDlg::kStepMs);
        ui.Advance(CLauncherDlg::kSettleMs);
    }
    bool BarShown() const { return dlg->m_progress.IsWindowVisible() != FALSE; }
    std::string Status() const
    {
        CString text;
        dlg->m_staticStatus.GetWindowText(text);
        return text.GetString();
    }

    testsupport::CLocaleEnv locale;
    CUiHarness ui;
    testsupport::CFakeProcessTable processes;
    testsupport::CFakeProcessStarter starter;
    CTempFolder here{"launcher-here"};
    CTempFolder own{"launcher-own"};
    std::unique_ptr<CLauncherDlg> dlg;
    std::vector<std::string> boxes;

private:
    MessageBoxHandler m_previousBox;
    std::string m_savedDir;
};
