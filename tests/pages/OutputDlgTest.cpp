// The output page's frame headless: its template and bound members, the
// choice of the output and what the refresh shows of it, the keyboard walk
// over the value fields, the language switch, the strips' partner refresh
// and the pointer leaving the graph after a field move.
#include <gmock/gmock.h>

#include <QDir>
#include <cstring>
#include <string>

#include "controls/DropWnd.h"
#include "model/Filter.h"
#include "platform/ui/Cursor.h"
#include "pages/OutputRoleWidgets.h"
#include "platform/ui/DialogTemplate.h"
#include "OutputPage.h"

namespace outputpage {
namespace {

using ::testing::ElementsAre;

// Fixture for the page on its own. SetUp builds a new document and page for each case; the short
// helpers reach controls by id or model channels by number. The harness is the first member and so
// the last destroyed, after the document and the host.
class OutputDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resets come before the document and the page are built, so both start from reset
        // globals and not from what the case before left in them.
        InstallResources();
        ResetParameterImage();
        ResetPageGlobals();
        doc = std::make_unique<CQE305Doc>();
        // A failed assertion here skips the test body, but TearDown still runs, so it has to cope
        // with a page that was never built.
        ASSERT_TRUE(host.Build(doc->GetModel()));
        h.RunUntilIdle();
    }
    void TearDown() override
    {
        // When an ASSERT ends the pointer case early, the mover that captures its local vector by
        // reference is still installed. Clearing it first keeps a later pointer move from calling
        // into a stack frame that is gone.
        SetCursorMover(nullptr);
        // The page points into the model, as GetCurrentOutput shows, so it goes before the
        // document. Running the queue in between lets leftover messages drain while the document
        // still exists.
        host.Destroy();
        h.RunUntilIdle();
        doc.reset();
        ResetPageGlobals();
    }

    COutputDlg& P() { return host.page; }
    CKTV_OutData* Out(int n) { return doc->GetModel()->GetOutputChannel(n); }
    CWnd* Item(UINT id) { return P().GetDlgItem(static_cast<int>(id)); }
    // Reads the control's own style bit, so the answer does not depend on whether the page around
    // it is visible. The id must exist on the page: Item's result is used unchecked.
    BOOL Shown(UINT id) { return (Item(id)->GetStyle() & WS_VISIBLE) != 0; }
    CPoint Where(CWnd* w)
    {
        CRect rc;
        w->GetWindowRect(&rc);
        P().ScreenToClient(&rc);
        return rc.TopLeft();
    }
    // Goes through screen coordinates into the page's client area, like Where, and keeps the size
    // too. Right and bottom are exclusive: 990, 299, 1032, 320 is 42 wide and 21 high.
    CRect Rect(CWnd* w)
    {
        CRect rc;
        w->GetWindowRect(&rc);
        P().ScreenToClient(&rc);
        return rc;
    }
    // Reduces the comparison to a bool, so a mismatch is reported as a plain false and the test
    // library need not print two images.
    static bool SameImage(const QImage& a, const QImage& b) { return a == b; }

    CUiHarness h;
    std::unique_ptr<CQE305Doc> doc;
    CPageHost host;
};

// ------------------------------------------------------------ template and members

TEST_F(OutputDlgTest, EveryTemplateControlIsBoundToAMemberOfItsClass)
{
    const SDialogTemplate* t = AfxFindDialogTemplate(COutputDlg::IDD);
    ASSERT_NE(t, nullptr);
    // The template is laid out in dialog units. After conversion to pixels it must cover the page
    // size at least; a larger one passes as well.
    const CRect px = t->ToPixels(t->units);
    EXPECT_GE(px.Width(), kPageWidth);
    EXPECT_GE(px.Height(), kPageHeight);
    EXPECT_EQ(t->style & WS_VISIBLE, 0u) << "created hidden";

    // The range is half open: first 5200 with count 15 takes 5200 to 5214.
    auto inRange = [](UINT id, UINT first, int count) { return id >= first && id < first + static_cast<UINT>(count); };
    // The chain sorts the template's ids into expected classes, and its last branch expects a
    // CBitButton for whatever is left. A new control of another class therefore fails here until
    // its id is added to a branch above.
    for (const SDialogItem& item : t->items) {
        SCOPED_TRACE(item.id);
        // FromHandlePermanent finds windows that have a lasting C++ object, where GetDlgItem may
        // answer with a temporary wrapper for a control no member is bound to. An id absent from
        // the page is passed on as a null handle.
        CWnd* w = CWnd::FromHandlePermanent(Item(item.id) ? Item(item.id)->m_hWnd : nullptr);
        ASSERT_NE(w, nullptr) << "not bound";
        const UINT id = item.id;
        if (inRange(id, 5200, 15) || inRange(id, 4500, 15) || inRange(id, 5000, 15) || inRange(id, 6000, 15) ||
            id == 1004 || id == 1005 || id == 2572)
            EXPECT_NE(dynamic_cast<CNumEdit*>(w), nullptr);
        else if (inRange(id, 5240, 15) || inRange(id, 4540, 15) || inRange(id, 5040, 15) || inRange(id, 6020, 15) ||
                 id == 1351 || id == 1352 || id == 2573)
            EXPECT_NE(dynamic_cast<CNumSpin*>(w), nullptr);
        else if (inRange(id, 5100, 15) || id == 2571)
            EXPECT_NE(dynamic_cast<CBitmapSlider*>(w), nullptr);
        else if (inRange(id, 5280, 15))
            EXPECT_NE(dynamic_cast<CFontStatic*>(w), nullptr);
        else if (inRange(id, 5320, 15) || id == 1976 || id == 5686 || id == 5687 || id == 2830)
            EXPECT_NE(dynamic_cast<CXPButton*>(w), nullptr);
        else if (inRange(id, 1010, 4) || inRange(id, 2823, 3) || id == 4704)
            EXPECT_NE(dynamic_cast<CComBoxBtn*>(w), nullptr);
        else if (inRange(id, 4600, 24) || inRange(id, 6800, 12))
            EXPECT_NE(dynamic_cast<CBtnPng*>(w), nullptr);
        else if (id == 4000)
            EXPECT_NE(dynamic_cast<CFStatic*>(w), nullptr);
        else if (inRange(id, 5080, 3) || id == 5084 || id == 5085)
            EXPECT_NE(dynamic_cast<CStatic*>(w), nullptr);
        else
            EXPECT_NE(dynamic_cast<CBitButton*>(w), nullptr);
    }
}

