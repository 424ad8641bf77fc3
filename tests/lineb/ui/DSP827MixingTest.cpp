// "DSP827"'s sound-mixing toggles, output links and window keys, on the form
// with the simulated line-B processor on the fake HID device: toggles from
// any level to none and back for their own output only, sent as the mix
// group; pair and all-six links (the questions answered, the settings
// copied, the processor hearing the mutes, the blocks and the restores with
// every on switch as it was) and their release; the full refresh that
// unlinks; the hidden group combos; the window's drag, minimise and close.
#include <QDir>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DSP827LinkedFixture.h"
#include "lineb/ui/LinkDlgs.h"
#include "model/Filter.h"
#include "model/ModelLock.h"
#include "platform/ui/UiApi.h"

namespace {

using testsupport::PumpUntil;

constexpr int kMixGroupByte = 264;  // group 33 of an output record

// Settings that tell the outputs apart: output o's gain, delay, limiter,
// band 3 frequency, name and mix level 1.
struct SMixingLook {
    int gain, delay, limiter, freq, mix;
    const char* name;
};
constexpr SMixingLook kMixingLooks[lineb::kOutputCount] = {
    {10, 100, 40, 500, 0, "Left"},    {42, 300, 210, 2000, 100, "Right"}, {20, 50, 90, 800, 100, "RearL"},
    {55, 600, 120, 3150, 0, "RearR"}, {33, 0, 250, 160, 100, "Centre"},  {5, 900, 15, 63, 0, "Sub"}};

class DSP827MixingTest : public DSP827LinkedFixture {
protected:
    DSP827MixingTest() : DSP827LinkedFixture("/dev/hidraw-dsp827-mixing") {}

    void SetUp() override
    {
        DSP827LinkedFixture::SetUp();
        QDir().mkpath(SCREENSHOT_DIR);
    }

