// "DSP827"'s form with its output equaliser page in the tab, the selected
// output's crossover controls and the equaliser reset: the page fitted to
// the tab area and reached by Tab, the crossover from the model and into
// the linked outputs, the selectors' lists, the reset's question by
// language, and the group transfers at the simulated line-B processor on
// the fake HID device (mute, blocks, restore, each output's on switch as it
// was), with a picture of the form.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <QDir>

#include "DSP827PageFixture.h"
#include "lineb/ChannelTables.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "link/QueueLockForTests.h"
#include "model/Filter.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/UiLanguage.h"
#include "support/PumpUntil.h"

namespace {

using lineb::COutputDlg;
using testsupport::PumpUntil;

constexpr const char* kXoverDevicePath = "/dev/hidraw-dsp827-eq";
// Client size the form must give its tab; the page is then checked against the tab's own window
// rectangle, not against these numbers.
constexpr int kXoverAreaW = 1179, kXoverAreaH = 176;

// Touching edges count as inside: right and bottom of a CRect lie one past the last pixel, so a
// control may end exactly where the area ends.
bool XoverInside(const CRect& r, const CRect& area)
{
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

using SXoverFrame = SDSP827OutputFrame;

// Each test sets the model or the controls first, then calls Select or sends a command, and reads
// the result from the model, the controls, the graph or the frame log.
class DSP827CrossoverTest : public DSP827PageFixture {
protected:
    // A question for which a test lists no answer is declined. The mirror-key test relies on this
    // to find its band unchanged.
    DSP827CrossoverTest() : DSP827PageFixture(kXoverDevicePath) { unanswered = IDCANCEL; }

    // Writes the first listed output's number as the group of each listed output, so {1, 2, 5}
    // stores 1 in entries 1, 2 and 5. Outputs not listed keep their entry, and an empty list
    // writes nothing.
    void Link(std::initializer_list<int> outputs)
    {
        for (int o : outputs)
            lineb::g_outputLinkGroup[o] = *outputs.begin();
    }
    CString Text(CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s;
    }
};

// ---------------------------------------------------------------- the page

TEST_F(DSP827CrossoverTest, ThePageFillsTheTabAreaUncutHiddenUntilAnOutputIsShownAndTabLeadsInAndOut)
{
    // Fatal, because everything below reaches through the page and its controls.
    ASSERT_TRUE(page->GetSafeHwnd());
    EXPECT_EQ(page->GetParent(), &view->Tab());
    // GW_CHILD gives the topmost child, so this also shows that no other window lies above the
    // page in the tab.
    EXPECT_EQ(view->Tab().GetWindow(GW_CHILD), page);
    // The form shows output 0 at start-up (UI mode 1).
    EXPECT_TRUE(page->IsWindowVisible());
    CRect area, pageRect, tabRect;
    view->Tab().GetClientRect(&area);
    EXPECT_EQ(area.Size(), CSize(kXoverAreaW, kXoverAreaH));
    // Both rectangles are in screen coordinates and can be compared directly; the client rectangle
    // above starts at 0,0 and serves for the size alone.
    page->GetWindowRect(&pageRect);
    view->Tab().GetWindowRect(&tabRect);
    EXPECT_EQ(pageRect, tabRect);

    Select(3);
    EXPECT_TRUE(page->IsWindowVisible());
    EXPECT_EQ(lineb::g_selectedOutput, 3);
    EXPECT_EQ(page->GetCurrentOutput(), Out(3));
    // Every band column and key lies inside the area.
    for (int i = 0; i < COutputDlg::kBands; ++i) {
        // The casts give the list one element type, since the controls are of different classes.
        for (CWnd* w : {static_cast<CWnd*>(&page->Label(i)), static_cast<CWnd*>(&page->FreqEdit(i)),
                        static_cast<CWnd*>(&page->Fader(i)), static_cast<CWnd*>(&page->BypassButton(i))}) {
            CRect r;
            w->GetWindowRect(&r);
            EXPECT_TRUE(XoverInside(r, pageRect)) << i << " " << w->GetDlgCtrlID();
        }
    }
    for (CWnd* key : {static_cast<CWnd*>(&page->EqModeButton()), static_cast<CWnd*>(&page->ResetButton()),
                      static_cast<CWnd*>(&page->BypassAllButton())}) {
        CRect r;
        key->GetWindowRect(&r);
        EXPECT_TRUE(XoverInside(r, pageRect)) << key->GetDlgCtrlID();
    }

    // Tab from the tab goes into the page; Tab on the page's last gain
    // field goes on to the first output's volume.
    view->Tab().SetFocus();
    ui.Key(view, VK_TAB);
    ui.RunUntilIdle();
    CWnd* focus = CWnd::GetFocus();
    // Either the page itself or one of its children may hold the focus; which control comes first
    // is left open.
    EXPECT_TRUE(focus == page || page->IsChild(focus));
    page->GainEdit(COutputDlg::kBands - 1).SetFocus();
    ui.Key(view, VK_TAB);
    ui.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), &view->Strips().m_editVolume[0]);
}