// Checks the page as it opens, before any selection by the test: output 0 is selected and has ten
// bands. Visibility is compared both ways, so a control shown too many fails just like a missing
// one.
TEST_F(OutputDlgTest, HiddenAtFirstAreRowsTenToFourteenTheDelayFieldsAndTheChannelButtons)
{
    // Each column has fifteen ids counted up from its first, so b = 9 gives 5209, which is shown,
    // and b = 10 gives 5210, which is not.
    for (UINT b = 0; b < 15; ++b) {
        SCOPED_TRACE(b);
        for (UINT first : {5200u, 4500u, 5000u, 5100u, 5280u, 5320u})
            EXPECT_EQ(Shown(first + b), b < 10);
    }
    // The connect key's copy only keeps the connect key's pictures: a user
    // never sees or clicks it.
    EXPECT_FALSE(Shown(2830));
    EXPECT_FALSE(Item(2830)->IsWindowEnabled());
    // The layout shows the fields and channel buttons of the first six
    // outputs' roles only.
    for (UINT i = 0; i < 15; ++i) {
        // Works backwards from the control: field 6000 + i should be visible when one of outputs 0
        // to 5 has a role that uses it. Outputs 6 and 7 are left out of the scan even if they have
        // a role.
        bool held = false;
        for (int o = 0; o < 6; ++o)
            held = held || OutputRoleWidgets(GetOutputRole(o)).delayField == 6000 + i;
        EXPECT_EQ(Shown(6000 + i), held) << i;
    }
    // The same scan over the 24 channel buttons. Role 2, for instance, uses button 4604, so i = 4
    // is expected visible when one of the six outputs has that role.
    for (UINT i = 0; i < 24; ++i) {
        bool held = false;
        for (int o = 0; o < 6; ++o)
            held = held || OutputRoleWidgets(GetOutputRole(o)).channelButton == 4600 + i;
        EXPECT_EQ(Shown(4600 + i), held) << i;
    }
    for (int o = 0; o < 6; ++o) {
        // Role 0 gives an output no place on the layout, so it is skipped before a field id is
        // turned into an index.
        if (GetOutputRole(o) == 0)
            continue;
        // Spins are numbered like the delay fields: field 6003 goes with spin 3. The index stored
        // in the spin is something else, the number of the output it serves.
        CNumSpin& spin = P().DelaySpin(static_cast<int>(OutputRoleWidgets(GetOutputRole(o)).delayField - 6000));
        EXPECT_EQ(spin.GetIndex(), o);
        EXPECT_EQ(spin.GetPos(), Out(o)->GetDelay());
    }
    // Strips at 310 + 130 i, 450; six shown.
    for (int i = 0; i < 8; ++i) {
        // All eight strips are placed and numbered although the last two stay hidden; strip 7
        // stands at 310 + 910 = 1220.
        SCOPED_TRACE(i);
        EXPECT_EQ(Where(&P().Strip(i)), CPoint(310 + 130 * i, 450));
        EXPECT_EQ((P().Strip(i).GetStyle() & WS_VISIBLE) != 0, i < 6);
        EXPECT_EQ(P().Strip(i).GetOutputIndex(), i);
    }
    EXPECT_EQ(Rect(Item(2821)), CRect(990, 299, 1032, 320));
    EXPECT_EQ(Rect(Item(2822)), CRect(990, 327, 1032, 348));
    EXPECT_FALSE(Item(5688)->IsWindowEnabled());
    // The ten-band layout's last shelf selector, while band 10 is a high shelf.
    EXPECT_EQ(Shown(2824), Out(0)->GetBand(9)->GetKind() == CFilter::kindHighShelf);
    // This selector belongs to the four-band layout, so it stays hidden here whatever the kind of
    // the last band.
    EXPECT_FALSE(Shown(2825));
}

// ------------------------------------------------------------ selection

