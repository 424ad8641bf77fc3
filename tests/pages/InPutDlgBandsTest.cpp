// The music input page's band rows headless: set-up, bypass by field, fader
// and lamp, bypass-all, reset and mode switch with scripted answers, the
// keyboard walk, the graph's notices, the lock, and the drawing.
#include <gmock/gmock.h>

#include <QDir>
#include <deque>
#include <string>

#include "link/QueueLockForTests.h"
#include "model/Conversions.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/Music_InData.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiThread.h"
#include "InputPageFixture.h"

namespace inputpage {
namespace {

// Drives the music input page's band rows without a screen: a test changes the model or sends the
// page keys, clicks and posted messages, lets the message loop run dry, then compares the filter,
// the row's controls and the graph. The fixture answers message boxes from a queue, with No once
// the queue is empty, so an answer has to be queued before the command that asks. Gain codes run
// ten to the decibel around 200, so 230 shows as "3.0" and 150 is 5 dB down. Model changes made
// directly reach the rows through LoadChannel or a graph notice. The first 15 bands have visible
// rows, while the commands for the whole equaliser also act on the hidden ones.
constexpr int kShown = 15;

// Holds the scripted message box and the helpers the band tests share. The handler captures this,
// so it may not outlive the fixture object.
class InPutDlgBandsTest : public InputPageFixture {
protected:
    void SetUp() override
    {
        // The base opens the page, which Mode at the end of the set-up already uses.
        InputPageFixture::SetUp();
        // Records the text and code of each box and takes the next answer from the front of the
        // queue. A box nobody scripted is thus answered No and still shows up in boxes, where a
        // test can notice it.
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT code) {
            boxes.push_back(std::string(text.GetString()));
            codes.push_back(static_cast<int>(code));
            if (answers.empty())
                return IDNO;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        // Starts from the parametric mode with the rows reloaded, whatever mode the channel was
        // in. The handler is already in place, so a box raised here would be recorded too.
        Mode(0);
    }
    void TearDown() override
    {
        // Put back before the base tears the page down, since the installed handler refers to this
        // object. The cursor mover is reset as well, because one test installs a lambda that
        // refers to its own locals.
        AfxSetMessageBoxHandler(m_previousBox);
        SetCursorMover(nullptr);
        InputPageFixture::TearDown();
    }

    // Looks the channel up by the global selection at each call, so a pointer kept from an earlier
    // call does not follow a later channel change.
    CMusic_InData* Channel() { return doc->GetModel()->GetMusicChannel(g_selectedMusicInput); }
    CFilter* Filter(int n) { return Channel()->GetBand(n); }
    // The channel in a mode, reloaded.
    void Mode(int geq)
    {
        // Sets the mode straight in the model, so no prompt comes up and the bands are not reset
        // as they are by the page's own mode button.
        Channel()->SetGeqMode(geq);
        page->LoadChannel();
        ui.RunUntilIdle();
    }
    CString GainText(int n)
    {
        CString s;
        page->GainField(n).GetWindowText(s);
        return s;
    }
    void Focus(CWnd& w)
    {
        w.SetFocus();
        ui.RunUntilIdle();
    }
    // Typed into a field and left with Escape (the page takes the focus).
    void TypeInto(CNumEdit& field, const char* text)
    {
        // The focus has to be in the field before the typing. Escape then moves it to the page,
        // and the tests expect the typed value in the filter after that, so leaving the field is
        // what they use as the commit.
        Focus(field);
        ui.Type(&field, text);
        ui.RunUntilIdle();
        ui.Key(&field, VK_ESCAPE);
        ui.RunUntilIdle();
    }
    void ClickLamp(int n)
    {
        // Sends the lamp's click notice to the page directly, so it reaches the handler without a
        // hit test, for hidden rows too.
        page->SendMessage(WM_COMMAND, MAKEWPARAM(CInPutDlg::kBypassLampFirstId + n, BN_CLICKED), 0);
        ui.RunUntilIdle();
    }
    void Command(UINT id)
    {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        ui.RunUntilIdle();
    }
    // Every band's bypass flag and gain code.
    std::vector<std::pair<int, int>> Bands()
    {
        // Covers the hidden bands as well, so comparing two snapshots also catches a change in a
        // row that cannot be seen. The flag is folded to 0 or 1 to compare cleanly.
        std::vector<std::pair<int, int>> out;
        for (int n = 0; n < CInPutDlg::kBands; ++n)
            out.push_back({Filter(n)->IsBypassed() ? 1 : 0, Filter(n)->GetGainPos()});
        return out;
    }
    // Takes every queued frame out, head first: their block types.
    std::vector<int> BlockTypes()
    {
        std::vector<int> out;
        // The lock is held over the whole drain so that the queue cannot change between reading
        // the head and popping it. The type, byte 7 of the frame, is read before the pop, after
        // which the pointer must not be used. A null head ends the loop.
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        while (CSendData* f = view->m_link.m_command.GetHead()) {
            out.push_back(f->GetData()[7]);
            view->m_link.m_command.PopHead();
        }
        return out;
    }
    CWnd* Focused() { return CWnd::GetFocus(); }
    int FocusedId()
    {
        // Gives -1 when nothing has the focus, which matches none of the control ids the tests
        // expect.
        CWnd* f = Focused();
        return f ? f->GetDlgCtrlID() : -1;
    }
    CPoint ClientPos(CWnd& w)
    {
        CRect r;
        w.GetWindowRect(&r);
        // The window rectangle is in screen coordinates, while the page's own rectangles such as
        // FaderRect are in client ones, so it is converted before the comparison.
        page->ScreenToClient(&r);
        return r.TopLeft();
    }
    CSize SizeOf(CWnd& w)
    {
        CRect r;
        w.GetWindowRect(&r);
        return r.Size();
    }

