// The music input page end to end: a source and an AUX mode chosen on the
// page reach the simulated processor's system item 2 through the main
// view's worker over the fake USB device; on the simulated clock.
#include <gmock/gmock.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "model/Filter.h"
#include "model/FrameBuilders.h"
#include "model/KTV_Data.h"
#include "model/Music_InData.h"
#include "platform/ui/AfxMessageBox.h"
#include "model/ImageDefaults.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "pages/InPutDlg.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "shell/QE305View.h"
#include "support/PumpUntil.h"
#include "support/UiHarness.h"
#include "tools/dspsim/SimHidDevice.h"

namespace {

namespace ds = dspsim;
using testsupport::PumpUntil;
using Bytes = std::vector<BYTE>;

constexpr const char* kUsbPath = "/dev/hidraw-musicinput0";

class InPutDlgEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        app.InitApplication();
        ResetParameterImage();
        g_chineseUi = 0;
        g_deviceConnected = 0;
        g_bulkTransferActive = 0;
        g_waitSystemAck = 0;
        g_checkPresetName = 0;
        m_settingsFile = std::filesystem::temp_directory_path() /
                         ("musicinput-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf");
        std::filesystem::remove(m_settingsFile);
        CSettingsStore::Default().SetFilePath(m_settingsFile.c_str());

        doc = std::make_unique<CQE305Doc>();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "tab area", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1248, 652), nullptr, 0));
        app.m_pMainWnd = &parent;
        view = new CQE305View;  // deletes itself with its window
        ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD, CRect(0, 0, 100, 100), &parent, 1));
        ASSERT_TRUE(view->SetUpEngine(doc->GetModel()));
        view->AddMessageFilter(this, [this](UINT message, WPARAM, LPARAM, LRESULT*) {
            // The view follows the processor's own input choice from its
            // status reports, which may still tell the input before the
            // page's choice arrived; that, the roles and the identity are
            // the view's own tests'.
            if (message == WM_OUTPUT_MAP_RECEIVED || message == WM_DEVICE_VERSION)
                return TRUE;
            if (message != WM_STATUS_REPORT)
                return FALSE;
            view->m_command.AcknowledgeStatusReport();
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
        {
            CModelLock lock;
            doc->GetModel()->ClearDirtyFlags(0);  // as a connect does
        }
        ui.RunUntilIdle();

        g_connectionMode = 1;
        m_device = std::make_unique<ds::CSimHidDevice>(kUsbPath);
        m_backend.Backend().AddDevice(m_device->Info(), m_device.get(), TRUE);
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath = kUsbPath;
        }
        ASSERT_TRUE(view->m_link.OpenHidPath());
        view->m_link.m_bLinkRunning = 1;
        ASSERT_TRUE(view->m_link.RunCommThread());
        g_deviceConnected = 1;  // the identity accepted
    }
    void TearDown() override
    {
        view->m_link.StopCommThread(TRUE);
        {
            std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
            view->m_command.ClearQueue();
        }
        view->SetMusicInputPage(nullptr);
        page->DestroyWindow();
        page.reset();
        view->RemoveMessageFilter(this);
        view->DestroyWindow();
        parent.DestroyWindow();
        app.m_pMainWnd = nullptr;
        ui.RunUntilIdle();
        doc.reset();
        m_backend.Backend().RemoveDevice(kUsbPath);
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath.Empty();
            g_usbDevicePaths.clear();
        }
        g_connectionMode = 0;
        g_usbOpen = 0;
        g_deviceConnected = 0;
        g_bulkTransferActive = 0;
        ResetParameterImage();
        CSettingsStore::Default().SetFilePath(nullptr);
        std::filesystem::remove(m_settingsFile);
        std::filesystem::remove(m_settingsFile.string() + ".lock");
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

    CSimClockScope m_clock;
    CFakeHidBackendScope m_backend;
    CUiHarness ui{CUiHarness::EClock::kInstalled};
    CQE305App app;
    CWnd parent;
    CQE305View* view = nullptr;
    std::unique_ptr<CQE305Doc> doc;
    std::unique_ptr<CInPutDlg> page;
    std::unique_ptr<ds::CSimHidDevice> m_device;
    std::filesystem::path m_settingsFile;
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