TEST_F(OutputDlgTest, BandRowsShelfSelectorsAndKindButtonsFollowTheOutputsBandCount)
{
    struct SStep {
        int output;
        int bands;
        // This does not follow from the band count alone: outputs 6 and 7 show ten bands, yet
        // their buttons stand at 400 like those of the four-band outputs.
        int kindX;  // where 2821/2822 stand afterwards
    };
    // 0 -> 3 -> 4 -> 0 -> 6 -> 7 -> 5 -> 2
    const SStep steps[] = {{3, 10, 990}, {4, 4, 400}, {0, 10, 990}, {6, 10, 400}, {7, 10, 400},
                           {5, 4, 400},  {2, 10, 990}};
    // The order of the steps matters, since each one starts from the layout the step before left.
    // Together they go from ten bands to four, back again, and between outputs with equal counts
    // but different button places.
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.output);
        P().SelectOutput(s.output);
        h.RunUntilIdle();
        EXPECT_EQ(g_selectedOutput, s.output);
        // After a switch the previous output equals the new one; it does not keep the number of
        // the output that was left.
        EXPECT_EQ(g_previousOutput, s.output);
        EXPECT_EQ(P().GetShownBandCount(), s.bands);
        // Rows 0 to 3 belong to both layouts, so the loop checks just the six rows that come and
        // go.
        for (UINT b = 4; b < 10; ++b)
            for (UINT first : {5200u, 4500u, 5000u, 5100u, 5280u, 5320u})
                EXPECT_EQ(Shown(first + b), s.bands == 10) << first + b;
        // The layout's last shelf selector, shown for a high shelf only.
        const bool shelf = Out(s.output)->GetBand(s.bands - 1)->GetKind() == CFilter::kindHighShelf;
        // At most one of the two selectors is visible. With ten bands it depends on band index 9,
        // with four bands on band index 3, and the selector of the other layout must be hidden.
        EXPECT_EQ(Shown(2824), s.bands == 10 && shelf);
        EXPECT_EQ(Shown(2825), s.bands == 4 && shelf);
        EXPECT_EQ(Rect(Item(2821)), CRect(s.kindX, 299, s.kindX + 42, 320));
        EXPECT_EQ(Rect(Item(2822)), CRect(s.kindX, 327, s.kindX + 42, 348));
    }
    // 6 -> 7 moves nothing: a button put elsewhere stays there.
    P().SelectOutput(6);
    // The place is one that neither layout uses, so if the next selection moved the button the
    // change would show.
    Item(2821)->SetWindowPos(nullptr, 500, 200, 42, 21, SWP_NOZORDER);
    P().SelectOutput(7);
    EXPECT_EQ(Where(Item(2821)), CPoint(500, 200));
}

// Uses stale controls as the probe. The model is changed behind the page's back, and the polarity
// button can pick that up only through a refresh, so a button still released proves that none took
// place.
TEST_F(OutputDlgTest, SelectingTheShownOutputOrOneOutsideChangesNothing)
{
    P().SelectOutput(2);
    h.RunUntilIdle();
    Out(2)->SetPolarity(1);
    // Output 3 gets the same change in advance, so that the valid selection at the end has
    // something visible to load.
    Out(3)->SetPolarity(1);
    // The first value is the output already selected; the others lie below and above the valid
    // range 0 to 7.
    for (int n : {2, -1, 8, 100}) {
        SCOPED_TRACE(n);
        P().SelectOutput(n);
        h.RunUntilIdle();
        EXPECT_EQ(g_selectedOutput, 2);
        EXPECT_FALSE(P().PolarityButton().GetSelected()) << "not refreshed";
    }
    // The strip's message carries the output in wParam and has to pass the same range check as a
    // direct call.
    P().SendMessage(WM_OUTSTRIP_SELECT, 9, 0);
    EXPECT_EQ(g_selectedOutput, 2);
    // Another output is shown whole.
    P().SendMessage(WM_OUTSTRIP_SELECT, 3, 0);
    EXPECT_EQ(g_selectedOutput, 3);
    EXPECT_TRUE(P().PolarityButton().GetSelected());
}