    // Each output its own look and the given on switch, unsent.
    void Dress(const int (&on)[lineb::kOutputCount])
    {
        const int connected = lineb::g_deviceConnected.exchange(0);
        view->Mixing().ClearOutputLinks();
        CModelLock lock;  // the link's thread scans the model for changes
        for (int o = 0; o < lineb::kOutputCount; ++o) {
            const SMixingLook& look = kMixingLooks[o];
            Out(o)->SetGain(look.gain);
            Out(o)->SetDelay(look.delay);
            Out(o)->SetLimiterThreshold(look.limiter);
            Out(o)->GetBand(3)->SetFreq(look.freq, TRUE);
            Out(o)->SetName(look.name);
            Out(o)->SetMixLevel1(look.mix);
            Out(o)->SetChannelOn(on[o]);
        }
        model->ClearDirtyFlags(0);
        lineb::g_deviceConnected = connected;
    }
    // Output o carries output r's settings and keeps its own name, switch
    // and mix.
    void ExpectTook(int o, int r, int on)
    {
        SCOPED_TRACE("output " + std::to_string(o) + " from " + std::to_string(r));
        const SMixingLook& from = kMixingLooks[r];
        EXPECT_EQ(Out(o)->GetEffectiveGain(), from.gain);
        EXPECT_EQ(Out(o)->GetDelay(), from.delay);
        EXPECT_EQ(Out(o)->GetLimiterThreshold(), from.limiter);
        EXPECT_EQ(Out(o)->GetBand(3)->GetFreq(), from.freq);
        EXPECT_EQ(Out(o)->GetName(), kMixingLooks[o].name);
        EXPECT_EQ(Out(o)->GetMixLevel1(), kMixingLooks[o].mix);
        EXPECT_EQ(Out(o)->IsChannelOn(), on);
        // The strip shows what the output now has.
        EXPECT_EQ(view->Strips().m_spinVolume[o].GetPos(), from.gain);
    }
    void Select(int o)
    {
        lineb::g_selectedOutput = o;
        view->SelectOutput(o);
        view->Mixing().ClearOutputLinks();
        ui.RunUntilIdle();
    }
    // Presses a link key and answers its question with a radio (or Cancel
    // when radio is 0).
    template <class TDlg>
    void PressAndAnswer(UINT key, UINT radio)
    {
        ui.WhenActive<TDlg>([this, radio](TDlg& dlg) {
            if (radio) {
                CWnd* choice = dlg.GetDlgItem(static_cast<int>(radio));
                ASSERT_NE(choice, nullptr);
                CRect rc;
                choice->GetClientRect(&rc);
                ui.Click(choice, CPoint(6, rc.Height() / 2));
                ui.RunUntilIdle();
            }
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(radio ? IDOK : IDCANCEL, BN_CLICKED), 0);
        });
        Command(key);
        EXPECT_FALSE(ui.Stalled());
        // Answered: the loops that follow wait for the processor as usual.
        ui.EndScript();
    }
    // A key that must open no question.
    void PressExpectingNoQuestion(UINT key)
    {
        Command(key);
        ui.DropIdleSteps();
        ui.EndScript();
    }
    // The groups of the outputs, in order.
    static std::vector<int> Groups()
    {
        std::vector<int> g;
        for (int o = 0; o < lineb::kOutputCount; ++o)
            g.push_back(lineb::g_outputLinkGroup[o]);
        return g;
    }
    std::vector<int> SelectKeysOn() const
    {
        std::vector<int> on;
        for (int o = 0; o < lineb::kOutputCount; ++o)
            if (view->Strips().m_btnOutputName[o].GetState())
                on.push_back(o);
        return on;
    }
    std::vector<int> LinkKeysOn() const
    {
        std::vector<int> on;
        for (int k = 0; k < 4; ++k)
            if (view->Mixing().m_btnLink[k].GetState())
                on.push_back(k);
        return on;
    }
    // Nothing reaches the processor for a while.
    void ExpectNothingSent(std::size_t from)
    {
        ui.Advance(300);
        EXPECT_TRUE(OutputFrames(from).empty());
    }
    void ClickToggle(int input, int n)
    {
        CXPButton& key = view->Mixing().m_btnSourceMix[input][n];
        CRect rc;
        key.GetClientRect(&rc);
        ui.Advance(1000);  // no double click
        ui.Click(&key, rc.CenterPoint());
        ui.RunUntilIdle();
    }
};

// ---------------------------------------------------------------- mixing

TEST_F(DSP827MixingTest, TogglesGoFromAnyLevelToNoneAndBackOnTheirOwnOutputAndShowAfterARefresh)
{
    using Getter = int (CKTV_OutData::*)() const;
    using Setter = void (CKTV_OutData::*)(int);
    struct {
        int input, output;
        Getter get;
        Setter set;
    } cases[] = {{0, 0, &CKTV_OutData::GetMixLevel1, &CKTV_OutData::SetMixLevel1},
                 {1, 3, &CKTV_OutData::GetMixLevel2, &CKTV_OutData::SetMixLevel2},
                 {2, 4, &CKTV_OutData::GetMixLevel3, &CKTV_OutData::SetMixLevel3},
                 {3, 5, &CKTV_OutData::GetMixLevel4, &CKTV_OutData::SetMixLevel4}};
    for (const auto& c : cases) {
        SCOPED_TRACE("input " + std::to_string(c.input + 1) + " of output " + std::to_string(c.output));
        const int partner = c.output ^ 1;
        (Out(c.output)->*c.set)(37);
        (Out(partner)->*c.set)(37);
        view->RefreshAllControls();
        EXPECT_TRUE(view->Mixing().m_btnSourceMix[c.input][c.output].GetState());
        // The refresh left them apart: linked again for the toggles.
        lineb::g_outputLinkGroup[c.output] = c.output & ~1;
        lineb::g_outputLinkGroup[partner] = c.output & ~1;

        ClickToggle(c.input, c.output);
        EXPECT_EQ((Out(c.output)->*c.get)(), 0);
        EXPECT_FALSE(view->Mixing().m_btnSourceMix[c.input][c.output].GetState());
        ClickToggle(c.input, c.output);
        EXPECT_EQ((Out(c.output)->*c.get)(), 100);
        EXPECT_TRUE(view->Mixing().m_btnSourceMix[c.input][c.output].GetState());
        // The partner keeps its level and its key.
        EXPECT_EQ((Out(partner)->*c.get)(), 37);
        EXPECT_TRUE(view->Mixing().m_btnSourceMix[c.input][partner].GetState());

        // A level set elsewhere shows after the full refresh.
        (Out(c.output)->*c.set)(0);
        view->RefreshAllControls();
        EXPECT_FALSE(view->Mixing().m_btnSourceMix[c.input][c.output].GetState());
    }
    view->UpdateWindow();
    CUiHarness::SavePng(view, SCREENSHOT_DIR "/dsp827_mix_toggles.png");
}

