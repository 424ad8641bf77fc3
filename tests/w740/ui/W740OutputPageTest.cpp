// "W740"'s output page beside its real main view: the 31 band columns and
// the eight bars, how an output is shown, the crossover rules with the
// tweeter floor, the output gain with the on switch, and the delay in three
// units with its steps over a linked speaker group.
#include <gmock/gmock.h>

#include <QDir>

#include "W740Fixture.h"
#include "model/Conversions.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/OutputLinks.h"
#include "model/SpeakerGroups.h"
#include "model/SpeakerRoles.h"
#include "model/FrameBuilders.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/ViewState.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Cursor.h"
#include "controls/SharedFonts.h"
#include "support/SimImageMatch.h"
#include "support/TextPixels.h"
#include "tools/dspsim/SimProcessor.h"
#include "w740/ui/OutputDlg.h"

namespace w740test {
namespace {

using testsupport::PumpUntil;
namespace ds = dspsim;

// Shared fixture. SetUp brings the program up, takes the output page out of the view and shows it.
// Tests then write to the model through Out() or SetRole(), call Show() so that the page loads the
// values, and read the page's controls back. The global selection, the link group of output 1, the
// language and the cursor hook outlive a single test, so TearDown puts them back.
class W740OutputPageTest : public W740Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp only returns from that function, so each stage is
        // checked here before the next one uses its results.
        W740Test::SetUp();
        if (HasFatalFailure())
            return;
        // The device has to be added before Start(), so that the program finds it when it comes
        // up.
        if (m_withProcessor) {
            // The simulated processor on the fake USB device, as W740's.
            m_processor = &AddUsbDevice().Processor();
            m_processor->Image().SetVersionText("MPK2-WV2.04");
        }
        Start();
        if (HasFatalFailure())
            return;
        // Taken before any Show() overwrites the selection; TearDown writes it back.
        m_savedSelection = g_selectedOutput;
        // The cast gives null when the view holds some other page type; the assertion then ends
        // the setup before page is used.
        page = dynamic_cast<w740::COutputDlg*>(view->m_pageOutput.get());
        ASSERT_NE(page, nullptr);
        view->ShowPage(1, TRUE);
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        g_selectedOutput = m_savedSelection;
        // Negative means LinkFirstTwo() never ran, and the group is then left alone.
        if (m_savedGroup >= 0)
            g_outputLinkGroup[1] = m_savedGroup;
        g_chineseUi = 0;
        // A test may install a mover that captures its own locals by reference; it must be gone
        // before another test moves the cursor.
        SetCursorMover(nullptr);
        g_speakerGroups.Build();
        W740Test::TearDown();
    }
    // Gives a control's rectangle in the page's client coordinates, so that positions of different
    // controls can be compared wherever the window stands on the screen.
    CRect ClientRect(CWnd& w)
    {
        CRect r;
        w.GetWindowRect(&r);
        page->ScreenToClient(&r);
        return r;
    }
    // Hands out the model's own object, not a copy. Setting a value through it does not tell the
    // page; call Show() afterwards to have it loaded.
    CKTV_OutData* Out(int n) { return view->GetModel()->GetOutputChannel(n); }
    // Gives null for an id that is no number edit. Callers use the result unchecked, so pass only
    // ids of the page's edits.
    CNumEdit* Field(int id) { return dynamic_cast<CNumEdit*>(page->GetDlgItem(id)); }
    // Gives 0 when no window has the focus, so that a comparison fails instead of crashing.
    int FocusedId()
    {
        CWnd* focus = CWnd::GetFocus();
        return focus ? focus->GetDlgCtrlID() : 0;
    }
    // Output 1 in output 0's link group for the test's time.
    void LinkFirstTwo()
    {
        // Saving a non-negative group is what makes TearDown restore it. Call this once per test:
        // a second call would save the already changed group and lose the first one.
        m_savedGroup = g_outputLinkGroup[1];
        g_outputLinkGroup[1] = g_outputLinkGroup[0].load();
    }
    // ShowOutput() takes no argument, so the global selection has to be set first. The idle run
    // lets pending messages and paints finish before a test looks at the controls.
    void Show(int output)
    {
        g_selectedOutput = output;
        page->ShowOutput();
        ui.RunUntilIdle();
    }
    // Writes the role straight into the table and rebuilds the speaker groups, which would
    // otherwise still reflect the former role. The page is not refreshed; call Show() or
    // UpdateLinkIndicator() for that.
    void SetRole(int output, int role)
    {
        g_roleTable[kRoleTableOutputs + output] = static_cast<BYTE>(role);
        g_speakerGroups.Build();
    }

    w740::COutputDlg* page = nullptr;
    int m_savedSelection = 0;
    // -1 stands for "nothing saved".
    int m_savedGroup = -1;
    // Read in SetUp, so a derived fixture has to set it in its constructor.
    bool m_withProcessor = false;
    // Points into the fake USB device and stays null unless m_withProcessor is set.
    ds::CSimProcessor* m_processor = nullptr;
};

