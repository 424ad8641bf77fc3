// The output page's band rows and crossover headless, beside a main view
// whose send queue is read back without a worker thread: rows by output,
// kinds and shelves, gain and bypass, bypass of all bands, the mode switch
// and the reset with scripted answers, links, the graph's notices and
// drags, the crossover's rules and the drawing.
#include <gmock/gmock.h>

#include <deque>
#include <string>

#include "controls/DropWnd.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/SendDataQueue.h"
#include "model/Conversions.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "platform/ui/AfxMessageBox.h"
#include "shell/QE305App.h"
#include "shell/QE305View.h"
#include "OutputPage.h"

namespace outputpage {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Fixture that stands up a document, the main view and the output page on one shared model. Tests
// act through window messages, let the harness run idle, then compare filter and control, because
// an edit has to arrive in both.
class OutputBandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        app.InitApplication();
        // Parameter image and page globals outlive a single test, so they are reset here before
        // the document is built and again in TearDown.
        ResetParameterImage();
        ResetPageGlobals();
        g_deviceConnected = 0;
        g_roleTable[kRoleTableOutputs + 0] = 0;
        // Stands in for the message box: it records text and code, then takes the next scripted
        // answer. With no answer queued it returns IDNO, so an unexpected question declines the
        // change and still shows up in boxes.
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT code) {
            boxes.push_back(std::string(text.GetString()));
            // The code arrives unsigned, and the cast makes values such as -2 and -3 comparable as
            // the tests write them.
            codes.push_back(static_cast<int>(code));
            if (answers.empty())
                return IDNO;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        doc = std::make_unique<CQE305Doc>();
        ASSERT_TRUE(beside.Build(app, doc->GetModel()));
        view = beside.view;
        ASSERT_TRUE(host.Build(doc->GetModel()));
        // Attached last, since both the view and the page must exist before they can be joined.
        beside.Attach(P());
        h.RunUntilIdle();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the page is detached and destroyed before the view, and pending
        // messages are run while the document still exists. The document goes last because page
        // and view were built on its model.
        beside.Detach();
        host.Destroy();
        beside.Destroy(app);
        h.RunUntilIdle();
        doc.reset();
        AfxSetMessageBoxHandler(m_previousBox);
        for (int o = 0; o < 8; ++o)
            g_roleTable[kRoleTableOutputs + o] = 0;
        g_chineseUi = 0;
        ResetPageGlobals();
        ResetParameterImage();
    }

    COutputDlg& P() { return host.page; }
    CKTV_OutData* Out(int n) { return doc->GetModel()->GetOutputChannel(n); }
    CFilter* Band(int o, int n) { return Out(o)->GetBand(n); }
    CWnd* Item(UINT id) { return P().GetDlgItem(static_cast<int>(id)); }
    // Reads the window's own style bit rather than IsWindowVisible, so the result does not depend
    // on whether the parent windows are visible. The id must belong to an existing item, as the
    // pointer is not checked.
    BOOL Shown(UINT id) { return (Item(id)->GetStyle() & WS_VISIBLE) != 0; }
    // Gives the rectangle in the page's client coordinates, the same ones the pixel probes use.
    CRect Rect(CWnd* w)
    {
        CRect rc;
        w->GetWindowRect(&rc);
        P().ScreenToClient(&rc);
        return rc;
    }
    void Select(int output)
    {
        P().SelectOutput(output);
        h.RunUntilIdle();
    }
    // Sent as the field or spin sends it after a commit or a step.
    void Commit(UINT id)
    {
        // A zero high word in wParam is also BN_CLICKED, which is why this helper serves for
        // pressing buttons as well as for committing fields.
        P().SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        h.RunUntilIdle();
    }
    void SetAndCommit(CNumSpin& spin, UINT id, int value)
    {
        // The position is set before the command is sent, because the page takes the new value
        // from the spin when the command arrives.
        spin.SetPos(value);
        Commit(id);
    }
    // Typed into a field and left with Escape (the page takes the focus).
    void TypeInto(CNumEdit& field, const char* text)
    {
        field.SetFocus();
        h.RunUntilIdle();
        // Selecting the whole text makes the typed characters replace the old value instead of
        // being added to it.
        field.SetSel(0, -1);
        h.Type(&field, text);
        h.RunUntilIdle();
        h.Key(&field, VK_ESCAPE);
        h.RunUntilIdle();
    }
    void Choose(CComBoxBtn& box, UINT report, int index)
    {
        // SetCurSel does not announce a choice by itself, so the report that a user's pick would
        // cause is sent by hand, with the selector's report number in wParam and the index in
        // lParam.
        box.SetCurSel(index);
        P().SendMessage(WM_DROP_CHOICE, report, index);
        h.RunUntilIdle();
    }
    CString Text(CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s;
    }
    // Puts the listed outputs in one group, numbered after the first of them: Link({0, 2}) writes
    // 0 for outputs 0 and 2 and leaves the others as they were.
    void Link(std::initializer_list<int> outputs)
    {
        for (int o : outputs)
            g_outputLinkGroup[o] = *outputs.begin();
    }
    void Graph(int band, int output)
    {
        // The output travels as an offset from 768, so output 4 is sent as 772. Band 31 stands for
        // the high-pass in the tests below.
        P().SendMessage(WM_GRAPH_BAND_CHANGED, static_cast<WPARAM>(band), 768 + output);
        h.RunUntilIdle();
    }
    // Takes every queued frame out, head first: (block type, channel, group, link flag).
    std::vector<std::array<int, 4>> Frames() { return beside.TakeFrames(); }
    int FocusedId()
    {
        CWnd* f = CWnd::GetFocus();
        return f ? f->GetDlgCtrlID() : -1;
    }

    // Members are destroyed in reverse order, so the harness, declared first, outlives the
    // windows, and the page host goes before the document whose model it was built on.
    CUiHarness h;
    CQE305App app;
    CViewBeside beside;
    // Borrowed from beside, so it is valid from Build until beside is destroyed.
    CQE305View* view = nullptr;
    std::unique_ptr<CQE305Doc> doc;
    CPageHost host;
    std::vector<std::string> boxes;
    std::vector<int> codes;
    // Used up from the front, one per question; an answer left over would go to the next question
    // asked.
    std::deque<int> answers;
    MessageBoxHandler m_previousBox;
};