TEST_F(DSP827CrossoverTest, TheFormWithThePageAndAMarkedBandIsPictured)
{
    QDir().mkpath(SCREENSHOT_DIR);
    // Set in the model before Select, so that the page takes the value over when the output is
    // shown.
    Out(1)->GetBand(9)->SetGainPos(300);
    Select(1);
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese);
        SetChineseUi(chinese);
        page->ApplyLanguage();
        page->Fader(9).SetInvertedPos(320);
        // The move message is sent by hand after the fader is placed, standing in for a drag. Its
        // handler must carry 320 into the model and mark band 9's label.
        page->SendMessage(WM_BITMAPSLIDER_MOVED, COutputDlg::kFader + 9, 0);
        view->Invalidate();
        ui.RunUntilIdle();
        EXPECT_EQ(Out(1)->GetBand(9)->GetGainPos(), 320);
        EXPECT_EQ(page->GetMarkedLabel(), &page->Label(9));
        // The marked label's ink is red on the form's surface.
        CRect rc;
        page->Label(9).GetClientRect(&rc);
        int red = 0;
        for (int y = 0; y < rc.Height(); ++y)
            for (int x = 0; x < rc.Width(); ++x) {
                const COLORREF c = CUiHarness::Pixel(&page->Label(9), x, y);
                // Adds 1 for each pixel with strong red and weak green and blue: (255, 0, 0)
                // counts, while white and grey fail on green and blue.
                red += GetRValue(c) > 180 && GetGValue(c) < 80 && GetBValue(c) < 80;
            }
        // A few pixels are enough, so the check does not depend on the exact shape of the drawn
        // text.
        EXPECT_GT(red, 3);
        EXPECT_TRUE(CUiHarness::SavePng(view, chinese ? SCREENSHOT_DIR "/dsp827_form_eq_page_cn.png"
                                                      : SCREENSHOT_DIR "/dsp827_form_eq_page_en.png"));
    }
}

TEST_F(DSP827CrossoverTest, TheMirrorKeysHandThePageItsAllBypassAndModeSwitches)
{
    Select(0);
    struct {
        CXPButton* key;
        const char* asked;
    } cases[] = {{&view->EqBypassKey(), "Whether ByPass All EQ?"}, {&view->EqModeKey(), nullptr}};
    // Outputs start in GEQ mode: the mode key asks for PEQ.
    cases[1].asked = Out(0)->GetGeqMode() ? "Whether the GEQMode convert to PEQMode?"
                                          : "Whether the PEQMode convert to GEQMode?";
    Out(0)->GetBand(4)->SetGainPos(260);
    Select(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        boxes.clear();
        Command(static_cast<UINT>(c.key->GetDlgCtrlID()));
        // No box may appear while the command is still being handled; the question comes when the
        // message loop runs, in the next step.
        EXPECT_TRUE(boxes.empty()) << "posted, not sent";
        ui.RunUntilIdle();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.asked);
    }
    // Declined: the band and the mirrors as they were.
    EXPECT_EQ(Out(0)->GetBand(4)->GetGainPos(), 260);
    EXPECT_FALSE(view->EqBypassKey().GetState());
}

// ---------------------------------------------------------------- crossover