// Each column is checked against band 2's fader plus a whole number of pitches. With the pitch of
// 33, band 31 (index 30) has its fader 33 * 29 = 957 pixels right of band 2's, and the column's
// other controls keep fixed offsets from that fader.
TEST_F(W740OutputPageTest, EveryOutputShowsThirtyOneColumnsPlacedFromTheFirstTwoAndEightBars)
{
    // The pitch is band 2's fader width in the template: one step on.
    const CRect fader1 = ClientRect(page->Fader(0)), fader2 = ClientRect(page->Fader(1));
    const int w = ClientRect(page->Fader(2)).left - fader2.left;
    EXPECT_EQ(w, 33);
    for (int output = 0; output < 8; ++output) {
        SCOPED_TRACE(output);
        Show(output);
        EXPECT_EQ(page->GetShownBandCount(), 31);
        for (int n = 0; n < 31; ++n) {
            SCOPED_TRACE(n);
            EXPECT_TRUE(page->Fader(n).IsWindowVisible());
            EXPECT_TRUE(page->GainField(n).IsWindowVisible());
            EXPECT_TRUE(page->BandLabel(n).IsWindowVisible());
            EXPECT_TRUE(page->BypassButton(n).IsWindowVisible());
            // Band 1 is placed on its own and is no multiple of the pitch from band 2, so only its
            // visibility is checked.
            if (n == 0)
                continue;
            const CRect f = ClientRect(page->Fader(n));
            EXPECT_EQ(f.left, fader2.left + w * (n - 1));
            EXPECT_EQ(f.top, fader1.top);
            EXPECT_EQ(ClientRect(page->FreqField(n)).left, f.left + 11);
            EXPECT_EQ(ClientRect(page->QField(n)).left, f.left + 11);
            EXPECT_EQ(ClientRect(page->GainField(n)).left, f.left + 11);
            EXPECT_EQ(ClientRect(page->BandLabel(n)).left, f.left + 2);
            EXPECT_EQ(ClientRect(page->BypassButton(n)).left, f.left + 12);
        }
    }
    // The last column ends left of the bars; the bars stand in one column
    // inside the view's page area.
    EXPECT_LE(ClientRect(page->Fader(30)).right, w740::COutputDlg::kBarLeft);
    CRect area;
    page->GetClientRect(&area);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        w740::COutRoute_Dlg& bar = page->Bar(i);
        const CRect r = ClientRect(bar);
        // The step from bar to bar is the background picture's height plus a gap of 8, so bar 3
        // starts at kBarTop + 3 * (h + 8).
        const int h = bar.GetBackgroundHeight();
        EXPECT_TRUE(bar.IsWindowVisible());
        EXPECT_EQ(r.TopLeft(), CPoint(w740::COutputDlg::kBarLeft, w740::COutputDlg::kBarTop + i * (h + 8)));
        EXPECT_LE(r.bottom, area.bottom);
        EXPECT_LE(r.right, area.right);
    }
    // Both layouts: the graphic one has the gain edits on the frequency row
    // and the faders from the Q row down to where the parametric ones end.
    int faderBottom = 0;
    // The folder has to exist before the first screenshot is saved into it.
    QDir().mkpath(SCREENSHOT_DIR);
    const struct {
        int geq;
        const char* png;
    } layouts[] = {{0, SCREENSHOT_DIR "/w740_output_page_peq.png"}, {1, SCREENSHOT_DIR "/w740_output_page_geq.png"}};
    // The parametric layout must come first: its pass records faderBottom, which the graphic pass
    // then compares with.
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.geq);
        Out(0)->SetGeqMode(l.geq);
        Show(0);
        EXPECT_EQ(page->FreqField(30).IsWindowVisible(), l.geq ? FALSE : TRUE);
        EXPECT_EQ(page->QField(30).IsWindowVisible(), l.geq ? FALSE : TRUE);
        EXPECT_EQ(page->GeqPicture().IsWindowVisible(), l.geq ? TRUE : FALSE);
        if (!l.geq)
            faderBottom = ClientRect(page->Fader(30)).bottom;
        for (int n : {0, 30}) {
            if (l.geq) {
                EXPECT_EQ(ClientRect(page->Fader(n)).top, ClientRect(page->QField(n)).top) << n;
            }
            EXPECT_EQ(ClientRect(page->Fader(n)).bottom, faderBottom) << n;
        }
        // In the graphic layout band 31's gain edit has to stand level with its hidden frequency
        // edit; in the parametric one it is compared with band 1's gain edit, as the row has one
        // height.
        CNumEdit& row = l.geq ? page->FreqField(30) : page->GainField(0);
        EXPECT_EQ(ClientRect(page->GainField(30)).top, ClientRect(row).top);
        EXPECT_TRUE(CUiHarness::SavePng(page, l.png));
    }
}

TEST_F(W740OutputPageTest, EveryPictureThePageNamesLoadsAndTheDropDownsTakeTheirFaces)
{
    // Those of its bands, keys, crossover lists, gain fader, delay fields,
    // polarity and map keys, in both languages.
    const std::pair<UINT, UINT> ranges[] = {
        {286, 287},   {597, 597},   {599, 601},   {603, 604},   {607, 608},   {610, 616},
        {8830, 8833}, {796, 797},   {691, 696},   {359, 360},   {7000, 7005}, {8820, 8823},
        {740, 747},   {4350, 4355}, {4360, 4365}, {280, 283},   {701, 702},   {804, 807},
        {4390, 4390}, {4392, 4395}, {4397, 4399}, {4402, 4403}, {4406, 4407}, {4411, 4414},
        {4930, 4932}, {4940, 4942},
    };
    std::vector<UINT> missing;
    // Both ends of a range count, so {597, 597} is one picture. Failing ids are collected rather
    // than asserted one by one, so that a failure lists all of them at once.
    for (const auto& [first, last] : ranges) {
        for (UINT id = first; id <= last; ++id) {
            CBitmap bm;
            if (!bm.LoadBitmap(id))
                missing.push_back(id);
        }
    }
    EXPECT_THAT(missing, ::testing::IsEmpty());
    // The crossover lists are as large as their face picture.
    CBitmap face;
    ASSERT_TRUE(face.LoadBitmap(701));
    for (CComBoxBtn* box : {&page->HpfDesign(), &page->HpfSlope(), &page->LpfDesign(), &page->LpfSlope()}) {
        CRect r;
        box->GetClientRect(&r);
        EXPECT_EQ(r.Size(), face.GetSize());
    }
}

// Sets the crossover to 100..8000 Hz and reads which thumb picture each fader used last. Limits
// count as inside: index 7 (100 Hz) and index 26 (8 kHz) keep picture 611, while their outer
// neighbours get 612. In the parametric layout every thumb is 611.
TEST_F(W740OutputPageTest, GraphicBandsOutsideTheCrossoverHaveGreyThumbs)
{
    // Role 6 is no tweeter, so the tweeter floor does not interfere with a high-pass at 100 Hz.
    SetRole(0, 6);
    Out(0)->GetLowPass()->SetFreq(8000, FALSE);
    Out(0)->GetHighPass()->SetFreq(100, FALSE);
    for (int geq : {1, 0}) {
        SCOPED_TRACE(geq);
        Out(0)->SetGeqMode(geq);
        Show(0);
        for (int n = 0; n < 31; ++n) {
            // Bands 1..7 (20..80 Hz) and 28..31 (10..20 kHz) lie outside.
            const BOOL outside = n < 7 || n >= 27;
            EXPECT_EQ(page->Fader(n).GetLastThumbID(), geq && outside ? 612u : 611u) << n;
        }
    }
}