// Prepares output 5 so that its controls differ from those of output 1, selects it and then goes
// to output 1. A control that the refresh forgot would keep output 5's state on the way back.
TEST_F(OutputDlgTest, TheRefreshShowsTheOutputOnEveryFrameControl)
{
    Out(5)->SetPolarity(1);
    Out(5)->SetGeqMode(1);
    // With all ten bands bypassed, the bypass-all button has to show its on state once the output
    // is selected.
    for (int b = 0; b < 10; ++b)
        Out(5)->GetBand(b)->SetBypass(1);
    Out(1)->GetBand(0)->SetGainPos(260);  // a band with a gain is not bypassed
    // Two different gains on neighbouring strips: a refresh that mixed up the strip index would
    // show 123 where 456 belongs.
    Out(6)->SetGain(123);
    Out(5)->SetGain(456);
    // Set before the selection, because the badge takes the music input over during the refresh
    // that the selection brings.
    g_selectedMusicInput = 3;
    P().SelectOutput(5);
    h.RunUntilIdle();

    // Exactly one of the eight select buttons may be latched; the loop also checks that the other
    // seven are released.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(P().Strip(i).GetChannelButton().GetSelected(), i == 5) << i;
    EXPECT_TRUE(P().PolarityButton().GetSelected());
    EXPECT_TRUE(Shown(5085));
    EXPECT_FALSE(Shown(5084));
    EXPECT_TRUE(P().BypassAllButton().GetState());
    EXPECT_TRUE(P().EqModeButton().GetState());
    EXPECT_EQ(P().GetBadgeChannel(), 3);
    EXPECT_EQ(P().GetGraph()->GetOutputIndex(), 5);
    EXPECT_EQ(P().GetGraph()->GetChannelCode(), 768 + 5);
    // Compares addresses: the page must work on the model's own channel object and not on a copy.
    EXPECT_EQ(P().GetCurrentOutput(), Out(5));
    // Strips 6 and 7 are refreshed, never shown.
    EXPECT_EQ(P().Strip(6).GetGainField().GetValue(), 123);
    EXPECT_EQ(P().Strip(5).GetGainField().GetValue(), 456);
    EXPECT_FALSE(P().Strip(6).GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(P().Strip(7).GetStyle() & WS_VISIBLE);

    // And back: polarity 0 shows picture 5084.
    P().SelectOutput(1);
    h.RunUntilIdle();
    EXPECT_FALSE(P().PolarityButton().GetSelected());
    EXPECT_TRUE(Shown(5084));
    EXPECT_FALSE(Shown(5085));
    // The gain given to output 1's first band keeps this button off, and its equalizer mode was
    // left unset, so both buttons must drop the state of output 5.
    EXPECT_FALSE(P().BypassAllButton().GetState());
    EXPECT_FALSE(P().EqModeButton().GetState());
}

// Catches controls that a switch changes without repainting. The picture after the switch is kept,
// the whole page is then repainted, and the two must match; a control left with old pixels makes
// them differ.
TEST_F(OutputDlgTest, ASwitchRepaintsAllThatAWholeRepaintOfThePageWouldChange)
{
    // Outputs unlike each other in every control a switch loads.
    Out(1)->SetPolarity(1);
    Out(1)->SetGeqMode(1);
    Out(1)->GetHighPass()->SetFreq(200, FALSE);
    Out(1)->GetLowPass()->SetFreq(5000, FALSE);
    // Each band gets its own values: gains of output 1 run from 150 to 258, frequencies of output
    // 2 from 100 to 1450 and its bandwidth indexes from 5 to 32. A row that kept the value of its
    // neighbour or of the last output would be seen.
    for (int b = 0; b < 10; ++b) {
        Out(1)->GetBand(b)->SetGainPos(150 + 12 * b);
        Out(2)->GetBand(b)->SetFreq(100 + 150 * b, TRUE);
        Out(2)->GetBand(b)->SetBandwidthIndex(5 + 3 * b);
    }
    Out(2)->GetBand(3)->SetBypass(1);
    Out(2)->SetGain(300);
    Out(5)->SetPolarity(1);
    // Output 5 has four bands, so these four are all that its layout shows.
    for (int b = 0; b < 4; ++b)
        Out(5)->GetBand(b)->SetBypass(1);
    g_outputLinkGroup[3] = 0;
    // Put back by hand at the end. The loop uses EXPECT and no ASSERT, so a mismatch does not
    // return early and leave the changed mode to the next case.
    const int savedViewMode = g_viewMode;
    g_viewMode = 1;  // the graph draws the outputs
    // The music input changes on some steps and stays on others, so the output is also switched
    // alone. The list crosses between ten and four bands several times, as from 1 to 4 and from 5
    // to 0.
    const struct {
        int output;
        int musicInput;
    } steps[] = {{1, 0}, {4, 0}, {2, 2}, {5, 2}, {0, 1}, {3, 1}, {1, 3}, {6, 3}, {2, 0}, {0, 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.output);
        g_selectedMusicInput = s.musicInput;
        P().SelectOutput(s.output);
        h.RunUntilIdle();
        // A deep copy is needed: the repaint below draws into the same surface, and without it the
        // picture would be compared with itself.
        const QImage switched = host.Top().GetSurface()->Image().copy();
        P().Invalidate();
        h.RunUntilIdle();
        EXPECT_TRUE(SameImage(switched, host.Top().GetSurface()->Image()));
    }
    g_viewMode = savedViewMode;
}

TEST_F(OutputDlgTest, AStripClickOrAChannelButtonCarryingAnOutputSelectsIt)
{
    // A click on strip 3's select button posts 0x4C8 to the page.
    h.Click(&P().Strip(3).GetChannelButton(), CPoint(5, 5));
    // The selection happens while the queue runs, because the click only posts its message.
    h.RunUntilIdle();
    EXPECT_EQ(g_selectedOutput, 3);

    // Output 2 holds role 2 (front left midrange): its button is 4604, alone
    // at its place.
    for (int o = 0; o < kOutputChannelCount; ++o)
        g_roleTable[kRoleTableOutputs + o] = 0;
    // The refresh after the table is cleared puts the role widgets away, so no other channel
    // button lies where 4604 is about to be shown.
    P().RefreshAll();
    // The role is entered after the refresh, so nothing has placed its button yet. The lines below
    // do it by hand: button 4 is id 4604, it gets output 2 as its index and is made visible.
    g_roleTable[kRoleTableOutputs + 2] = 2;
    CBtnPng& mid = P().ChannelButton(4);
    mid.SetIndex(2);
    mid.ShowWindow(SW_SHOW);
    h.RunUntilIdle();
    h.Click(&mid, CPoint(5, 5));
    h.RunUntilIdle();
    EXPECT_EQ(g_selectedOutput, 2);
    EXPECT_TRUE(mid.GetSelected()) << "the role's button latched";

    // Latched and carrying the selected output: nothing, not even a refresh.
    Out(2)->SetPolarity(1);
    // The model's polarity has just changed, so a refresh caused by this click would latch the
    // polarity button.
    h.Click(&mid, CPoint(5, 5));
    h.RunUntilIdle();
    EXPECT_FALSE(P().PolarityButton().GetSelected());

    // Selecting another output releases it.
    P().SelectOutput(0);
    EXPECT_FALSE(mid.GetSelected());
    // Takes the role out of the global table again, which the page does not own.
    g_roleTable[kRoleTableOutputs + 2] = 0;
}

// Moves the fader of strip 0 and looks at the other strips. Outputs 1 and 3 share its link group
// and must follow; output 2 does not and serves as the control.
TEST_F(OutputDlgTest, AStripsGainEditRefreshesItsLinkPartnersStrips)
{
    g_outputLinkGroup[1] = 0;
    g_outputLinkGroup[3] = 0;
    // All four start from the same gain, so afterwards 500 means that a strip followed and 300
    // that it did not.
    for (int o : {0, 1, 2, 3})
        Out(o)->SetGain(300);
    P().RefreshAll();
    h.RunUntilIdle();
    // The model copies to the partners; their strips show it.
    P().Strip(0).GetFader().SetInvertedPos(500);
    // Sent by hand, since the fader was set in code. The message carries the position as GetPos
    // gives it, while the gain that results is the inverted value 500.
    P().Strip(0).SendMessage(WM_BITMAPSLIDER_MOVED, COutRoute_Dlg::kFaderId, P().Strip(0).GetFader().GetPos());
    h.RunUntilIdle();
    for (int o : {1, 3})
        EXPECT_EQ(P().Strip(o).GetGainField().GetValue(), Out(o)->GetEffectiveGain()) << o;
    // The loop above compares strip and model, which would also agree if both had stayed at 300.
    // The fixed number rules that out.
    EXPECT_EQ(P().Strip(3).GetGainField().GetValue(), 500);
    EXPECT_EQ(P().Strip(2).GetGainField().GetValue(), 300);
    // An output outside 0..7 refreshes nothing.
    P().RefreshPartnerStripGains(-1);
    // Neither call is followed by a check, so the case would notice only a crash or an assertion
    // inside them.
    P().RefreshPartnerStripGains(8);
}

// ------------------------------------------------------------ keys

constexpr int kStrip = 9000;  // kStrip + s: strip s's gain field

// Adds one numbering for all value fields, so the case tables can name a start and a target as
// plain numbers: the control id for fields on the page, 9000 + s for the gain field of strip s.
class OutputKeysTest : public OutputDlgTest {
protected:
    // Answers null when the id belongs to a control that is not a CNumEdit, so the tables below
    // must name edits only.
    CNumEdit* Field(int id)
    {
        if (id >= kStrip)
            return &P().Strip(id - kStrip).GetGainField();
        return dynamic_cast<CNumEdit*>(Item(static_cast<UINT>(id)));
    }
    // The inverse of Field. Strips are compared first, by address; otherwise the control id is
    // returned, or 0 when no window has the focus.
    int FocusedId()
    {
        CWnd* f = CWnd::GetFocus();
        for (int s = 0; s < 8; ++s)
            if (f == &P().Strip(s).GetGainField())
                return kStrip + s;
        return f ? f->GetDlgCtrlID() : 0;
    }
};

// Runs a table of single key presses. Each case sets up which fields are visible, focuses one,
// sends one key and compares the field that then has the focus.
TEST_F(OutputKeysTest, FieldMovesSkipHiddenAndDisabledFieldsInBothDirections)
{
    // kTen and kFour use outputs 0 and 4 with their fields shown. kQEnds hides the first and last
    // field of the 4500 row, kGraphic that whole row, kDelays shows delay fields 6003 and 6007,
    // and kStripOff disables strip 0.
    enum EConfig { kTen, kFour, kQEnds, kGraphic, kDelays, kStripOff };
    struct SCase {
        EConfig config;
        int from;
        UINT key;
        int to;
    };
    // Forward the walk goes along the rows 5200, 4500 and 5000, then 1004, 1005, the shown strips,
    // 2572 and the shown delay fields, and round to 5200. Backward it does not go round to 2572:
    // from 5200 it takes the last shown delay field, 6007 under kDelays, and stays put when there
    // is none.
    const SCase cases[] = {
        {kTen, 5209, VK_RIGHT, 4500},
        {kTen, 4500, VK_LEFT, 5209},
        {kTen, 5203, VK_RIGHT, 5204},
        {kTen, 4509, VK_RIGHT, 5000},
        {kTen, 5009, VK_RIGHT, 1004},
        {kTen, 1004, VK_RIGHT, 1005},
        {kTen, 1005, VK_RIGHT, kStrip + 0},
        {kTen, kStrip + 0, VK_RIGHT, kStrip + 1},
        // Strip 6 is never shown: typing there would edit an unseen output.
        {kTen, kStrip + 5, VK_RIGHT, 2572},
        {kTen, 2572, VK_RIGHT, 5200},
        {kTen, 5200, VK_LEFT, 5200},
        {kTen, 2572, VK_LEFT, kStrip + 5},
        {kTen, kStrip + 0, VK_LEFT, 1005},
        {kTen, 1005, VK_LEFT, 1004},
        {kTen, 1004, VK_LEFT, 5009},
        {kTen, 5000, VK_LEFT, 4509},
        {kTen, 5209, VK_TAB, 4500},
        {kFour, 5203, VK_RIGHT, 4500},
        {kFour, 4500, VK_LEFT, 5203},
        {kFour, 4503, VK_RIGHT, 5000},
        {kFour, 5003, VK_RIGHT, 1004},
        {kFour, 1004, VK_LEFT, 5003},
        {kQEnds, 5209, VK_RIGHT, 4501},
        {kQEnds, 4508, VK_RIGHT, 5000},
        {kQEnds, 5000, VK_LEFT, 4508},
        {kQEnds, 4501, VK_LEFT, 5209},
        {kGraphic, 5209, VK_RIGHT, 5000},
        {kGraphic, 5000, VK_LEFT, 5209},
        {kDelays, 2572, VK_RIGHT, 6003},
        {kDelays, 6003, VK_RIGHT, 6007},
        {kDelays, 6007, VK_RIGHT, 5200},
        {kDelays, 5200, VK_LEFT, 6007},
        {kDelays, 6003, VK_LEFT, 2572},
        {kStripOff, 1005, VK_RIGHT, kStrip + 1},
        {kStripOff, kStrip + 1, VK_LEFT, 1005},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "config " << c.config << ": " << c.from << " key " << c.key);
        // Selecting the output already shown does nothing, so it cannot undo what the case before
        // hid or showed. The loops below therefore set each of these fields afresh.
        P().SelectOutput(c.config == kFour ? 4 : 0);
        for (UINT b = 0; b < static_cast<UINT>(P().GetShownBandCount()); ++b)
            Field(static_cast<int>(4500 + b))->ShowWindow(c.config == kGraphic ? SW_HIDE : SW_SHOW);
        // Comes after the loop that shows the whole row, or the two ends would be visible again.
        if (c.config == kQEnds) {
            Field(4500)->ShowWindow(SW_HIDE);
            Field(4509)->ShowWindow(SW_HIDE);
        }
        for (int i = 0; i < 15; ++i)
            Field(6000 + i)->ShowWindow(c.config == kDelays && (i == 3 || i == 7) ? SW_SHOW : SW_HIDE);
        g_roleTable[kRoleTableOutputs + 0] = 0;  // a strip without a role locks whole
        // Called for the other configurations too, which enables strip 0 again after a kStripOff
        // case.
        P().Strip(0).EnableStrip(c.config != kStripOff);
        h.RunUntilIdle();

        Field(c.from)->SetFocus();
        h.RunUntilIdle();
        // If the start field refused the focus, the key would test another step than the one
        // named. The ASSERT then ends the whole table, not just this case.
        ASSERT_EQ(FocusedId(), c.from);
        h.Key(Field(c.from), c.key);
        h.RunUntilIdle();
        EXPECT_EQ(FocusedId(), c.to);
    }
}

