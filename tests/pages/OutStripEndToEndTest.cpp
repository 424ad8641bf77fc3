// The output strips end to end: edits made on eight strips reach the
// simulated processor's output level groups through the main view's worker
// over the fake USB device, and values read back from the processor show on
// the strips; on the simulated clock.
#include <gmock/gmock.h>

#include <QDir>
#include <fstream>

#include "StripPage.h"
#include "controls/RoleMenu.h"
#include "controls/SharedFonts.h"
#include "link/LinkMessages.h"
#include "model/KTV_OutData.h"
#include "model/PresetImage.h"
#include "model/SpeakerRoles.h"
#include "platform/base/Trace.h"
#include "support/EditorViewTest.h"
#include "support/PumpUntil.h"

namespace striptest {
namespace {

namespace ds = dspsim;
using testsupport::PumpUntil;

// The name under which the fake USB device is linked; the view's worker reaches the simulated
// processor through it.
constexpr const char* kUsbPath = "/dev/hidraw-strips0";

// The level group of output n in a 296-byte output block.
struct SLevel {
    int on, polarity, gain;
};

// An edit on a strip changes the model and marks it dirty, the view's worker sends it over the
// link, and the tests look for it in the simulator's memory. The way back runs through a preset
// read, after which the strip is refreshed by hand.
class OutStripEndToEndTest : public testsupport::CEditorViewTest {
protected:
    void SetUp() override
    {
        StartEditor("strips");
        g_fontArial14.CreateFont(14, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
        ASSERT_TRUE(g_roleMenu.LoadMenu(107));
        CreateView(CRect(0, 0, 400, 300), 0, CRect(0, 0, 400, 300));
        // Counts only reads that ended with status 0. Returning FALSE lets the view handle the
        // message as usual.
        view->AddMessageFilter(this, [this](UINT message, WPARAM wParam, LPARAM, LRESULT*) {
            if (message == WM_PRESET_READ_DONE && wParam == 0)
                ++m_readsDone;
            return FALSE;
        });
        ASSERT_TRUE(page.Build(doc->GetModel(), CRect(20, 20, 20 + 8 * 126 + 4, 20 + 166)));
        // Done before the link comes up, so nothing left dirty by the setup is sent and mistaken
        // for an edit.
        ClearDirtyFlags();
        ui.RunUntilIdle();
        LinkUsb(kUsbPath);
    }
    // The link stops first, so the worker no longer touches the model while page, view and
    // document are taken down.
    void TearDown() override
    {
        StopLink();
        page.Destroy();
        DestroyView();
        EndEditor();
        g_roleMenu.DestroyMenu();
        g_fontArial14.DeleteObject();
        for (int i = 0; i < kOutputChannelCount; ++i)
            g_outputLinkGroup[i] = i;
    }

    // Points straight into the simulator's memory, so the caller has to hold the simulator's lock
    // for as long as it uses the pointer.
    BYTE* SimLevel(int output)
    {
        return Sim().Image().Block(0, kBlockOutput, output).data() + kOutputLevelGroup * kGroupBytes;
    }
    SLevel Processor(int output)
    {
        auto lock = Sim().Lock();
        const BYTE* g = SimLevel(output);
        // The gain takes two bytes, low byte first: 0x26 and 0x02 give 0x226, which is 550.
        return {g[kOutputLevelOn], g[kOutputLevelPolarity], g[kOutputLevelGain] | (g[kOutputLevelGain + 1] << 8)};
    }
    bool ProcessorHas(int output, SLevel want, DWORD ms = 20000)
    {
        // Polls until the values match or the time runs out. Processor takes the lock anew for
        // each look, so the simulator can work in between.
        return PumpUntil(
            [&] {
                const SLevel l = Processor(output);
                return l.on == want.on && l.polarity == want.polarity && l.gain == want.gain;
            },
            ms);
    }
    // The processor's values into its output level group.
    void SetProcessorLevel(int output, SLevel l)
    {
        auto lock = Sim().Lock();
        BYTE* g = SimLevel(output);
        g[kOutputLevelOn] = static_cast<BYTE>(l.on);
        g[kOutputLevelPolarity] = static_cast<BYTE>(l.polarity);
        g[kOutputLevelGain] = static_cast<BYTE>(l.gain & 0xFF);
        g[kOutputLevelGain + 1] = static_cast<BYTE>(l.gain >> 8);
    }
    // Reads the live preset back and shows output n on its strip.
    void ReadBackAndShow(int output)
    {
        // The count is taken before the request, so a read that finished earlier cannot end the
        // wait.
        const int before = m_readsDone;
        view->ReadPresetFromDevice(0);
        ASSERT_TRUE(PumpUntil([&] { return m_readsDone > before; }, 60000));
        {
            // The lock covers the copy from the preset image into the model and is released before
            // the strip is refreshed.
            CModelLock lock;
            ASSERT_TRUE(doc->GetModel()->GetOutputChannel(output)->LoadFromImage(g_currentPreset.output[output]));
        }
        page.Strip(output).RefreshFromData();
        ui.RunUntilIdle();
    }
    std::string FieldText(int n)
    {
        CString t;
        page.Strip(n).GetGainField().GetWindowText(t);
        return t.GetString();
    }

    static constexpr int kGroupBytes = 8;

    CStripPage page;
    int m_readsDone = 0;
};

TEST_F(OutStripEndToEndTest, ATypedGainAMuteAndAPolarityReachTheProcessorsLevelGroup)
{
    const SLevel untouched = Processor(0);
    COutRoute_Dlg& s = page.Strip(1);
    CNumEdit& field = s.GetGainField();
    ui.Click(&field, CPoint(10, 5));
    ui.Type(&field, "-20");
    ui.Key(&field, VK_ESCAPE);
    ui.RunUntilIdle();
    const int gain = doc->GetModel()->GetOutputChannel(1)->GetGain();
    // Codes 400 and 401 are both accepted for -20 dB. The checks that follow use the value
    // actually stored.
    ASSERT_NEAR(gain, 400, 1);
    EXPECT_TRUE(ProcessorHas(1, {1, 0, gain}));

    ui.Click(&s.GetOnButton(), CPoint(5, 5));
    ui.RunUntilIdle();
    // Switching the output off changes only the on byte; the gain stays in the processor.
    EXPECT_TRUE(ProcessorHas(1, {0, 0, gain}));
    ui.Click(&s.GetPolarityButton(), CPoint(5, 5));
    ui.RunUntilIdle();
    EXPECT_TRUE(ProcessorHas(1, {0, 1, gain}));
    // Nothing else changed in the processor's outputs.
    const SLevel other = Processor(0);
    EXPECT_EQ(other.gain, untouched.gain);
    EXPECT_EQ(other.on, untouched.on);
    EXPECT_THAT(boxes, ::testing::IsEmpty());
}

TEST_F(OutStripEndToEndTest, AGainOnALinkedOutputReachesBothWithoutTheLinkFlagOfALevelGroup)
{
    g_outputLinkGroup[3] = 2;
    // Drops the frames from connecting, so the count below covers this edit alone.
    Sim().ClearLog();
    COutRoute_Dlg& s = page.Strip(2);
    s.GetFader().SetInvertedPos(550);
    s.SendMessage(WM_BITMAPSLIDER_MOVED, COutRoute_Dlg::kFaderId, s.GetFader().GetPos());
    ui.RunUntilIdle();
    EXPECT_TRUE(ProcessorHas(2, {1, 0, 550}));
    EXPECT_TRUE(ProcessorHas(3, {1, 0, 550}));
    // The partner strip shows it too.
    EXPECT_EQ(FieldText(3), "-5dB");
    // Each linked output must be written by frames of its own with the link flag at 0. At least
    // two are expected, and more are allowed because a level may be sent again.
    int levelFrames = 0;
    for (const ds::SFrameRecord& r : Sim().Log()) {
        if (r.frame.block == kBlockOutput && r.frame.group == kOutputLevelGroup && (r.frame.item == 2 || r.frame.item == 3)) {
            ++levelFrames;
            EXPECT_EQ(r.frame.link, 0) << "output " << int(r.frame.item);
        }
    }
    EXPECT_GE(levelFrames, 2);
}

TEST_F(OutStripEndToEndTest, ValuesReadBackShowOnTheStrip)
{
    // Off by its gain, with an inverted polarity.
    SetProcessorLevel(5, {1, 1, 0});
    ReadBackAndShow(5);
    EXPECT_EQ(FieldText(5), "OFF");
    EXPECT_TRUE(page.Strip(5).GetPolarityButton().GetSelected());
    EXPECT_EQ(page.Strip(5).GetFader().GetPos(), 600);

    // A gain beyond the range: shown at 0 dB, with a trace line and no box.
    const std::string path = QDir::tempPath().toStdString() + "/strips-e2e-" + std::to_string(::getpid()) + ".log";
    std::remove(path.c_str());
    SetTraceFile(path.c_str());
    SetProcessorLevel(6, {1, 0, 700});
    ReadBackAndShow(6);
    SetTraceFile(nullptr);
    // The model keeps the 700 it was given; only the strip's display is limited to 600.
    EXPECT_EQ(doc->GetModel()->GetOutputChannel(6)->GetGain(), 700);
    EXPECT_EQ(FieldText(6), "0dB");
    EXPECT_EQ(page.Strip(6).GetFader().GetPos(), 0);
    EXPECT_THAT(boxes, ::testing::IsEmpty());
    std::ifstream log(path);
    const std::string traced((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(traced.find("700"), std::string::npos) << traced;
    std::remove(path.c_str());
}

}  // namespace
}  // namespace striptest