// Each case fills one output in the model, shows it and compares the controls. The last row has
// gain 700, delay 1200 and a high-pass at 30000 Hz; the page shows 600, 960 and 20000, while the
// model has to keep the original values.
TEST_F(W740OutputPageTest, ShowingAnOutputSelectsOnlyItsBarAndShowsItsGainDelayAndPolarity)
{
    struct SCase {
        int output, gain, delay, polarity, on, geq, bypassed, hp;
        int shownGain, shownDelay, shownHp;
    };
    // Values beyond the ranges (from a file or the device) show clamped and
    // stay in the model as they are.
    const SCase cases[] = {
        {0, 600, 0, 0, 1, 0, 0, 20, 600, 0, 20},         {3, 250, 480, 1, 0, 1, 1, 300, 250, 480, 300},
        {7, 0, 960, 0, 1, 1, 0, 2000, 0, 960, 2000},     {5, 599, 1, 1, 0, 0, 1, 80, 599, 1, 80},
        {6, 700, 1200, 0, 1, 0, 0, 30000, 600, 960, 20000},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.output);
        CKTV_OutData* out = Out(c.output);
        out->SetGain(c.gain);
        out->SetDelay(c.delay);
        out->SetPolarity(c.polarity);
        out->SetChannelOn(c.on);
        out->SetGeqMode(c.geq);
        out->GetHighPass()->SetFreq(c.hp, FALSE);
        // Position 200 is a bypassed band. The other branch gives 190, 191 and 192 in turn, never
        // 200, so the All Bypass button must then be off.
        for (int n = 0; n < 31; ++n)
            out->GetBand(n)->SetGainPos(c.bypassed ? 200 : 190 + n % 3);
        // The frequency differs for each output, so a value left over from the output shown before
        // would be noticed.
        out->GetBand(17)->SetFreq(1000 + c.output, FALSE);
        Show(c.output);
        EXPECT_EQ(page->FreqSpin(17).GetPos(), 1000 + c.output);
        EXPECT_EQ(page->BypassAllButton().GetState(), c.bypassed ? TRUE : FALSE);
        EXPECT_EQ(page->EqModeButton().GetState(), c.geq ? TRUE : FALSE);
        EXPECT_EQ(page->HpfSpin().GetPos(), c.shownHp);
        EXPECT_EQ(out->GetHighPass()->GetFreq(), c.hp);
        EXPECT_EQ(page->Bar(c.output).GetOnButton().GetSelected(), c.on ? TRUE : FALSE);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(page->Bar(i).IsSelected(), i == c.output ? TRUE : FALSE) << i;
        EXPECT_EQ(page->OutGainSpin().GetPos(), c.shownGain);
        // The fader counts downwards: full gain 600 is position 0, and gain 250 is position 350.
        EXPECT_EQ(page->OutGainFader().GetPos(), 600 - c.shownGain);
        // The three spins hold the same raw delay whatever unit they display.
        for (int u = 0; u < 3; ++u)
            EXPECT_EQ(page->DelayUnitSpin(u).GetPos(), c.shownDelay) << u;
        EXPECT_EQ(Out(c.output)->GetGain(), c.gain);
        EXPECT_EQ(Out(c.output)->GetDelay(), c.delay);
        EXPECT_EQ(page->PolarityButton().GetSelected(), c.polarity ? TRUE : FALSE);
        EXPECT_EQ(page->PolarityPicture(1).IsWindowVisible(), c.polarity ? TRUE : FALSE);
        EXPECT_EQ(page->PolarityPicture(0).IsWindowVisible(), c.polarity ? FALSE : TRUE);
    }
}

// Compares the picture after a switch with the picture after repainting everything. A control that
// was changed but not invalidated by the switch keeps old pixels until the full repaint, and the
// two images differ.
TEST_F(W740OutputPageTest, ASwitchRepaintsAllThatAWholeRepaintOfThePageWouldChange)
{
    // Outputs unlike each other in every control a switch loads.
    for (int o = 0; o < 8; ++o) {
        // Varies everything with the output number: gains run from 100 to 520, only outputs 2 and
        // 5 are graphic, and only output 4 has all its bands at 200. For output 3, band index 10
        // gets 150 + (70 + 39) % 100 = 159.
        CKTV_OutData* out = Out(o);
        out->SetGain(100 + 60 * o);
        out->SetDelay(120 * o);
        out->SetPolarity(o % 2);
        out->SetChannelOn(o % 3 ? 1 : 0);
        out->SetGeqMode(o == 2 || o == 5 ? 1 : 0);
        out->GetHighPass()->SetFreq(20 + 90 * o, FALSE);
        out->GetLowPass()->SetFreq(20000 - 1500 * o, FALSE);
        for (int n = 0; n < 31; ++n) {
            out->GetBand(n)->SetGainPos(o == 4 ? 200 : 150 + (n * 7 + o * 13) % 100);
            out->GetBand(n)->SetBandwidthIndex((n + o) % 40);
        }
    }
    LinkFirstTwo();
    // The page's pixels as its window's surface holds them.
    auto shown = [this] {
        CRect r;
        page->GetWindowRect(&r);
        CWnd* top = page->GetTopLevelParent();
        CRect frame;
        top->GetWindowRect(&frame);
        // The surface belongs to the top-level window, so the page's rectangle is shifted by the
        // frame's origin. copy() makes an image of its own, which a later repaint does not alter.
        return top->GetSurface()->Image().copy(r.left - frame.left, r.top - frame.top, r.Width(), r.Height());
    };
    // The sequence visits all eight outputs and changes the layout in both directions: 0 to 2 goes
    // from parametric to graphic, 2 to 5 stays graphic, and 5 to 1 goes back.
    for (int output : {3, 4, 0, 2, 5, 1, 7, 4, 6, 0}) {
        SCOPED_TRACE(output);
        Show(output);
        const QImage switched = shown();
        // Nothing is loaded again here, only painted, so any difference comes from the switch
        // before.
        page->Invalidate();
        ui.RunUntilIdle();
        EXPECT_TRUE(switched == shown());
    }
}

// Each case sets both filters in the model, types one frequency into its spin and runs the
// handler. The corrected pair has to appear in the model and in both spins. Typing 500 for a
// tweeter gives 1000; typing a high-pass of 8000 over a low-pass of 5000 gives 5000.
TEST_F(W740OutputPageTest, CrossoverRulesHoldTheTweeterFloorAndKeepHighPassUnderLowPass)
{
    struct SCase {
        const char* name;
        int role;
        int hp, lp;     // before
        BOOL high;      // which frequency is typed
        int typed;
        int wantHp, wantLp;
    };
    const SCase cases[] = {
        {"tweeter floor", 1, 2000, 20000, TRUE, 500, 1000, 20000},
        {"high-pass above low-pass is lowered", 6, 100, 5000, TRUE, 8000, 5000, 5000},
        {"low-pass under high-pass is raised", 6, 3000, 20000, FALSE, 1000, 3000, 3000},
        // A low-pass under the floor opens rather than pull the tweeter's
        // high-pass below it.
        {"tweeter under a low-pass below the floor", 1, 1200, 800, TRUE, 500, 1000, 20000},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetRole(0, c.role);
        CFilter* hpf = Out(0)->GetHighPass();
        CFilter* lpf = Out(0)->GetLowPass();
        lpf->SetFreq(c.lp, FALSE);
        hpf->SetFreq(c.hp, FALSE);
        // Loads both spins from the model first, so that the one not typed into holds its real
        // value when the handler runs.
        Show(0);
        if (c.high) {
            page->HpfSpin().SetPos(c.typed);
            page->OnHighPassFreq();
        } else {
            page->LpfSpin().SetPos(c.typed);
            page->OnLowPassFreq();
        }
        EXPECT_EQ(hpf->GetFreq(), c.wantHp);
        EXPECT_EQ(lpf->GetFreq(), c.wantLp);
        EXPECT_EQ(page->HpfSpin().GetPos(), c.wantHp);
        EXPECT_EQ(page->LpfSpin().GetPos(), c.wantLp);
    }
}