// ------------------------------------------------------------ rows and kinds

TEST_F(OutputBandsTest, RowsFollowTheOutputAndTheLastBandsHighShelfItsLayout)
{
    Select(3);
    EXPECT_EQ(P().GetShownBandCount(), 10);
    Select(4);
    EXPECT_EQ(P().GetShownBandCount(), 4);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(bool(Shown(5200 + n)), n < 4) << n;

    // Label "4" is band 3: its high shelf shows 2825 and hides Q field 4503.
    P().SendMessage(WM_COMMAND, MAKEWPARAM(COutputDlg::kLastKindB, BN_CLICKED), 0);
    h.RunUntilIdle();
    EXPECT_EQ(Band(4, 3)->GetKind(), CFilter::kindHighShelf);
    EXPECT_TRUE(Shown(2825));
    EXPECT_FALSE(Shown(2824));
    EXPECT_FALSE(Shown(4503));
    EXPECT_TRUE(P().LastKindButton(1).GetSelected());
    EXPECT_FALSE(P().LastKindButton(0).GetSelected());
    // The selector of the last row must write to band 3 here, not to band index 9, which is the
    // last row of a ten-band output. The two slope checks tell these cases apart.
    Choose(P().ShelfSelector(2), COutputDlg::kLastShelfReport, 2);
    EXPECT_EQ(Band(4, 3)->GetSlopeByte(), 2);
    EXPECT_EQ(Band(4, 9)->GetSlopeByte(), Band(0, 9)->GetSlopeByte()) << "band 10 untouched";

    // Back on ten bands band 3 is a middle band again: its Q shows; and
    // from ten to four the row is read from the new output.
    Select(0);
    EXPECT_TRUE(Shown(4503));
    EXPECT_FALSE(Shown(2825));
    // Goes from one ten-band output to another, so the layout stays the same and only the values
    // change; the Q spin must still be reloaded.
    Select(5);
    EXPECT_TRUE(Shown(4503));
    EXPECT_EQ(P().QSpin(3).GetPos(), Band(5, 3)->GetBandwidthIndex());
    Select(4);
    EXPECT_FALSE(Shown(4503));
    EXPECT_TRUE(Shown(2825));
    EXPECT_EQ(P().ShelfSelector(2).GetCurSel(), 2);

    // In the graphic layout too band 3's row is read from the new output,
    // its Q field staying hidden.
    for (int o : {0, 5})
        Out(o)->SetGeqMode(1);
    // Two different values, 40 and 90, make a row left over from the previous output visible in
    // the check.
    Band(0, 3)->SetBandwidthIndex(40);
    Band(5, 3)->SetBandwidthIndex(90);
    Select(0);
    EXPECT_EQ(P().QSpin(3).GetPos(), 40);
    Select(5);
    EXPECT_EQ(P().QSpin(3).GetPos(), 90);
    EXPECT_FALSE(Shown(4503));
    EXPECT_FALSE(Shown(5203));
    EXPECT_TRUE(Shown(5311));
}