    std::vector<std::string> boxes;
    std::vector<int> codes;
    std::deque<int> answers;
    // The handler that was installed before SetUp, kept for TearDown to put back.
    MessageBoxHandler m_previousBox;
};

// Checks the rows as created, before any edit: field kinds, step modes, visibility and places. The
// second half proves the plain step by using the spins.
TEST_F(InPutDlgBandsTest, SetUpStepsPlainlyKeepsLowerRowsHiddenAndPlacesTheLamps)
{
    for (int n = 0; n < CInPutDlg::kBands; ++n) {
        SCOPED_TRACE(n);
        // Ranges came before the kinds: no frequency grid, plain steps.
        EXPECT_EQ(page->FreqSpin(n).GetStepMode(), 0);
        EXPECT_EQ(page->GainSpin(n).GetStepMode(), 0);
        EXPECT_EQ(page->FreqField(n).GetKind(), 4);
        EXPECT_EQ(page->QField(n).GetKind(), 11);
        EXPECT_EQ(page->GainField(n).GetKind(), 10);
        EXPECT_EQ(page->Fader(n).GetValueMode(), 10);
        // The gain field and the fader are tied together by pointer, so the field of band n has to
        // name the fader of the same band and no other.
        EXPECT_EQ(page->GainField(n).GetBuddySlider(), &page->Fader(n));
        const bool shown = n < kShown;
        EXPECT_EQ(bool(page->GainField(n).IsWindowVisible()), shown);
        EXPECT_EQ(bool(page->Fader(n).IsWindowVisible()), shown);
        EXPECT_EQ(bool(page->BypassLamp(n).IsWindowVisible()), shown);
        if (n >= 2) {
            // The lamp sits 17 pixels right of its fader's left edge, except on band 10 where it
            // is 18. The first two bands are left out of this check.
            EXPECT_EQ(ClientPos(page->BypassLamp(n)).x, page->FaderRect(n).left + (n == 10 ? 18 : 17));
        }
    }
    // A spin step moves the field by one plain step.
    page->FreqSpin(3).SetPos(1000);
    page->FreqSpin(3).StepBy(1);
    EXPECT_EQ(page->FreqSpin(3).GetPos(), 1001);
    page->GainSpin(3).StepBy(1);
    // The gain spin was not set beforehand: it stands at 200, which is 0 dB, so one step gives
    // 201.
    EXPECT_EQ(page->GainSpin(3).GetPos(), 201);
    page->QSpin(3).SetPos(52);
    page->QSpin(3).StepBy(1);
    EXPECT_EQ(page->QSpin(3).GetPos(), 53);
}

// Runs one band through a chain of acts in which each step starts from the state the one before
// left. The order of the table therefore matters, and a new step has to fit the gain and bypass
// state at its place.
TEST_F(InPutDlgBandsTest, BypassFollowsTheGainFieldTheLampAndTheFader)
{
    const int n = 3;
    CNumEdit& gain = page->GainField(n);
    enum EAct { type, lamp, fader };
    struct SStep {
        EAct act;
        const char* text;  // typed, or the fader's gain code as text
        bool bypassed;
        const char* shown;
        int faderCode;
    };
    // Follow the 3.0 dB typed in the fourth step: the lamp then bypasses the band and the row
    // shows 0.0 with the fader at 200, and the next click brings back 3.0 and 230. The gain is
    // therefore kept under the bypass.
    const SStep steps[] = {
        {type, "3.0", false, "3.0", 230},   // un-bypasses
        {type, "0.0", true, "0.0", 200},    // 0 dB bypasses, lamp on
        {lamp, "", true, "0.0", 200},       // a lamp click keeps a 0 dB band bypassed
        {type, "3.0", false, "3.0", 230},
        {lamp, "", true, "0.0", 200},       // bypassed by the lamp: shows 0 dB
        {lamp, "", false, "3.0", 230},      // and its own gain again
        {fader, "250", false, "5.0", 250},
        {fader, "200", true, "0.0", 200},   // a fader at 0 dB bypasses
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(testing::Message() << s.act << " " << s.text);
        switch (s.act) {
        case type: TypeInto(gain, s.text); break;
        case lamp: ClickLamp(n); break;
        case fader:
            // The posted message carries the fader's id and no position, so the position has to be
            // set before the page handles it.
            page->Fader(n).SetInvertedPos(std::stoi(s.text));
            page->PostMessage(WM_BITMAPSLIDER_MOVED, CInPutDlg::kFaderFirstId + n, 0);
            ui.RunUntilIdle();
            break;
        }
        EXPECT_EQ(bool(Filter(n)->IsBypassed()), s.bypassed);
        EXPECT_EQ(bool(page->BypassLamp(n).GetState()), s.bypassed);
        EXPECT_EQ(GainText(n), s.shown);
        EXPECT_EQ(page->Fader(n).GetInvertedPos(), s.faderCode);
        // Whichever control was used, the band ends with its label and its gain field highlighted,
        // also after a lamp click or a fader move.
        EXPECT_EQ(page->GetHighlightedLabel(), &page->BandLabel(n));
        EXPECT_EQ(page->GetHighlightedField(), &gain);
    }
    // Bypassing a single band asks nothing, unlike the bypass of the whole equaliser.
    EXPECT_THAT(boxes, ::testing::IsEmpty());
}

TEST_F(InPutDlgBandsTest, FrequencyAndQCommitsReachTheFilter)
{
    TypeInto(page->FreqField(2), "1234");
    EXPECT_EQ(Filter(2)->GetFreq(), 1234);
    TypeInto(page->QField(2), "2.5");
    // The bandwidth is kept as an index, and the spin counts in the same index. The test compares
    // the two rather than fixing which index 2.5 falls on.
    const int index = Filter(2)->GetBandwidthIndex();
    EXPECT_EQ(page->QSpin(2).GetPos(), index);
    EXPECT_EQ(page->GetHighlightedField(), &page->QField(2));
    // A spin step commits too.
    page->FreqSpin(2).StepBy(1);
    ui.RunUntilIdle();
    EXPECT_EQ(Filter(2)->GetFreq(), 1235);
}

// With every gain at 200 the bands are bypassed by their own gain, and there is nothing a restore
// could bring back. The button then stays latched and no question is asked.
TEST_F(InPutDlgBandsTest, BypassAllIsRefusedWhenEveryBandIsBypassedOnItsOwn)
{
    for (int n = 0; n < CInPutDlg::kBands; ++n)
        Filter(n)->SetGainPos(200);
    // The gains were changed behind the page, and the button's latch is worked out again when the
    // channel is loaded.
    page->LoadChannel();
    ASSERT_TRUE(page->BypassAllButton().GetSelected());
    const auto before = Bands();
    // Pressed twice, because a plain toggle could be back in its first state after an even number
    // of presses; the check inside the loop catches the first one.
    for (int i = 0; i < 2; ++i) {
        Command(CInPutDlg::kBypassAllId);
        EXPECT_TRUE(page->BypassAllButton().GetSelected());
    }
    EXPECT_THAT(boxes, ::testing::IsEmpty());
    EXPECT_EQ(Bands(), before);
}

// Goes through the four answers in turn: No and Yes to bypassing, then No and Yes to restoring.
// The snapshot taken at the start has to come back at the end, gains included.
TEST_F(InPutDlgBandsTest, BypassAllAsksAndNoLeavesEveryBandYesSendsTheChannel)
{
    Link(true);
    Filter(1)->SetGainPos(230);
    Filter(4)->SetGainPos(150);
    // Band 20 has no visible row, so its gain shows that the command reaches past the 15 shown
    // bands.
    Filter(20)->SetGainPos(260);
    page->LoadChannel();
    ui.RunUntilIdle();
    ASSERT_FALSE(page->BypassAllButton().GetSelected());
    const auto before = Bands();
    // Throws away what loading has queued, so that the later checks see the frames of the command
    // alone.
    BlockTypes();

    // No answer is queued here, so the handler replies No.
    Command(CInPutDlg::kBypassAllId);  // No
    EXPECT_THAT(boxes, ::testing::ElementsAre("Whether ByPass All EQ?"));
    EXPECT_THAT(codes, ::testing::ElementsAre(-3));
    EXPECT_EQ(Bands(), before);
    EXPECT_FALSE(page->BypassAllButton().GetSelected());
    // After a No the link stays quiet too: not one frame is queued.
    EXPECT_THAT(BlockTypes(), ::testing::IsEmpty());

    answers = {IDYES};
    Command(CInPutDlg::kBypassAllId);
    EXPECT_TRUE(page->BypassAllButton().GetSelected());
    for (int n = 0; n < CInPutDlg::kBands; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(Filter(n)->IsBypassed());
        EXPECT_TRUE(page->BypassLamp(n).GetState());
        EXPECT_EQ(GainText(n), "0.0");
    }
    // The whole channel block is queued (with the mutes around it).
    EXPECT_THAT(BlockTypes(), ::testing::Contains(int(kBlockMusic)));

    // Restoring: No leaves everything bypassed, Yes brings the gains back.
    g_chineseUi = 1;
    Command(CInPutDlg::kBypassAllId);
    // The earlier boxes are still in the list, so the newest is read from its back. The text now
    // comes from the Chinese message, as the language was switched just before.
    EXPECT_EQ(boxes.back(), std::string(g_msgRestoreAllEqCn.GetString()));
    EXPECT_EQ(codes.back(), -2);
    EXPECT_TRUE(page->BypassAllButton().GetSelected());
    for (int n = 0; n < CInPutDlg::kBands; ++n)
        EXPECT_TRUE(Filter(n)->IsBypassed()) << n;
    answers = {IDYES};
    Command(CInPutDlg::kBypassAllId);
    EXPECT_FALSE(page->BypassAllButton().GetSelected());
    // The snapshot includes the hidden band 20 and the gain codes, so the gains outlive the bypass
    // although the rows showed 0.0 meanwhile.
    EXPECT_EQ(Bands(), before);
    EXPECT_EQ(GainText(1), "3.0");
    EXPECT_FALSE(page->BypassLamp(1).GetState());
    EXPECT_EQ(page->Fader(4).GetInvertedPos(), 150);
}

// Covers both refusals, then the reset alone accepted. The switch of the mode, which resets as
// well, is accepted in the graphic mode test.
TEST_F(InPutDlgBandsTest, ResetAndModeSwitchAskAndNoChangesNothing)
{
    Filter(2)->SetFreq(777, TRUE);
    Filter(2)->SetGainPos(250);
    // A hidden band is moved off its default too, so that the reset has something to undo beyond
    // the shown rows.
    Filter(18)->SetGainPos(150);
    page->LoadChannel();
    const auto before = Bands();

    Command(CInPutDlg::kResetId);  // No
    Command(CInPutDlg::kEqModeId);  // No
    // Two commands give two boxes, in the order they were sent. Neither had an answer queued, so
    // both were refused.
    EXPECT_THAT(boxes, ::testing::ElementsAre("Whether the reset All EQ?", "Whether the PEQ Mode convert to GEQ Mode?"));
    EXPECT_EQ(Bands(), before);
    EXPECT_EQ(Filter(2)->GetFreq(), 777);
    EXPECT_EQ(Channel()->GetGeqMode(), 0);
    EXPECT_FALSE(page->EqModeButton().GetSelected());

    answers = {IDYES};
    Command(CInPutDlg::kResetId);
    for (int n = 0; n < CInPutDlg::kBands; ++n) {
        SCOPED_TRACE(n);
        // The two parts of the equaliser have separate default tables, both indexed by the full
        // band number: band 14 takes entry 14 of table B, band 15 entry 15 of table A.
        EXPECT_EQ(Filter(n)->GetFreq(), n < kShown ? g_eqFreqTableB[n] : g_eqFreqTableA[n]);
        EXPECT_TRUE(Filter(n)->IsBypassed());
        EXPECT_EQ(Filter(n)->GetGainPos(), 200);
        // The bandwidth is a floating point value, so it is compared with a tolerance.
        EXPECT_NEAR(Filter(n)->GetBandwidth(), 0.57, 1e-9);
    }
    EXPECT_EQ(page->FreqSpin(2).GetPos(), g_eqFreqTableB[2]);
    EXPECT_TRUE(page->BypassLamp(2).GetState());
}

// The mode switch rearranges the same controls rather than swapping rows: frequency and Q hide,
// the gain field moves up and the fader grows. Switching back has to undo each of these.
TEST_F(InPutDlgBandsTest, GraphicModeHidesFrequencyAndQAndGrowsTheFaders)
{
    Filter(5)->SetGainPos(260);
    page->LoadChannel();
    // Measured before the switch to fix the parametric size, 50 by 83, to which the fader returns
    // at the end.
    const CSize peqFader = SizeOf(page->Fader(1));
    EXPECT_EQ(peqFader, CSize(50, 83));
    EXPECT_FALSE(page->LegendButton().IsWindowVisible());

    answers = {IDYES};
    Command(CInPutDlg::kEqModeId);
    EXPECT_EQ(boxes.back(), "Whether the PEQ Mode convert to GEQ Mode?");
    EXPECT_TRUE(page->EqModeButton().GetSelected());
    EXPECT_EQ(Channel()->GetGeqMode(), 1);
    EXPECT_TRUE(page->LegendButton().IsWindowVisible());
    for (int n = 0; n < kShown; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(page->FreqField(n).IsWindowVisible());
        EXPECT_FALSE(page->QField(n).IsWindowVisible());
        // The gain field takes the place the hidden frequency field leaves free, and the fader
        // starts at its own tall rectangle.
        EXPECT_EQ(ClientPos(page->GainField(n)), page->FreqFieldRect(n).TopLeft());
        EXPECT_EQ(ClientPos(page->Fader(n)), page->TallFaderRect(n).TopLeft());
        EXPECT_EQ(SizeOf(page->Fader(n)).cy, 121);
        // The first and the last shown fader are narrower, 33 pixels against 50, while the height
        // is 121 for each of the 15.
        EXPECT_EQ(SizeOf(page->Fader(n)).cx, n == 0 || n == kShown - 1 ? 33 : 50);
        // Reset with the switch: default frequency, bypassed at 0 dB.
        EXPECT_EQ(Filter(n)->GetFreq(), g_eqFreqTableB[n]);
        EXPECT_TRUE(Filter(n)->IsBypassed());
    }
    // Back: a second prompt, the rows in their own places.
    answers = {IDYES};
    Command(CInPutDlg::kEqModeId);
    // The question names the direction, so going back brings the other text and needs an answer of
    // its own.
    EXPECT_EQ(boxes.back(), "Whether the GEQ Mode convert to PEQ Mode?");
    EXPECT_EQ(Channel()->GetGeqMode(), 0);
    EXPECT_TRUE(page->FreqField(7).IsWindowVisible());
    EXPECT_EQ(ClientPos(page->GainField(7)), page->GainFieldRect(7).TopLeft());
    EXPECT_EQ(ClientPos(page->Fader(7)), page->FaderRect(7).TopLeft());
    EXPECT_EQ(SizeOf(page->Fader(7)), CSize(50, 83));
}

// Enter goes frequency, Q, gain and then on to the next band's frequency. The 45 presses make one
// full round and end where the focus began.
TEST_F(InPutDlgBandsTest, EnterWalksTheParametricFieldsBandByBand)
{
    Focus(page->FreqField(0));
    std::vector<int> walk;
    for (int i = 0; i < 3 * kShown; ++i) {
        // The key goes to whatever has the focus now, so each press starts from where the one
        // before led.
        ui.Key(Focused(), VK_RETURN);
        ui.RunUntilIdle();
        walk.push_back(FocusedId());
        // The highlight moves on with every third press: press 2 (i = 1) is still on band 0, press
        // 3 (i = 2) reaches band 1, and press 45 gives 15 % 15 = 0.
        const int band = (i + 1) / 3 % kShown;
        ASSERT_EQ(page->GetHighlightedLabel(), &page->BandLabel(band)) << i;
        ASSERT_EQ(page->Graph().GetHighlightedBand(), band) << i;
    }
    std::vector<int> expected;
    for (int n = 0; n < kShown; ++n) {
        // The walk starts on 3550, so that field is not recorded as a first stop and appears at
        // the end instead, where the round closes.
        if (n > 0)
            expected.push_back(3550 + n);
        expected.push_back(3600 + n);
        expected.push_back(3650 + n);
    }
    expected.push_back(3550);
    EXPECT_EQ(walk, expected);
    // Enter never reaches the dialog's default buttons: the page stays.
    EXPECT_TRUE(page->IsWindowVisible());
}

// Each row of the table is one key press from a given field. The rows stand on the ends of the
// order, where a wrong wrap would show, and on one plain step for Tab and Right.
TEST_F(InPutDlgBandsTest, LeftRightAndTabWalkTheFixedOrderAndGraphicModeRingsOverTheGains)
{
    struct SMove {
        int geq;
        UINT from;
        UINT key;
        int to;
    };
    // Right and Left run along one kind of field and then on to the next: after the last Q, 3614,
    // comes the first gain, 3650, and before the first frequency, 3550, the last gain, 3664. In
    // graphic mode the gains close into a ring of their own.
    const SMove moves[] = {
        {0, 3614, VK_RIGHT, 3650}, {0, 3550, VK_LEFT, 3664}, {0, 3564, VK_RIGHT, 3600},
        {0, 3600, VK_LEFT, 3564}, {0, 3650, VK_LEFT, 3614}, {0, 3664, VK_RIGHT, 3550},
        {0, 3557, VK_TAB, 3558},
        {1, 3664, VK_RETURN, 3650}, {1, 3650, VK_TAB, 3651}, {1, 3650, VK_LEFT, 3664},
        {1, 3657, VK_RIGHT, 3658},
    };
    for (const SMove& m : moves) {
        SCOPED_TRACE(testing::Message() << m.geq << " " << m.from << " " << m.key);
        // The channel is reloaded just when the mode changes, so the rows of one mode are kept
        // together in the table.
        if (page->GetGeqMode() != m.geq) {
            Mode(m.geq);
            ASSERT_EQ(page->EqModeButton().GetSelected(), m.geq);
        }
        CWnd* from = page->GetDlgItem(m.from);
        Focus(*from);
        ui.Key(from, m.key);
        ui.RunUntilIdle();
        EXPECT_EQ(FocusedId(), m.to);
        // The three kinds of field start 50 apart, so the remainder gives the band: 3664 - 3550 =
        // 114, and 114 % 50 = 14.
        const int band = (m.to - 3550) % 50;
        EXPECT_EQ(page->GetHighlightedLabel(), &page->BandLabel(band));
        EXPECT_EQ(page->Graph().GetHighlightedBand(), band);
    }
}

// Two effects of a walking key are checked: the typed gain is in the filter once the focus has
// gone on, and the pointer is asked to move just when it was over the graph.
TEST_F(InPutDlgBandsTest, TypedTextCommitsBeforeTheFocusMovesAndThePointerLeavesTheGraph)
{
    std::vector<CPoint> requested;
    // Stands in for the real cursor and notes each request. It captures a local by reference, so
    // it must not be called after this test; TearDown removes it.
    SetCursorMover([&](int x, int y) {
        requested.push_back(CPoint(x, y));
        return FALSE;  // as offscreen: refused
    });
    // The pointer starts over the field, wherever an earlier test left it.
    ui.MouseMove(&page->GainField(6), CPoint(2, 2));
    ui.RunUntilIdle();
    Focus(page->GainField(6));
    ui.Type(&page->GainField(6), "4.5");
    ui.RunUntilIdle();
    ui.Key(&page->GainField(6), VK_RETURN);
    ui.RunUntilIdle();
    // 4.5 dB gives 200 + 45 = 245. A gain other than 0 dB also lifts the bypass.
    EXPECT_EQ(Filter(6)->GetGainPos(), 245);
    EXPECT_FALSE(Filter(6)->IsBypassed());
    EXPECT_EQ(FocusedId(), 3557);
    EXPECT_TRUE(requested.empty());  // the pointer is not over the graph

    ui.MouseMove(&page->Graph(), CPoint(40, 30));
    ui.RunUntilIdle();
    ui.Key(Focused(), VK_RIGHT);
    ui.RunUntilIdle();
    CRect graph, client;
    page->Graph().GetWindowRect(&graph);
    page->Graph().GetClientRect(&client);
    // Stops the test here if nothing was requested, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(requested.empty());
    EXPECT_EQ(requested.back(), CPoint(graph.left, client.Height()));
}

// The model is changed without a reload, so the row keeps its old values until a notice is
// accepted. That makes it visible which notices the page acts on.
TEST_F(InPutDlgBandsTest, GraphNoticesOfTheShownChannelRefreshTheRowOthersChangeNothing)
{
    CFilter* f = Filter(4);
    f->SetFreq(1600, TRUE);
    f->SetBandwidthIndex(100);
    f->SetGainPos(260);
    Filter(9)->SetGainPos(150);
    // Stale, foreign and crossover notices first.
    const std::pair<WPARAM, LPARAM> ignored[] = {
        {4, 1}, {4, 256}, {static_cast<WPARAM>(-1), 0}, {31, 0}, {32, 0}, {CInPutDlg::kBands, 0}};
    for (const auto& [w, l] : ignored) {
        page->PostMessage(WM_GRAPH_BAND_CHANGED, w, l);
        ui.RunUntilIdle();
        // 1600 is already in the filter, so the spin would show it if this notice had refreshed
        // the row.
        EXPECT_NE(page->FreqSpin(4).GetPos(), 1600) << w << " " << l;
        EXPECT_EQ(page->GetHighlightedField(), nullptr);
    }
    // A drag of band 4 ends with the button released: the row follows and
    // its gain field takes the focus, once.
    ui.MouseDown(&page->Graph(), CPoint(40, 30));
    // The press and release set the graph's released mark, which the page looks at when the notice
    // arrives.
    ui.MouseUp(&page->Graph(), CPoint(40, 30));
    ui.RunUntilIdle();
    ASSERT_TRUE(page->Graph().IsButtonReleased());
    page->PostMessage(WM_GRAPH_BAND_CHANGED, 4, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(page->FreqSpin(4).GetPos(), 1600);
    EXPECT_EQ(page->QSpin(4).GetPos(), 100);
    EXPECT_EQ(GainText(4), "6.0");
    EXPECT_EQ(page->Fader(4).GetInvertedPos(), 260);
    EXPECT_FALSE(page->BypassLamp(4).GetState());
    EXPECT_EQ(page->GetHighlightedLabel(), &page->BandLabel(4));
    EXPECT_EQ(page->GetHighlightedField(), &page->GainField(4));
    EXPECT_EQ(Focused(), &page->GainField(4));
    // Handling the notice used the mark up, so a later notice does not take the focus again on
    // account of this release.
    EXPECT_FALSE(page->Graph().IsButtonReleased());

    // 1126 focuses a band's gain field.
    page->PostMessage(WM_GRAPH_BAND_PICKED, 9, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(Focused(), &page->GainField(9));
    page->PostMessage(WM_GRAPH_BAND_PICKED, 31, 0);
    page->PostMessage(WM_GRAPH_BAND_PICKED, 3, 2);
    ui.RunUntilIdle();
    // Neither band 31, past the last row, nor a notice for channel 2 took the focus from the field
    // picked before.
    EXPECT_EQ(Focused(), &page->GainField(9));
}

TEST_F(InPutDlgBandsTest, WithNothingHighlightedAReleaseLeavesTheFocusWhereItIs)
{
    page->LoadChannel();
    page->SetFocus();
    ui.RunUntilIdle();
    ASSERT_EQ(page->GetHighlightedField(), nullptr);
    CWnd* const before = Focused();
    // A release of a control outside the band faders.
    page->PostMessage(WM_BITMAPSLIDER_MOVED, 3881, 0);
    // The fader ids run from 3850 to 3880, so 3881 is the first one past them.
    ui.RunUntilIdle();
    EXPECT_EQ(Focused(), before);
    // A fader's release focuses its band's gain field.
    page->Fader(2).SetInvertedPos(210);
    page->PostMessage(WM_BITMAPSLIDER_MOVED, CInPutDlg::kFaderFirstId + 2, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(Focused(), &page->GainField(2));
    EXPECT_EQ(Filter(2)->GetGainPos(), 210);
}

// Clamping is for display. The danger is a clamped number written back, which would change a
// loaded channel just by showing it or by editing a neighbouring value.
TEST_F(InPutDlgBandsTest, ValuesBeyondTheFieldsShowClampedWithoutABoxAndTheFilterKeepsThem)
{
    Filter(3)->SetFreq(0, FALSE);
    Filter(3)->SetGainPos(400);
    page->LoadChannel();
    ui.RunUntilIdle();
    EXPECT_THAT(boxes, ::testing::IsEmpty());
    EXPECT_EQ(page->FreqSpin(3).GetPos(), 20);
    // The spins stop at 20 and 320, while the filter goes on holding 0 and 400.
    EXPECT_EQ(page->GainSpin(3).GetPos(), 320);
    EXPECT_EQ(Filter(3)->GetGainPos(), 400);
    EXPECT_EQ(Filter(3)->GetFreq(), 0);
    // An edit of another value of the band leaves them.
    TypeInto(page->QField(3), "1.0");
    EXPECT_EQ(Filter(3)->GetGainPos(), 400);
    EXPECT_EQ(Filter(3)->GetFreq(), 0);
}

// The lock blocks edits but not the keyboard walk, so a read-only field still has to handle Enter.
TEST_F(InPutDlgBandsTest, TheLockKeepsTheFieldsReadOnlyButTheFocusStillMoves)
{
    SourceFlag() = 1;
    // Setting the flag does not touch the controls by itself; this call passes it on to them.
    page->ApplyLockState();
    ui.RunUntilIdle();
    EXPECT_FALSE(page->GainField(0).IsEditable());
    EXPECT_FALSE(page->Fader(0).IsEnabled());
    EXPECT_FALSE(page->BypassLamp(0).IsWindowEnabled());
    EXPECT_FALSE(page->BypassAllButton().IsWindowEnabled());
    EXPECT_FALSE(page->ResetButton().IsWindowEnabled());
    EXPECT_FALSE(page->EqModeButton().IsWindowEnabled());
    const auto before = Bands();
    Focus(page->GainField(0));
    ui.Type(&page->GainField(0), "5");
    ui.Key(&page->GainField(0), VK_RETURN);
    ui.RunUntilIdle();
    // From the gain of band 0 Enter goes to the frequency of band 1, 3551, just as it does
    // unlocked, and the typed 5 has changed no band.
    EXPECT_EQ(FocusedId(), 3551);
    EXPECT_EQ(Bands(), before);
    // The lock is lifted through the same call, so the flag does not stay set after this test.
    SourceFlag() = 0;
    page->ApplyLockState();
}

// ------------------------------------------------------------ drawing

// In graphic mode the gain legend covers the frequency row's caption whole,
// in both languages: no caption ink beside it, and it stops short of the
// first band's field.
TEST_F(InPutDlgBandsTest, TheGainLegendCoversItsRowsCaptionWholeAndLeavesTheFieldsFree)
{
    Mode(1);
    // The directory has to exist before the pictures are saved into it.
    QDir().mkpath(SCREENSHOT_DIR);
    for (const int chinese : {0, 1}) {
        SCOPED_TRACE(chinese ? "cn" : "en");
        g_chineseUi = chinese;
        page->ApplyLanguage();
        // Draws at once with the children included, so that the pixels read below show the
        // language just applied.
        page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ui.RunUntilIdle();
        CWnd& legend = page->LegendButton();
        ASSERT_TRUE(legend.IsWindowVisible());
        CRect box;
        legend.GetWindowRect(&box);
        page->ScreenToClient(&box);
        for (int n = 0; n < kShown; ++n)
            for (CWnd* field : {static_cast<CWnd*>(&page->FreqField(n)), static_cast<CWnd*>(&page->GainField(n))}) {
                // The frequency fields are hidden in this mode, and the legend is allowed to cover
                // their places.
                if (!field->IsWindowVisible())
                    continue;
                CRect place, overlap;
                field->GetWindowRect(&place);
                page->ScreenToClient(&place);
                EXPECT_FALSE(overlap.IntersectRect(box, place)) << n;
            }
        // The panel is shaded by row: beside the legend each row is one colour.
        for (int y = box.top; y < box.bottom; ++y) {
            // The pixel 8 left of the legend gives the row's colour, and the seven between it and
            // the legend have to equal it. A caption sticking out would break the row.
            const COLORREF ground = CUiHarness::Pixel(page.get(), box.left - 8, y);
            for (int x = box.left - 7; x < box.left; ++x)
                EXPECT_EQ(CUiHarness::Pixel(page.get(), x, y), ground) << x << "," << y;
        }
        EXPECT_TRUE(CUiHarness::SavePng(page.get(), chinese ? SCREENSHOT_DIR "/music_input_legend_cn.png"
                                                            : SCREENSHOT_DIR "/music_input_legend_en.png"));
    }
}

// Checks a few colours in the parametric and the graphic layout and saves a picture of each in
// both languages. The order matters, since each picture builds on the mode and language set before
// it.
TEST_F(InPutDlgBandsTest, DrawsTheRedLabelTheLampsAndTheGraphicFaders)
{
    // Gives band 1 a gain, so its lamp is dark while that of band 2, at 0 dB, is lit.
    Filter(1)->SetGainPos(240);
    page->LoadChannel();
    page->SelectBand(1);
    page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ui.RunUntilIdle();
    auto isRed = [](COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) < 80 && GetBValue(c) < 80; };
    // Counts the client pixels that satisfy a test on the colour, so a check does not depend on
    // where exactly a glyph or a lamp is drawn.
    auto countIn = [&](CWnd& w, auto pred) {
        CRect r;
        w.GetClientRect(&r);
        int count = 0;
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
                count += pred(CUiHarness::Pixel(&w, x, y)) ? 1 : 0;
        return count;
    };
    EXPECT_GT(countIn(page->BandLabel(1), isRed), 0);
    EXPECT_EQ(countIn(page->BandLabel(2), isRed), 0);
    // Lamps: lit green while bypassed, dark when not.
    auto isGreen = [](COLORREF c) { return GetGValue(c) > 100 && GetRValue(c) < 120 && GetBValue(c) < 120; };
    EXPECT_GT(countIn(page->BypassLamp(2), isGreen), 20);
    EXPECT_EQ(countIn(page->BypassLamp(1), isGreen), 0);
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(CUiHarness::SavePng(page.get(), SCREENSHOT_DIR "/music_input_bands_peq_en.png"));

    answers = {IDYES};
    Command(CInPutDlg::kEqModeId);
    page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ui.RunUntilIdle();
    // The tall channel's groove reaches the top of the 121-pixel fader.
    const COLORREF groove = CUiHarness::Pixel(&page->Fader(7), 24, 10);
    // The three colour parts together stay below 96, an average under 32, which is near black.
    EXPECT_LT(GetRValue(groove) + GetGValue(groove) + GetBValue(groove), 3 * 0x20);
    EXPECT_TRUE(CUiHarness::SavePng(page.get(), SCREENSHOT_DIR "/music_input_bands_geq_en.png"));

    g_chineseUi = 1;
    page->ApplyLanguage();
    page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ui.RunUntilIdle();
    EXPECT_TRUE(CUiHarness::SavePng(page.get(), SCREENSHOT_DIR "/music_input_bands_geq_cn.png"));
    answers = {IDYES};
    // Back to the parametric layout with the Chinese texts still set, which needs the second Yes
    // queued just above.
    Command(CInPutDlg::kEqModeId);
    page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ui.RunUntilIdle();
    EXPECT_TRUE(CUiHarness::SavePng(page.get(), SCREENSHOT_DIR "/music_input_bands_peq_cn.png"));
}

}  // namespace
}  // namespace inputpage