TEST_F(DSP827CrossoverTest, TheCrossoverControlsShowTheSelectedOutput)
{
    CFilter* hp = Out(2)->GetHighPass();
    CFilter* lp = Out(2)->GetLowPass();
    hp->SetDesign(1, TRUE);
    hp->SetFreq(120, TRUE);
    hp->SetSlope(3, TRUE);
    lp->SetDesign(2, TRUE);
    lp->SetFreq(9000, TRUE);
    lp->SetSlope(7, TRUE);
    // Done before Select like the filter settings, so the bypass key below must light from the
    // model and not from a click.
    Out(2)->BypassBands(TRUE);
    Select(2);
    EXPECT_EQ(view->Crossover().m_comboHighPassDesign.GetCurSel(), 1);
    EXPECT_EQ(view->Crossover().m_spinHighPass.GetPos(), 120);
    EXPECT_EQ(Text(view->Crossover().m_editHighPass), "120Hz");
    EXPECT_EQ(view->Crossover().m_comboHighPassSlope.GetCurSel(), 3);
    EXPECT_EQ(view->Crossover().m_comboLowPassDesign.GetCurSel(), 2);
    EXPECT_EQ(view->Crossover().m_spinLowPass.GetPos(), 9000);
    EXPECT_EQ(view->Crossover().m_comboLowPassSlope.GetCurSel(), 7);
    EXPECT_TRUE(view->EqBypassKey().GetState());
}

TEST_F(DSP827CrossoverTest, FrequenciesKeepTheirOrderAndReachEveryLinkedOutputTheSixthIncluded)
{
    // Output 5 is the last of the six, there to catch a copy loop that stops one short.
    Link({1, 2, 5});
    Select(1);
    // The rows build on each other: each starts from the frequencies the row before left. With the
    // low-pass at 5000, typing 8000 for the high-pass gives 5000; later, with the high-pass at
    // 3000, typing 1000 for the low-pass gives 3000.
    struct {
        int hpTyped, lpTyped;  // 0: untouched
        UINT id;
        int hpWant, lpWant;
        int point;
    } cases[] = {
        {0, 5000, 5503, 20, 5000, 32},    // the low-pass first
        {8000, 0, 5501, 5000, 5000, 31},  // above the low-pass: the low-pass's
        {3000, 0, 5500, 3000, 5000, 31},
        {0, 1000, 5502, 3000, 3000, 32},  // below the high-pass: raised to it
        {0, 12000, 5503, 3000, 12000, 32},
    };
    // Brings the whole linked group to a known 20 before the first row, which changes the low-pass
    // alone and expects 20 on all three outputs.
    view->Crossover().m_spinHighPass.SetPos(20);
    Command(5501);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.hpTyped)
            view->Crossover().m_spinHighPass.SetPos(c.hpTyped);
        if (c.lpTyped)
            view->Crossover().m_spinLowPass.SetPos(c.lpTyped);
        Command(c.id);
        EXPECT_EQ(view->Crossover().m_spinHighPass.GetPos(), c.hpWant);
        EXPECT_EQ(view->Crossover().m_spinLowPass.GetPos(), c.lpWant);
        for (int o : {1, 2, 5}) {
            EXPECT_EQ(Out(o)->GetHighPass()->GetFreq(), c.hpWant) << o;
            EXPECT_EQ(Out(o)->GetLowPass()->GetFreq(), c.lpWant) << o;
        }
        // Points 31 and 32 stand for the high-pass and the low-pass, following the equaliser
        // bands, whose last index is 30.
        EXPECT_EQ(view->Graph().GetHighlightedBand(), c.point);
    }
    CString hpText;
    view->Crossover().m_editHighPass.GetWindowText(hpText);
    EXPECT_EQ(hpText, "3000Hz");
    // Unlinked outputs keep theirs.
    EXPECT_NE(Out(0)->GetHighPass()->GetFreq(), 3000);
    EXPECT_NE(Out(3)->GetLowPass()->GetFreq(), 12000);
}