// A low shelf may not lie above 2000 Hz and a high shelf not below it. Choosing the kind moves the
// frequency only when it is on the wrong side: a low shelf at 5000 comes down to 2000 while 800
// stays, and a high shelf at 500 goes up to 2000 while 9000 stays.
TEST_F(OutputBandsTest, ShelvesKeepTheirSideOfTwoKilohertz)
{
    struct SCase {
        int band;
        UINT button;
        int from;
        int kind;
        int want;
    };
    const SCase cases[] = {
        {0, COutputDlg::kFirstKindB, 5000, CFilter::kindLowShelf, 2000},
        {0, COutputDlg::kFirstKindB, 800, CFilter::kindLowShelf, 800},
        {9, COutputDlg::kLastKindB, 500, CFilter::kindHighShelf, 2000},
        {9, COutputDlg::kLastKindB, 9000, CFilter::kindHighShelf, 9000},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.from);
        // Each case starts from peaking, so that the button press is a real change of kind even
        // when the case before left a shelf on the same band.
        Band(0, c.band)->SetKind(CFilter::kindPeaking);
        Band(0, c.band)->SetFreq(c.from, FALSE);
        P().ShowChannel();
        P().SendMessage(WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
        h.RunUntilIdle();
        EXPECT_EQ(Band(0, c.band)->GetKind(), c.kind);
        EXPECT_EQ(Band(0, c.band)->GetFreq(), c.want);
        EXPECT_EQ(P().FreqSpin(c.band).GetPos(), c.want);
        EXPECT_FALSE(Shown(4500 + c.band));
        // Choosing a kind moves the highlight to the band's label but leaves no field tracked,
        // unlike the gain and bypass edits of the next test.
        EXPECT_EQ(P().GetTrackedField(), nullptr);
        EXPECT_EQ(P().GetHighlightedLabel(), &P().BandLabel(c.band));
    }
    // Peaking again: the Q comes back, the shelf selector goes.
    P().SendMessage(WM_COMMAND, MAKEWPARAM(COutputDlg::kFirstKindA, BN_CLICKED), 0);
    h.RunUntilIdle();
    EXPECT_TRUE(Shown(4500));
    EXPECT_FALSE(Shown(2823));
    EXPECT_TRUE(P().FirstKindButton(0).GetSelected());
}

// ------------------------------------------------------------ gain and bypass

TEST_F(OutputBandsTest, GainFaderAndBypassOfOneBand)
{
    // The steps run in order and build on each other. Gain positions count tenths of a decibel
    // from 200, so +3.0 dB is 230 and -4.0 dB is 160. A gain of 0 dB counts as bypassed, which is
    // why typing 0.0 lights the lamp and why a further press cannot switch it off.
    CFilter* f = Band(0, 2);
    struct SStep {
        const char* what;
        std::function<void()> act;
        int bypassed;     // lamp and filter
        const char* text; // gain field
        int fader;        // inverted fader value
    };
    const SStep steps[] = {
        {"typed +3.0", [&] { TypeInto(P().GainField(2), "3.0"); }, 0, "3.0", 230},
        {"bypass", [&] { Commit(COutputDlg::kBypass + 2); }, 1, "0.0", 200},
        {"bypass off", [&] { Commit(COutputDlg::kBypass + 2); }, 0, "3.0", 230},
        {"typed 0.0", [&] { TypeInto(P().GainField(2), "0.0"); }, 1, "0.0", 200},
        {"bypass at 0 dB stays", [&] { Commit(COutputDlg::kBypass + 2); }, 1, "0.0", 200},
        {"fader to -4", [&] {
             // Setting the position sends no notice here, so the slider's message is sent
             // separately. This step uses the notice sent during a drag and the next one the
             // notice at its end; both must update field, lamp and filter.
             P().Fader(2).SetInvertedPos(160);
             P().SendMessage(WM_BITMAPSLIDER_MOVING, COutputDlg::kGainFader + 2, 0);
             h.RunUntilIdle();
         }, 0, "-4.0", 160},
        {"fader to 0", [&] {
             P().Fader(2).SetInvertedPos(200);
             P().SendMessage(WM_BITMAPSLIDER_MOVED, COutputDlg::kGainFader + 2, 0);
             h.RunUntilIdle();
         }, 1, "0.0", 200},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // Filter, lamp, field and fader are compared after every step, since any one of them could
        // be left behind while the others are right.
        EXPECT_EQ(f->IsBypassed() ? 1 : 0, s.bypassed);
        EXPECT_EQ(P().BypassButton(2).GetState() ? 1 : 0, s.bypassed);
        EXPECT_EQ(Text(P().GainField(2)), CString(s.text));
        EXPECT_EQ(P().Fader(2).GetInvertedPos(), s.fader);
        EXPECT_EQ(P().GetTrackedField(), &P().GainField(2));
        EXPECT_EQ(P().GetHighlightedLabel(), &P().BandLabel(2));
    }
    // The moved fader's field has the focus.
    EXPECT_EQ(FocusedId(), COutputDlg::kGainField + 2);
}

// Checks two guards on a commit: a value equal to the filter's own must not mark it as changed,
// and a command for a row that the current output does not show must be ignored.
TEST_F(OutputBandsTest, EqualValuesCallNoSetterAndHiddenRowsAreNotEdited)
{
    CFilter* f = Band(0, 1);
    // Writing the band's own frequency with FALSE leaves the dirty flag at 0, as the assertion
    // confirms, so a flag set later must come from the commits.
    f->SetFreq(f->GetFreq(), FALSE);
    const int dirty = f->IsDirty();
    ASSERT_EQ(dirty, 0);
    Commit(COutputDlg::kFreqField + 1);
    Commit(COutputDlg::kQField + 1);
    Commit(COutputDlg::kGainField + 1);
    EXPECT_EQ(f->IsDirty(), 0);

    Select(4);
    const int freq = Band(4, 6)->GetFreq();
    // Output 4 shows bands 0 to 3, yet the controls of row 6 still exist and can hold a value.
    // Their commands must not reach band 6, whose gain stays at 200 although the fader stands at
    // 300.
    P().FreqSpin(6).SetPos(freq + 100);
    Commit(COutputDlg::kFreqField + 6);
    P().Fader(6).SetInvertedPos(300);
    P().SendMessage(WM_BITMAPSLIDER_MOVED, COutputDlg::kGainFader + 6, 0);
    h.RunUntilIdle();
    EXPECT_EQ(Band(4, 6)->GetFreq(), freq);
    EXPECT_EQ(Band(4, 6)->GetGainPos(), 200);
}