// Enter goes down a band's column before it goes on: 5203, 4503, 5003, then 5204 at the top of the
// next band. After the last band it leaves for 1004, which is from 5009 with ten bands and from
// 5003 with four.
TEST_F(OutputKeysTest, EnterWalksDownEachBandsColumnThenOnAsTheForwardOrder)
{
    struct SCase {
        int output;
        int from;
        int to;
    };
    const SCase cases[] = {
        {0, 5203, 4503}, {0, 4503, 5003}, {0, 5003, 5204}, {0, 5009, 1004}, {0, 1005, kStrip + 0},
        {0, 2572, 5200}, {4, 5003, 1004}, {4, 5200, 4500},
    };
    // No speaker layout: the walk goes round from the master field.
    for (int o = 0; o < kOutputChannelCount; ++o)
        g_roleTable[kRoleTableOutputs + o] = 0;
    // Clearing the roles takes effect on the page here; a delay field still shown would come
    // between 2572 and 5200.
    P().RefreshAll();
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.output << ": " << c.from);
        P().SelectOutput(c.output);
        Field(c.from)->SetFocus();
        h.RunUntilIdle();
        h.Key(Field(c.from), VK_RETURN);
        h.RunUntilIdle();
        EXPECT_EQ(FocusedId(), c.to);
    }
}

