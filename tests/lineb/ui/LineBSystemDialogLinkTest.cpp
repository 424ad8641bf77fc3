// Line B's System dialog over the open document of a running "DSP827"
// whose link is up to the simulated processor: a source choice reaches the
// processor as one write of system item 2, a limiter change on a link group
// as the limiter groups of both its outputs, and closing sends nothing.
// The form's own queueing of system items stands here as a small adapter.
#include <mutex>

#include "DSP827Fixture.h"
#include "DSP827SimProcessor.h"
#include "lineb/FrameBuilders.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/CurSYSDlg.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/SystemItemQueue.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/QueueLockForTests.h"
#include "model/LinkState.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "support/PumpUntil.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimProfile.h"

namespace {

using testsupport::PumpUntil;

// Queues an item's write frame on the form's link while it is open.
class CFormItemQueue : public lineb::ISystemItemQueue {
public:
    explicit CFormItemQueue(lineb::CDSP827View* view) : m_view(view) {}
    void QueueSystemItem(int item, int arg) override
    {
        if (!m_view->IsConnected())
            return;
        std::lock_guard lock(SendQueueLockForTests());
        m_view->m_pLink->Queue(lineb::BuildSystemFrame(item, arg));
    }

private:
    lineb::CDSP827View* m_view;
};

struct SSysDlgSimClock {
    CSimClockScope clock;
};

class LineBSystemDialogLinkTest : public SSysDlgSimClock, public DSP827Fixture, protected CDsp827SimProcessor {
protected:
    LineBSystemDialogLinkTest()
        : DSP827Fixture(CUiHarness::EClock::kInstalled), CDsp827SimProcessor("/dev/hidraw-dsp827-sys")
    {
    }

    void TearDown() override
    {
        if (view) {
            view->m_pLink->StopCommThread(TRUE);
            view->GetDSP827Doc()->GetModel()->InitOutputLinks();
        }
        Stop();
        Unplug();
    }

    // Accepted writes of a block's item (and group, for channel blocks).
    int Writes(BYTE block, BYTE item, int group = -1)
    {
        int n = 0;
        for (const auto& r : m_device.Processor().Log())
            n += r.frame.block == block && r.frame.item == item && (group < 0 || r.frame.group == group) &&
                 r.fate == dspsim::EFrameFate::kAccepted;
        return n;
    }
    BYTE LastSourceWritten()
    {
        BYTE source = 0;
        for (const auto& r : m_device.Processor().Log())
            if (r.frame.block == lineb::kBlockSystem && r.frame.item == lineb::kItemInputSetup &&
                r.fate == dspsim::EFrameFate::kAccepted && !r.frame.payload.empty())
                source = r.frame.payload[0];
        return source;
    }
    // A few more of the worker's polls, so that anything still queued left.
    void Settle()
    {
        const size_t now = m_device.Processor().Log().size();
        ASSERT_TRUE(PumpUntil([&] { return m_device.Processor().Log().size() >= now + 3; }, 5000));
    }

    lineb::CDSP827View* view = nullptr;
};

TEST_F(LineBSystemDialogLinkTest, TheSourceAndALinkedLimiterReachTheProcessorClosingSendsNothing)
{
    view = StartForm();
    ASSERT_NE(view, nullptr);
    // The accepted identity reads the processor's live program first.
    ASSERT_NO_FATAL_FAILURE(Connect(*view));
    ASSERT_GE(m_device.Processor().Log().size(), 3u);

    lineb::g_systemRecords.inputSetup[0] = 3;
    lineb::g_outputLinkGroup[1] = lineb::g_outputLinkGroup[0].load();
    CFormItemQueue items(view);
    lineb::CCurSYSDlg dlg;
    dlg.m_pDevice = view->GetDSP827Doc()->GetModel();
    dlg.m_pSystemItems = &items;
    ASSERT_TRUE(dlg.Create(lineb::CCurSYSDlg::IDD, nullptr));
    ui.RunUntilIdle();
    EXPECT_EQ(dlg.m_sourceList.GetCurSel(), -1);

    // "AUX": one write of item 2 carrying code 1; the same entry again
    // sends nothing.
    for (int i = 0; i < 2; ++i) {
        dlg.m_sourceList.SetCurSel(0);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(lineb::CCurSYSDlg::kSourceListId, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(dlg.m_sourceList.GetSafeHwnd()));
        ASSERT_TRUE(PumpUntil([&] { return Writes(lineb::kBlockSystem, lineb::kItemInputSetup) >= 1; }, 5000));
        Settle();
    }
    EXPECT_EQ(Writes(lineb::kBlockSystem, lineb::kItemInputSetup), 1);
    EXPECT_EQ(LastSourceWritten(), 1);

    // Output 0's threshold with output 1 in its group: both limiter groups.
    dlg.m_thresholdSpins[0].SetPos(12);
    dlg.SendMessage(WM_COMMAND, lineb::CCurSYSDlg::kThresholdSpinFirstId);
    ASSERT_TRUE(PumpUntil([&] {
        return Writes(lineb::kBlockOutput, 0, lineb::kOutputLimiterGroup) >= 1 &&
               Writes(lineb::kBlockOutput, 1, lineb::kOutputLimiterGroup) >= 1;
    }, 5000));
    Settle();
    for (BYTE n = 2; n < 6; ++n)
        EXPECT_EQ(Writes(lineb::kBlockOutput, n, lineb::kOutputLimiterGroup), 0) << int(n);

    // Closing sends nothing further.
    const size_t before = m_device.Processor().Log().size();
    dlg.DestroyWindow();
    Settle();
    const auto log = m_device.Processor().Log();
    for (size_t i = before; i < log.size(); ++i) {
        const auto& frame = log[i].frame;
        EXPECT_FALSE(frame.block == lineb::kBlockOutput ||
                     (frame.block == lineb::kBlockSystem && frame.item == lineb::kItemInputSetup))
            << int(frame.block);
    }
}

}  // namespace