// ------------------------------------------------------------ bypass of all bands

TEST_F(OutputBandsTest, BypassAllAsksAndNoLeavesEverything)
{
    for (int n = 0; n < 10; ++n)
        Band(0, n)->SetGainPos(210 + n);
    Band(0, 4)->SetBypass(1);
    P().ShowChannel();
    // Packs bypass and gain into one number per band: band 3 reads 213 when active, and a bypass
    // adds 1000. The gains set here are all far below 1000, so the two parts cannot be confused.
    // The state of the button comes last.
    auto state = [&] {
        std::vector<int> s;
        for (int n = 0; n < 10; ++n)
            s.push_back(Band(0, n)->IsBypassed() * 1000 + Band(0, n)->GetGainPos());
        s.push_back(P().BypassAllButton().GetState());
        return s;
    };
    const std::vector<int> before = state();
    for (int chinese : {0, 1}) {
        g_chineseUi = chinese;
        boxes.clear();
        codes.clear();
        answers = {IDNO};
        Commit(COutputDlg::kBypassAll);
        EXPECT_THAT(boxes, ElementsAre(std::string((chinese ? g_msgBypassAllEqCn : g_msgBypassAllEqEn).GetString())));
        EXPECT_THAT(codes, ElementsAre(chinese ? -2 : -3));
        EXPECT_EQ(state(), before);
    }
}

TEST_F(OutputBandsTest, BypassAllYesSendsTheGroupAndRestoreAsks)
{
    Band(0, 3)->SetGainPos(260);
    Band(1, 3)->SetGainPos(260);
    Link({0, 1});
    P().ShowChannel();
    // Marks the link as running without starting a worker thread, so frames are queued but stay
    // there for the test to read.
    view->m_link.m_worker.m_bLinkRunning = 1;
    // Empties the queue, so that the frames counted below come from the bypass alone.
    Frames();
    answers = {IDYES};
    Commit(COutputDlg::kBypassAll);
    EXPECT_TRUE(P().BypassAllButton().GetState());
    EXPECT_TRUE(Band(0, 3)->IsBypassed());
    EXPECT_TRUE(Band(1, 3)->IsBypassed()) << "the linked output too";
    EXPECT_EQ(Text(P().GainField(3)), CString("0.0"));
    // Mute frame, then the unlocked block (level off, block, level), then
    // each group member's block.
    const std::vector<std::array<int, 4>> frames = Frames();
    // Stops the test before frames[2] is read if the queue is too short.
    ASSERT_GE(frames.size(), 10u);
    std::vector<int> channels;
    for (const auto& f : frames)
        channels.push_back(f[1]);
    // Ten frames in all: one mute, three for the unlocked block and three for each of the two
    // group members. Output 0 accounts for 1 + 3 + 3 = 7 and output 1 for the last three. Index 2
    // is therefore the block after the mute and the level-off frame.
    EXPECT_THAT(channels, ElementsAre(0, 0, 0, 0, 0, 0, 0, 1, 1, 1));
    EXPECT_EQ(frames[2][2], 0) << "whole block";

    // Restore: asked with the restore text; Yes gives the gains back.
    boxes.clear();
    answers = {IDYES};
    Commit(COutputDlg::kBypassAll);
    EXPECT_THAT(boxes, ElementsAre(std::string(g_msgRestoreAllEqEn.GetString())));
    EXPECT_FALSE(P().BypassAllButton().GetState());
    EXPECT_FALSE(Band(0, 3)->IsBypassed());
    EXPECT_EQ(Text(P().GainField(3)), CString("6.0"));
}

TEST_F(OutputBandsTest, ARestoreWithEveryBandAtZeroLatchesWithoutAsking)
{
    for (int n = 0; n < 10; ++n)
        Band(0, n)->SetGainPos(200);
    // With all gains at 0 dB every band counts as bypassed, so showing the channel already latches
    // the button. A press then has no gain to bring back, hence no question and no change.
    P().ShowChannel();
    ASSERT_TRUE(P().BypassAllButton().GetState());
    Commit(COutputDlg::kBypassAll);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(P().BypassAllButton().GetState());
}

// ------------------------------------------------------------ mode and reset