// The design lists have entries 0..2 and the slope lists 0..7, except that a tweeter's high-pass
// slopes end at 6. A byte beyond its list selects -1, and showing it must not write a replacement
// back to the model.
TEST_F(W740OutputPageTest, CrossoverBytesOutsideTheListsSelectNothingAndStayAsTheyAre)
{
    struct SCase {
        int role;
        BYTE hpDesign, hpSlope, lpDesign, lpSlope;
        int hpDesignSel, hpSlopeSel, lpDesignSel, lpSlopeSel;
    };
    const SCase cases[] = {
        {6, 2, 7, 0, 6, 2, 7, 0, 6},
        {6, 3, 8, 9, 8, -1, -1, -1, -1},
        {1, 1, 7, 2, 7, 1, -1, 2, 7},  // a tweeter's high-pass has no OFF
        {1, 0, 6, 0xFF, 0x20, 0, 6, -1, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.role << " " << int(c.hpSlope) << " " << int(c.lpSlope));
        SetRole(0, c.role);
        // Eight bytes: frequency with the low byte first, design and slope, for the high-pass and
        // then the low-pass. 0xE8 0x03 is 0x03E8 = 1000 Hz, and 0x88 0x13 is 0x1388 = 5000 Hz.
        BYTE group[8] = {0xE8, 0x03, c.hpDesign, c.hpSlope, 0x88, 0x13, c.lpDesign, c.lpSlope};
        Out(0)->UnpackCrossoverGroup(group);
        Show(0);
        EXPECT_EQ(page->HpfDesign().GetCurSel(), c.hpDesignSel);
        EXPECT_EQ(page->HpfSlope().GetCurSel(), c.hpSlopeSel);
        EXPECT_EQ(page->LpfDesign().GetCurSel(), c.lpDesignSel);
        EXPECT_EQ(page->LpfSlope().GetCurSel(), c.lpSlopeSel);
        const CFilter* hp = Out(0)->GetHighPass();
        const CFilter* lp = Out(0)->GetLowPass();
        // The four bytes are compared as one vector, so a failure prints them together.
        EXPECT_EQ((std::vector<int>{hp->GetDesignByte(), hp->GetSlopeByte(), lp->GetDesignByte(), lp->GetSlopeByte()}),
                  (std::vector<int>{c.hpDesign, c.hpSlope, c.lpDesign, c.lpSlope}));
    }
}

// Goes through roles 0 to 24. For the five tweeter roles the high-pass slope list is one entry
// shorter, while the low-pass list keeps its eight entries with every role.
TEST_F(W740OutputPageTest, TweeterHighPassListsHaveNoOffEntry)
{
    for (int role = 0; role <= 24; ++role) {
        SCOPED_TRACE(role);
        SetRole(0, role);
        Show(0);
        // Written out here rather than taken from the program's role functions, so that the test
        // does not depend on the code it checks.
        const BOOL tweeter = role == 1 || role == 7 || role == 13 || role == 16 || role == 19;
        EXPECT_EQ(page->HpfSlope().GetCount(), tweeter ? 7 : 8);
        EXPECT_EQ(page->LpfSlope().GetCount(), 8);
    }
}

// A language change must give the lists their texts in the new language without losing the
// selected index. The loop goes to Chinese and back, since either direction could drop a choice.
TEST_F(W740OutputPageTest, ALanguageSwitchKeepsTheFourCrossoverChoicesAndShowsTheGainsOff)
{
    // With a tweeter role the high-pass list would have no index 7 to choose.
    SetRole(0, 6);
    Out(0)->SetGain(0);
    Show(0);
    const int chosen[4] = {2, 7, 1, 5};  // HP design, HP slope (OFF), LP design, LP slope
    CComBoxBtn* lists[4] = {&page->HpfDesign(), &page->HpfSlope(), &page->LpfDesign(), &page->LpfSlope()};
    for (int i = 0; i < 4; ++i)
        lists[i]->SetCurSel(chosen[i]);
    for (int chinese : {1, 0}) {
        SCOPED_TRACE(chinese);
        g_chineseUi = chinese;
        page->ApplyLanguage();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(lists[i]->GetCurSel(), chosen[i]) << i;
        EXPECT_EQ(page->HpfSlope().GetCount(), 8);
        // The high-pass slope's choice is OFF; so is the gain at 0.
        CString slope, gain;
        page->HpfSlope().GetWindowText(slope);
        page->OutGainField().GetWindowText(gain);
        EXPECT_EQ(std::string(slope.GetString()), chinese ? "关闭" : "OFF");
        EXPECT_EQ(std::string(gain.GetString()), chinese ? "关闭" : "OFF");
    }
}

// Two linked outputs start with different high-pass designs, 2 and 1. After a new slope is chosen
// both have slope 4, but each keeps its own design; copying the whole filter to the partner would
// fail here.
TEST_F(W740OutputPageTest, SlopesGoToTheLinkGroupAndLeaveTheDesign)
{
    SetRole(0, 6);
    const int savedGroup = g_outputLinkGroup[1];
    g_outputLinkGroup[1] = g_outputLinkGroup[0].load();
    Out(1)->GetHighPass()->SetDesign(1, FALSE);
    Out(0)->GetHighPass()->SetDesign(2, FALSE);
    Show(0);
    page->HpfSlope().SetCurSel(4);
    // Setting the selection only changes the list; this message is the report on which the page
    // takes the choice over.
    page->SendMessage(WM_DROP_CHOICE, ::COutputDlg::kHpfSlopeReport, 0);
    EXPECT_EQ(Out(0)->GetHighPass()->GetSlope(), 4);
    EXPECT_EQ(Out(1)->GetHighPass()->GetSlope(), 4);
    EXPECT_EQ(Out(0)->GetHighPass()->GetDesign(), 2);
    EXPECT_EQ(Out(1)->GetHighPass()->GetDesign(), 1);
    // Reached even after a failed check, since the checks above are non-fatal.
    g_outputLinkGroup[1] = savedGroup;
}