TEST_F(OutputKeysTest, TabAndEnterPostOnlyFromEditsEscapeAndPressesFocusThePage)
{
    std::vector<std::pair<UINT, WPARAM>> posted;
    // The filter only listens: it returns FALSE, so the page still handles the message. The
    // fixture's address is the key by which it is removed later.
    P().AddMessageFilter(this, [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
        // Tab on a field reaches the page as the same message as the right arrow, with the field's
        // id in wParam, which is why the code VK_RIGHT is looked for.
        if (message == WM_NUMEDIT_KEY && lParam == VK_RIGHT)
            posted.push_back({message, wParam});
        if (message == WM_FIELD_ENTER)
            posted.push_back({message, wParam});
        return FALSE;
    });
    // A button that is no value field: Tab and Enter on it must post nothing and leave the focus
    // where it is.
    CWnd* button = Item(2850);
    button->SetFocus();
    h.Key(button, VK_TAB);
    h.Key(button, VK_RETURN);
    h.RunUntilIdle();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(CWnd::GetFocus(), button);

    Field(1004)->SetFocus();
    h.Key(Field(1004), VK_TAB);
    h.RunUntilIdle();
    // The Tab before has moved the focus on, so the field needs it back before Enter is tried.
    Field(1004)->SetFocus();
    h.Key(Field(1004), VK_RETURN);
    h.RunUntilIdle();
    EXPECT_THAT(posted, ElementsAre(std::pair<UINT, WPARAM>{WM_NUMEDIT_KEY, 1004},
                                    std::pair<UINT, WPARAM>{WM_FIELD_ENTER, 1004}));
    // Taken out before the local vector it writes to goes out of scope.
    P().RemoveMessageFilter(this);

    Field(5200)->SetFocus();
    h.Key(Field(5200), VK_ESCAPE);
    h.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), &P());
    // A press on the page's background: the page, not a field, has the focus.
    Field(5200)->SetFocus();
    h.Click(&P(), CPoint(600, 420));
    h.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), &P());
}

// Starts one field before the crossover fields and goes right three times. Entering 1004 and 1005
// moves the highlight in the graph, and going on to the strips has to clear both the highlight and
// the active filter.
TEST_F(OutputKeysTest, CrossoverFieldsHighlightTheirFilterAndLeavingTheLowPassClearsIt)
{
    CFStatic* graph = P().GetGraph();
    Field(5009)->SetFocus();
    h.Key(Field(5009), VK_RIGHT);
    h.RunUntilIdle();
    EXPECT_EQ(graph->GetHighlightedBand(), COutputDlg::kHpfBand);
    h.Key(Field(1004), VK_RIGHT);
    h.RunUntilIdle();
    EXPECT_EQ(graph->GetHighlightedBand(), COutputDlg::kLpfBand);
    h.Key(Field(1005), VK_RIGHT);
    h.RunUntilIdle();
    EXPECT_EQ(FocusedId(), kStrip + 0);
    EXPECT_EQ(graph->GetHighlightedBand(), -1);
    EXPECT_EQ(graph->GetActiveFilter(), nullptr);
}

