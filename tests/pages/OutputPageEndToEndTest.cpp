// The output page end to end beside the main view's engine: a field move and
// a typed gain reach the simulated processor over the view's USB worker, and
// an output read back from the processor shows on the page; the view's
// band-frequency reset has the page show the bands again. On the simulated
// clock, against the fake USB device.
#include <gmock/gmock.h>

#include <QDir>
#include <algorithm>
#include <array>
#include <set>
#include <cstring>
#include <span>
#include <cstdlib>

#include "OutputPage.h"
#include "controls/LinkDlgs.h"
#include "link/LinkMessages.h"
#include "link/QueueLockForTests.h"
#include "model/Conversions.h"
#include "model/Filter.h"
#include "model/FrameBuilders.h"
#include "model/SpeakerGroups.h"
#include "model/SpeakerRoles.h"
#include "pages/MachinePresetDlgs.h"
#include "pages/OutputMapLoader.h"
#include "pages/SpeakerGroupLinks.h"
#include "support/EditorViewTest.h"
#include "support/PumpUntil.h"

namespace outputpage {
namespace {

namespace ds = dspsim;
using testsupport::PumpUntil;

constexpr const char* kUsbPath = "/dev/hidraw-outpage0";
// A group is eight bytes, so a group's fields start at group number times 8 in an output block.
// The helpers below add a field's offset to that.
constexpr int kGroupBytes = 8;

// Runs the page, a real view and its USB worker against the simulated processor. An edit goes from
// a page control into the model, from there through the view's link to Sim(), and the tests pump
// messages until the simulator's image holds the expected bytes. The reverse path is a preset
// read, whose end the message filter records.
class OutputPageEndToEndTest : public testsupport::CEditorViewTest {
protected:
    // The order matters: the filter is in place before the link comes up, so no answer gets to the
    // view's own handling. The dirty flags left by building the page are cleared before linking,
    // so the change scan starts with nothing of the set-up to send.
    void SetUp() override
    {
        StartEditor("outpage");
        ResetPageGlobals();
        CreateView(CRect(0, 0, 400, 300), 0, CRect(0, 0, 400, 300));
        // Returning true keeps the three messages from the view. Finished reads of preset 0 are
        // counted, because a test may have to tell a new read from an earlier one; for any preset
        // the last number read is kept as well.
        view->AddMessageFilter(this, [this](UINT message, WPARAM wParam, LPARAM, LRESULT*) {
            if (message == WM_PRESET_READ_DONE && wParam == 0)
                ++m_readsDone;
            if (message == WM_PRESET_READ_DONE)
                m_lastReadPreset = static_cast<int>(wParam);
            // The tests load what was read themselves; the view's own
            // handling of the answers is another test's.
            return message == WM_PRESET_READ_DONE || message == WM_OUTPUT_MAP_RECEIVED ||
                   message == WM_DEVICE_VERSION;
        });
        ASSERT_TRUE(host.Build(doc->GetModel(), 20, 20));
        view->SetOutputPage(&host.page);
        ClearDirtyFlags();
        ui.RunUntilIdle();
        LinkUsb(kUsbPath);
    }
    // The link stops first, while the page and view it works with still exist. The view then lets
    // go of the page before the page is destroyed, and the globals are put back for the next test.
    void TearDown() override
    {
        StopLink();
        view->SetOutputPage(nullptr);
        host.Destroy();
        DestroyView();
        EndEditor();
        ResetPageGlobals();
    }

    COutputDlg& P() { return host.page; }
    // Points straight into the simulator's image of preset 0 and takes no lock itself. The caller
    // must hold Sim().Lock() for as long as it uses the pointer.
    BYTE* SimBlock(int output) { return Sim().Image().Block(0, kBlockOutput, output).data(); }
    // The gain is stored low byte first: 480 is held as 224 and 1, and 224 + 1 * 256 gives 480
    // again.
    int SimGain(int output)
    {
        auto lock = Sim().Lock();
        const BYTE* g = SimBlock(output) + kOutputLevelGroup * kGroupBytes;
        return g[kOutputLevelGain] | (g[kOutputLevelGain + 1] << 8);
    }