// A gain change on a switched-off output has to switch it on in the model and on its bar. The
// fader counts downwards, so position 600 - 420 = 180 means gain 420.
TEST_F(W740OutputPageTest, GainOnAnOffOutputSwitchesItOnAndTheBarsOnButtonToggles)
{
    Out(2)->SetGain(300);
    Out(2)->SetChannelOn(0);
    Show(2);
    EXPECT_FALSE(page->Bar(2).GetOnButton().GetSelected());
    page->OutGainFader().SetPos(600 - 420);
    page->SendMessage(WM_BITMAPSLIDER_MOVING, w740::COutputDlg::kOutGainFader, 0);
    EXPECT_EQ(Out(2)->GetGain(), 420);
    EXPECT_TRUE(Out(2)->IsChannelOn());
    EXPECT_TRUE(page->Bar(2).GetOnButton().GetSelected());
    EXPECT_EQ(page->OutGainSpin().GetPos(), 420);

    // The same gain again sets nothing: an output switched off stays off.
    Out(2)->SetChannelOn(0);
    page->OutGainSpin().SetPos(420);
    page->OnGainEdit();
    EXPECT_FALSE(Out(2)->IsChannelOn());
    Out(2)->SetChannelOn(1);

    // The bar's on button (and an output outside 0..7, which does nothing).
    page->SendMessage(w740::WM_OUTBAR_ON, 2, 0);
    EXPECT_FALSE(Out(2)->IsChannelOn());
    EXPECT_FALSE(page->Bar(2).GetOnButton().GetSelected());
    // Index 8 is one past the last bar. Output 2 is toggled right after it and has to come on,
    // which shows that the message in between did not touch it.
    page->SendMessage(w740::WM_OUTBAR_ON, 8, 0);
    page->SendMessage(w740::WM_OUTBAR_ON, 2, 0);
    EXPECT_TRUE(Out(2)->IsChannelOn());
}

// A drag of the output gain fader far down: its release gives the gain
// field the focus with its text selected, and the field shows the whole
// text ("-46.6dB" is as wide as the field at its font), in both languages;
// so it does once the focus has moved on.
TEST_F(W740OutputPageTest, TheGainFieldShowsItsWholeTextWhenAFaderDragEndsAndAfter)
{
    for (int chinese : {0, 1}) {
        SCOPED_TRACE(chinese);
        g_chineseUi = chinese;
        page->ApplyLanguage();
        Show(0);
        CBitmapSlider& fader = page->OutGainFader();
        CNumEdit& field = page->OutGainField();
        CRect r;
        fader.GetClientRect(&r);
        const int x = r.CenterPoint().x;
        // A step is 0.1 dB below the top of 600: (134 - 600) / 10 = -46.6.
        const int pos = 600 - 134;  // -46.6 dB
        // The pointer starts on the thumb's present place, so the press takes hold of the thumb
        // before the drag begins.
        ui.MouseMove(&fader, CPoint(x, fader.PosToPixel(fader.GetPos())));
        ui.MouseDown(&fader, CPoint(x, fader.PosToPixel(fader.GetPos())));
        ui.RunUntilIdle();
        ui.MouseMove(&fader, CPoint(x, fader.PosToPixel(pos)), MK_LBUTTON);
        // Lets the slider's move timer run out, so that the move is handled before the button goes
        // up.
        ui.Advance(CBitmapSlider::kMoveTimerMs);
        ui.MouseUp(&fader, CPoint(x, fader.PosToPixel(pos)));
        ui.RunUntilIdle();
        // Fatal, because the colour looked for below depends on the field having the focus with
        // its text selected.
        ASSERT_EQ(CWnd::GetFocus(), &field);
        CString text;
        field.GetWindowText(text);
        EXPECT_EQ(text.GetLength(), 7) << text.GetString();  // "-dd.ddB", the widest there is
        CRect client;
        field.GetClientRect(&client);
        // Looks for the complete text among the painted pixels. Selected text is drawn in the
        // highlight text colour, while the check without the focus further down looks for white.
        EXPECT_FALSE(testsupport::FindWholeText(testsupport::ReadClientPixels(&field), client, text,
                                                GetSysColor(COLOR_HIGHLIGHTTEXT), &g_fontArial14)
                         .empty())
            << text.GetString() << " with the focus";
        EXPECT_TRUE(CUiHarness::SavePng(page, chinese ? SCREENSHOT_DIR "/w740_gain_field_focused_cn.png"
                                                      : SCREENSHOT_DIR "/w740_gain_field_focused_en.png"));
        page->SetFocus();
        ui.RunUntilIdle();
        EXPECT_FALSE(testsupport::FindWholeText(testsupport::ReadClientPixels(&field), client, text,
                                                RGB(255, 255, 255), &g_fontArial14)
                         .empty())
            << text.GetString() << " without the focus";
        // Waits past the double-click time, so that the press of the next round does not count as
        // the second half of a double click.
        ui.Advance(GetDoubleClickTime() + 1);
    }
}

// Setting a delay changes only the shown output, but a step on a spin also moves its linked
// partner. The partner steps from its own delay of 100 rather than taking over the value of output
// 0, and it stops at 960.
TEST_F(W740OutputPageTest, DelayShowsInThreeUnitsAndStepsAlongALinkedGroup)
{
    // Outputs 1 and 2: front-left tweeter and mid-woofer.
    SetRole(0, 1);
    SetRole(1, 5);
    Out(0)->SetDelay(0);
    Out(1)->SetDelay(100);
    Show(0);
    // The delay is counted in 48 steps per millisecond, so 480 is 10 ms.
    page->DelayUnitSpin(0).SetPos(480);
    page->OnDelayMs();
    EXPECT_EQ(Out(0)->GetDelay(), 480);
    EXPECT_EQ(Out(1)->GetDelay(), 100);
    EXPECT_EQ(page->DelayUnitSpin(1).GetPos(), 480);
    EXPECT_EQ(page->DelayUnitSpin(2).GetPos(), 480);

    // Unlinked: a step moves no partner; the fields take typing.
    page->UpdateLinkIndicator();
    EXPECT_FALSE(page->LinkIndicator().IsWindowVisible());
    EXPECT_FALSE(page->DelayEdit(0).GetStyle() & ES_READONLY);
    // The message carries the spin's id and the direction of the step, here one up.
    page->SendMessage(WM_NUMSPIN_DELAY, w740::COutputDlg::kDelayCmSpin, 1);
    EXPECT_EQ(Out(1)->GetDelay(), 100);

    g_speakerGroups.frontLeft.link = 1;
    page->UpdateLinkIndicator();
    EXPECT_TRUE(page->LinkIndicator().IsWindowVisible());
    // While the group is linked the fields take no typing, as a typed value would move one output
    // without the other; only the steps remain.
    for (int u = 0; u < 3; ++u)
        EXPECT_TRUE(page->DelayEdit(u).GetStyle() & ES_READONLY) << u;
    page->SendMessage(WM_NUMSPIN_DELAY, w740::COutputDlg::kDelayCmSpin, 1);
    EXPECT_EQ(Out(1)->GetDelay(), StepDelayByCentimetre(100, 1));
    // At the upper end a step up must leave the partner where it is.
    Out(1)->SetDelay(960);
    page->SendMessage(WM_NUMSPIN_DELAY, w740::COutputDlg::kDelayMsSpin, 1);
    EXPECT_EQ(Out(1)->GetDelay(), 960);
    // From another spin: nothing.
    Out(1)->SetDelay(100);
    page->SendMessage(WM_NUMSPIN_DELAY, 4016, 1);
    EXPECT_EQ(Out(1)->GetDelay(), 100);

    // Role 6 belongs to no group: nothing, and no indicator.
    SetRole(0, 6);
    page->UpdateLinkIndicator();
    EXPECT_FALSE(page->LinkIndicator().IsWindowVisible());
    page->SendMessage(WM_NUMSPIN_DELAY, w740::COutputDlg::kDelayMsSpin, 1);
    EXPECT_EQ(Out(1)->GetDelay(), 100);
}