TEST_F(DSP827CrossoverTest, SelectorsByListOrCommandSetTheFilterAndTheLinkedOnesAndOtherListsDoNothing)
{
    Link({0, 4, 5});
    Select(0);
    // Each selector can be worked in two ways, by its own command or by its drop list, whose id is
    // 4 higher: 5511 goes with 5515. The last row leaves the high-pass slope at 2, which the
    // refusals below compare with.
    struct {
        lineb::CComBoxBtn* box;
        UINT id, list;
        bool viaList;
        int entry;
        bool highPass, slope;
    } cases[] = {
        {&view->Crossover().m_comboHighPassSlope, 5511, 5515, true, 7, true, true},
        {&view->Crossover().m_comboLowPassSlope, 5513, 5517, false, 7, false, true},
        {&view->Crossover().m_comboHighPassDesign, 5510, 5514, false, 2, true, false},
        {&view->Crossover().m_comboLowPassDesign, 5512, 5516, true, 1, false, false},
        {&view->Crossover().m_comboHighPassSlope, 5511, 5515, false, 2, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The selection must be in place first, since the command route passes no entry number;
        // the list route carries it in the message.
        c.box->SetCurSel(c.entry);
        if (c.viaList)
            view->SendMessage(WM_DROP_CHOICE, c.list, c.entry);
        else
            Command(c.id, 1);
        for (int o : {0, 4, 5}) {
            CFilter* f = c.highPass ? Out(o)->GetHighPass() : Out(o)->GetLowPass();
            EXPECT_EQ(c.slope ? f->GetSlope() : f->GetDesign(), c.entry) << o;
        }
        EXPECT_EQ(view->Graph().GetHighlightedBand(), c.highPass ? 31 : 32);
    }
    // Lists of no selector here, and entries no list holds: nothing.
    view->Crossover().m_comboLowPassSlope.SetCurSel(3);
    // The box now shows 3 but no command was sent, so the model still holds 7 from the second row.
    // A wrongly accepted message with entry 3 would therefore show up as a change.
    const int lpSlope = Out(0)->GetLowPass()->GetSlope();
    // 5518 and 5513 lie just outside the lists' range 5514 to 5517. Entry 8 is one past the
    // highest slope used above, and -1 is no entry at all.
    for (auto [list, entry] : {std::pair{5518, 3}, std::pair{2061, 3}, std::pair{5514 - 1, 3}, std::pair{5517, 8},
                               std::pair{5517, -1}}) {
        view->SendMessage(WM_DROP_CHOICE, static_cast<WPARAM>(list), entry);
        EXPECT_EQ(Out(0)->GetLowPass()->GetSlope(), lpSlope) << list << " " << entry;
        EXPECT_EQ(Out(0)->GetHighPass()->GetSlope(), 2) << list;
    }
}

// ---------------------------------------------------------------- reset

TEST_F(DSP827CrossoverTest, ResetAsksByLanguageAndWithoutALinkResetsTheGroupInTheModelAndThePageOnly)
{
    // The declined rows come first, while band 6 has not yet been bypassed by a reset.
    struct {
        bool chinese;
        int answer;
        const char* text;
    } cases[] = {{false, IDCANCEL, "Whether the reset all EQ?"},
                 {true, IDCANCEL, "是否重置所有均衡?"},
                 {true, IDOK, "是否重置所有均衡?"},
                 {false, IDOK, "Whether the reset all EQ?"}};
    // Output 1 stays outside the group and gets the same band settings, to show that the reset
    // stops at the group.
    Link({2, 3});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SetChineseUi(c.chinese);
        for (int o : {1, 2, 3}) {
            Out(o)->GetBand(6)->SetFreq(777, TRUE);
            Out(o)->GetBand(6)->SetGainPos(300);
        }
        // Read back instead of assuming 777, so a declined reset is compared with the value the
        // band really took.
        const int freqBefore = Out(2)->GetBand(6)->GetFreq();
        Select(2);
        boxes.clear();
        answers = {c.answer};
        Command(2228);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        // The low four bits hold the set of buttons; masking drops the icon and other flags.
        EXPECT_EQ(boxes[0].type & 0xF, UINT(MB_OKCANCEL));
        const bool reset = c.answer == IDOK;
        for (int o : {2, 3}) {
            CFilter* band = Out(o)->GetBand(6);
            EXPECT_EQ(band->GetFreq(), reset ? lineb::g_outputEqFreqTable[6] : freqBefore) << o;
            // Position 200 is 0.0 dB and ten positions make 1 dB, so 300 reads as 10.0 in the gain
            // field: (300 - 200) / 10.
            EXPECT_EQ(band->GetGainPos(), reset ? 200 : 300) << o;
            EXPECT_EQ(band->IsBypassed() != 0, reset) << o;
        }
        EXPECT_EQ(Out(1)->GetBand(6)->GetGainPos(), 300);
        EXPECT_EQ(Text(page->GainEdit(6)), reset ? "0.0" : "10.0");
        EXPECT_EQ(page->BypassButton(6).GetState(), reset ? TRUE : FALSE);
        if (reset) {
            EXPECT_EQ(view->Graph().GetHighlightedBand(), -1);
        }
        EXPECT_FALSE(view->TransferWindow()->IsWindowVisible());
        EXPECT_EQ(view->m_pLink->m_command.GetQueueCount(), 0);
    }
}