    CPageHost host;
    int m_readsDone = 0;
    int m_lastReadPreset = -1;
};

TEST_F(OutputPageEndToEndTest, RightFromTheLowPassThenATypedGainReachTheProcessor)
{
    CNumEdit& lpf = *dynamic_cast<CNumEdit*>(P().GetDlgItem(COutputDlg::kLpfField));
    lpf.SetFocus();
    ui.Key(&lpf, VK_RIGHT);
    ui.RunUntilIdle();
    CNumEdit& gain = P().Strip(0).GetGainField();
    // The right arrow must have moved the focus from the low-pass field to the first strip's gain,
    // or the typing below would not test that path.
    ASSERT_EQ(CWnd::GetFocus(), &gain);
    ui.Type(&gain, "-12");
    ui.Key(&gain, VK_RETURN);
    ui.RunUntilIdle();
    // -12 dB: code 480, or the neighbour the field takes where it shows the
    // same number (its rule for typed levels).
    const int want = doc->GetModel()->GetOutputChannel(0)->GetGain();
    EXPECT_NEAR(want, 480, 1);
    // Compared with the code the model really took, not with 480, so a neighbouring code accepted
    // above does not fail the transfer check.
    EXPECT_TRUE(PumpUntil([&] { return SimGain(0) == want; }, 20000)) << SimGain(0);
    EXPECT_THAT(boxes, ::testing::IsEmpty());
}

TEST_F(OutputPageEndToEndTest, AnOutputReadBackShowsItsPolarityAndCurveWhenSelected)
{
    // The processor's output 4: inverted, band 0 at +6 dB (packed here from
    // a model so that every other value is a sound one), then this editor's
    // own output 4 put back as it was.
    CKTV_OutData* out = doc->GetModel()->GetOutputChannel(4);
    {
        // Held over the whole change, copy and restore, so that the worker's change scan cannot
        // see output 4 in its temporary state. The dirty flags are cleared before the lock is
        // released for the same reason.
        CModelLock lock;
        out->SetPolarity(1);
        // Band gain positions are tenths of a dB around 200: (260 - 200) / 10 is +6 dB, and the
        // 200 set further down is flat again.
        out->GetBand(0)->SetGainPos(260);
        ASSERT_TRUE(out->PackAllToImage());
        auto simLock = Sim().Lock();
        std::span<BYTE> sim = Sim().Image().Block(0, kBlockOutput, 4);
        // The copy is limited to the shorter of the two blocks, so neither the simulator's span
        // nor the editor's block is overrun.
        std::memcpy(sim.data(), g_currentPreset.output[4], std::min<size_t>(sim.size(), kOutputBlockSize));
        out->SetPolarity(0);
        out->GetBand(0)->SetGainPos(200);
        ASSERT_TRUE(out->PackAllToImage());
        // Put back, not edited: the change scan must not send it over the
        // processor's block before the read.
        doc->GetModel()->ClearDirtyFlags(0);
    }
    // Taken before the read is asked for, so a read of preset 0 that had already finished cannot
    // end the wait.
    const int before = m_readsDone;
    view->ReadPresetFromDevice(0);
    ASSERT_TRUE(PumpUntil([&] { return m_readsDone > before; }, 60000));
    {
        CModelLock lock;
        // The read only fills the preset image. With the view's handling filtered out, the test
        // itself has to unpack each output into the model before the page can show it.
        for (int o = 0; o < kOutputChannelCount; ++o)
            ASSERT_TRUE(doc->GetModel()->GetOutputChannel(o)->LoadFromImage(g_currentPreset.output[o]));
    }
    P().RefreshAll();
    ui.RunUntilIdle();
    // Output 0 is still the selected one, so the inverted polarity read for output 4 must not show
    // yet.
    EXPECT_FALSE(P().PolarityButton().GetSelected()) << "output 0 shown";

    P().SelectOutput(4);
    ui.RunUntilIdle();
    EXPECT_TRUE(P().PolarityButton().GetSelected());
    EXPECT_TRUE(P().GetDlgItem(COutputDlg::kPolarityMinus)->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(P().GetDlgItem(COutputDlg::kPolarityPlus)->GetStyle() & WS_VISIBLE);
    EXPECT_NEAR(out->GetBand(0)->GetGain(), 6.0, 0.05);

    // The curve at band 0's frequency stands above the 0 dB line, in the
    // curve's colour on the graph.
    QDir().mkpath(SCREENSHOT_DIR);
    CUiHarness::SavePng(&P(), SCREENSHOT_DIR "/output_page_read_back.png");
    CFStatic* graph = P().GetGraph();
    const CRect plot = graph->GetPlotRect();
    // The band's frequency becomes a column and 0 dB a row, both counted from the plot's corner;
    // the plot's left and top are added only when a pixel is read.
    const int x = FreqToX(out->GetBand(0)->GetFreq(), plot.Width());
    const int zeroY = GainToY(0.0, plot.Height());
    int curveY = -1;
    const QImage pixels = Grab(graph);
    const QRgb curve = qRgb(g_colorDynCurve.r, g_colorDynCurve.g, g_colorDynCurve.b);
    // Beside the band's number, which is drawn over the peak.
    for (int dx = -12; dx <= 12; ++dx) {
        // Each column is searched from the top down and left at its first match. Since y grows
        // downwards, the smallest y over the 25 columns is the curve's highest point near the
        // band.
        for (int y = 0; y < plot.Height(); ++y) {
            const QRgb p = pixels.pixel(plot.left + x + dx, plot.top + y);
            // Each colour channel may differ by up to 39, so pixels where the curve is blended
            // with its background can still match.
            if (std::abs(qRed(p) - qRed(curve)) < 40 && std::abs(qGreen(p) - qGreen(curve)) < 40 &&
                std::abs(qBlue(p) - qBlue(curve)) < 40) {
                if (curveY < 0 || y < curveY)
                    curveY = y;
                break;
            }
        }
    }
    // Without this check a missing curve would pass: curveY would still be -1, which is less than
    // the zero line's row minus 5.
    ASSERT_GE(curveY, 0) << "no curve at band 0 " << plot.left << "," << plot.top << " " << plot.Width() << "x"
                         << plot.Height() << " x " << x << " zero " << zeroY << " colour " << std::hex << curve;
    // Above means a smaller y. With the zero line at row 100 the curve has to reach row 94 or
    // higher, so a flat curve lying on the line fails.
    EXPECT_LT(curveY, zeroY - 5);
}

TEST_F(OutputPageEndToEndTest, TheViewsBandResetHasThePageShowTheBandsAgain)
{
    P().SelectOutput(2);
    ui.RunUntilIdle();
    // The button has to start off, so that its state after the reset can only come from the page
    // reading the model again.
    ASSERT_FALSE(P().EqModeButton().GetState());
    // Changed under the page; the reset shows the model again.
    doc->GetModel()->GetOutputChannel(2)->SetGeqMode(1);
    view->ResetOutputEqFreqs();
    ui.RunUntilIdle();
    EXPECT_TRUE(P().EqModeButton().GetState());
    EXPECT_EQ(doc->GetModel()->GetOutputChannel(2)->GetBand(0)->GetFreq(), g_eqFreqTableA[0]);
}

// ------------------------------------------------------------ band rows and crossover

class OutputBandsEndToEndTest : public OutputPageEndToEndTest {
protected:
    // Gives the page its view, so that what the page sends goes to the view's queue. The base
    // set-up leaves this out.
    void SetUp() override
    {
        OutputPageEndToEndTest::SetUp();
        P().SetView(view);
    }
    // The page drops the view before the base tear-down destroys it. The role of output 0 is
    // cleared because the tweeter test sets it.
    void TearDown() override
    {
        P().SetView(nullptr);
        g_roleTable[kRoleTableOutputs + 0] = 0;
        OutputPageEndToEndTest::TearDown();
    }
    // Returns a copy, so the simulator's lock is held only while copying. EditorOutput does the
    // same under the model lock, and the two locks are never held together here.
    std::vector<BYTE> ProcessorOutput(int output)
    {
        auto lock = Sim().Lock();
        const BYTE* p = SimBlock(output);
        return std::vector<BYTE>(p, p + kOutputBlockSize);
    }
    std::vector<BYTE> EditorOutput(int output)
    {
        CModelLock lock;
        const BYTE* p = g_currentPreset.output[output];
        return std::vector<BYTE>(p, p + kOutputBlockSize);
    }
    // Compares whole blocks, but the two copies are taken one after the other. A match says the
    // sides agreed at that time, not that nothing is waiting to be sent, so tests with several
    // frames under way also check the dirty flags.
    bool InStep(std::initializer_list<int> outputs)
    {
        for (int o : outputs)
            if (ProcessorOutput(o) != EditorOutput(o))
                return false;
        return true;
    }
    CFilter* Band(int output, int n) { return doc->GetModel()->GetOutputChannel(output)->GetBand(n); }
};

TEST_F(OutputBandsEndToEndTest, ABandDraggedWithALinkedOutputReachesBothAnOctaveAFrame)
{
    const int band = 2;
    // After the reset each output is alone in the group of its own number; giving output 1 group 0
    // links it with output 0.
    g_outputLinkGroup[1] = 0;
    P().FreqSpin(band).SetPos(100);
    P().SendMessage(WM_COMMAND, MAKEWPARAM(COutputDlg::kFreqField + band, 0), 0);
    ASSERT_EQ(Band(1, band)->GetFreq(), 100);
    view->SendOutput(0);  // the processor in step with the editor first
    view->SendOutput(1);
    // Both outputs must have arrived at 100 Hz before the log is cleared. Otherwise frames of this
    // preparation would mix with the drag's, and the octave steps would not start from 100.
    ASSERT_TRUE(PumpUntil([&] { return InStep({0, 1}); }, 20000));
    Sim().ClearLog();

    // The graph moved the band and tells the page.
    {
        CModelLock lock;
        Band(0, band)->SetFreq(1600, TRUE);
    }
    P().SendMessage(WM_GRAPH_BAND_CHANGED, band, 768);
    ASSERT_EQ(Band(1, band)->GetFreq(), 1600);
    // Equal blocks are not enough here, as they may also match after an intermediate step such as
    // 400 Hz. The drag is over only when the device frequency is 1600 and the band is no longer
    // dirty on both outputs.
    auto sentAll = [&] {
        CModelLock lock;
        for (int o : {0, 1})
            if (Band(o, band)->GetDeviceFreq() != 1600 || Band(o, band)->IsDirty())
                return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil([&] { return sentAll() && InStep({0, 1}); }, 30000));
    for (int o : {0, 1}) {
        SCOPED_TRACE(o);
        std::vector<int> sent;
        for (const auto& r : Sim().Log()) {
            const auto& fr = r.frame;
            // Keeps only this band's frames for this output; a payload under two bytes holds no
            // frequency to read.
            if (fr.block != kBlockOutput || fr.item != o || fr.group != Band(o, band)->GetGroupByte() ||
                fr.payload.size() < 2)
                continue;
            EXPECT_EQ(fr.link, 1) << "linked outputs' band frames say so";
            // Low byte first: 1600 arrives as 64 and 6, and 64 + 6 * 256 is 1600.
            sent.push_back(fr.payload[0] | (fr.payload[1] << 8));
        }
        // Neighbouring repeats are dropped, since a step may be sent more than once: 200, 400,
        // 400, 800 counts as 200, 400, 800. A step back or a skipped octave still shows.
        sent.erase(std::unique(sent.begin(), sent.end()), sent.end());
        // From 100 to 1600 is a factor of 16, which takes four doublings and so four distinct
        // frames.
        EXPECT_THAT(sent, ::testing::ElementsAre(200, 400, 800, 1600));
    }
}

TEST_F(OutputBandsEndToEndTest, ATweetersTypedHighPassOfFiveHundredArrivesAsOneThousand)
{
    g_roleTable[kRoleTableOutputs + 0] = 1;  // front left tweeter
    CNumEdit& field = P().HpfField();
    field.SetFocus();
    // Selects the whole text, so the typed 500 replaces the old number instead of being added to
    // it.
    field.SetSel(0, -1);
    ui.Type(&field, "500");
    ui.Key(&field, VK_RETURN);
    ui.RunUntilIdle();
    // The model already has to hold the raised value; the wait below then shows that 1000, not the
    // typed 500, is what goes out.
    EXPECT_EQ(doc->GetModel()->GetOutputChannel(0)->GetHighPass()->GetFreq(), 1000);
    auto processorHpf = [&] {
        auto lock = Sim().Lock();
        const BYTE* g = SimBlock(0) + kOutputCrossoverGroup * kGroupBytes;
        return g[kXoverHpFreq] | (g[kXoverHpFreq + 1] << 8);
    };
    EXPECT_TRUE(PumpUntil([&] { return processorHpf() == 1000; }, 20000)) << processorHpf();
}

TEST_F(OutputBandsEndToEndTest, AfterYesToBypassAllTheProcessorsBlocksEqualTheEditors)
{
    g_outputLinkGroup[1] = 0;
    {
        // The worker's change scan reads the bands meanwhile.
        CModelLock lock;
        Band(0, 1)->SetGainPos(230);
        Band(0, 6)->SetGainPos(150);
        Band(1, 4)->SetGainPos(260);
    }
    P().ShowChannel();
    // The bypass asks first, and this handler answers Yes. SendMessage returns only after the page
    // has handled the command, so the previous handler can be put back straight after it.
    const MessageBoxHandler previous = AfxSetMessageBoxHandler([](const CString&, UINT, UINT) { return IDYES; });
    P().SendMessage(WM_COMMAND, MAKEWPARAM(COutputDlg::kBypassAll, BN_CLICKED), 0);
    AfxSetMessageBoxHandler(previous);
    ASSERT_TRUE(P().BypassAllButton().GetState());
    // The command was given with output 0 shown, so a bypassed band on output 1 proves that the
    // bypass follows the link.
    ASSERT_TRUE(Band(1, 4)->IsBypassed());
    // A band goes into the editor's block as its frame is built: until none
    // waits, the blocks can match between two frames.
    const auto noBandWaits = [&] {
        CModelLock lock;
        for (int o : {0, 1}) {
            const CKTV_OutData* out = doc->GetModel()->GetOutputChannel(o);
            for (int n = 0; n < out->GetBandCount(); ++n)
                if (out->GetBand(n)->IsDirty())
                    return false;
        }
        return true;
    };
    EXPECT_TRUE(PumpUntil([&] { return noBandWaits() && InStep({0, 1}); }, 30000));
    EXPECT_EQ(ProcessorOutput(0), EditorOutput(0));
    EXPECT_EQ(ProcessorOutput(1), EditorOutput(1));
}

// ------------------------------------------------------------ speaker layout

class OutputLayoutEndToEndTest : public OutputBandsEndToEndTest {
protected:
    // The import test's loader is a local of that test, so the page must not keep its pointer.
    // Roles and speaker groups are globals and are cleared for the tests that follow.
    void TearDown() override
    {
        P().SetMapLoader(nullptr);
        for (int o = 0; o < 8; ++o)
            g_roleTable[kRoleTableOutputs + o] = 0;
        g_speakerGroups.Reset();
        OutputBandsEndToEndTest::TearDown();
    }
    // The processor's log, as (block, item, group) of each accepted write.
    std::vector<std::array<int, 3>> Writes()
    {
        std::vector<std::array<int, 3>> out;
        // The group is written as 0 for system frames, so expected lists need only name the block
        // and item for them.
        for (const auto& r : Sim().Log())
            out.push_back({r.frame.block, r.frame.item, r.frame.block == kBlockSystem ? 0 : r.frame.group});
        return out;
    }
};

TEST_F(OutputLayoutEndToEndTest, ARoleChosenOnAStripReachesTheProcessorMutedAroundItsCrossover)
{
    ResetRoleTable();
    for (int o = 0; o < 8; ++o)
        g_roleTable[kRoleTableOutputs + o] = 0;
    ApplyOutputRoles();
    P().RefreshAll();
    ui.RunUntilIdle();
    Sim().ClearLog();
    P().SendMessage(WM_OUTSTRIP_ROLE, 3, 9);  // front right woofer
    // System item 5 carries the master with its mute and item 6 the output roles. The order is
    // therefore mute, roles, output 3's crossover, and the master once more.
    const std::vector<std::array<int, 3>> want = {{kBlockSystem, 5, 0},
                                                  {kBlockSystem, 6, 0},
                                                  {kBlockOutput, 3, kOutputCrossoverGroup},
                                                  {kBlockSystem, 5, 0}};
    // The frames of the transfer, apart from the status polls between.
    auto transfer = [&] {
        std::vector<std::array<int, 3>> got;
        for (const auto& w : Writes())
            if ((w[0] == kBlockSystem && (w[1] == 5 || w[1] == 6)) || (w[0] == kBlockOutput && w[1] == 3))
                got.push_back(w);
        return got;
    };
    ASSERT_TRUE(PumpUntil([&] { return transfer().size() >= want.size(); }, 20000));
    // Read again after the wait, which ends at four or more frames; comparing the full list also
    // catches an extra frame or a wrong order.
    const std::vector<std::array<int, 3>> got = transfer();
    EXPECT_EQ(got, want);
    {
        auto lock = Sim().Lock();
        EXPECT_EQ(Sim().Image().SystemBlock(6)[3], 9);
    }
    EXPECT_THAT(boxes, ::testing::IsEmpty());
}

TEST_F(OutputLayoutEndToEndTest, ALinkedStepAndAnImportReachTheProcessor)
{
    ResetRoleTable();
    g_roleTable[kRoleTableOutputs + 0] = 13;
    g_roleTable[kRoleTableOutputs + 1] = 14;
    ApplyOutputRoles();
    doc->GetModel()->GetOutputChannel(0)->SetDelay(100);
    doc->GetModel()->GetOutputChannel(1)->SetDelay(150);
    // Built once the roles of outputs 0 and 1 are set and applied, so that the rear left group
    // linked below has these two as members.
    g_speakerGroups.Build();
    P().RefreshAll();
    P().OnGroupLinkButton(kGroupRearLeft);
    P().LayoutOf(0).spin->StepBy(1);
    ui.RunUntilIdle();
    auto delay = [&](int o) {
        auto lock = Sim().Lock();
        const BYTE* g = SimBlock(o) + kOutputLevelGroup * kGroupBytes;
        return g[kOutputLevelDelay] | (g[kOutputLevelDelay + 1] << 8);
    };
    // The linked step moves both delays by one and keeps their difference of 50: 100 and 150
    // become 101 and 151.
    EXPECT_TRUE(PumpUntil([&] { return delay(0) == 101 && delay(1) == 151; }, 20000));

    // An import: every output's crossover group goes, muted around.
    struct CLoader : IOutputMapLoader {
        // Takes the place of reading a file: it puts eight roles into the system settings and
        // reports success, and the page does the rest of the import.
        BOOL LoadOutputMapFile() override
        {
            const int roles[8] = {1, 3, 7, 9, 19, 20, 22, 23};
            for (int o = 0; o < 8; ++o)
                g_systemSettings[kSysOutputRoles + o] = static_cast<BYTE>(roles[o]);
            return TRUE;
        }
    } loader;
    P().SetMapLoader(&loader);
    Sim().ClearLog();
    P().OnImportMapButton();
    // A set of output numbers, so an output written twice counts once and 8 means that eight
    // different outputs were sent.
    auto crossovers = [&] {
        std::set<int> outputs;
        for (const auto& w : Writes())
            if (w[0] == kBlockOutput && w[2] == kOutputCrossoverGroup)
                outputs.insert(w[1]);
        return outputs.size();
    };
    EXPECT_TRUE(PumpUntil([&] { return crossovers() == 8; }, 30000));
    {
        auto lock = Sim().Lock();
        // Byte 7 of the role item belongs to output 7, which the loader gave role 23, the last of
        // its list.
        EXPECT_EQ(Sim().Image().SystemBlock(6)[7], 23);
    }
    EXPECT_THAT(boxes, ::testing::IsEmpty());
}

TEST_F(OutputPageEndToEndTest, LinkingTheRearPairOnTheReferenceOutputReachesTheProcessor)
{
    P().SetView(view);  // as the main form gives it
    {
        CModelLock lock;
        for (int o : {2, 3}) {
            CKTV_OutData* out = doc->GetModel()->GetOutputChannel(o);
            // Output 2 gets gain 440 and output 3 gets 460, with band positions 200 and 230. The
            // pair differs in both, so the copy can be told from the old values.
            out->SetGain(400 + 20 * o);
            out->GetBand(2)->SetGainPos(140 + 30 * o);
        }
    }
    ASSERT_TRUE(PumpUntil([&] { return SimGain(3) == 460; }, 20000)) << SimGain(3);
    {
        auto lock = Sim().Lock();
        // Byte 6 of item 5 is the master's on flag. It is set on both sides, so the mute for the
        // copy has an on state to go back to.
        Sim().Image().SystemBlock(5)[6] = 1;
    }
    {
        CModelLock lock;
        g_systemSettings[kSysMasterBlock + 6] = 1;
    }
    // Output 3 (the pair's right) is the reference.
    ui.WhenIdle([&] {
        auto* dlg = dynamic_cast<CCH_Link_Dlg*>(CWnd::GetActiveWindow());
        ASSERT_NE(dlg, nullptr);
        for (UINT id : {static_cast<UINT>(CCH_Link_Dlg::kSecondChoice), static_cast<UINT>(IDOK)}) {
            CWnd* w = dlg->GetDlgItem(static_cast<int>(id));
            CRect rc;
            w->GetClientRect(&rc);
            ui.Click(w, rc.CenterPoint());
        }
    });
    P().OnPairLinkButton(2);
    ui.RunUntilIdle();
    ASSERT_FALSE(ui.Stalled());
    ui.EndScript();
    // The link group takes the number of the reference output, here 3, and not that of the pair's
    // first output.
    ASSERT_EQ(g_outputLinkGroup[2], 3);
    const auto bands = [&](int o) {
        auto lock = Sim().Lock();
        const BYTE* b = SimBlock(o);
        return std::vector<BYTE>(b, b + kOutputBandGroups * kGroupBytes);
    };
    // The processor's output 2 takes the editor's output 3 (the processor's
    // own output 3 has only had what was edited on it).
    std::vector<BYTE> reference;
    {
        CModelLock lock;
        // Packs the model into the preset image first, so the reference bytes are output 3's
        // present values.
        ASSERT_TRUE(doc->GetModel()->GetOutputChannel(3)->PackAllToImage());
        reference.assign(g_currentPreset.output[3], g_currentPreset.output[3] + kOutputBandGroups * kGroupBytes);
    }
    EXPECT_TRUE(PumpUntil([&] { return SimGain(2) == 460 && bands(2) == reference; }, 20000)) << SimGain(2);
    // The master was muted for the copy and is on again.
    EXPECT_TRUE(PumpUntil(
        [&] {
            int queued;
            {
                std::lock_guard<CCriticalSection> queue(SendQueueLockForTests());
                queued = view->m_link.m_command.GetQueueCount();
            }
            auto lock = Sim().Lock();
            // The flag was already 1 before the copy, so alone it proves nothing. Only with an
            // empty queue as well have the mute and the switching on both left the editor. The
            // queue lock is released before the simulator's is taken.
            return Sim().Image().SystemBlock(5)[6] == 1 && queued == 0;
        },
        20000));
    EXPECT_THAT(boxes, ::testing::IsEmpty());
}

TEST_F(OutputPageEndToEndTest, AMasterFaderMoveReachesSystemItemFive)
{
    P().SetView(view);  // as the main form gives it
    P().ShowMasterVolume();
    ui.RunUntilIdle();
    P().MasterFader().SetInvertedPos(33);
    // Setting the position from code does not stand for a user's move, so the handler is called
    // directly.
    P().OnMasterFaderMoved();
    EXPECT_TRUE(PumpUntil(
        [&] {
            auto lock = Sim().Lock();
            std::span<BYTE> item = Sim().Image().SystemBlock(5);
            return item[0] == 33 && item[1] == 0 && item[6] == 1;
        },
        20000));
    EXPECT_THAT(boxes, ::testing::IsEmpty());
}

TEST_F(OutputPageEndToEndTest, AStoreToSlotFourAndALoadOfSlotTwoReachTheProcessor)
{
    P().SetView(view);  // as the main form gives it
    {
        CModelLock lock;
        doc->GetModel()->GetOutputChannel(1)->SetGain(345);
    }
    // The store asks for a name in a dialog of its own, so the answer is queued before the command
    // is given.
    ui.WhenIdle([&] {
        auto* dlg = dynamic_cast<CSaveDlg*>(CWnd::GetActiveWindow());
        ASSERT_NE(dlg, nullptr);
        dlg->m_editName.SetWindowText("Hall");
        CWnd* ok = dlg->GetDlgItem(IDOK);
        CRect rc;
        ok->GetClientRect(&rc);
        ui.Click(ok, rc.CenterPoint());
    });
    P().OnSlotCommand(CLoadSaveDlg::kModeStore, 4);
    ui.RunUntilIdle();
    ASSERT_FALSE(ui.Stalled());
    ui.EndScript();
    const auto simGain = [&](int preset, int output) {
        auto lock = Sim().Lock();
        const BYTE* g = Sim().Image().Block(preset, kBlockOutput, output).data() + kOutputLevelGroup * kGroupBytes;
        return g[kOutputLevelGain] | (g[kOutputLevelGain + 1] << 8);
    };
    const auto simName = [&](int preset) {
        auto lock = Sim().Lock();
        std::span<BYTE> n = Sim().Image().Name(preset);
        return std::string(FieldToText(n.data(), static_cast<int>(n.size())).GetString());
    };
    // Name and gain are separate parts of the slot and may arrive at different times, so the wait
    // needs both.
    EXPECT_TRUE(PumpUntil([&] { return simName(4) == "Hall" && simGain(4, 1) == 345; }, 60000))
        << simName(4) << " " << simGain(4, 1);
    g_bulkTransferActive = 0;

    // The processor's preset 2, read into the live preset.
    {
        auto lock = Sim().Lock();
        BYTE* g = Sim().Image().Block(2, kBlockOutput, 0).data() + kOutputLevelGroup * kGroupBytes;
        // 555 is split into 43 and 2, as 43 + 2 * 256 is 555. It goes into the simulator's slot 2
        // only, so finding it in the live preset proves the load.
        g[kOutputLevelGain] = 555 & 0xFF;
        g[kOutputLevelGain + 1] = 555 >> 8;
    }
    g_deviceConnected = 1;
    P().OnSlotCommand(CLoadSaveDlg::kModeLoad, 2);
    // The read counter counts preset 0 only, so the end of this read is seen by its preset number.
    ASSERT_TRUE(PumpUntil([&] { return m_lastReadPreset == 2; }, 60000));
    CModelLock lock;
    const BYTE* live = g_currentPreset.output[0] + kOutputLevelGroup * kGroupBytes;
    EXPECT_EQ(live[kOutputLevelGain] | (live[kOutputLevelGain + 1] << 8), 555);
    EXPECT_THAT(boxes, ::testing::IsEmpty());
}

}  // namespace
}  // namespace outputpage
