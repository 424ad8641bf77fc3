// "DSP827A" started in-process, headless: its title, labels, file patterns,
// strings and About box are its own, and its model's outputs take its
// channel profile; its form and resources go when DSP827's come back.
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "frame/AboutDlg.h"
#include "frame/MainFrame.h"
#include "lineb-builds/DSP827ABuild.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "model/KTV_OutData.h"
#include "platform/base/Trace.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/RuntimeClass.h"
#include "tests/lineb-builds/DSP827AFixture.h"
#include "tests/lineb/ui/LineBKeyPictures.h"

namespace {

using DSP827AStartUpTest = DSP827AFixture;

// Reads the string table in force at the moment of the call, so the same id gives another text
// once another build is installed; the end of the first test relies on this.
CString DSP827AResourceString(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

TEST_F(DSP827AStartUpTest, TextsFilesAndOutputsAreItsOwn)
{
    // The captions expected below are the English ones, so the language is fixed before Start();
    // the last argument, 1, replaces a LANG already set in the environment.
    setenv("LANG", "en_US.UTF-8", 1);
    ASSERT_TRUE(Start());
    auto* frame = dynamic_cast<CMainFrame*>(App().m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "DSP827A-1.01(F)");

    lineb::CDSP827View* view = lineb::g_pMainView.load();
    ASSERT_NE(view, nullptr);
    CString text;
    view->VersionLabel().GetWindowText(text);
    EXPECT_EQ(text, "DSP827A-1.01(F)");
    view->ModelLabel().GetWindowText(text);
    EXPECT_EQ(text, "DSP827A");
    struct SPattern {
        const CString* pattern;
        const char* ext;
    } const patterns[] = {
        {&view->m_folder.m_szProgramSavePattern, "*.pfas"}, {&view->m_folder.m_szProgramOpenPattern, "*.pfas"},
        {&view->m_folder.m_szAllSavePattern, "*.pfaa"},     {&view->m_folder.m_szAllOpenPattern, "*.pfaa"},
        {&view->m_folder.m_szModeOpenPattern, "*.pfac"},    {&view->m_folder.m_szModeSavePattern, "*.pfac"},
    };
    for (const SPattern& p : patterns) {
        const std::filesystem::path path(p.pattern->GetString());
        EXPECT_EQ(path.filename().string(), p.ext);
        EXPECT_EQ(path.parent_path().filename().string(), "DataFile");
    }

    EXPECT_EQ(DSP827AResourceString(128), "DSP827A-1.01(F)");
    EXPECT_EQ(DSP827AResourceString(AFX_IDS_APP_TITLE), "DSP827A-1.01(F)");
    // This is MFC's document string, seven fields parted by newlines: an empty window title, the
    // document name, the new-file name, an empty filter name and extension, then the registered
    // type's id and name. The empty fields must keep their newlines, or the later ones move up.
    EXPECT_EQ(DSP827AResourceString(129), "\nDSP827A\nDSP827A\n\n\nDSP827A.Document\nDSP827A Document");
    const auto* help = static_cast<const SDialogTemplate*>(FindResourceTable(RT_DIALOG, 269));
    ASSERT_NE(help, nullptr);
    const auto* about = static_cast<const SDialogTemplate*>(FindResourceTable(RT_DIALOG, 100));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->caption, "About DSP827A");
    // The texts are read from the templates themselves, with no dialog opened.
    for (const auto& [t, id, want] : {std::tuple{help, 1894u, "DSP827A-1.01(F)     2015"},
                                      std::tuple{about, 1867u, "DSP827A Version 1.0"}}) {
        // An id absent from the template leaves "none", so the failure tells a missing item from
        // one whose text is empty.
        CString found = "none";
        for (const SDialogItem& item : t->items) {
            if (item.id == id)
                found = item.text;
        }
        EXPECT_EQ(found, want) << id;
    }

    // The About box names this build's version.
    CString aboutVersion;
    // Queued before the command is sent, because the box holds the command until it closes: the
    // callback reads the label while the box is up, then Enter closes it. The text goes out
    // through aboutVersion, since the label is gone once the command returns. It differs from the
    // template's "DSP827A Version 1.0", so it is set when the box opens.
    ui.WhenIdle([&] {
        auto* about = dynamic_cast<CAboutDlg*>(CWnd::GetActiveWindow());
        ASSERT_NE(about, nullptr);
        about->GetDlgItemText(1867, aboutVersion);
        ui.Key(about, VK_RETURN, U'\r');
    });
    EXPECT_TRUE(App().OnCmdMsg(ID_APP_ABOUT, 0, nullptr, nullptr));
    EXPECT_FALSE(ui.Stalled());
    EXPECT_EQ(aboutVersion, "DSP827A-1.01(F)");

    // The form as the build has it: the master to 66 (+6 dB), the outputs
    // to 60; delay spins 2310+n; the seat map's channel buttons shown.
    int low = -1, high = -1;
    view->Strips().m_spinMaster.GetRange32(low, high);
    EXPECT_EQ(high, 66);
    EXPECT_EQ(view->Strips().m_sliderMaster.GetRangeMax(), 66);
    for (int n = 0; n < lineb::kOutputCount; ++n) {
        view->Strips().m_spinVolume[n].GetRange32(low, high);
        EXPECT_EQ(high, 60) << n;
        EXPECT_EQ(view->Strips().m_sliderVolume[n].GetRangeMax(), 60) << n;
        EXPECT_EQ(view->Delays().m_spinDelay[n].GetDlgCtrlID(), 2310 + n) << n;
        // Window handles are compared, not CWnd pointers, as two wrappers may stand for one
        // window.
        EXPECT_EQ(view->Delays().m_spinDelay[n].GetBuddy()->GetSafeHwnd(), view->Delays().m_editDelay[n].GetSafeHwnd()) << n;
        EXPECT_TRUE(view->Strips().m_btnChannel[n].IsWindowVisible()) << n;
    }
    // Looked up by id, 2310 + 3 must reach output 3's spin and no other control bearing the same
    // number.
    EXPECT_EQ(view->GetDlgItem(2313)->GetSafeHwnd(), view->Delays().m_spinDelay[3].GetSafeHwnd());

    // The model root's outputs took this build's channel profile.
    for (int i = 0; i < lineb::kOutputCount; ++i) {
        const CKTV_OutData* out = lineb::g_outputChannels[i];
        ASSERT_NE(out, nullptr) << i;
        // The two mix levels alternate: output 0 has 1 and 50, output 1 has 50 and 1, output 2
        // again 1 and 50.
        EXPECT_EQ(out->GetMixLevel1(), i % 2 == 0 ? 1 : 50) << i;
        EXPECT_EQ(out->GetMixLevel2(), i % 2 == 0 ? 50 : 1) << i;
        EXPECT_EQ(out->GetDelay(), 960) << i;
    }
    // The application ends before the build is exchanged, so no window of DSP827A is left running
    // on DSP827's texts.
    Stop();

    // DSP827 back in force: its own texts and strings again.
    lineb::InstallLineBBuild(lineb::DSP827Build());
    InstallEditorProfile(lineb::DSP827EditorProfile());
    EXPECT_EQ(lineb::g_versionText, "DSP827-1.00(F)");
    EXPECT_EQ(DSP827AResourceString(129), "\nDSP827\nDSP827\n\n\nDSP827.Document\nDSP827 Document");
}

// The form in both languages, the seat map at its left.
TEST_F(DSP827AStartUpTest, FormPictures)
{
    for (const char* lang : {"zh_CN.UTF-8", "en_US.UTF-8"}) {
        setenv("LANG", lang, 1);
        ASSERT_TRUE(Start());
        auto* frame = dynamic_cast<CMainFrame*>(App().m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        // Pending work, painting included, is done before the picture is taken.
        ui.RunUntilIdle();
        // The first two letters of the locale name the file, "zh_CN.UTF-8" giving
        // dsp827a_form_zh.png, so the second language does not overwrite the first.
        const std::string path = std::string(SCREENSHOT_DIR "/dsp827a_form_") + std::string(lang, 2) + ".png";
        EXPECT_TRUE(CUiHarness::SavePng(frame, path.c_str())) << lang;
        Stop();
    }
}

// Its own pictures over DSP827's, in both languages: name keys 76 x 30, the
// seat map's channel keys their rectangles' size, the master track 72 x
// 132, the backgrounds 1200 x 675; no key of the form misses a picture.
TEST_F(DSP827AStartUpTest, ItsOwnPicturesLieOverDSP827s)
{
    // The process id keeps test processes running at the same time from writing to one trace file.
    const std::string trace =
        std::filesystem::temp_directory_path() / ("dsp827a-pictures-" + std::to_string(::getpid()));
    // Tracing begins before Start(), so pictures missed while the form is being made are recorded
    // too.
    SetTraceFile(trace.c_str());
    ASSERT_TRUE(Start());
    lineb::CDSP827View* view = lineb::g_pMainView.load();
    ASSERT_NE(view, nullptr);
    std::vector<std::string> faults;
    // Faults are gathered rather than failed one by one, so a single run names every wrong
    // picture; an empty string from PictureFault means none.
    auto check = [&](UINT id, CSize size, const std::string& where) {
        const std::string fault = testsupport::PictureFault(id, size, where.c_str());
        if (!fault.empty())
            faults.push_back(fault);
    };
    for (bool chinese : {false, true}) {
        // The flag comes first, as ApplyLanguage() works on the running form; the keys are asked
        // for their pictures only after the change has settled.
        SetChineseUi(chinese);
        view->ApplyLanguage();
        ui.RunUntilIdle();
        const std::string language = chinese ? "cn" : "en";
        for (int n = 0; n < lineb::kOutputCount; ++n) {
            for (UINT id : testsupport::KeyPictures(view->Strips().m_btnOutputName[n]))
                check(id, CSize(76, 30), language + " name key " + std::to_string(n));
            // The expected size comes from the form's own template, control 8900 + n, so it
            // follows the seat map when a key's rectangle changes.
            const CSize seat = testsupport::TemplateKeySize(*view->GetTemplate(), 8900 + n);
            for (UINT id : testsupport::KeyPictures(view->Strips().m_btnChannel[n]))
                check(id, seat, language + " channel key " + std::to_string(n));
        }
        check(chinese ? 285 : 284, CSize(1200, 675), language + " background");
    }
    check(357, CSize(72, 132), "master track");
    // Tracing ends before the file is read back, and the language flag is put back because it is
    // global and would carry over into later tests.
    SetTraceFile(nullptr);
    SetChineseUi(false);
    EXPECT_THAT(faults, ::testing::IsEmpty());
    std::ifstream in(trace);
    std::vector<std::string> missing;
    for (std::string line; std::getline(in, line);) {
        if (line.find("no bitmap") != std::string::npos)
            missing.push_back(line);
    }
    std::filesystem::remove(trace);
    EXPECT_THAT(missing, ::testing::IsEmpty());
}

}  // namespace