TEST_F(DSP827MixingTest, AToggleSendsItsOutputsMixGroupAloneOnceConnected)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    lineb::g_outputLinkGroup[4] = 4;
    lineb::g_outputLinkGroup[5] = 4;
    const std::size_t from = LogSize();
    const bool wasOn = Out(4)->GetMixLevel2() != 0;
    ClickToggle(1, 4);
    ASSERT_TRUE(PumpUntil([&] { return !OutputFrames(from).empty(); }, 5000));
    ui.Advance(300);
    std::vector<std::pair<int, int>> writes;
    const auto log = m_device.Processor().Log();
    for (std::size_t i = from; i < log.size(); ++i)
        if (log[i].frame.block == lineb::kBlockOutput)
            writes.push_back({log[i].frame.item, log[i].frame.group});
    EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{4, 33}}));
    const auto block = m_device.Processor().Image().Block(0, lineb::kBlockOutput, 4);
    EXPECT_EQ(block[kMixGroupByte + 1], wasOn ? 0 : 100);
}

// ---------------------------------------------------------------- pair links

TEST_F(DSP827MixingTest, PairLinksMuteTheReferenceCopyItOntoThePartnerRestoreBothAndUnlinkQuietly)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    struct {
        UINT key;
        int side;  // 0 the pair's first output leads, 1 its second
        int selected;
        int onFirst, onSecond;
    } cases[] = {{2247, 1, 0, 1, 1}, {2247, 0, 3, 0, 1}, {2248, 1, 2, 1, 0},
                 {2248, 0, 5, 0, 0}, {2247, 1, 1, 0, 1}, {2249, 1, 4, 1, 0}, {2249, 0, 0, 0, 1}};
    for (const auto& c : cases) {
        const int pair = static_cast<int>(c.key - 2247);
        const int a = 2 * pair, b = a + 1;
        const int r = c.side ? b : a, j = c.side ? a : b;
        SCOPED_TRACE("key " + std::to_string(c.key) + " leader " + std::to_string(r) + " selected " +
                     std::to_string(c.selected) + " on " + std::to_string(c.onFirst) + std::to_string(c.onSecond));
        int on[lineb::kOutputCount] = {1, 1, 1, 1, 1, 1};
        on[a] = c.onFirst;
        on[b] = c.onSecond;
        Dress(on);
        Select(c.selected);
        const std::size_t from = LogSize();
        PressAndAnswer<lineb::CCH_Link_Dlg>(c.key, c.side ? 2258 : 2259);

        std::vector<int> groups = {0, 1, 2, 3, 4, 5};
        groups[j] = r;
        EXPECT_EQ(Groups(), groups);
        ExpectTook(j, r, on[j]);
        EXPECT_EQ(Out(r)->IsChannelOn(), on[r]);
        EXPECT_EQ(LinkKeysOn(), std::vector<int>{pair});
        const bool partnersShown = c.selected == a || c.selected == b;
        EXPECT_EQ(SelectKeysOn(), (partnersShown ? std::vector<int>{a, b} : std::vector<int>{c.selected}));

        // The reference muted, the joiner's block, each switch back; the
        // centre and sub pair without the mute.
        std::vector<SDSP827OutputFrame> want;
        if (pair < 2)
            want = {{false, r, 0}, {true, j, 0}, {false, a, on[a]}, {false, b, on[b]}};
        else
            want = {{true, j, 0}};
        ASSERT_TRUE(PumpUntil([&] { return OutputFrames(from).size() >= want.size(); }, 10000));
        ASSERT_TRUE(Settle());
        ui.Advance(300);
        EXPECT_EQ(OutputFrames(from), want);
        // The joiner's block carries its own switch; a muted leader gets its
        // own back.
        EXPECT_EQ(ProcessorOn(j), on[j]);
        if (pair < 2) {
            EXPECT_EQ(ProcessorOn(r), on[r]);
        }
        EXPECT_FALSE(view->TransferWindow()->IsWindowVisible());

        // Pressed again: apart, the settings kept, nothing sent.
        const std::size_t unlinked = LogSize();
        Command(c.key);
        EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_TRUE(LinkKeysOn().empty());
        EXPECT_EQ(SelectKeysOn(), std::vector<int>{c.selected});
        ExpectTook(j, r, on[j]);
        ExpectNothingSent(unlinked);
    }
}