// Follows an edit from its message to every place it has to reach: the spin, the model, the linked
// output, the highlighted label, the tracked field and the thumbs. A release must also bring the
// focus to the matching edit.
TEST_F(W740OutputPageTest, DragsUpdateTheFieldsLinkedOutputAndThumbsAndTheReleaseFocusesTheEdit)
{
    SetRole(0, 6);
    LinkFirstTwo();
    Out(0)->SetGeqMode(1);
    // The crossover starts fully open, so that the narrowing done by the graph cases is what turns
    // thumbs grey at the end.
    Out(0)->GetHighPass()->SetFreq(20, FALSE);
    Out(0)->GetLowPass()->SetFreq(20000, FALSE);
    Show(0);
    CFStatic& graph = *page->GetGraph();

    // Band 21's fader moves, then is let go with the focus elsewhere.
    page->Fader(20).SetInvertedPos(260);
    page->SendMessage(WM_BITMAPSLIDER_MOVING, ::COutputDlg::kGainFader + 20, 0);
    EXPECT_EQ(page->GainSpin(20).GetPos(), 260);
    EXPECT_EQ(Out(0)->GetBand(20)->GetGainPos(), 260);
    EXPECT_EQ(Out(1)->GetBand(20)->GetGainPos(), 260);
    EXPECT_EQ(page->GetHighlightedLabel(), &page->BandLabel(20));
    EXPECT_EQ(page->GetTrackedField(), &page->GainField(20));
    // Takes the focus away first, so that finding it on the gain field afterwards is the work of
    // the release.
    page->SetFocus();
    page->SendMessage(WM_BITMAPSLIDER_MOVED, ::COutputDlg::kGainFader + 20, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(FocusedId(), ::COutputDlg::kGainField + 20);

    // Faders and graph points that are none of the page's: nothing.
    for (WPARAM id : {WPARAM{5099}, WPARAM{5131}, WPARAM{4005}}) {
        page->SendMessage(WM_BITMAPSLIDER_MOVING, id, 0);
        page->SendMessage(WM_BITMAPSLIDER_MOVED, id, 0);
    }
    {
        CModelLock lock;
        // Changes the model without telling the page. If an invalid graph item were taken for a
        // band, the spin would pick up 12500.
        Out(0)->GetBand(30)->SetFreq(12500, TRUE);
    }
    // Graph items 0..30 are the bands, 31 is the high-pass and 32 the low-pass, so 33 and -1 lie
    // just outside on either side.
    for (WPARAM item : {WPARAM{33}, static_cast<WPARAM>(-1)})
        page->SendMessage(WM_GRAPH_BAND_CHANGED, item, 768);
    EXPECT_NE(page->FreqSpin(30).GetPos(), 12500);
    EXPECT_EQ(Out(0)->GetBand(20)->GetGainPos(), 260);

    // A band, the high-pass and the low-pass dragged on the graph; the last
    // with the button let go.
    struct SCase {
        int item, hz;
        CNumSpin* spin;
        UINT focus;
    };
    const SCase cases[] = {
        {30, 12500, &page->FreqSpin(30), 0},
        {31, 100, &page->HpfSpin(), 0},
        {32, 8000, &page->LpfSpin(), ::COutputDlg::kLpfField},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.item);
        CFilter* f = c.item == 31 ? Out(0)->GetHighPass() : c.item == 32 ? Out(0)->GetLowPass() : Out(0)->GetBand(30);
        CFilter* partner =
            c.item == 31 ? Out(1)->GetHighPass() : c.item == 32 ? Out(1)->GetLowPass() : Out(1)->GetBand(30);
        {
            // The filter is changed under the lock, and the block ends before the message is sent,
            // so the page's handler does not run with the lock held here.
            CModelLock lock;
            f->SetFreq(c.hz, TRUE);
        }
        page->SetFocus();
        // A press and release on the graph sets its released flag. The page treats the next change
        // message as the end of a drag, focuses the edit and clears the flag, so the following
        // change is not taken for another release.
        if (c.focus) {
            ui.MouseDown(&graph, CPoint(40, 30));
            ui.MouseUp(&graph, CPoint(40, 30));
            ui.RunUntilIdle();
            ASSERT_TRUE(graph.IsButtonReleased());
        }
        page->SendMessage(WM_GRAPH_BAND_CHANGED, static_cast<WPARAM>(c.item), 768);
        ui.RunUntilIdle();
        EXPECT_EQ(c.spin->GetPos(), c.hz);
        EXPECT_EQ(partner->GetFreq(), c.hz);
        if (c.item == 31) {
            EXPECT_EQ(page->GetTrackedField(), &page->HpfField());
        }
        if (c.focus) {
            EXPECT_EQ(FocusedId(), static_cast<int>(c.focus));
            EXPECT_FALSE(graph.IsButtonReleased());
        }
    }
    // The crossover now at 100..8000 Hz: graphic bands outside it grey.
    for (int n = 0; n < 31; ++n)
        EXPECT_EQ(page->Fader(n).GetLastThumbID(), n < 7 || n >= 27 ? 612u : 611u) << n;
}