// ---------------------------------------------------------------- at the processor

TEST_F(DSP827CrossoverTest, AnUnlinkedResetMutesSendsTheBlockAndRestoresTheSwitchItHad)
{
    // A fatal check inside a helper returns from the helper alone; this wrapper makes the test
    // stop as well.
    ASSERT_NO_FATAL_FAILURE(ConnectQuietly());
    // The second pass, with the output off, shows that the restore puts back the earlier switch
    // and does not simply turn the output on.
    for (int on : {1, 0}) {
        SCOPED_TRACE(on);
        {
            CModelLock lock;  // the link's thread scans the model for changes
            Out(2)->SetChannelOn(on);
            Out(2)->GetBand(0)->SetGainPos(330);
        }
        Select(2);
        // Marks the log's length before the reset, so frames from connecting or from the pass
        // before are not counted.
        const std::size_t from = LogSize();
        answers = {IDOK};
        Command(2228);
        // Mute, whole block, restore. The first value is true for a block, the second is the
        // output, the third its switch; the block goes out while the output is still muted, hence
        // its 0.
        const std::vector<SXoverFrame> want = {{false, 2, 0}, {true, 2, 0}, {false, 2, on}};
        ASSERT_TRUE(PumpUntil([&] { return OutputFrames(from).size() >= want.size(); }, 10000));
        // The wait ends once enough frames are there; this comparison then checks content and
        // order, and fails on a surplus frame already logged.
        EXPECT_EQ(OutputFrames(from), want);
        EXPECT_EQ(Out(2)->IsChannelOn(), on);
        EXPECT_EQ(ProcessorOn(2), on);
        EXPECT_EQ(Out(2)->GetBand(0)->GetGainPos(), 200);
        EXPECT_FALSE(view->TransferWindow()->IsWindowVisible());
    }
}

TEST_F(DSP827CrossoverTest, ALinkAllResetSendsSixMutesSixBlocksSixRestoresAndTheLastEndsTheTransfer)
{
    ASSERT_NO_FATAL_FAILURE(ConnectQuietly());
    Link({0, 1, 2, 3, 4, 5});
    // The group numbers alone do not tell which output ends the transfer; the link-all key makes
    // that output 5.
    view->Mixing().m_btnLink[3].SetState(TRUE);
    {
        CModelLock lock;
        // Alternating switches 1, 0, 1, 0, 1, 0 expose a restore that sends one value to the whole
        // group or mixes up the outputs.
        for (int o = 0; o < lineb::kOutputCount; ++o)
            Out(o)->SetChannelOn(o % 2 == 0 ? 1 : 0);
    }
    // Output 4 is selected, yet the frames expected below start at output 0: the order follows the
    // group, not the selection.
    Select(4);
    const std::size_t from = LogSize();
    answers = {IDOK};
    Command(2228);
    // Checked before the loop is pumped, so the window and the flag must already be set when the
    // command returns.
    EXPECT_TRUE(view->TransferWindow()->IsWindowVisible());
    EXPECT_EQ(lineb::g_bulkTransferActive.load(), 1);
    std::vector<SXoverFrame> want;
    for (int o = 0; o < 6; ++o)
        want.push_back({false, o, 0});
    for (int o = 0; o < 6; ++o)
        want.push_back({true, o, 0});
    for (int o = 0; o < 6; ++o)
        want.push_back({false, o, o % 2 == 0 ? 1 : 0});
    ASSERT_TRUE(PumpUntil([&] { return OutputFrames(from).size() >= want.size(); }, 20000));
    EXPECT_EQ(OutputFrames(from), want);
    // The sixth block's answer ends the transfer and the window goes.
    ASSERT_TRUE(PumpUntil([&] { return !view->TransferWindow()->IsWindowVisible(); }, 10000));
    EXPECT_EQ(lineb::g_bulkTransferActive.load(), 0);
    for (int o = 0; o < lineb::kOutputCount; ++o) {
        EXPECT_EQ(Out(o)->IsChannelOn(), o % 2 == 0 ? 1 : 0) << o;
        EXPECT_EQ(ProcessorOn(o), o % 2 == 0 ? 1 : 0) << o;
        EXPECT_TRUE(Out(o)->GetBand(30)->IsBypassed()) << o;
    }
}

