// "DSP827"'s program list with the form and the simulated line-B processor
// on the fake HID device: a store puts the name, the music block and the
// six output blocks into the processor's program while the transfer window
// holds the list; a recall makes the program live and the form shows it; a
// delete clears only the name; the form's key opens the list as the
// transfer window's dialog and forgets it afterwards.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "DSP827LinkedFixture.h"
#include "lineb/ui/ProgramDlg.h"
#include "model/ModelLock.h"

namespace {

using lineb::CProgramDlg;
using testsupport::PumpUntil;

class DSP827ProgramListLinkTest : public DSP827LinkedFixture {
protected:
    DSP827ProgramListLinkTest() : DSP827LinkedFixture("/dev/hidraw-dsp827-programs") {}

    void TearDown() override
    {
        if (m_list.GetSafeHwnd())
            m_list.DestroyWindow();
        lineb::g_programDialog = nullptr;
        DSP827LinkedFixture::TearDown();
    }

    // The list as a window of its own beside the form, so that the test
    // waits for the processor between its keys.
    void OpenList()
    {
        m_list.m_pView = view;
        m_list.m_nLinkOpen = view->IsConnected();
        ASSERT_TRUE(m_list.Create(CProgramDlg::IDD, view));
        m_list.ShowWindow(SW_SHOW);
        ui.RunUntilIdle();
    }
    void Key(UINT id) { m_list.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void ChooseRow(int row)
    {
        CRect rc;
        m_list.m_list.GetItemRect(row, &rc, LVIR_BOUNDS);
        ui.Advance(1000);  // no double click
        ui.Click(&m_list.m_list, rc.CenterPoint());
        ui.RunUntilIdle();
    }
    bool TransferOver()
    {
        return PumpUntil(
            [&] { return lineb::g_bulkTransferActive.load() == 0 && !view->TransferWindow()->IsWindowVisible(); },
            20000);
    }
    static bool Same(std::span<const BYTE> a, const BYTE* b) { return std::equal(a.begin(), a.end(), b); }
    std::string ProcessorName(int p)
    {
        const auto name = m_device.Processor().Image().Name(p);
        return std::string(reinterpret_cast<const char*>(name.data()), name.size());
    }
    static std::string Field(const char* text)
    {
        std::string f(16, '\0');
        std::memcpy(f.data(), text, std::strlen(text));
        return f;
    }

    CProgramDlg m_list;
};

TEST_F(DSP827ProgramListLinkTest, StoreRecallAndDeleteReachTheProcessorsProgram)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    constexpr int kProgram = 3;
    // The live settings to store, unsent as edits.
    lineb::g_deviceConnected = 0;
    {
        CModelLock lock;  // the link's thread scans the model for changes
        Out(2)->SetGain(17);
        Out(4)->SetDelay(480);
        model->ClearDirtyFlags(0);
    }
    lineb::g_deviceConnected = 1;
    ASSERT_NO_FATAL_FAILURE(OpenList());
    EXPECT_EQ(lineb::g_programDialog, &m_list);
    ChooseRow(kProgram - 1);
    ASSERT_EQ(m_list.m_nCurrent, kProgram);

    m_list.m_editName.SetWindowText("Road");
    Key(CProgramDlg::kStoreButton);
    // The transfer window holds the list while the program goes.
    EXPECT_TRUE(view->TransferWindow()->IsWindowVisible());
    EXPECT_FALSE(m_list.IsWindowEnabled());
    ASSERT_TRUE(TransferOver());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(m_list.IsWindowEnabled());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ProcessorName(kProgram), Field("Road"));
    {
        CModelLock lock;
        const dspsim::CSimImage& image = m_device.Processor().Image();
        EXPECT_TRUE(Same(image.Block(kProgram, lineb::kBlockMusic, lineb::kMusicChannel), lineb::g_liveProgram.music));
        for (int o = 0; o < lineb::kOutputCount; ++o)
            EXPECT_TRUE(Same(image.Block(kProgram, lineb::kBlockOutput, o), lineb::g_liveProgram.output[o])) << o;
    }
    CString label;
    view->ModelLabel().GetWindowText(label);
    EXPECT_NE(label.Find("Road"), -1);

    // Changed here only, then program 3 recalled: the processor's program
    // becomes live and the form shows it.
    lineb::g_deviceConnected = 0;
    {
        CModelLock lock;
        Out(2)->SetGain(44);
    }
    view->RefreshAllControls();
    lineb::g_deviceConnected = 1;
    Key(CProgramDlg::kRecallButton);
    ASSERT_TRUE(TransferOver());
    ASSERT_TRUE(PumpUntil([&] { return lineb::g_deviceConnected.load() == 1; }, 20000));
    EXPECT_EQ(m_device.Processor().Image().CurrentPreset(), kProgram);
    EXPECT_EQ(Out(2)->GetEffectiveGain(), 17);
    EXPECT_EQ(view->Strips().m_spinVolume[2].GetPos(), 17);
    EXPECT_EQ(Out(4)->GetDelay(), 480);
    CString shown;
    view->NameEdit().GetWindowText(shown);
    EXPECT_EQ(shown, "Road");

    // Deleted: the name goes, here and at the processor; the settings stay
    // and a recall still loads them.
    answers = {IDOK};
    Key(CProgramDlg::kDeleteButton);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(PumpUntil([&] { return ProcessorName(kProgram) == std::string(16, '\0'); }, 5000));
    EXPECT_EQ(m_list.m_list.GetItemText(kProgram - 1, 1), "");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lineb::g_storedPrograms[kProgram - 1].name), 16),
              std::string(16, '\0'));
    lineb::g_deviceConnected = 0;
    {
        CModelLock lock;
        Out(2)->SetGain(9);
    }
    lineb::g_deviceConnected = 1;
    Key(CProgramDlg::kRecallButton);
    ASSERT_TRUE(TransferOver());
    ASSERT_TRUE(PumpUntil([&] { return lineb::g_deviceConnected.load() == 1; }, 20000));
    EXPECT_EQ(Out(2)->GetEffectiveGain(), 17);
    EXPECT_EQ(Out(4)->GetDelay(), 480);
}

TEST_F(DSP827ProgramListLinkTest, TheFormsKeyOpensTheListAsTheTransferWindowsDialogAndForgetsItAfter)
{
    CDialog* whileOpen = nullptr;
    ui.WhenActive<CProgramDlg>([&](CProgramDlg& dlg) {
        whileOpen = lineb::g_programDialog;
        EXPECT_EQ(whileOpen, &dlg);
        dlg.EndDialog(IDCANCEL);
    });
    Command(lineb::CDSP827View::kProgramButton);
    EXPECT_FALSE(ui.Stalled());
    ui.EndScript();
    EXPECT_NE(whileOpen, nullptr);
    EXPECT_EQ(lineb::g_programDialog, nullptr);
}

}  // namespace
