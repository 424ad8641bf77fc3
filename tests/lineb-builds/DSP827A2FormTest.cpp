// "DSP827A2" started in-process, headless: its texts, settings key and
// resources; label 2284 and the help dialog's version label with the tenth
// character in the second font (by pixels); the delay edits' rounded texts
// and delay words; the transfer window centred; the System dialog's third
// source; the firmware file's open error. Against DSP827A where the two
// differ.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/MainFrame.h"
#include "lineb-builds/DSP827A2Build.h"
#include "lineb-builds/DSP827ABuild.h"
#include "lineb/KTV_Data.h"
#include "lineb/ui/CurSYSDlg.h"
#include "lineb/ui/ProgramDlg.h"
#include "lineb/ui/VersionDlg.h"
#include "model/KTV_OutData.h"
#include "model/UiLanguage.h"
#include "platform/base/SettingsStore.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/RuntimeClass.h"
#include "resources/Resources.h"
#include "support/BoxCapture.h"
#include "support/SecondFontCharPixels.h"
#include "tests/lineb-builds/DSP827A2Fixture.h"

namespace {

namespace fs = std::filesystem;

CString A2String(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

std::string A2WindowText(CWnd& w)
{
    CString text;
    w.GetWindowText(text);
    return text.GetString();
}

const SDialogItem* A2TemplateItem(UINT dialog, UINT id)
{
    const auto* t = static_cast<const SDialogTemplate*>(FindResourceTable(RT_DIALOG, dialog));
    if (!t)
        return nullptr;
    for (const SDialogItem& item : t->items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

class DSP827A2FormTest : public DSP827A2Fixture {
protected:
    void SetUp() override
    {
        setenv("LANG", "en_US.UTF-8", 1);
        SetChineseUi(false);
        lineb::g_appliedChineseUi = 0;
    }
    void TearDown() override
    {
        Stop();
        SetChineseUi(false);
        lineb::g_appliedChineseUi = 0;
    }

    CBoxCapture m_boxCapture;
    std::vector<std::string>& boxes = m_boxCapture.texts;
};

TEST_F(DSP827A2FormTest, TextsSettingsKeyAndOutputsAreItsOwn)
{
    lineb::CDSP827View* view = StartForm();
    ASSERT_NE(view, nullptr);
    auto* frame = dynamic_cast<CMainFrame*>(App().m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(A2WindowText(*frame), "DSP 827-A2-1.01(F)");
    EXPECT_EQ(A2WindowText(view->VersionLabel()), "DSP 827-A2-1.01(F)");
    EXPECT_FALSE(view->VersionLabel().IsWindowVisible());
    EXPECT_EQ(A2WindowText(view->ModelLabel()), "DSP 827-A2");
    EXPECT_EQ(A2String(128), "DSP 827-A2-1.01(F)");
    EXPECT_EQ(A2String(AFX_IDS_APP_TITLE), "DSP 827-A2-1.01(F)");
    EXPECT_EQ(A2String(129), "\nDSP827A\nDSP827A\n\n\nDSP827A.Document\nDSP827A Document");
    ASSERT_NE(A2TemplateItem(100, 1867), nullptr);
    EXPECT_EQ(A2TemplateItem(100, 1867)->text, "DSP827A2 Version 1.0");
    ASSERT_NE(A2TemplateItem(269, 1894), nullptr);
    EXPECT_EQ(A2TemplateItem(269, 1894)->text, "");

    // Only this build's settings key is made at start.
    CSettingsStore& settings = CSettingsStore::Default();
    EXPECT_TRUE(settings.KeyExists("Software\\DSP827A2_1.01_GB2312.exe\\DspMcu"));
    EXPECT_FALSE(settings.KeyExists("Software\\DSP827A.exe\\DspMcu"));
    EXPECT_FALSE(settings.KeyExists("Software\\DSP827.exe\\DspMcu"));

    // New outputs hold delay word 0.
    for (int n = 0; n < lineb::kOutputCount; ++n)
        EXPECT_EQ(view->GetDSP827Doc()->GetModel()->GetOutputChannel(n)->GetDelay(), 0) << n;
    // The delay edits round their texts: 3/48 ms is 0.0625.
    view->Delays().m_spinDelay[0].SetPos(3);
    EXPECT_EQ(A2WindowText(view->Delays().m_editDelay[0]), "0.063");
    view->Delays().m_spinDelay[0].SetPos(5);
    EXPECT_EQ(A2WindowText(view->Delays().m_editDelay[0]), "0.104");
}

// Label 2284 with a Chinese program name: "DSP 827-A" and, after the tenth
// character, ":" and the name in the label's font at the top; the "2" in
// Arial 14 from h / 5 - 1 below the top, at the left part's width.
TEST_F(DSP827A2FormTest, ModelLabelDrawsItsTenthCharacterInTheSecondFont)
{
    lineb::CDSP827View* view = StartForm();
    ASSERT_NE(view, nullptr);
    CRect rc;
    view->ModelLabel().GetClientRect(&rc);
    view->ModelLabel().SetText("");
    ui.RunUntilIdle();
    const std::vector<COLORREF> background = testsupport::ClientPixels(&view->ModelLabel());
    for (const char* name : {"", "曲目一"}) {
        SCOPED_TRACE(name);
        if (*name)
            view->ShowFileName(name);
        else
            view->ModelLabel().SetText(lineb::g_modelName);
        ui.RunUntilIdle();
        const CString text = *name ? CString("DSP 827-A2:") + name : CString("DSP 827-A2");
        EXPECT_EQ(A2WindowText(view->ModelLabel()), text.GetString());
        const std::vector<COLORREF> want = testsupport::SpecialCharDrawing(
            background, rc.Width(), rc.Height(), view->NameFont(), view->ModelLabel().GetTextColor(), text, 9);
        EXPECT_EQ(testsupport::FirstDifference(testsupport::ClientPixels(&view->ModelLabel()), want, rc.Width()), "");
    }
    EXPECT_TRUE(CUiHarness::SavePng(App().m_pMainWnd, SCREENSHOT_DIR "/dsp827a2_form_en.png"));
}

// Label 1873 stays hidden on the form; drawn, it shows the build's version
// text in white Arial 18 on its red ground from the top-left corner, the
// tenth character in the second font.
TEST_F(DSP827A2FormTest, VersionLabelDrawsItsTenthCharacterInTheSecondFont)
{
    lineb::CDSP827View* view = StartForm();
    ASSERT_NE(view, nullptr);
    lineb::CFontStatic& label = view->VersionLabel();
    ui.RunUntilIdle();
    EXPECT_FALSE(label.IsWindowVisible());
    EXPECT_EQ(A2WindowText(label), "DSP 827-A2-1.01(F)");
    label.ShowWindow(SW_SHOW);
    ui.RunUntilIdle();
    CRect rc;
    label.GetClientRect(&rc);
    const std::vector<COLORREF> background(static_cast<size_t>(rc.Width() * rc.Height()), RGB(255, 0, 0));
    CFont font;
    ASSERT_TRUE(font.CreateFont(18, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial"));
    const std::vector<COLORREF> want = testsupport::SpecialCharDrawing(background, rc.Width(), rc.Height(), font,
                                                                       RGB(255, 255, 255), "DSP 827-A2-1.01(F)", 9);
    EXPECT_EQ(testsupport::FirstDifference(testsupport::ClientPixels(&label), want, rc.Width()), "");
    EXPECT_TRUE(CUiHarness::SavePng(App().m_pMainWnd, SCREENSHOT_DIR "/dsp827a2_version_label_shown.png"));
    label.ShowWindow(SW_HIDE);
}

// The help dialog sets its version label to the build's text and draws its
// tenth character in the second font.
TEST_F(DSP827A2FormTest, HelpDialogVersionLabel)
{
    lineb::CDSP827View* view = StartForm();
    ASSERT_NE(view, nullptr);
    bool seen = false;
    ui.WhenActive<lineb::CVersionDlg>([&](lineb::CVersionDlg& help) {
        seen = true;
        CTransparentStatic& label = help.m_staticLine2;
        EXPECT_EQ(A2WindowText(label), "DSP 827-A2-1.01(F) 2016");
        CRect rc;
        label.GetClientRect(&rc);
        ui.RunUntilIdle();
        const std::vector<COLORREF> shown = testsupport::ClientPixels(&label);
        EXPECT_TRUE(CUiHarness::SavePng(&help, SCREENSHOT_DIR "/dsp827a2_help_en.png"));
        label.SetWindowText("");
        ui.RunUntilIdle();
        const std::vector<COLORREF> background = testsupport::ClientPixels(&label);
        const std::vector<COLORREF> want = testsupport::SpecialCharDrawing(
            background, rc.Width(), rc.Height(), *label.GetFont(), label.GetTextColor(), "DSP 827-A2-1.01(F) 2016", 9);
        EXPECT_EQ(testsupport::FirstDifference(shown, want, rc.Width()), "");
        help.EndDialog(IDCANCEL);
    });
    view->OnHelpCommand();
    EXPECT_TRUE(seen);
}

// Each build's help dialog shows its own model's logo; the pictures the
// later builds take over from DSP827 stay the same.
TEST_F(DSP827A2FormTest, EachBuildHasItsOwnHelpLogo)
{
    const char* const sets[] = {"DSP827/#2", "DSP827A/#2", "DSP827A2/#2"};
    QImage logos[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(LoadResourceImage(sets[i], lineb::CVersionDlg::kPicture, logos[i])) << sets[i];
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(logos[i].size(), logos[0].size()) << sets[i];
        EXPECT_NE(logos[i], logos[(i + 1) % 3]) << sets[i] << " against " << sets[(i + 1) % 3];
    }
    QImage base, derived;
    ASSERT_TRUE(LoadResourceImage("DSP827/#2", 281, base));
    ASSERT_TRUE(LoadResourceImage("DSP827A2/#2", 281, derived));
    EXPECT_EQ(base, derived);
}

// A firmware file that cannot be opened says so in this build's words;
// one without an update keeps the common message.
TEST_F(DSP827A2FormTest, FirmwareFileErrors)
{
    lineb::CDSP827View* view = StartForm();
    ASSERT_NE(view, nullptr);
    const fs::path noUpdate = fs::temp_directory_path() / ("dsp827a2-no-update-" + std::to_string(::getpid()) + ".bin");
    std::ofstream(noUpdate, std::ios::binary) << "ABCD" << std::string(100, 'x');
    const struct {
        bool chinese;
        std::string path;
        const char* box;
    } cases[] = {
        {false, "/nonexistent/dsp827a2.bin", "Bin File error!"},
        {true, "/nonexistent/dsp827a2.bin", "Bin文件错误!"},
        {true, noUpdate.string(), "更新文件错误！"},
    };
    for (const auto& c : cases) {
        SetChineseUi(c.chinese);
        boxes.clear();
        lineb::g_firmwareFilePath = c.path.c_str();
        EXPECT_FALSE(lineb::ReadUpgradeFile(*view->m_pLink));
        EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << c.path;
    }
    fs::remove(noUpdate);
}

// A processor of this model with another major version: the message names
// the versions of this build's software that would connect.
TEST_F(DSP827A2FormTest, VersionMismatchNamesThisBuild)
{
    lineb::CDSP827View* view = StartForm();
    ASSERT_NE(view, nullptr);
    for (bool chinese : {false, true}) {
        SetChineseUi(chinese);
        boxes.clear();
        std::memcpy(lineb::g_systemRecords.version, "LB827-V2.00", 11);
        view->ShowVersionMismatch(lineb::g_systemRecords.version[kComparedVersionChars - 1]);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("DSP827A2-V"), std::string::npos) << boxes[0];
        EXPECT_EQ(boxes[0].find("DSP827A-V"), std::string::npos) << boxes[0];
    }
}

// A click into a delay edit marks output n's level group in DSP827A (the
// edit sets its delay word again) and nothing in DSP827A2.
TEST_F(DSP827A2FormTest, AClickIntoADelayEditMarksNothing)
{
    for (const auto& [build, marks] : {std::pair{&lineb::DSP827ABuild(), true}, {&lineb::DSP827A2Build(), false}}) {
        SCOPED_TRACE(build->modelName);
        lineb::CDSP827View* view = StartForm(*build);
        ASSERT_NE(view, nullptr);
        ::CKTV_OutData& out = *view->GetDSP827Doc()->GetModel()->GetOutputChannel(1);
        // The edits show the position's delays.
        view->SelectListeningPosition(0, FALSE);
        const std::vector<BYTE> block(lineb::g_positionBlock, lineb::g_positionBlock + lineb::kPositionBlockSize);
        out.SetLevelDirty(0);
        lineb::g_positionPending = 0;
        lineb::g_deviceConnected = 1;
        CRect rc;
        view->Delays().m_editDelay[1].GetClientRect(&rc);
        ui.Click(&view->Delays().m_editDelay[1], rc.CenterPoint());
        ui.RunUntilIdle();
        lineb::g_deviceConnected = 0;
        EXPECT_EQ(out.GetLevelDirty() != 0, marks);
        EXPECT_EQ(lineb::g_positionPending.load(), 0);
        EXPECT_EQ(std::vector<BYTE>(lineb::g_positionBlock, lineb::g_positionBlock + lineb::kPositionBlockSize), block);
        Stop();
    }
}

// The transfer window shows centred over the main window, whichever window
// it disables; DSP827A's stays at (500, 400).
TEST_F(DSP827A2FormTest, TransferWindowCentredOverTheMainWindow)
{
    for (const auto& [build, centred] : {std::pair{&lineb::DSP827ABuild(), false}, {&lineb::DSP827A2Build(), true}}) {
        SCOPED_TRACE(build->modelName);
        lineb::CDSP827View* view = StartForm(*build);
        ASSERT_NE(view, nullptr);
        CRect main;
        App().m_pMainWnd->GetWindowRect(&main);
        CDialog list;
        ASSERT_TRUE(list.Create(lineb::CProgramDlg::IDD, view));
        for (int mode : {0, 1}) {
            SCOPED_TRACE(mode);
            lineb::g_programDialog = mode ? &list : nullptr;
            lineb::g_bulkTransferActive = 1;
            view->TransferWindow()->ShowProgress(mode);
            ui.RunUntilIdle();
            EXPECT_TRUE(view->TransferWindow()->IsWindowVisible());
            EXPECT_FALSE((mode ? static_cast<CWnd*>(&list) : view)->IsWindowEnabled());
            CRect shown;
            view->TransferWindow()->GetWindowRect(&shown);
            if (centred) {
                EXPECT_NEAR(shown.CenterPoint().x, main.CenterPoint().x, 1);
                EXPECT_NEAR(shown.CenterPoint().y, main.CenterPoint().y, 1);
            } else {
                EXPECT_EQ(shown.TopLeft(), CPoint(500, 400));
            }
            if (centred && mode == 0) {
                EXPECT_TRUE(CUiHarness::SavePng(view->TransferWindow(), SCREENSHOT_DIR "/dsp827a2_transfer.png"));
            }
            view->TransferWindow()->HideProgress();
            lineb::g_bulkTransferActive = 0;
        }
        lineb::g_programDialog = nullptr;
        list.DestroyWindow();
        Stop();
    }
}

}  // namespace