TEST_F(OutputBandsTest, GraphicModeMovesTheRowsAndGreysBandsOutsideTheCrossover)
{
    // A pass band from 100 to 5000 Hz leaves 31 and 65 Hz below it and 8000 and 16000 Hz above it,
    // so bands 2 to 7 stay lit in the graphic layout.
    Out(0)->GetHighPass()->SetFreq(100, FALSE);
    Out(0)->GetLowPass()->SetFreq(5000, FALSE);
    P().ShowChannel();
    // Positions are noted while the parametric layout is shown, to check both where the graphic
    // layout puts things and that switching back restores them exactly.
    const CRect freq0 = Rect(&P().FreqField(0));
    const CRect gainPeq = Rect(&P().GainField(0));
    const CRect faderPeq = Rect(&P().Fader(0));
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(P().Fader(n).GetLastThumbID(), 611u) << "parametric: all lit";

    answers = {IDNO};
    Commit(COutputDlg::kEqMode);
    EXPECT_FALSE(Out(0)->GetGeqMode());
    EXPECT_TRUE(Shown(5200));

    answers = {IDYES};
    Commit(COutputDlg::kEqMode);
    EXPECT_THAT(boxes.back(), g_msgPeqToGeqEn.GetString());
    EXPECT_TRUE(Out(0)->GetGeqMode());
    EXPECT_TRUE(P().EqModeButton().GetState());
    EXPECT_TRUE(Shown(5311));
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(Shown(5200 + n));
        EXPECT_FALSE(Shown(4500 + n));
        // The frequency edits are hidden in this layout, and the gain fields take over their
        // places.
        EXPECT_EQ(Rect(&P().GainField(n)).TopLeft(), Rect(&P().FreqField(n)).TopLeft());
        const bool grey = n == 0 || n == 1 || n == 8 || n == 9;  // 31, 65, 8000, 16000 Hz
        EXPECT_EQ(P().Fader(n).GetLastThumbID(), grey ? 612u : 611u);
    }
    EXPECT_EQ(Rect(&P().Fader(0)).left, freq0.left);
    EXPECT_GT(Rect(&P().Fader(0)).top, freq0.bottom);
    // The bands were reset to the table.
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(P().FreqSpin(n).GetPos(), g_eqFreqTableA[n]);

    answers = {IDYES};
    Commit(COutputDlg::kEqMode);
    EXPECT_THAT(boxes.back(), g_msgGeqToPeqEn.GetString());
    EXPECT_FALSE(Shown(5311));
    EXPECT_EQ(Rect(&P().GainField(0)), gainPeq);
    EXPECT_EQ(Rect(&P().Fader(0)), faderPeq);
    EXPECT_EQ(P().Fader(9).GetLastThumbID(), 611u);
}

TEST_F(OutputBandsTest, ResetAsksAndRestoresTheSelectedAndLinkedOutputs)
{
    // Output 3 gets the same odd frequency but stays out of the group, so it shows that the reset
    // stops at the linked outputs.
    Link({0, 2});
    for (int o : {0, 2, 3})
        Band(o, 5)->SetFreq(777, FALSE);
    P().ShowChannel();
    answers = {IDNO};
    Commit(COutputDlg::kResetEq);
    EXPECT_THAT(boxes, ElementsAre(std::string(g_msgResetAllEqEn.GetString())));
    EXPECT_EQ(Band(0, 5)->GetFreq(), 777);

    g_chineseUi = 1;
    answers = {IDYES};
    Commit(COutputDlg::kResetEq);
    EXPECT_EQ(boxes.back(), std::string(g_msgResetAllEqCn.GetString()));
    EXPECT_EQ(codes.back(), -2);
    EXPECT_EQ(Band(0, 5)->GetFreq(), g_eqFreqTableA[5]);
    EXPECT_EQ(Band(2, 5)->GetFreq(), g_eqFreqTableA[5]);
    EXPECT_EQ(Band(3, 5)->GetFreq(), 777);
    EXPECT_EQ(P().FreqSpin(5).GetPos(), g_eqFreqTableA[5]);
}

// ------------------------------------------------------------ links

