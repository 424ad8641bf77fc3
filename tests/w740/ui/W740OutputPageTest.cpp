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
#include "model/ViewState.h"
#include "w740/ui/OutputDlg.h"

namespace w740test {
namespace {

class W740OutputPageTest : public W740Test {
protected:
    void SetUp() override
    {
        W740Test::SetUp();
        if (HasFatalFailure())
            return;
        Start();
        if (HasFatalFailure())
            return;
        m_savedSelection = g_selectedOutput;
        page = dynamic_cast<w740::COutputDlg*>(view->m_pageOutput.get());
        ASSERT_NE(page, nullptr);
        view->ShowPage(1, TRUE);
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        g_selectedOutput = m_savedSelection;
        g_speakerGroups.Build();
        W740Test::TearDown();
    }
    CRect ClientRect(CWnd& w)
    {
        CRect r;
        w.GetWindowRect(&r);
        page->ScreenToClient(&r);
        return r;
    }
    CKTV_OutData* Out(int n) { return view->GetModel()->GetOutputChannel(n); }
    void Show(int output)
    {
        g_selectedOutput = output;
        page->ShowOutput();
        ui.RunUntilIdle();
    }
    void SetRole(int output, int role)
    {
        g_roleTable[kRoleTableOutputs + output] = static_cast<BYTE>(role);
        g_speakerGroups.Build();
    }

    w740::COutputDlg* page = nullptr;
    int m_savedSelection = 0;
};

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
    // The last column ends left of the bars; the bars stand in one column.
    EXPECT_LE(ClientRect(page->Fader(30)).right, w740::COutputDlg::kBarLeft);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        w740::COutRoute_Dlg& bar = page->Bar(i);
        const CRect r = ClientRect(bar);
        const int h = bar.GetBackgroundHeight();
        EXPECT_TRUE(bar.IsWindowVisible());
        EXPECT_EQ(r.TopLeft(), CPoint(w740::COutputDlg::kBarLeft, w740::COutputDlg::kBarTop + i * (h + 8)));
    }
    // Both layouts: the graphic one has the gain edits on the frequency row.
    QDir().mkpath(SCREENSHOT_DIR);
    const struct {
        int geq;
        const char* png;
    } layouts[] = {{0, SCREENSHOT_DIR "/w740_output_page_peq.png"}, {1, SCREENSHOT_DIR "/w740_output_page_geq.png"}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.geq);
        Out(0)->SetGeqMode(l.geq);
        Show(0);
        EXPECT_EQ(page->FreqField(30).IsWindowVisible(), l.geq ? FALSE : TRUE);
        CNumEdit& row = l.geq ? page->FreqField(30) : page->GainField(0);
        EXPECT_EQ(ClientRect(page->GainField(30)).top, ClientRect(row).top);
        EXPECT_TRUE(CUiHarness::SavePng(page, l.png));
    }
}

TEST_F(W740OutputPageTest, GraphicBandsOutsideTheCrossoverHaveGreyThumbs)
{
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

TEST_F(W740OutputPageTest, ShowingAnOutputSelectsOnlyItsBarAndShowsItsGainDelayAndPolarity)
{
    struct SCase {
        int output, gain, delay, polarity;
        int shownGain, shownDelay;
    };
    // Values beyond the ranges (from a file or the device) show clamped and
    // stay in the model as they are.
    const SCase cases[] = {{0, 600, 0, 0, 600, 0},     {3, 250, 480, 1, 250, 480}, {7, 0, 960, 0, 0, 960},
                           {5, 599, 1, 1, 599, 1},     {6, 700, 1200, 0, 600, 960}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.output);
        Out(c.output)->SetGain(c.gain);
        Out(c.output)->SetDelay(c.delay);
        Out(c.output)->SetPolarity(c.polarity);
        Show(c.output);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(page->Bar(i).IsSelected(), i == c.output ? TRUE : FALSE) << i;
        EXPECT_EQ(page->OutGainSpin().GetPos(), c.shownGain);
        EXPECT_EQ(page->OutGainFader().GetPos(), 600 - c.shownGain);
        for (int u = 0; u < 3; ++u)
            EXPECT_EQ(page->DelayUnitSpin(u).GetPos(), c.shownDelay) << u;
        EXPECT_EQ(Out(c.output)->GetGain(), c.gain);
        EXPECT_EQ(Out(c.output)->GetDelay(), c.delay);
        EXPECT_EQ(page->PolarityButton().GetSelected(), c.polarity ? TRUE : FALSE);
        EXPECT_EQ(page->PolarityPicture(1).IsWindowVisible(), c.polarity ? TRUE : FALSE);
        EXPECT_EQ(page->PolarityPicture(0).IsWindowVisible(), c.polarity ? FALSE : TRUE);
    }
}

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

