// The System dialog end to end: opened by the main view's command 8803,
// its limiter, compressor and gate changes reach the simulated processor
// over loopback TCP while the dialog is still open; without a link they
// stay in the model. On the simulated clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/OutputLinks.h"
#include "model/Music_InData.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "pages/CurSYSDlg.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/SimClock.h"
#include "platform/ui/AfxMessageBox.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "shell/QE305View.h"
#include "support/LoopbackNet.h"
#include "support/PumpUntil.h"
#include "support/UiHarness.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimProcessor.h"
#include "tools/dspsim/SimTcpServerThread.h"

namespace {

namespace ds = dspsim;
using testsupport::PumpUntil;
using P = CCurSYSDlg;

constexpr UINT kScript = WM_APP + 39;
constexpr int kGateGroup = 33, kCompressorGroup = 34, kLimiterGroup = 35;

class CurSYSDlgEndToEndTest : public ::testing::Test {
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
                         ("system-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf");
        std::filesystem::remove(m_settingsFile);
        CSettingsStore::Default().SetFilePath(m_settingsFile.c_str());
        m_previousBox = AfxSetMessageBoxHandler([](const CString&, UINT, UINT) { return IDOK; });

        doc = std::make_unique<CQE305Doc>();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1260, 660), nullptr, 0));
        app.m_pMainWnd = &parent;
        CNet_Socket::SServices services;
        services.adapters = &m_adapters;
        services.runner = &m_ping;
        view = new CQE305View(std::move(services));  // deletes itself with its window
        ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1260, 660), &parent, 1));
        ASSERT_TRUE(view->SetUpEngine(doc->GetModel()));
        // The script runs inside the dialog's modal loop, posted there.
        view->AddMessageFilter(this, [this](UINT message, WPARAM, LPARAM, LRESULT*) {
            if (message != kScript)
                return FALSE;
            auto* dlg = dynamic_cast<CCurSYSDlg*>(CWnd::GetActiveWindow());
            if (m_script && dlg)
                m_script(*dlg);
            else if (CWnd* active = CWnd::GetActiveWindow())
                active->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            return TRUE;
        });
        // Known dynamics on every output, the compressor below the limiter.
        for (int i = 0; i < 8; ++i) {
            doc->GetModel()->GetOutputChannel(i)->SetLimiterThreshold(300);
            doc->GetModel()->GetOutputChannel(i)->SetCompressorThreshold(100);
        }
        {
            CModelLock lock;
            doc->GetModel()->ClearDirtyFlags(0);
        }
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        view->m_link.StopCommThread(TRUE);
        {
            std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
            view->m_command.ClearQueue();
        }
        view->m_netSocket.Close();
        view->RemoveMessageFilter(this);
        view->DestroyWindow();
        parent.DestroyWindow();
        app.m_pMainWnd = nullptr;
        ui.RunUntilIdle();
        doc.reset();
        m_server.Stop();
        for (int i = 0; i < 8; ++i)
            g_outputLinkGroup[i] = i;
        AfxSetMessageBoxHandler(m_previousBox);
        SetDeviceIpAddress(g_defaultDeviceIpAddress);
        g_devicePort = kDefaultDevicePort;
        g_connectionMode = 0;
        g_netConnected = 0;
        g_deviceConnected = 0;
        g_bulkTransferActive = 0;
        CSettingsStore::Default().SetFilePath(nullptr);
        std::filesystem::remove(m_settingsFile);
        std::filesystem::remove(m_settingsFile.string() + ".lock");
    }

    void Connect()
    {
        g_connectionMode = 2;
        ASSERT_TRUE(m_server.Start(0));
        SetDeviceIpAddress("127.0.0.1");
        g_devicePort = m_server.Port();
        view->m_netSocket.m_bReachable = 1;
        ASSERT_TRUE(view->m_netSocket.Connect());
        g_netConnected = 1;
        view->m_link.m_bLinkRunning = 1;
        ASSERT_TRUE(view->m_link.RunCommThread());
        g_deviceConnected = 1;  // the identity accepted
    }
    // The system command as the form's hidden button gives it; the script
    // runs once the dialog is up and must close it.
    void RunSystemCommand(std::function<void(CCurSYSDlg&)> script)
    {
        m_script = std::move(script);
        view->PostMessage(kScript);
        view->SendMessage(WM_COMMAND, MAKEWPARAM(8803, BN_CLICKED), 0);
        m_script = nullptr;
    }
    // Typed into a field, committed by Enter.
    void TypeInto(CNumEdit& field, const char* text)
    {
        field.SetFocus();
        field.SetSel(0, -1);
        ui.Type(&field, text);
        ui.Key(&field, VK_RETURN);
        ui.RunUntilIdle();
    }
    static void Close(CCurSYSDlg& dlg) { dlg.PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }

    // A word of one of the processor's live groups.
    int SimWord(int type, int channel, int group, int offset)
    {
        auto lock = m_sim.Lock();
        const BYTE* g = m_sim.Image().Block(0, type, channel).data() + group * ds::kGroupSize;
        return g[offset] | (g[offset + 1] << 8);
    }
    int SimByte(int type, int channel, int group, int offset)
    {
        auto lock = m_sim.Lock();
        return m_sim.Image().Block(0, type, channel)[static_cast<size_t>(group * ds::kGroupSize + offset)];
    }
    CKTV_Data* Model() { return doc->GetModel(); }

    CSimClockScope m_clock;
    CUiHarness ui{CUiHarness::EClock::kInstalled};
    CQE305App app;
    CWnd parent;
    CQE305View* view = nullptr;
    std::unique_ptr<CQE305Doc> doc;
    std::filesystem::path m_settingsFile;
    testsupport::CLoopbackAdapters m_adapters;
    testsupport::CAnsweringPing m_ping;
    ds::CSimProcessor m_sim;
    ds::CSimTcpServerThread m_server{m_sim};
    std::function<void(CCurSYSDlg&)> m_script;
    MessageBoxHandler m_previousBox;
};