TEST_F(OutputBandsTest, EveryEditReachesTheLinkedOutputsAlike)
{
    Link({0, 1, 2});
    P().ShowChannel();
    // One edit and a reader for the value it changes; the reader takes an output number, so the
    // same check runs on the selected, the linked and the unlinked outputs.
    struct SEdit {
        const char* what;
        std::function<void()> act;
        std::function<int(int)> value;  // of an output
    };
    // Order matters in places: the gain edit comes before bypass, since a band at 0 dB would stay
    // bypassed, and the kind edit turns band 0 into a low shelf before its slope is chosen.
    const SEdit edits[] = {
        {"frequency", [&] { SetAndCommit(P().FreqSpin(4), COutputDlg::kFreqField + 4, 1234); },
         [&](int o) { return Band(o, 4)->GetFreq(); }},
        {"Q", [&] { SetAndCommit(P().QSpin(4), COutputDlg::kQField + 4, 77); },
         [&](int o) { return Band(o, 4)->GetBandwidthIndex(); }},
        {"gain", [&] { SetAndCommit(P().GainSpin(4), COutputDlg::kGainField + 4, 250); },
         [&](int o) { return Band(o, 4)->GetGainPos(); }},
        {"bypass", [&] { Commit(COutputDlg::kBypass + 4); }, [&](int o) { return Band(o, 4)->IsBypassed(); }},
        {"kind", [&] { Commit(COutputDlg::kFirstKindB); }, [&](int o) { return Band(o, 0)->GetKind(); }},
        {"shelf slope", [&] { Choose(P().ShelfSelector(0), COutputDlg::kFirstShelfReport, 3); },
         [&](int o) { return int(Band(o, 0)->GetSlopeByte()); }},
        {"design", [&] { Choose(P().HpfDesign(), COutputDlg::kHpfDesignReport, 1); },
         [&](int o) { return Out(o)->GetHighPass()->GetDesign(); }},
        {"crossover slope", [&] { Choose(P().LpfSlope(), COutputDlg::kLpfSlopeReport, 3); },
         [&](int o) { return Out(o)->GetLowPass()->GetSlope(); }},
        {"crossover frequency", [&] { SetAndCommit(P().HpfSpin(), COutputDlg::kHpfField, 345); },
         [&](int o) { return Out(o)->GetHighPass()->GetFreq(); }},
        {"band drag", [&] {
             // The graph changes the selected output's filter itself and then sends its notice, so
             // the test does the same. Copying the value to the linked outputs is left to the
             // page.
             Band(0, 6)->SetFreq(3000, TRUE);
             Graph(6, 0);
         }, [&](int o) { return Band(o, 6)->GetFreq(); }},
        {"high-pass drag", [&] {
             Out(0)->GetHighPass()->SetFreq(160, TRUE);
             Graph(31, 0);
         }, [&](int o) { return Out(o)->GetHighPass()->GetFreq(); }},
    };
    for (const SEdit& e : edits) {
        SCOPED_TRACE(e.what);
        // Read before the edit, as output 3 is compared with its own earlier value and not with
        // the selected output.
        const int other = e.value(3);
        e.act();
        EXPECT_EQ(e.value(1), e.value(0));
        EXPECT_EQ(e.value(2), e.value(0));
        EXPECT_EQ(e.value(3), other) << "not linked";
    }
}

// ------------------------------------------------------------ graph

TEST_F(OutputBandsTest, GraphNoticesOfTheShownRowsRefreshThemOthersChangeNothing)
{
    Select(4);
    Band(4, 2)->SetFreq(1600, TRUE);
    Band(4, 2)->SetGainPos(260);
    Band(4, 2)->SetBandwidthIndex(100);
    // Bands -1 and 15 have no row, 9 and 4 lie beyond the four rows of output 4, and the last two
    // pairs name an output that is not selected.
    for (auto [band, output] : {std::pair{-1, 4}, {15, 4}, {9, 4}, {4, 4}, {2, 3}, {2, 0}}) {
        SCOPED_TRACE(band);
        Graph(band, output);
        // The filter already holds 1600, so a spin showing something else proves that the notice
        // was ignored.
        EXPECT_NE(P().FreqSpin(2).GetPos(), 1600);
        EXPECT_EQ(P().GetChangedByGraph(), 0);
    }
    Graph(2, 4);
    EXPECT_EQ(P().FreqSpin(2).GetPos(), 1600);
    EXPECT_EQ(P().QSpin(2).GetPos(), 100);
    EXPECT_EQ(Text(P().GainField(2)), CString("6.0"));
    EXPECT_EQ(P().Fader(2).GetInvertedPos(), 260);
    EXPECT_FALSE(P().BypassButton(2).GetState());
    EXPECT_EQ(P().GetHighlightedLabel(), &P().BandLabel(2));
    EXPECT_EQ(P().GetTrackedField(), &P().GainField(2));
    EXPECT_EQ(P().GetChangedByGraph(), 1);
}

TEST_F(OutputBandsTest, ADragOnTheGraphThenItsReleaseFocusesTheField)
{
    CFStatic& graph = *P().GetGraph();
    for (auto [band, field] : {std::pair{3, COutputDlg::kGainField + 3}, {31, COutputDlg::kHpfField}}) {
        SCOPED_TRACE(band);
        CFilter* f = band == 31 ? Out(0)->GetHighPass() : Band(0, band);
        if (band == 31) {
            // The block limits the lock to the change of frequency and curve; it is released
            // before the page reads the channel.
            CModelLock lock;
            f->SetFreq(100, FALSE);
            Out(0)->RecalcResponseCurve();
        }
        P().ShowChannel();
        // The graph is redrawn and the messages run before the handle's rectangle is read, so that
        // the drag starts where the filter is now shown.
        graph.Redraw(-1);
        h.RunUntilIdle();
        const CPoint from = f->GetHandleRect().CenterPoint();
        const int before = f->GetFreq();
        h.MouseMove(&graph, from);
        h.MouseDown(&graph, from);
        // Moving 60 pixels to the right must raise the frequency. Time is advanced before and
        // after the release, so the drag and its end are handled as separate events.
        h.MouseMove(&graph, from + CPoint(60, -10), MK_LBUTTON);
        h.Advance(250);
        h.MouseUp(&graph, from + CPoint(60, -10));
        h.Advance(250);
        h.RunUntilIdle();
        EXPECT_GT(f->GetFreq(), before);
        EXPECT_FALSE(graph.IsButtonReleased()) << "the report was cleared";
        EXPECT_EQ(FocusedId(), static_cast<int>(field));
        if (band == 31) {
            EXPECT_EQ(P().HpfSpin().GetPos(), f->GetFreq());
            EXPECT_TRUE(P().HpfOnButton().GetSelected());
        } else {
            EXPECT_EQ(P().FreqSpin(band).GetPos(), f->GetFreq());
        }
    }
}