// In the parametric layout Return goes down a column and on to the next band (5200, 4500, 5000,
// 5201), while Tab goes along a row and then to the next one (5230 to 4500). The graphic layout
// has only the 50xx row. Both go on through 4002, 1004, 1005 and 4010..4012, and then back to the
// first band.
TEST_F(W740OutputPageTest, KeysWalkTheBandsThenGainCrossoverAndDelay)
{
    struct SCase {
        int geq, from;
        UINT key;
        int to;
    };
    const SCase cases[] = {
        {0, 5030, VK_TAB, 4002},   {0, 5030, VK_RETURN, 4002}, {0, 5200, VK_RETURN, 4500},
        {0, 4500, VK_RETURN, 5000}, {0, 5000, VK_RETURN, 5201}, {0, 5230, VK_TAB, 4500},
        {0, 4530, VK_RIGHT, 5000}, {0, 4002, VK_TAB, 1004},    {0, 4002, VK_RETURN, 1004},
        {0, 1005, VK_TAB, 4010},   {0, 4012, VK_TAB, 5200},    {0, 5200, VK_LEFT, 4012},
        {0, 4002, VK_LEFT, 5030},  {1, 5000, VK_RETURN, 5001}, {1, 5030, VK_RETURN, 4002},
        {1, 5030, VK_TAB, 4002},   {1, 4012, VK_TAB, 5000},    {1, 5000, VK_LEFT, 4012},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.geq << ": " << c.from << " key " << c.key);
        Out(0)->SetGeqMode(c.geq);
        Show(0);
        Field(c.from)->SetFocus();
        ui.RunUntilIdle();
        ui.Key(Field(c.from), c.key);
        ui.RunUntilIdle();
        EXPECT_EQ(FocusedId(), c.to);
    }
    // Escape gives the focus to the page; a press on the page's background
    // leaves it where it is.
    Field(4011)->SetFocus();
    ui.Key(Field(4011), VK_ESCAPE);
    ui.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), page);
    Field(4011)->SetFocus();
    // A point on the page with no control under it.
    ui.Click(page, CPoint(700, 560));
    ui.RunUntilIdle();
    EXPECT_EQ(FocusedId(), 4011);
}

// Entering 1004 lights graph point 31 and entering 1005 lights point 32. Moving between the two
// keeps a point lit, whereas leaving the pair towards 4002 or 4010 gives -1 and also clears the
// band label and the tracked field.
TEST_F(W740OutputPageTest, TheCrossoverFieldsLightTheirGraphPointsAndLeavingOutwardsClearsTheHighlights)
{
    Out(0)->SetGeqMode(0);
    Show(0);
    CFStatic& graph = *page->GetGraph();
    struct SCase {
        int from;
        UINT key;
        int to, point;
        BOOL cleared;
    };
    const SCase cases[] = {
        {4002, VK_RIGHT, 1004, 31, FALSE}, {1004, VK_RIGHT, 1005, 32, FALSE}, {1005, VK_RIGHT, 4010, -1, TRUE},
        {1005, VK_LEFT, 1004, 31, FALSE},  {1004, VK_LEFT, 4002, -1, TRUE},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.from);
        // A band's edit was active before.
        page->HighlightBandLabel(3, TRUE);
        // Without an active edit to begin with, the null checks below would pass even if nothing
        // had been cleared.
        page->SetActiveBandEdit(3, 2, TRUE);
        Field(c.from)->SetFocus();
        ui.RunUntilIdle();
        ui.Key(Field(c.from), c.key);
        ui.RunUntilIdle();
        EXPECT_EQ(FocusedId(), c.to);
        EXPECT_EQ(graph.GetHighlightedBand(), c.point);
        if (c.cleared) {
            EXPECT_EQ(page->GetHighlightedLabel(), nullptr);
            EXPECT_EQ(page->GetTrackedField(), nullptr);
        }
    }

    // Band 5, then band 9: one red label, the other white again, both at 16.
    page->SelectBandLabel(4);
    page->SelectBandLabel(8);
    EXPECT_EQ(page->BandLabel(4).GetTextColor(), RGB(255, 255, 255));
    EXPECT_EQ(page->BandLabel(8).GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(page->BandLabel(4).GetFontHeight(), 16);
    EXPECT_EQ(page->BandLabel(8).GetFontHeight(), 16);
    EXPECT_EQ(graph.GetHighlightedBand(), 8);
    // As painted: red ink in label 9 only.
    ui.RunUntilIdle();
    // Reads the painted pixels, since a label can hold the right colour without having been
    // repainted. The limits accept slightly blended red but not white, whose green and blue are
    // 255.
    const auto redInk = [](CWnd& label) {
        CRect r;
        label.GetClientRect(&r);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = CUiHarness::Pixel(&label, x, y);
                if (GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80)
                    return true;
            }
        return false;
    };
    EXPECT_FALSE(redInk(page->BandLabel(4)));
    EXPECT_TRUE(redInk(page->BandLabel(8)));

    // A key with the pointer in the graph has the host move it to the
    // graph's resting point.
    std::vector<POINT> moves;
    // Records the requested positions instead of moving a real cursor, and returns TRUE as if the
    // move had worked.
    SetCursorMover([&](int x, int y) {
        moves.push_back({x, y});
        return TRUE;
    });
    CRect win, client;
    graph.GetWindowRect(&win);
    graph.GetClientRect(&client);
    // The pointer has to be inside the graph before the key is pressed; that is the condition
    // under which it gets moved.
    ui.MouseMove(&graph, CPoint(100, 100));
    ui.RunUntilIdle();
    Field(5201)->SetFocus();
    ui.Key(Field(5201), VK_RIGHT);
    ui.RunUntilIdle();
    // Fatal, so that moves[0] is not read from an empty list. Exactly one move is wanted for one
    // key.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, win.left);
    EXPECT_EQ(moves[0].y, client.Height());
}

// With the focus on the page, the first edit is 5200 in the parametric layout and 5000 in the
// graphic one. If the edit 4011 already has the focus it keeps it, so a user's typing is not
// interrupted.
TEST_F(W740OutputPageTest, TheFirstBandEditOfTheLayoutTakesTheFocusUnlessAnEditHasIt)
{
    struct SCase {
        int geq;
        BOOL editFocused;
        int want;
    };
    const SCase cases[] = {{0, FALSE, 5200}, {1, FALSE, 5000}, {0, TRUE, 4011}, {1, TRUE, 4011}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.geq << " " << c.editFocused);
        Out(0)->SetGeqMode(c.geq);
        Show(0);
        // Leaves a tracked field behind, so that the check for null shows it was cleared.
        page->SetActiveBandEdit(2, 2, TRUE);
        if (c.editFocused)
            Field(4011)->SetFocus();
        else
            page->SetFocus();
        page->FocusFirstBandEdit();
        ui.RunUntilIdle();
        EXPECT_EQ(FocusedId(), c.want);
        if (!c.editFocused) {
            EXPECT_EQ(page->GetTrackedField(), nullptr);
        }
    }
}