TEST_F(DSP827MixingTest, ACancelledQuestionAndAPairKeyUnderLinkAllChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const int on[lineb::kOutputCount] = {1, 0, 1, 1, 0, 1};
    Dress(on);
    Select(0);
    std::size_t from = LogSize();
    PressAndAnswer<lineb::CCH_Link_Dlg>(2247, 0);
    PressAndAnswer<lineb::CAll_Link_Dlg>(2250, 0);
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(LinkKeysOn().empty());
    EXPECT_EQ(Out(0)->GetEffectiveGain(), kMixingLooks[0].gain);
    ExpectNothingSent(from);

    view->Mixing().m_btnLink[3].SetState(TRUE);
    from = LogSize();
    PressExpectingNoQuestion(2248);
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(LinkKeysOn(), std::vector<int>{3});
    ExpectNothingSent(from);
}

// ---------------------------------------------------------------- all six

TEST_F(DSP827MixingTest, LinkAllMutesCopiesTheReferenceEverywhereRestoresAndIsUndoneByTheKeyOrARefresh)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const int on[lineb::kOutputCount] = {1, 0, 1, 1, 0, 1};
    Dress(on);
    Select(2);
    const int r = 3;
    const std::size_t from = LogSize();
    PressAndAnswer<lineb::CAll_Link_Dlg>(2250, 2251 + r);
    // The sixth block's end mark opens the transfer window.
    EXPECT_TRUE(view->TransferWindow()->IsWindowVisible());
    EXPECT_EQ(Groups(), std::vector<int>(lineb::kOutputCount, r));
    for (int o = 0; o < lineb::kOutputCount; ++o)
        ExpectTook(o, r, on[o]);
    EXPECT_EQ(LinkKeysOn(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(SelectKeysOn(), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    std::vector<SDSP827OutputFrame> want;
    for (int o = 0; o < lineb::kOutputCount; ++o)
        want.push_back({false, o, 0});
    for (int o = 0; o < lineb::kOutputCount; ++o)
        want.push_back({true, o, 0});
    for (int o = 0; o < lineb::kOutputCount; ++o)
        want.push_back({false, o, on[o]});
    ASSERT_TRUE(PumpUntil([&] { return OutputFrames(from).size() >= want.size(); }, 20000));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(PumpUntil([&] { return !view->TransferWindow()->IsWindowVisible(); }, 5000));
    ui.Advance(300);
    EXPECT_EQ(OutputFrames(from), want);
    for (int o = 0; o < lineb::kOutputCount; ++o)
        EXPECT_EQ(ProcessorOn(o), on[o]) << o;
    view->UpdateWindow();
    CUiHarness::SavePng(view, SCREENSHOT_DIR "/dsp827_linked_all.png");

    // Pressed again: all apart, only the selected output's key lit, nothing
    // sent.
    std::size_t quiet = LogSize();
    Command(2250);
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(LinkKeysOn().empty());
    EXPECT_EQ(SelectKeysOn(), std::vector<int>{2});
    ExpectNothingSent(quiet);

    // Linked again, a program read's full refresh leaves every output alone.
    PressAndAnswer<lineb::CAll_Link_Dlg>(2250, 2251);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(PumpUntil([&] { return !view->TransferWindow()->IsWindowVisible(); }, 5000));
    view->RefreshAllControls();
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(LinkKeysOn().empty());
    EXPECT_EQ(SelectKeysOn(), std::vector<int>{2});
}

TEST_F(DSP827MixingTest, WithTheLinkClosedLinkingChangesTheModelAndTheFormOnly)
{
    const int on[lineb::kOutputCount] = {1, 1, 0, 1, 1, 1};
    Dress(on);
    Select(0);
    PressAndAnswer<lineb::CCH_Link_Dlg>(2248, 2259);
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 2, 2, 4, 5}));
    ExpectTook(3, 2, on[3]);
    PressAndAnswer<lineb::CAll_Link_Dlg>(2250, 2251 + 5);
    // The pair key is on under link-all and the pair's group ends apart.
    EXPECT_EQ(Groups(), std::vector<int>(lineb::kOutputCount, 5));
    for (int o = 0; o < lineb::kOutputCount; ++o)
        ExpectTook(o, 5, on[o]);
    EXPECT_EQ(view->m_pLink->m_command.GetQueueCount(), 0);
    EXPECT_FALSE(view->TransferWindow()->IsWindowVisible());
    EXPECT_EQ(lineb::g_bulkTransferActive.load(), 0);
}