// ------------------------------------------------------------ crossover

TEST_F(OutputBandsTest, TheCrossoverRules)
{
    CFilter* hpf = Out(0)->GetHighPass();
    CFilter* lpf = Out(0)->GetLowPass();
    // Starts with the high-pass at 20 Hz, the end of the band that stands for off: there is no
    // earlier frequency to return to, so the first press changes nothing.
    lpf->SetFreq(8000, FALSE);
    hpf->SetFreq(20, FALSE);
    P().ShowChannel();

    // The first press at the band's end has nowhere to go.
    Commit(COutputDlg::kHpfOn);
    EXPECT_EQ(hpf->GetFreq(), 20);
    EXPECT_FALSE(P().HpfOnButton().GetSelected());

    // Above the low-pass: lowered to it; the low-pass below the high-pass: raised.
    SetAndCommit(P().HpfSpin(), COutputDlg::kHpfField, 9000);
    EXPECT_EQ(hpf->GetFreq(), 8000);
    EXPECT_EQ(P().HpfSpin().GetPos(), 8000);
    // The high-pass is moved down to 800 first, so that a low-pass of 500 falls below it and has
    // to be raised. Both may stand at the same frequency.
    SetAndCommit(P().HpfSpin(), COutputDlg::kHpfField, 800);
    SetAndCommit(P().LpfSpin(), COutputDlg::kLpfField, 500);
    EXPECT_EQ(lpf->GetFreq(), 800);
    EXPECT_TRUE(P().HpfOnButton().GetSelected());

    // Typed 800: on / off / on comes back to 800.
    Commit(COutputDlg::kHpfOn);
    EXPECT_EQ(hpf->GetFreq(), 20);
    EXPECT_FALSE(P().HpfOnButton().GetSelected());
    Commit(COutputDlg::kHpfOn);
    EXPECT_EQ(hpf->GetFreq(), 800);
    EXPECT_TRUE(P().HpfOnButton().GetSelected());

    // Dragged to 300: on / off / on comes back to 300, not to the typed 800.
    SetAndCommit(P().LpfSpin(), COutputDlg::kLpfField, 20000);
    // Written straight to the filter and followed by the notice, as a drag would do. The frequency
    // remembered for the on button must follow this path too, not just typed values.
    hpf->SetFreq(300, TRUE);
    Graph(31, 0);
    Commit(COutputDlg::kHpfOn);
    EXPECT_EQ(hpf->GetFreq(), 20);
    Commit(COutputDlg::kHpfOn);
    EXPECT_EQ(hpf->GetFreq(), 300);

    // 6dB/Oct: the design selector goes off and a Bessel shows Butterworth.
    Choose(P().HpfDesign(), COutputDlg::kHpfDesignReport, CFilter::designBessel);
    EXPECT_EQ(hpf->GetDesign(), CFilter::designBessel);
    Commit(COutputDlg::kHpfSlopeButton0);
    EXPECT_EQ(hpf->GetSlope(), 0);
    EXPECT_FALSE(P().HpfDesign().IsWindowEnabled());
    EXPECT_EQ(P().HpfDesign().GetCurSel(), CFilter::designButterworth);
    EXPECT_EQ(P().HpfSlope().GetCurSel(), 0);
    Choose(P().HpfSlope(), COutputDlg::kHpfSlopeReport, 2);
    EXPECT_TRUE(P().HpfDesign().IsWindowEnabled());
    // Slope buttons and selector show the same setting, so one choice of index 2 must light
    // exactly that high-pass button and leave the low-pass row on its own slope.
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(bool(P().HpfSlopeButton(s).GetSelected()), s == 2) << s;
        EXPECT_EQ(bool(P().LpfSlopeButton(s).GetSelected()), s == lpf->GetSlope()) << s;
    }
}

TEST_F(OutputBandsTest, ATweetersHighPassStaysAtOneKilohertzAndItsButtonLatched)
{
    g_roleTable[kRoleTableOutputs + 0] = 1;  // front left tweeter
    Out(0)->GetHighPass()->SetFreq(2000, FALSE);
    P().ShowChannel();
    TypeInto(P().HpfField(), "500");
    EXPECT_EQ(Out(0)->GetHighPass()->GetFreq(), 1000);
    EXPECT_EQ(P().HpfSpin().GetPos(), 1000);
    // Two presses, because a button that still toggled would be off after one of them.
    for (int press = 0; press < 2; ++press) {
        Commit(COutputDlg::kHpfOn);
        EXPECT_EQ(Out(0)->GetHighPass()->GetFreq(), 1000);
        EXPECT_TRUE(P().HpfOnButton().GetSelected()) << press;
        EXPECT_EQ(P().GetHpfOn(), 1);
    }
}

