// The System dialog end to end: opened by the main view's command 8803,
// its limiter, compressor and gate changes reach the simulated processor
// over loopback TCP while the dialog is still open; without a link they
// stay in the model. On the simulated clock.

#include <functional>

#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/OutputLinks.h"
#include "model/Music_InData.h"
#include "model/PresetImage.h"
#include "pages/CurSYSDlg.h"
#include "support/EditorViewTest.h"
#include "support/PumpUntil.h"
#include "tools/dspsim/SimLayout.h"

namespace {

namespace ds = dspsim;
using testsupport::PumpUntil;
using P = CCurSYSDlg;

constexpr UINT kScript = WM_APP + 39;
constexpr int kGateGroup = 33, kCompressorGroup = 34, kLimiterGroup = 35;

class CurSYSDlgEndToEndTest : public testsupport::CEditorViewTest {
protected:
    void SetUp() override
    {
        StartEditor("system");
        CreateView(CRect(0, 0, 1260, 660), WS_VISIBLE, CRect(0, 0, 1260, 660));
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
        ClearDirtyFlags();
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        StopLink();
        DestroyView();
        EndEditor();
        for (int i = 0; i < 8; ++i)
            g_outputLinkGroup[i] = i;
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

    std::function<void(CCurSYSDlg&)> m_script;
};

TEST_F(CurSYSDlgEndToEndTest, ChangesReachTheProcessorWhileTheDialogIsOpen)
{
    LinkTcp();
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
    EXPECT_EQ(view->m_link.m_command.GetQueueCount(), 0);
}

}  // namespace