TEST_F(W740OutputPageTest, TweeterHighPassListsHaveNoOffEntry)
{
    for (int role = 0; role <= 24; ++role) {
        SCOPED_TRACE(role);
        SetRole(0, role);
        Show(0);
        const BOOL tweeter = role == 1 || role == 7 || role == 13 || role == 16 || role == 19;
        EXPECT_EQ(page->HpfSlope().GetCount(), tweeter ? 7 : 8);
        EXPECT_EQ(page->LpfSlope().GetCount(), 8);
    }
}

TEST_F(W740OutputPageTest, ALanguageSwitchKeepsTheFourCrossoverChoices)
{
    SetRole(0, 6);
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
    }
}

TEST_F(W740OutputPageTest, SlopesGoToTheLinkGroupAndLeaveTheDesign)
{
    SetRole(0, 6);
    const int savedGroup = g_outputLinkGroup[1];
    g_outputLinkGroup[1] = g_outputLinkGroup[0].load();
    Out(1)->GetHighPass()->SetDesign(1, FALSE);
    Out(0)->GetHighPass()->SetDesign(2, FALSE);
    Show(0);
    page->HpfSlope().SetCurSel(4);
    page->SendMessage(WM_DROP_CHOICE, ::COutputDlg::kHpfSlopeReport, 0);
    EXPECT_EQ(Out(0)->GetHighPass()->GetSlope(), 4);
    EXPECT_EQ(Out(1)->GetHighPass()->GetSlope(), 4);
    EXPECT_EQ(Out(0)->GetHighPass()->GetDesign(), 2);
    EXPECT_EQ(Out(1)->GetHighPass()->GetDesign(), 1);
    g_outputLinkGroup[1] = savedGroup;
}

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

    // The bar's on button (and an output outside 0..7, which does nothing).
    page->SendMessage(w740::WM_OUTBAR_ON, 2, 0);
    EXPECT_FALSE(Out(2)->IsChannelOn());
    EXPECT_FALSE(page->Bar(2).GetOnButton().GetSelected());
    page->SendMessage(w740::WM_OUTBAR_ON, 8, 0);
    page->SendMessage(w740::WM_OUTBAR_ON, 2, 0);
    EXPECT_TRUE(Out(2)->IsChannelOn());
}

TEST_F(W740OutputPageTest, DelayShowsInThreeUnitsAndStepsAlongALinkedGroup)
{
    // Outputs 1 and 2: front-left tweeter and mid-woofer.
    SetRole(0, 1);
    SetRole(1, 5);
    Out(0)->SetDelay(0);
    Out(1)->SetDelay(100);
    Show(0);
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
    page->SendMessage(WM_NUMSPIN_DELAY, w740::COutputDlg::kDelayCmSpin, 1);
    EXPECT_EQ(Out(1)->GetDelay(), 100);

    g_speakerGroups.frontLeft.link = 1;
    page->UpdateLinkIndicator();
    EXPECT_TRUE(page->LinkIndicator().IsWindowVisible());
    for (int u = 0; u < 3; ++u)
        EXPECT_TRUE(page->DelayEdit(u).GetStyle() & ES_READONLY) << u;
    page->SendMessage(WM_NUMSPIN_DELAY, w740::COutputDlg::kDelayCmSpin, 1);
    EXPECT_EQ(Out(1)->GetDelay(), StepDelayByCentimetre(100, 1));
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

}  // namespace
}  // namespace w740test