TEST_F(DSP827MixingTest, TheHiddenGroupCombosJoinTheirOutputOnceGivenEntries)
{
    const int on[lineb::kOutputCount] = {1, 1, 1, 1, 1, 1};
    Dress(on);
    Select(0);
    CComboBox& combo = view->Mixing().m_comboOutput[2];
    EXPECT_FALSE(combo.IsWindowVisible());
    EXPECT_EQ(combo.GetCount(), 0);
    // Empty, as the form has it: no choice, nothing changes.
    Command(8602, CBN_SELCHANGE);
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    for (const char* text : {"0", "1", "2", "3", "4", "5"})
        combo.AddString(text);
    combo.SetCurSel(5);
    Command(8602, CBN_SELCHANGE);
    EXPECT_EQ(view->Mixing().m_nLastGroupChoice, 5);
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 5, 3, 4, 5}));
    ExpectTook(2, 5, 1);
    // With two members already there the last in index order gives the
    // settings.
    view->Mixing().m_comboOutput[1].AddString("0");
    combo.SetCurSel(0);
    Command(8602, CBN_SELCHANGE);
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 0, 3, 4, 5}));
    ExpectTook(2, 0, 1);
    // Output 4 put in the group as it is: output 5 joining takes 0, 2 and
    // 4 in turn, and ends with 4's.
    lineb::g_outputLinkGroup[4] = 0;
    view->Mixing().SetOutputGroup(0, 5);
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 0, 3, 0, 0}));
    ExpectTook(5, 4, 1);
    combo.ResetContent();
    view->Mixing().m_comboOutput[1].ResetContent();
}