TEST_F(DSP827CrossoverTest, BypassAllOfTwoLinkedOutputsMutesBothSendsTwoBlocksAndRestoresEachSwitch)
{
    ASSERT_NO_FATAL_FAILURE(ConnectQuietly());
    Link({0, 1});
    struct {
        int on0, on1;
    } cases[] = {{1, 1}, {0, 1}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on0 << c.on1);
        {
            CModelLock lock;
            Out(0)->SetChannelOn(c.on0);
            Out(1)->SetChannelOn(c.on1);
            // Undoes the bypass left by the row before; without it the key would already be lit at
            // the assertion that follows Select.
            Out(0)->BypassBands(FALSE);
            Out(0)->GetBand(12)->SetGainPos(250);
        }
        Select(0);
        ASSERT_FALSE(view->EqBypassKey().GetState());
        const std::size_t from = LogSize();
        answers = {IDOK};
        Command(2299);
        ui.RunUntilIdle();
        // The boxes pile up over the rows, so the last one belongs to this row.
        ASSERT_EQ(boxes.back().text, "Whether ByPass All EQ?");
        // The group is muted first, then each output sends its own mute, block and restore. That
        // inner restore sends 0, as the output was already muted by then, so nothing sounds early.
        // The last two frames bring back the real switches: for {1, 0}, output 0 gets 1 and output
        // 1 gets 0.
        const std::vector<SXoverFrame> want = {{false, 0, 0}, {false, 1, 0},    {false, 0, 0}, {true, 0, 0},
                                               {false, 0, 0}, {false, 1, 0},    {true, 1, 0},  {false, 1, 0},
                                               {false, 0, c.on0}, {false, 1, c.on1}};
        ASSERT_TRUE(PumpUntil([&] { return OutputFrames(from).size() >= want.size(); }, 10000));
        EXPECT_EQ(OutputFrames(from), want);
        EXPECT_EQ(Out(0)->IsChannelOn(), c.on0);
        EXPECT_EQ(Out(1)->IsChannelOn(), c.on1);
        EXPECT_EQ(ProcessorOn(0), c.on0);
        EXPECT_EQ(ProcessorOn(1), c.on1);
        EXPECT_TRUE(view->EqBypassKey().GetState());
        EXPECT_TRUE(Out(1)->GetBand(12)->IsBypassed());
    }
}

TEST_F(DSP827CrossoverTest, WithTheLinkClosedTheGroupTransfersQueueNothing)
{
    Link({0, 1});
    Out(0)->SetChannelOn(1);
    Select(0);
    {
        // Held across the whole sequence of group mute, block and group restore, which is called
        // directly here without going through a question.
        std::lock_guard lock(SendQueueLockForTests());
        view->MuteLinkGroup(0, TRUE);
        view->SendOutputBlock(1);
        view->MuteLinkGroup(0, FALSE);
    }
    EXPECT_EQ(view->m_pLink->m_command.GetQueueCount(), 0);
    // With nothing sent, the mute and restore pair must still leave the model's switch as it was.
    EXPECT_EQ(Out(0)->IsChannelOn(), 1);
    EXPECT_FALSE(view->TransferWindow()->IsWindowVisible());
}

// The link key that decides, in the order they are looked at.
TEST_F(DSP827CrossoverTest, TheFirstLinkKeyOnDecidesWhichOutputEndsAGroup)
{
    // With several keys on, one decides: {3, 0} ends at 5, so link-all goes before link12, and {0,
    // 1} ends at 1, so link12 goes before link34. With no key on, no output ends a group.
    struct {
        std::vector<int> keysOn;  // 0 link12, 1 link34, 2 Link56, 3 linkall
        std::vector<int> ends;
    } cases[] = {{{}, {}}, {{3}, {5}}, {{0}, {1}}, {{1}, {3}}, {{2}, {5}}, {{0, 1}, {1}}, {{3, 0}, {5}}};
    for (const auto& c : cases) {
        // Clears all keys first, as a key left on from the row before could decide this one.
        for (CXPButton& key : view->Mixing().m_btnLink)
            key.SetState(FALSE);
        for (int k : c.keysOn)
            view->Mixing().m_btnLink[k].SetState(TRUE);
        for (int n = 0; n < lineb::kOutputCount; ++n) {
            const bool end = std::find(c.ends.begin(), c.ends.end(), n) != c.ends.end();
            EXPECT_EQ(view->Mixing().IsLinkGroupEnd(n) != 0, end) << n << " with " << c.keysOn.size() << " keys";
        }
    }
}

}  // namespace
