// The music input page end to end: a source and an AUX mode chosen on the
// page reach the simulated processor's system item 2 through the main
// view's worker over the fake USB device; on the simulated clock.
#include <gmock/gmock.h>

#include <algorithm>

#include "link/LinkMessages.h"
#include "model/Filter.h"
#include "model/FrameBuilders.h"
#include "model/KTV_Data.h"
#include "model/Music_InData.h"
#include "model/PresetImage.h"
#include "pages/InPutDlg.h"
#include "support/EditorViewTest.h"
#include "support/PumpUntil.h"

namespace {

namespace ds = dspsim;
using testsupport::PumpUntil;
using Bytes = std::vector<BYTE>;

constexpr const char* kUsbPath = "/dev/hidraw-musicinput0";

class InPutDlgEndToEndTest : public testsupport::CEditorViewTest {
protected:
    void SetUp() override
    {
        StartEditor("musicinput");
        CreateView(CRect(0, 0, 1248, 652), WS_VISIBLE, CRect(0, 0, 100, 100), 0);
        view->AddMessageFilter(this, [this](UINT message, WPARAM, LPARAM, LRESULT*) {
            // The view follows the processor's own input choice from its
            // status reports, which may still tell the input before the
            // page's choice arrived; that, the roles and the identity are
            // the view's own tests'.
            if (message == WM_OUTPUT_MAP_RECEIVED || message == WM_DEVICE_VERSION)
                return TRUE;
            if (message != WM_STATUS_REPORT)
                return FALSE;
            view->m_link.m_command.AcknowledgeStatusReport();
            return TRUE;
        });
        page = std::make_unique<CInPutDlg>();
        ASSERT_TRUE(page->Create(CInPutDlg::IDD, &parent));
        page->BindData(doc->GetModel());
        page->SetView(view);
        view->SetMusicInputPage(page.get());
        page->MoveWindow(0, 0, 1248, 652);
        page->ShowWindow(SW_SHOW);
        page->ApplyLanguage();
        page->ApplyInputMode(FALSE);
        ClearDirtyFlags();
        ui.RunUntilIdle();
        LinkUsb(kUsbPath);
    }
    void TearDown() override
    {
        StopLink();
        view->SetMusicInputPage(nullptr);
        page->DestroyWindow();
        page.reset();
        DestroyView();
        EndEditor();
        ResetParameterImage();
    }

    Bytes ProcessorItem2()
    {
        auto lock = m_device->Processor().Lock();
        const auto block = m_device->Processor().Image().SystemBlock(kSysItemInputBlock);
        return Bytes(block.begin(), block.end());
    }
    static Bytes EditorItem2()
    {
        return Bytes(g_systemSettings + kSysInputBlock, g_systemSettings + kSysInputBlock + 8);
    }
    // The music channel's block as the processor and as the editor hold it.
    Bytes ProcessorMusic(int channel)
    {
        auto lock = m_device->Processor().Lock();
        const auto block = m_device->Processor().Image().Block(0, kBlockMusic, channel);
        return Bytes(block.begin(), block.end());
    }
    Bytes EditorMusic(int channel)
    {
        CModelLock lock;
        doc->GetModel()->GetMusicChannel(channel)->PackAllToImage();
        const BYTE* p = g_currentPreset.music[channel];
        return Bytes(p, p + kMusicBlockSize);
    }
    void Press(CWnd& w)
    {
        ui.Click(&w, CPoint(5, 5));
        ui.RunUntilIdle();
    }

    std::unique_ptr<CInPutDlg> page;
};

TEST_F(InPutDlgEndToEndTest, ASourceAndAnAuxModeChosenOnThePageReachTheProcessorsInputItem)
{
    // AUX1 as the digital input's source.
    page->SendMessage(WM_COMMAND, CInPutDlg::kSourceCommandFirst + 3, 0);
    ASSERT_EQ(g_systemSettings[kSysInputBlock + 4], 3);
    EXPECT_TRUE(PumpUntil([&] { return ProcessorItem2() == EditorItem2(); }, 20000));

    // AUX mode 1 with the third AUX input shown: the first AUX input, whose
    // row in that mode does not offer AUX1 as its source: off.
    page->SendMessage(WM_COMMAND, CInPutDlg::kChannelFirstId + 5, 0);
    Press(page->AuxModeButton(1));
    ASSERT_EQ(g_selectedMusicInput, 3);
    const Bytes want = EditorItem2();
    EXPECT_EQ(want[0], 3);
    EXPECT_EQ(want[1], 1);
    EXPECT_EQ(want[4], 0xFF);
    EXPECT_TRUE(PumpUntil([&] { return ProcessorItem2() == want; }, 20000));
    EXPECT_EQ(ProcessorItem2(), EditorItem2());
}

TEST_F(InPutDlgEndToEndTest, ABandMovedOnThePageReachesTheProcessorAnOctaveAFrame)
{
    const int band = 2;
    CFilter* f = doc->GetModel()->GetMusicChannel(0)->GetBand(band);
    page->FreqSpin(band).SetPos(100);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CInPutDlg::kFreqFieldFirstId + band, 0), 0);
    ASSERT_EQ(f->GetFreq(), 100);
    view->SendMusicInput(0);  // the processor in step with the editor first
    ASSERT_TRUE(PumpUntil([&] { return ProcessorMusic(0) == EditorMusic(0); }, 20000));
    m_device->Processor().ClearLog();

    page->FreqSpin(band).SetPos(1600);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CInPutDlg::kFreqFieldFirstId + band, 0), 0);
    auto sentAll = [&] {
        CModelLock lock;
        return f->GetDeviceFreq() == 1600 && !f->IsDirty();
    };
    ASSERT_TRUE(PumpUntil([&] { return sentAll() && ProcessorMusic(0) == EditorMusic(0); }, 20000));
    // The band's group frames carried the frequency an octave at a time.
    std::vector<int> sent;
    for (const auto& r : m_device->Processor().Log()) {
        const auto& fr = r.frame;
        if (fr.block == kBlockMusic && fr.item == 0 && fr.group == f->GetGroupByte() && fr.payload.size() >= 2)
            sent.push_back(fr.payload[0] | (fr.payload[1] << 8));
    }
    // (The scan may repeat the last step once before it clears the mark.)
    sent.erase(std::unique(sent.begin(), sent.end()), sent.end());
    EXPECT_THAT(sent, ::testing::ElementsAre(200, 400, 800, 1600));
}

TEST_F(InPutDlgEndToEndTest, AfterBypassAllTheProcessorsMusicBlockEqualsTheEditors)
{
    CMusic_InData* music = doc->GetModel()->GetMusicChannel(0);
    {
        // The worker's change scan reads the bands meanwhile.
        CModelLock lock;
        music->GetBand(1)->SetGainPos(230);
        music->GetBand(6)->SetGainPos(150);
    }
    page->LoadChannel();
    const MessageBoxHandler previous =
        AfxSetMessageBoxHandler([](const CString&, UINT, UINT) { return IDYES; });
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CInPutDlg::kBypassAllId, BN_CLICKED), 0);
    AfxSetMessageBoxHandler(previous);
    ASSERT_TRUE(page->BypassAllButton().GetSelected());
    EXPECT_TRUE(PumpUntil([&] { return ProcessorMusic(0) == EditorMusic(0); }, 20000));
    EXPECT_EQ(ProcessorMusic(0), EditorMusic(0));
}

}  // namespace