TEST_F(DSP827MixingTest, AStripRefreshBringsAGainOutsideTheFaderInWithoutABox)
{
    Out(1)->SetGain(75);
    view->Strips().RefreshOutputStrip(1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(view->Strips().m_spinVolume[1].GetPos(), 60);
    EXPECT_EQ(view->Strips().m_sliderVolume[1].GetInvertedPos(), 60);
}

// ---------------------------------------------------------------- the window

TEST_F(DSP827MixingTest, APressOnTheSurfaceDragsTheMainWindowAPressOnAControlDoesNot)
{
    CWnd* main = App().m_pMainWnd;
    ASSERT_NE(main, nullptr);
    // A point of the form's own surface, away from every control.
    CPoint surface(-1, -1);
    CRect client;
    view->GetClientRect(&client);
    for (int y = 10; y < client.bottom && surface.x < 0; y += 7)
        for (int x = 10; x < client.right && surface.x < 0; x += 7)
            if (view->ChildWindowFromPoint(CPoint(x, y)) == view)
                surface = CPoint(x, y);
    ASSERT_GE(surface.x, 0);
    // The press's client position is kept: the window's corner goes to the
    // pointer less it, so the window also moves by where the form lies in it.
    CRect mainRect, formRect;
    main->GetWindowRect(&mainRect);
    view->GetWindowRect(&formRect);
    const CPoint inset = formRect.TopLeft() - mainRect.TopLeft();
    CRect keyRect;
    view->Strips().m_btnPolarity[0].GetClientRect(&keyRect);
    CRect editRect;
    view->Strips().m_editVolume[0].GetClientRect(&editRect);
    struct {
        const char* what;
        CWnd* target;
        CPoint at;
        bool moves;
    } cases[] = {{"surface", view, surface, true},
                 {"key", &view->Strips().m_btnPolarity[0], keyRect.CenterPoint(), false},
                 {"edit", &view->Strips().m_editVolume[0], editRect.CenterPoint(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRect before;
        main->GetWindowRect(&before);
        ui.MouseDown(c.target, c.at);
        ui.RunUntilIdle();
        EXPECT_EQ(view->IsDraggingWindow() != 0, c.moves);
        ui.MouseMove(c.target, c.at + CPoint(30, 20), MK_LBUTTON);
        ui.RunUntilIdle();
        ui.MouseUp(c.target, c.at + CPoint(30, 20));
        ui.RunUntilIdle();
        CRect after;
        main->GetWindowRect(&after);
        const int dx = c.moves ? inset.x + 30 : 0, dy = c.moves ? inset.y + 20 : 0;
        EXPECT_EQ(after.left - before.left, dx);
        EXPECT_EQ(after.top - before.top, dy);
        EXPECT_EQ(after.Size(), before.Size());
        EXPECT_FALSE(view->IsDraggingWindow());
    }
}

TEST_F(DSP827MixingTest, MinimisePostsTheCommandToTheMainWindow)
{
    CWnd* main = App().m_pMainWnd;
    ASSERT_NE(main, nullptr);
    std::vector<WPARAM> commands;
    main->AddMessageFilter(&commands, [&](UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
        if (message != WM_SYSCOMMAND)
            return FALSE;
        commands.push_back(wParam);
        *result = 0;
        return TRUE;  // the offscreen window stays as it is
    });
    Command(2282);
    // Posted: nothing yet inside the key's click.
    EXPECT_TRUE(commands.empty());
    ui.RunUntilIdle();
    main->RemoveMessageFilter(&commands);
    EXPECT_EQ(commands, std::vector<WPARAM>{SC_MINIMIZE});
}

TEST_F(DSP827MixingTest, CloseStopsTheWorkerAndEndsTheProgramWithOrWithoutALink)
{
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "never linked");
        if (linked) {
            ASSERT_TRUE(Start());
            view = lineb::g_pMainView.load();
            ASSERT_NE(view, nullptr);
            model = view->GetDSP827Doc()->GetModel();
            ASSERT_NO_FATAL_FAILURE(Connect());
        }
        ASSERT_EQ(view->m_pLink->m_worker.m_pCommThread != nullptr, linked);
        const HWND mainWnd = App().m_pMainWnd->GetSafeHwnd();
        Command(2281);
        EXPECT_EQ(view->m_pLink->m_worker.m_pCommThread, nullptr);
        ui.RunUntilIdle();
        EXPECT_FALSE(::IsWindow(mainWnd));
        EXPECT_EQ(lineb::g_pMainView.load(), nullptr);
        view = nullptr;
        Stop();
        // The program's end, for the next run's loops.
        MSG quit;
        PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
}

}  // namespace