// Checks three outcomes: with no delay field shown the focus goes to 5200, with two shown to the
// lower id, 6005, and when a field already has the focus it is left there.
TEST_F(OutputKeysTest, FocusFirstFieldTakesTheFirstShownDelayFieldElseTheFirstFrequency)
{
    for (int o = 0; o < kOutputChannelCount; ++o)
        g_roleTable[kRoleTableOutputs + o] = 0;
    P().RefreshAll();
    // The page itself takes the focus first, because FocusFirstField does nothing while a field
    // has it. The same is done again before the second call.
    P().SetFocus();
    P().FocusFirstField();
    EXPECT_EQ(FocusedId(), 5200);
    EXPECT_EQ(P().GetGraph()->GetHighlightedBand(), 0);
    Field(6005)->ShowWindow(SW_SHOW);
    Field(6009)->ShowWindow(SW_SHOW);
    P().SetFocus();
    P().FocusFirstField();
    EXPECT_EQ(FocusedId(), 6005);
    // Already in a field: stays.
    Field(1004)->SetFocus();
    P().FocusFirstField();
    EXPECT_EQ(FocusedId(), 1004);
}

TEST_F(OutputKeysTest, AMoveWithThePointerInTheGraphAsksTheHostToMoveItOff)
{
    std::vector<POINT> moves;
    // Stands in for the desktop: it records the requested position and answers TRUE, meaning that
    // the pointer was moved.
    SetCursorMover([&](int x, int y) {
        moves.push_back({x, y});
        return TRUE;
    });
    CFStatic* graph = P().GetGraph();
    CRect win, client;
    graph->GetWindowRect(&win);
    graph->GetClientRect(&client);
    // Pointer outside the graph: no move.
    h.MouseMove(Item(2850), CPoint(2, 2));
    Field(5201)->SetFocus();
    h.Key(Field(5201), VK_RIGHT);
    h.RunUntilIdle();
    EXPECT_TRUE(moves.empty());
    // Inside: moved once per key.
    h.MouseMove(graph, CPoint(100, 100));
    h.RunUntilIdle();
    // The first key has already taken the focus from 5201 to 5202, so this one starts there and
    // goes back.
    h.Key(Field(5202), VK_LEFT);
    h.RunUntilIdle();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, win.left);
    EXPECT_EQ(moves[0].y, client.Height());
    // Refused where the desktop will not move it: the keys still move the focus.
    SetCursorMover([&](int, int) { return FALSE; });
    // Brings the pointer into the graph again, so that the key below does ask for a move and meets
    // the refusal.
    h.MouseMove(graph, CPoint(100, 100));
    h.RunUntilIdle();
    h.Key(Field(5201), VK_RIGHT);
    h.RunUntilIdle();
    EXPECT_EQ(FocusedId(), 5202);
}

// ------------------------------------------------------------ language

TEST_F(OutputDlgTest, TheLanguageSwitchRefillsTheSelectorsKeepingTheirChoice)
{
    P().HpfDesign().SetCurSel(2);
    P().LpfDesign().SetCurSel(1);
    P().HpfSlope().SetCurSel(3);
    P().LpfSlope().SetCurSel(2);
    // The unit selector gets no SetCurSel like the other four: ApplyLanguage sets its choice from
    // this global.
    g_delayUnit = 1;
    g_chineseUi = 1;
    P().ApplyLanguage();
    struct SCase {
        CComBoxBtn* box;
        int sel;
        const char* text;
    };
    const SCase cn[] = {{&P().HpfDesign(), 2, "巴特沃斯"}, {&P().LpfDesign(), 1, "贝塞尔"},
                        {&P().HpfSlope(), 3, "24dB/Oct"}, {&P().LpfSlope(), 2, "18dB/Oct"},
                        {&P().DelayUnitSelector(), 1, "厘米"}};
    for (const SCase& c : cn) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.box->GetCurSel(), c.sel);
        CString t;
        c.box->GetWindowText(t);
        EXPECT_EQ(std::string(t.GetString()), c.text);
        // The two slope selectors hold four entries, the other three hold three. The count also
        // shows that the refill replaced the old list and did not append to it.
        EXPECT_EQ(c.box->GetCount(), c.box == &P().HpfSlope() || c.box == &P().LpfSlope() ? 4 : 3);
    }
    g_delayUnit = 2;
    g_chineseUi = 0;
    P().ApplyLanguage();
    const SCase en[] = {{&P().HpfDesign(), 2, "Butter_W"}, {&P().LpfDesign(), 1, "Bessel"},
                        {&P().DelayUnitSelector(), 2, "In"}};
    for (const SCase& c : en) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.box->GetCurSel(), c.sel);
        CString t;
        c.box->GetWindowText(t);
        EXPECT_EQ(std::string(t.GetString()), c.text);
    }
    // Disabled, a selector shows "NULL"; enabled again, its choice.
    P().HpfDesign().EnableWindow(FALSE);
    // The choice is made while the selector is disabled. It is kept but not shown: the text stays
    // "NULL" until the selector is enabled, and then choice 0 appears.
    P().HpfDesign().SetCurSel(0);
    CString t;
    P().HpfDesign().GetWindowText(t);
    EXPECT_EQ(std::string(t.GetString()), "NULL");
    P().HpfDesign().EnableWindow(TRUE);
    P().HpfDesign().GetWindowText(t);
    EXPECT_EQ(std::string(t.GetString()), "Link_Ril");
}