// Changes a frequency, a gain and the layout in the model while the page still shows the old
// state. LoadBands() alone, without ShowOutput(), has to bring in the values, rearrange the
// controls and drop the highlight on band 13.
TEST_F(W740OutputPageTest, LoadBandsShowsTheResetBandsInTheirLayout)
{
    Out(0)->SetGeqMode(0);
    Show(0);
    page->SelectBandLabel(12);
    {
        CModelLock lock;
        Out(0)->GetBand(12)->SetFreq(1000, TRUE);
        Out(0)->GetBand(30)->SetGainPos(250);
        Out(0)->SetGeqMode(1);
    }
    page->LoadBands();
    EXPECT_EQ(page->FreqSpin(12).GetPos(), 1000);
    EXPECT_EQ(page->Fader(30).GetInvertedPos(), 250);
    EXPECT_FALSE(page->FreqField(12).IsWindowVisible());
    EXPECT_EQ(ClientRect(page->GainField(12)).top, ClientRect(page->FreqField(12)).top);
    EXPECT_EQ(page->GetHighlightedLabel(), nullptr);
}

// ------------------------------------------------------------ end to end

class W740OutputEndToEndTest : public W740OutputPageTest {
protected:
    // Runs before SetUp, which reads the flag to decide whether to attach the simulated processor.
    W740OutputEndToEndTest() { m_withProcessor = true; }
    // Copies the output block while the processor is locked, so the result can be examined after
    // the lock is gone.
    std::vector<BYTE> SimOutput(int output)
    {
        auto lock = m_processor->Lock();
        const auto block = m_processor->Image().Block(0, kBlockOutput, output);
        return std::vector<BYTE>(block.begin(), block.end());
    }
    // Reads a 16-bit value with the low byte first at an offset inside a group. The bytes 0xC0
    // 0x03 give 0x03C0 = 960.
    static int Word(const std::vector<BYTE>& block, int group, int at)
    {
        const std::size_t i = static_cast<std::size_t>(group * kGroupSize + at);
        return block[i] | (block[i + 1] << 8);
    }
    // The editor's counterpart of SimOutput(): a copy taken under the model lock, so that the two
    // vectors can be compared directly.
    std::vector<BYTE> EditorOutput(int output)
    {
        CModelLock lock;
        return std::vector<BYTE>(g_currentPreset.output[output], g_currentPreset.output[output] + kOutputBlockSize);
    }
};

// Drives the page and watches the simulated processor's memory instead of the model. Sending takes
// time, so each result is polled with a time limit rather than checked at once.
TEST_F(W740OutputEndToEndTest, ALinkedCrossoverADelayAndAllBypassReachTheProcessor)
{
    // The first synchronisation must be over, or its traffic would mix with the edits made below.
    ASSERT_TRUE(PumpUntil([&] { return InStep(); }, 20000));
    SetRole(0, 6);
    LinkFirstTwo();
    Show(0);

    // High-pass frequency and slope of the shown output: both linked outputs, in
    // this editor's slope codes.
    page->HpfSpin().SetPos(300);
    page->OnHighPassFreq();
    page->HpfSlope().SetCurSel(5);
    page->SendMessage(WM_DROP_CHOICE, ::COutputDlg::kHpfSlopeReport, 0);
    const auto crossoverSent = [&] {
        // Both linked outputs must have arrived; only one of them holding 300 Hz and slope 5 is
        // not enough.
        for (int o : {0, 1}) {
            const std::vector<BYTE> b = SimOutput(o);
            if (Word(b, kOutputCrossoverGroup, kXoverHpFreq) != 300 ||
                b[kOutputCrossoverGroup * kGroupSize + kXoverHpSlope] != 5)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(PumpUntil(crossoverSent, 20000));

    // 20 ms typed into the millisecond field.
    CNumEdit& ms = page->DelayEdit(0);
    ms.SetFocus();
    // Selects the whole text, so that the typed 20 replaces the old value instead of being added
    // to it. 20 ms at 48 steps each is 960.
    ms.SetSel(0, -1);
    ui.Type(&ms, "20");
    ui.Key(&ms, VK_RETURN);
    ui.RunUntilIdle();
    EXPECT_EQ(Out(0)->GetDelay(), 960);
    EXPECT_TRUE(PumpUntil([&] { return Word(SimOutput(0), kOutputLevelGroup, kOutputLevelDelay) == 960; }, 20000));

    // All Bypass, answered Yes: the group's outputs go whole, each once:
    // no push of the shown one before the group's.
    {
        // Puts bands of both outputs off the bypass position of 200, so that All Bypass has
        // something to change on each.
        CModelLock lock;
        Out(0)->GetBand(1)->SetGainPos(230);
        Out(0)->GetBand(25)->SetGainPos(150);
        Out(1)->GetBand(4)->SetGainPos(260);
    }
    Show(0);
    // The gains set above have to be sent before the log is cleared; otherwise their frames would
    // be counted together with those of All Bypass.
    ASSERT_TRUE(PumpUntil([&] { return InStep(); }, 20000));
    m_processor->ClearLog();
    // Answers the confirmation with Yes. The former handler is put back straight after the call,
    // before the assertions that could leave the test early.
    const MessageBoxHandler previous = AfxSetMessageBoxHandler([](const CString&, UINT, UINT) { return IDYES; });
    page->OnAllBypass();
    AfxSetMessageBoxHandler(previous);
    ASSERT_TRUE(page->BypassAllButton().GetState());
    ASSERT_TRUE(Out(1)->GetBand(4)->IsBypassed());
    ASSERT_TRUE(PumpUntil([&] { return InStep() && SimOutput(0) == EditorOutput(0) && SimOutput(1) == EditorOutput(1); },
                          30000));
    {
        // Both sides stay locked during the comparison, so neither the processor's image nor the
        // editor's preset can change halfway through.
        auto lock = m_processor->Lock();
        CModelLock modelLock;
        testsupport::ExpectPresetBlocksEqual(m_processor->Image(), 0, 0);
    }
    int whole[2] = {0, 0};
    for (const auto& r : m_processor->Log()) {
        const ds::SSimFrame& f = r.frame;
        // Keeps only writes to the blocks of outputs 0 and 1. Of these, only frames carrying a
        // full output block are counted; shorter writes do not matter here.
        if (f.command != kFrameCmdWrite || f.block != kBlockOutput || f.item > 1)
            continue;
        if (f.payload.size() == static_cast<std::size_t>(kOutputBlockSize))
            ++whole[f.item];
    }
    // A count of 2 for output 0 would mean that the shown output was pushed on its own as well as
    // with its group.
    EXPECT_EQ(whole[0], 1);
    EXPECT_EQ(whole[1], 1);
}

}  // namespace
}  // namespace w740test