TEST_F(CurSYSDlgEndToEndTest, ChangesReachTheProcessorWhileTheDialogIsOpen)
{
    Connect();
    bool limiter = false, compressor = false, ratio = false, gate = false, linked = false;
    g_outputLinkGroup[5] = g_outputLinkGroup[4].load();
    RunSystemCommand([&](CCurSYSDlg& dlg) {
        TypeInto(dlg.Field(P::kLimiterThreshold, 4), "-5.0");  // 250
        limiter = PumpUntil([&] { return SimWord(ds::kBlockOutput, 4, kLimiterGroup, 0) == 250; }, 10000);
        linked = PumpUntil([&] { return SimWord(ds::kBlockOutput, 5, kLimiterGroup, 0) == 250; }, 10000);
        TypeInto(dlg.Field(P::kCompressorThreshold, 4), "-15.0");  // 150
        compressor = PumpUntil([&] { return SimWord(ds::kBlockOutput, 4, kCompressorGroup, 0) == 150; }, 10000);
        dlg.Field(P::kCompressorRatio, 4).SetFocus();
        ui.Key(&dlg.Field(P::kCompressorRatio, 4), VK_UP);
        ui.RunUntilIdle();
        const int want = Model()->GetOutputChannel(4)->GetCompressorRatio();
        ratio = PumpUntil([&] { return SimByte(ds::kBlockOutput, 4, kCompressorGroup, 6) == want; }, 10000);
        TypeInto(dlg.GateField(), "-50");  // 70
        gate = PumpUntil([&] { return SimByte(ds::kBlockMusic, 0, kGateGroup, 0) == 70; }, 10000);
        Close(dlg);
    });
    EXPECT_TRUE(limiter);
    EXPECT_TRUE(linked);
    EXPECT_TRUE(compressor);
    EXPECT_TRUE(ratio);
    EXPECT_TRUE(gate);
    EXPECT_EQ(CWnd::GetActiveWindow(), &parent);
    // The other outputs' limiters were not written.
    EXPECT_NE(SimWord(ds::kBlockOutput, 3, kLimiterGroup, 0), 250);
}

TEST_F(CurSYSDlgEndToEndTest, WithoutALinkOnlyTheModelChanges)
{
    bool opened = false;
    RunSystemCommand([&](CCurSYSDlg& dlg) {
        opened = dlg.m_pData == Model();
        TypeInto(dlg.Field(P::kLimiterThreshold, 0), "-5.0");
        TypeInto(dlg.GateField(), "-50");
        Close(dlg);
    });
    EXPECT_TRUE(opened);
    CModelLock lock;
    EXPECT_EQ(Model()->GetOutputChannel(0)->GetLimiterThreshold(), 250);
    EXPECT_EQ(Model()->GetOutputChannel(0)->GetLimiterDirty(), 0);
    EXPECT_EQ(Model()->GetMusicChannel(0)->GetNoiseGate(), 70);
    EXPECT_EQ(Model()->GetMusicChannel(0)->GetGateDirty(), 0);
    EXPECT_EQ(view->m_command.GetQueueCount(), 0);
}

}  // namespace