// Takes pictures and texts in English, switches, and expects them to differ. Then it switches back
// and compares with the first pictures, so something left in Chinese would be found.
TEST_F(OutputDlgTest, TheLanguageSwitchSwapsImagesRoleNamesMenuAndBackground)
{
    // Gives strip 1 a role, so that its role button has a name to translate.
    g_roleTable[kRoleTableOutputs + 1] = 7;
    P().ShowChannel();
    h.RunUntilIdle();
    // Controls whose picture must change with the language. The pictures taken next are stored in
    // the same order, so index i means the same control in both lists.
    const UINT rows[] = {4001, 5687, 1976, 5686, 4700, 4701, 4702, 4703, 5689};
    std::vector<QImage> english;
    for (UINT id : rows)
        english.push_back(Grab(Item(id)));
    const QImage englishStrip = Grab(&P().Strip(2).GetChannelButton());
    const QImage englishBadge = Grab(&P().Badge());
    const QImage englishMaster = Grab(Item(2574));
    // A piece of the page, 116 by 18 pixels, that differs between the two background pictures. It
    // is cut out of a grab of the whole page.
    CRect tab(1124, 224, 1240, 242);
    auto tabPixels = [&] {
        QImage all = Grab(&P());
        return all.copy(tab.left, tab.top, tab.Width(), tab.Height());
    };
    const QImage englishTab = tabPixels();
    CString role;
    P().Strip(1).GetRoleButton().GetWindowText(role);
    EXPECT_EQ(std::string(role.GetString()), "FR-Tweeter");

    g_chineseUi = 1;
    P().ApplyLanguage();
    h.RunUntilIdle();
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_NE(Grab(Item(rows[i])), english[i]) << rows[i];
    EXPECT_NE(Grab(&P().Strip(2).GetChannelButton()), englishStrip);
    EXPECT_NE(Grab(&P().Badge()), englishBadge);
    // The counter-check: this control looks the same in both languages, so a difference would mean
    // that something else about it had changed.
    EXPECT_EQ(Grab(Item(2574)), englishMaster) << "the same in both languages";
    EXPECT_NE(tabPixels(), englishTab) << "background 287";
    P().Strip(1).GetRoleButton().GetWindowText(role);
    CString want;
    // Role names are strings numbered by role: 6200 + role in English and 6300 + role in Chinese,
    // so 6207 and 6307 here.
    want.LoadString(6300 + 7);
    EXPECT_EQ(role, want);
    // The role menu now holds the Chinese names.
    CMenu* popup = g_roleMenu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    CString entry;
    popup->GetMenuString(COutRoute_Dlg::kRoleCommand + 7, entry, MF_BYCOMMAND);
    CString english7;
    english7.LoadString(6200 + 7);
    // An empty entry would also differ from the English name, hence the second check below.
    EXPECT_NE(entry, english7);
    EXPECT_FALSE(entry.IsEmpty());

    g_chineseUi = 0;
    P().ApplyLanguage();
    h.RunUntilIdle();
    EXPECT_EQ(tabPixels(), englishTab);
    EXPECT_EQ(Grab(Item(4001)), english[0]);
    g_roleTable[kRoleTableOutputs + 1] = 0;
}

TEST_F(OutputDlgTest, ScreenshotsInBothLanguagesAndWithASelectorOpen)
{
    // A fixed work area leaves room under the selector, so the list can open downwards as checked
    // below.
    SetDesktopWorkArea(RECT{0, 0, 1600, 900});
    QDir().mkpath(SCREENSHOT_DIR);
    for (int chinese : {0, 1}) {
        g_chineseUi = chinese;
        P().ApplyLanguage();
        P().SelectOutput(chinese ? 4 : 1);
        h.RunUntilIdle();
        EXPECT_TRUE(CUiHarness::SavePng(&P(), chinese ? SCREENSHOT_DIR "/output_page_cn.png"
                                                      : SCREENSHOT_DIR "/output_page_en.png"));
    }
    // The popup of the low-pass slope selector, under it.
    CComBoxBtn& slope = P().LpfSlope();
    h.Click(&slope, CPoint(10, 5));
    h.RunUntilIdle();
    CDropWnd* drop = slope.GetDropWnd();
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(drop->GetStyle() & WS_VISIBLE);
    CRect b, d;
    slope.GetWindowRect(&b);
    drop->GetWindowRect(&d);
    // The list begins one pixel above the selector's lower edge, so the two overlap by one row.
    EXPECT_EQ(d.top, b.bottom - 1);
    EXPECT_TRUE(CUiHarness::SavePng(&P(), SCREENSHOT_DIR "/output_page_selector.png"));
    EXPECT_TRUE(CUiHarness::SavePng(drop, SCREENSHOT_DIR "/output_page_selector_list.png"));
    // A choice reaches the page as 1826 with the report id.
    std::vector<std::pair<WPARAM, LPARAM>> choices;
    // Listens without consuming: FALSE lets the choice go on to the page. It is removed before the
    // vector it fills goes out of scope.
    P().AddMessageFilter(this, [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
        if (message == WM_DROP_CHOICE)
            choices.emplace_back(wParam, lParam);
        return FALSE;
    });
    CDropListBox* list = drop->GetListBox();
    CRect item;
    // Entries count from 0, so this is the fourth and last slope. The same 3 has to arrive in
    // lParam and as the selector's choice.
    list->GetItemRect(3, &item);
    h.MouseMove(list, item.CenterPoint());
    h.Click(list, item.CenterPoint());
    h.RunUntilIdle();
    P().RemoveMessageFilter(this);
    EXPECT_THAT(choices, ElementsAre(std::pair<WPARAM, LPARAM>{COutputDlg::kLpfSlopeReport, 3}));
    EXPECT_EQ(slope.GetCurSel(), 3);
}

}  // namespace
}  // namespace outputpage