// Filters can hold values that the controls have no entry or range for. Showing them must not pick
// a nearby entry, ask anything or write a limited value back.
TEST_F(OutputBandsTest, ValuesOutsideTheListsChooseNothingAndTheFiltersKeepThem)
{
    CFilter* hpf = Out(0)->GetHighPass();
    hpf->SetSlope(7, FALSE);
    hpf->SetDesign(5, FALSE);
    Band(0, 0)->SetKind(CFilter::kindHighShelf);  // not band 1's pair
    Band(0, 2)->SetGainPos(400);
    Band(0, 2)->SetBandwidth(4.0);
    P().ShowChannel();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(P().HpfSlope().GetCurSel(), -1);
    EXPECT_EQ(P().HpfDesign().GetCurSel(), -1);
    for (int s = 0; s < 4; ++s)
        EXPECT_FALSE(P().HpfSlopeButton(s).GetSelected());
    EXPECT_FALSE(P().FirstKindButton(0).GetSelected());
    EXPECT_FALSE(P().FirstKindButton(1).GetSelected());
    EXPECT_EQ(hpf->GetSlope(), 7);
    EXPECT_EQ(hpf->GetDesign(), 5);
    // The gain spin stops at 320, which is +12.0 dB, and the Q spin at 295, while the filter keeps
    // its 400.
    EXPECT_EQ(P().GainSpin(2).GetPos(), 320);
    EXPECT_EQ(P().QSpin(2).GetPos(), 295);
    EXPECT_EQ(Band(0, 2)->GetGainPos(), 400);
    // The crossover shown again after a role change: no box either, and the
    // on button stays.
    P().ShowCrossover();
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OutputBandsTest, TheShownOutputsFiltersAloneMoveTheFadersAndNoneOnceThePageIsGone)
{
    // Two selections in a row check that the bands of output 1 let go of the faders when output 2
    // takes them over.
    Select(1);
    Select(2);
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Band(2, n)->GetSlider(), &P().Fader(n));
        EXPECT_EQ(Band(1, n)->GetSlider(), nullptr);
        EXPECT_EQ(Band(0, n)->GetSlider(), nullptr);
    }
    // The view is told first, then the page is destroyed. The filters live on in the document, so
    // a slider pointer kept by a band would point at a fader that is gone. TearDown calls Destroy
    // once more.
    view->SetOutputPage(nullptr);
    host.Destroy();
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(Band(2, n)->GetSlider(), nullptr) << n;
}

// ------------------------------------------------------------ drawing

TEST_F(OutputBandsTest, ScreenshotsAndTheRedLabel)
{
    for (int chinese : {0, 1}) {
        g_chineseUi = chinese;
        P().ApplyLanguage();
        Out(0)->SetGeqMode(0);
        Band(4, 3)->SetKind(CFilter::kindHighShelf);
        Select(0);
        P().FocusBandLabel(3);
        h.RunUntilIdle();
        // The label's digit in red somewhere over its rectangle.
        const CRect label = Rect(&P().BandLabel(3));
        bool red = false;
        for (int y = label.top; y < label.bottom && !red; ++y)
            for (int x = label.left; x < label.right && !red; ++x) {
                // Accepts strong red with little green and blue instead of one exact colour, which
                // leaves room for smoothed text edges.
                const COLORREF c = CUiHarness::Pixel(&P(), x, y);
                red = GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60;
            }
        EXPECT_TRUE(red);
        const std::string lang = chinese ? "cn" : "en";
        // Only the writing of the picture is checked; its content is not compared with anything.
        EXPECT_TRUE(CUiHarness::SavePng(&P(), (SCREENSHOT_DIR "/output_bands_peq_" + lang + ".png").c_str()));
        Select(4);
        EXPECT_TRUE(CUiHarness::SavePng(&P(), (SCREENSHOT_DIR "/output_bands_four_" + lang + ".png").c_str()));
        Select(0);
        // The graphic fader's groove comes to stand under the frequency
        // field's place, between where the parametric Q and gain fields were.
        const CRect peq = Rect(&P().Fader(5));
        // Samples the groove 24 pixels in and 3 down from the fader's corner. The same offset is
        // probed after the switch, where the fader begins 4 pixels below the frequency field.
        const COLORREF groove = CUiHarness::Pixel(&P(), peq.left + 24, peq.top + 3);
        const CRect freq = Rect(&P().FreqField(5));
        // A point 2 pixels below the Q field, sampled before the switch; it must change colour
        // once the fader is drawn across it.
        const CPoint probe(freq.left + 24, Rect(&P().QField(5)).bottom + 2);
        const COLORREF before = CUiHarness::Pixel(&P(), probe.x, probe.y);
        answers = {IDYES};
        Commit(COutputDlg::kEqMode);
        h.RunUntilIdle();
        EXPECT_EQ(Rect(&P().Fader(5)).TopLeft(), CPoint(freq.left, freq.bottom + 4));
        EXPECT_NE(CUiHarness::Pixel(&P(), probe.x, probe.y), before);
        EXPECT_EQ(CUiHarness::Pixel(&P(), freq.left + 24, freq.bottom + 4 + 3), groove);
        EXPECT_TRUE(CUiHarness::SavePng(&P(), (SCREENSHOT_DIR "/output_bands_geq_" + lang + ".png").c_str()));
        // Switches back to the parametric layout, so that the second language starts from the same
        // rows as the first.
        answers = {IDYES};
        Commit(COutputDlg::kEqMode);
    }
}

}  // namespace
}  // namespace outputpage
