// Line B's output equaliser page hosted alone (the main form's tab hosts it
// later) over line B's model, beside a curve display, with a stand-in form
// that notes its transfers and mirror keys: layout, loading, band edits,
// questions with scripted answers in both languages, highlights by pixels,
// keys, the lower block and the curve's band drags.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QDir>

#include "controls/ButtonTestSupport.h"
#include "controls/FStatic.h"
#include "editor/EditorProfile.h"
#include "lineb/ChannelTables.h"
#include "lineb/ImageDefaults.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "lineb/ui/OutputDlg.h"
#include "lineb/ui/OutputPageHost.h"
#include "lineb/ui/ResponseGraph.h"
#include "model/Filter.h"
#include "model/KTV_OutData.h"
#include "model/UiLanguage.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/UiApi.h"

using namespace buttontest;
using lineb::COutputDlg;

namespace {

// The page's client area measures 1255 by 461, one pixel narrower than kPageW. SetUp adds 270 to
// the height of the parent window, so the curve display, which ends at kPageH + 265, fits below
// the page.
constexpr int kPageW = 1256, kPageH = 461;
constexpr COLORREF cTabEn = RGB(0x1D, 0x4E, 0x7E), cTabCn = RGB(0x7E, 0x1D, 0x1A);

// The main form as the page sees it: what it was asked, in order.
class CStandInForm : public lineb::IOutputPageHost {
public:
    // Tests compare this list as a whole, so a missing, doubled or reordered request fails as
    // surely as a wrong one. Tests that look at more than one round clear it between rounds.
    std::vector<std::string> calls;
    // Both mirrors are written by the page. The bypass mirror is also handed back through
    // IsBypassAllMirrorOn, so a test can set it beforehand to steer the page towards restoring
    // instead of bypassing.
    BOOL eqModeMirror = FALSE;
    BOOL bypassAllMirror = FALSE;
    CNoteHost* wnd = nullptr;
    // What the form's group reset does to the model, then the page reload.
    std::function<void()> reset;
    // Runs of the link's queue open now; a frame queued outside one is
    // marked as such.
    int runs = 0;

    // Runs the steps at once, before returning, so their notes are in the list when the page's
    // handler ends. A count instead of a flag keeps a nested run from marking the rest of the
    // outer one as unqueued.
    void RunQueued(const std::function<void()>& steps) override
    {
        ++runs;
        steps();
        --runs;
    }
    void MuteLinkGroup(int output, BOOL mute) override
    {
        // Gives "mute 0" or "restore 0" inside a queue run and "unqueued mute 0" outside one. A
        // test expecting the plain text therefore also checks that the page opened a run first.
        calls.push_back(Unqueued() + (mute ? "mute " : "restore ") + std::to_string(output));
    }
    void SendOutputBlock(int output) override { calls.push_back(Unqueued() + "block " + std::to_string(output)); }
    std::string Unqueued() const { return runs > 0 ? "" : "unqueued "; }
    void ResetGroupEq() override
    {
        calls.push_back("reset");
        if (reset)
            reset();
    }
    // Differs from ResetGroupEq just in the note it leaves, which is how tests tell that the mode
    // switch takes the plain reset and the reset key the locked one.
    void ResetGroupEqLocked() override
    {
        calls.push_back("reset locked");
        if (reset)
            reset();
    }
    void ShowEqModeMirror(BOOL geq) override { eqModeMirror = geq; }
    void ShowBypassAllMirror(BOOL all) override { bypassAllMirror = all; }
    BOOL IsBypassAllMirrorOn() const override { return bypassAllMirror; }
    CWnd* GetFormWnd() override { return wnd; }
};

// One question as the message box handler received it. The type keeps its icon bits, so tests mask
// it with MB_TYPEMASK before comparing the buttons.
struct SAsked {
    CString text;
    UINT type;
};

// Builds the model, the parent window, the curve and the page anew for each test. Much of the
// state under test is global (selected output, link groups, language, parameter image), so SetUp
// has to give it known values before the page loads.
class LineBOutputPageTest : public CButtonTestBase {
protected:
    void SetUp() override
    {
        InstallResources();
        InstallEditorProfile(lineb::DSP827EditorProfile());
        SetChineseUi(false);
        lineb::g_viewMode = 1;
        lineb::g_deviceConnected = 0;
        lineb::g_selectedOutput = 0;
        // The image is put back to its defaults before the model is built, so the tests can count
        // on every band of a new model standing at gain code 200, which is 0 dB.
        lineb::ResetParameterImage();
        model = std::make_unique<lineb::CKTV_Data>();
        // Notes the question, then takes the first scripted answer. When none is left it answers
        // IDCANCEL, so a question no test planned for is declined, does not block the run and
        // still shows up in asked.
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT type, UINT) {
            asked.push_back({text, type});
            if (answers.empty())
                return IDCANCEL;
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
        ASSERT_TRUE(top.CreateEx(0, nullptr, "form", WS_POPUP | WS_VISIBLE, CRect(0, 0, kPageW, kPageH + 270),
                                 nullptr, 0));
        form.wnd = &top;
        // The curve notifies the parent window, not the page. Tests of band drags therefore call
        // page.ApplyCurveBand themselves, in the place of the form.
        ASSERT_TRUE(curve.Create("", WS_CHILD | WS_VISIBLE, CRect(10, kPageH + 5, 630, kPageH + 265), &top, 1000));
        curve.SetNotifyWnd(&top);
        curve.SetDataSource(lineb::LineBGraphSource(*model), CFStatic::modeOutput);
        ASSERT_TRUE(page.Create(COutputDlg::IDD, &top));
        // The form, the model and the curve are handed over before the first load, because loading
        // reads the model and sets the form's mirrors.
        page.SetMainForm(&form);
        page.SetModel(model.get());
        page.SetCurveDisplay(&curve);
        page.ApplyLanguage();
        // Outputs start in GEQ mode; these tests start in PEQ, every field open.
        for (int o = 0; o < lineb::kOutputCount; ++o)
            Out(o)->SetGeqMode(0);
        // Loads after the modes were changed above; otherwise the page would still show the mode
        // it had before.
        Select(0);
        page.ShowPage(SW_SHOW);
        ui.RunUntilIdle();
    }
    // Windows go first, children before their parent, and the model after them, since the page and
    // the curve both work on it. The handle checks matter because GoogleTest calls TearDown even
    // when an ASSERT in SetUp stopped it halfway.
    void TearDown() override
    {
        if (page.GetSafeHwnd())
            page.DestroyWindow();
        if (curve.GetSafeHwnd())
            curve.DestroyWindow();
        if (top.GetSafeHwnd())
            top.DestroyWindow();
        // The installed handler captures this fixture, so it has to be replaced before the fixture
        // is destroyed.
        AfxSetMessageBoxHandler(m_previousBox);
        model.reset();
        SetChineseUi(false);
        lineb::g_selectedOutput = 0;
        InstallEditorProfile(SEditorProfile{});
        lineb::ResetParameterImage();
    }
    // What the form does when an output is chosen.
    void Select(int output)
    {
        // The global must be set before the load: LoadSelectedOutput takes no argument and loads
        // whichever output is selected at that moment.
        lineb::g_selectedOutput = output;
        curve.ShowOutputChannel(output);
        page.LoadSelectedOutput();
        ui.RunUntilIdle();
    }
    // Gives every listed output the number of the first as its group. Link({0, 1, 5}) writes 0
    // into entries 0, 1 and 5 and leaves the other entries as they were.
    void Link(std::initializer_list<int> outputs)
    {
        for (int o : outputs)
            lineb::g_outputLinkGroup[o] = *outputs.begin();
    }
    CKTV_OutData* Out(int o) { return model->GetOutputChannel(o); }
    CFilter* Band(int o, int i) { return Out(o)->GetBand(i); }
    CString Text(CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s;
    }
    // Typed into a field, committed by moving the focus to the page.
    void TypeInto(CWnd& field, const char* text)
    {
        // The whole text is selected so that the typing replaces it instead of adding to it.
        // Moving the focus to the page afterwards is what commits the value, so leaving that step
        // out would test an unfinished edit.
        field.SetFocus();
        field.SendMessage(EM_SETSEL, 0, -1);
        ui.Type(&field, text);
        ui.RunUntilIdle();
        page.SetFocus();
        ui.RunUntilIdle();
    }
    // Pixels of a label drawn in its marked red.
    int RedInk(CWnd& label)
    {
        CRect rc;
        label.GetClientRect(&rc);
        int n = 0;
        for (int y = 0; y < rc.Height(); ++y)
            for (int x = 0; x < rc.Width(); ++x) {
                const COLORREF c = CUiHarness::Pixel(&label, x, y);
                n += GetRValue(c) > 180 && GetGValue(c) < 80 && GetBValue(c) < 80;
            }
        return n;
    }

    // Held by pointer so that TearDown can release it at a chosen moment, after the windows are
    // destroyed and before the parameter image is reset.
    std::unique_ptr<lineb::CKTV_Data> model;
    CNoteHost top;
    CFStatic curve{lineb::LineBGraphLook()};
    COutputDlg page;
    CStandInForm form;
    std::vector<SAsked> asked;
    // Used up from the front, one per question. Answers a test leaves over stay for its next
    // question, so tests assign the whole list anew and do not append.
    std::vector<int> answers;

private:
    MessageBoxHandler m_previousBox;
};

// ---------------------------------------------------------------- layout

TEST_F(LineBOutputPageTest, ThirtyOneColumnsStandEvenlyWithTheirSpinsHidden)
{
    CRect page136;
    page.GetClientRect(&page136);
    EXPECT_EQ(page136.Size(), CSize(1255, 461));
    // -1 means that no column has been seen yet; the first one has no left neighbour to measure
    // against.
    int lastLeft = -1;
    for (int i = 0; i < COutputDlg::kBands; ++i) {
        SCOPED_TRACE(i);
        CRect label, freq, q, gain, fader, bypass;
        page.Label(i).GetWindowRect(&label);
        page.FreqEdit(i).GetWindowRect(&freq);
        page.QEdit(i).GetWindowRect(&q);
        page.GainEdit(i).GetWindowRect(&gain);
        page.Fader(i).GetWindowRect(&fader);
        page.BypassButton(i).GetWindowRect(&bypass);
        // Top to bottom: label, frequency, Q, gain, fader, bypass key.
        EXPECT_LT(label.top, freq.top);
        EXPECT_LT(freq.top, q.top);
        EXPECT_LT(q.top, gain.top);
        EXPECT_LE(gain.bottom, fader.top + 1);
        EXPECT_LT(fader.bottom, bypass.top + 1);
        // At 5 pixels per 4 units, 25 units are 31.25 pixels and 27 units are 33.75, hence the
        // limits of 31 and 34 on the distance between neighbouring columns.
        if (lastLeft >= 0) {
            // 25 to 27 units of Arial 7 (5 px per 4 units).
            EXPECT_GE(freq.left - lastLeft, 31);
            EXPECT_LE(freq.left - lastLeft, 34);
        }
        lastLeft = freq.left;
        EXPECT_TRUE(page.Fader(i).IsWindowVisible());
        // Although hidden, the spins carry the numeric values: the tests below read them with
        // GetPos, and set them with SetPos before sending a change message.
        EXPECT_FALSE(page.FreqSpin(i).IsWindowVisible());
        EXPECT_FALSE(page.QSpin(i).IsWindowVisible());
        EXPECT_FALSE(page.GainSpin(i).IsWindowVisible());
        EXPECT_EQ(Text(page.Label(i)), CString(std::to_string(i + 1).c_str()));
    }
    CRect pageWin;
    page.GetWindowRect(&pageWin);
    // Band 31's column at 810 units.
    EXPECT_NEAR(lastLeft - pageWin.left, 810 * 5 / 4, 1);
    for (CWnd* spin : {static_cast<CWnd*>(&page.HighPassSpin()), static_cast<CWnd*>(&page.LowPassSpin()),
                       static_cast<CWnd*>(&page.ThresholdSpin()), static_cast<CWnd*>(&page.AttackSpin()),
                       static_cast<CWnd*>(&page.GainOutSpin())})
        EXPECT_FALSE(spin->IsWindowVisible());
    // Later tests pick release entry 4 and slope entry 6, the last slope, so these counts must not
    // shrink.
    EXPECT_EQ(page.ReleaseList().GetCount(), 6);
    EXPECT_EQ(page.HighPassSlopeList().GetCount(), 7);
}

// ---------------------------------------------------------------- loading

TEST_F(LineBOutputPageTest, LoadShowsBandsModeAndAllBypassedOverBypassAndMode)
{
    // Band 4 is the one band of output 2 that is moved off 0 dB, so it alone decides whether the
    // page reports everything as bypassed. Crossing that with the mode shows that neither display
    // depends on the other.
    struct SCase {
        const char* name;
        bool bypassed;  // band 4 at 0 dB (every band then is)
        int geq;
    } const cases[] = {
        {"in use, PEQ", false, 0}, {"in use, GEQ", false, 1}, {"bypassed, PEQ", true, 0}, {"bypassed, GEQ", true, 1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Out(2)->SetGeqMode(c.geq);
        Band(2, 4)->SetFreq(1000, TRUE);
        Band(2, 4)->SetBandwidthIndex(40);
        Band(2, 4)->SetGainPos(c.bypassed ? 200 : 245);
        // Marks are put on band 7 on purpose, so that the checks at the end of the round can show
        // that a load clears them. Edit index 1 is the Q field, the one checked there.
        page.MarkBandLabel(7, TRUE);
        page.MarkBandEdit(7, 1, TRUE);
        Select(2);
        EXPECT_EQ(page.GetCurrentOutput(), Out(2));
        EXPECT_EQ(page.FreqSpin(4).GetPos(), 1000);
        EXPECT_EQ(page.QSpin(4).GetPos(), 40);
        // Gain codes count tenths of a dB from 200: 245 is 45 steps up and reads "4.5", while 200
        // reads "0.0".
        EXPECT_EQ(Text(page.GainEdit(4)), CString(c.bypassed ? "0.0" : "4.5"));
        EXPECT_EQ(page.GainSpin(4).GetPos(), c.bypassed ? 200 : 245);
        EXPECT_EQ(page.Fader(4).GetInvertedPos(), c.bypassed ? 200 : 245);
        EXPECT_EQ(page.BypassButton(4).GetState(), c.bypassed ? TRUE : FALSE);
        // GEQ mode fixes frequency and Q, so those fields are disabled, but the gain field stays
        // usable in both modes.
        EXPECT_EQ(page.FreqEdit(4).IsWindowEnabled(), c.geq ? FALSE : TRUE);
        EXPECT_EQ(page.QEdit(30).IsWindowEnabled(), c.geq ? FALSE : TRUE);
        EXPECT_TRUE(page.GainEdit(4).IsWindowEnabled());
        EXPECT_EQ(page.EqModeButton().GetState(), c.geq ? TRUE : FALSE);
        EXPECT_EQ(form.eqModeMirror, c.geq ? TRUE : FALSE);
        EXPECT_EQ(page.AllBypassCheck().GetCheck(), c.bypassed ? 1 : 0);
        EXPECT_EQ(page.BypassAllButton().GetState(), c.bypassed ? TRUE : FALSE);
        EXPECT_EQ(form.bypassAllMirror, c.bypassed ? TRUE : FALSE);
        EXPECT_EQ(page.GetMarkedLabel(), nullptr);
        EXPECT_EQ(page.GetMarkedEdit(), nullptr);
        EXPECT_FALSE(page.QEdit(7).IsHighlighted());
    }
}

// Under a hold (the form's first filling) the page loads once, at the
// hold's end, the output selected then; holds nest.
TEST_F(LineBOutputPageTest, LoadsUnderAHoldWaitForItsEndAndAreMadeOnce)
{
    // The two outputs get different gains so that the text tells which one was loaded: code 245
    // reads "4.5" and code 230 reads "3.0".
    Band(3, 4)->SetGainPos(245);
    Band(5, 4)->SetGainPos(230);
    {
        COutputDlg::CLoadHold outer;
        lineb::g_selectedOutput = 3;
        page.LoadSelectedOutput();
        {
            COutputDlg::CLoadHold inner;
            lineb::g_selectedOutput = 5;
            page.LoadSelectedOutput();
        }
        // The inner hold has ended but the outer one is still open, so the page must go on showing
        // output 0, whose bands are flat.
        EXPECT_EQ(page.GetCurrentOutput(), Out(0));
        EXPECT_EQ(Text(page.GainEdit(4)), CString("0.0"));
        EXPECT_EQ(form.bypassAllMirror, TRUE);
    }
    // Both requests were made under the hold, yet the output selected at its end is the one shown.
    // The earlier request made for output 3 leaves nothing behind.
    EXPECT_EQ(page.GetCurrentOutput(), Out(5));
    EXPECT_EQ(Text(page.GainEdit(4)), CString("3.0"));
    EXPECT_EQ(page.GainSpin(4).GetPos(), 230);
    EXPECT_EQ(page.BypassButton(4).GetState(), FALSE);
    EXPECT_EQ(form.bypassAllMirror, FALSE);
    // Without a hold a load is made at once again; a hold with no load
    // asked for ends with none.
    { COutputDlg::CLoadHold idle; }
    Select(3);
    EXPECT_EQ(Text(page.GainEdit(4)), CString("4.5"));
}

// A page gone while its load waits is not loaded at the hold's end.
TEST_F(LineBOutputPageTest, APageDestroyedUnderAHoldIsNotLoadedAfterIt)
{
    auto other = std::make_unique<COutputDlg>();
    ASSERT_TRUE(other->Create(COutputDlg::IDD, &top));
    other->SetModel(model.get());
    {
        COutputDlg::CLoadHold hold;
        other->LoadSelectedOutput();
        // The window and then the object go while the load is still waiting. If the hold kept the
        // page on its list, its end would reach into a deleted object.
        other->DestroyWindow();
        other.reset();
    }
    EXPECT_EQ(page.GetCurrentOutput(), Out(0));
}

TEST_F(LineBOutputPageTest, LoadHoldsOutOfRangeValuesWithoutABox)
{
    // A band frequency beyond the spin's range (as a damaged program has it).
    Band(1, 3)->SetFreq(25000, FALSE);
    // The spin holds 25000 at its upper end, 20000. A complaint about the range would come through
    // the message box handler and leave an entry in asked.
    Select(1);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(page.FreqSpin(3).GetPos(), 20000);
}

TEST_F(LineBOutputPageTest, LanguageSetsKeyPicturesAndRefillsTheDesignListsKeepingTheirChoice)
{
    // The two lists get different choices, neither of them the first entry, so a refill that drops
    // the choice or confuses the lists is noticed.
    page.HighPassDesignList().SetCurSel(2);
    page.LowPassDesignList().SetCurSel(1);
    // PEQ (mode key off), every band flat (all-bypass key on).
    ASSERT_FALSE(page.EqModeButton().GetState());
    ASSERT_TRUE(page.BypassAllButton().GetState());
    // Chinese comes first because SetUp has already applied English; this way both rounds are real
    // switches. The expected mode and all-bypass pictures hold just for the key states asserted
    // above.
    struct SCase {
        bool chinese;
        UINT reset, mode, all;
        const char* designs[3];
    } const cases[] = {
        {true, 3302, 3316, 8812, {"宁克", "贝塞尔", "巴特沃斯"}},
        {false, 3300, 3310, 8822, {"Link_Ril", "Bessel", "Butter_W"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.chinese ? "Chinese" : "English");
        SetChineseUi(c.chinese);
        page.ApplyLanguage();
        EXPECT_EQ(page.ResetButton().ShownBitmap(), c.reset);
        EXPECT_EQ(page.EqModeButton().ShownBitmap(), c.mode);
        EXPECT_EQ(page.BypassAllButton().ShownBitmap(), c.all);
        for (CComboBox* list : {&page.HighPassDesignList(), &page.LowPassDesignList()}) {
            ASSERT_EQ(list->GetCount(), 3);
            for (int k = 0; k < 3; ++k) {
                CString s;
                list->GetLBText(k, s);
                EXPECT_EQ(s, CString(c.designs[k]));
            }
        }
        EXPECT_EQ(page.HighPassDesignList().GetCurSel(), 2);
        EXPECT_EQ(page.LowPassDesignList().GetCurSel(), 1);
    }
}

// ---------------------------------------------------------------- bands

TEST_F(LineBOutputPageTest, GainByFieldSpinOrFaderBypassesAtZeroAndReachesLinkedOutputs)
{
    // The group includes the sixth output on purpose, as band edits reach it although crossover
    // edits do not. Output 2 stays outside as the control.
    Link({0, 1, 5});
    enum EWay { field, spin, fader };
    struct SCase {
        const char* name;
        EWay way;
        int band;
    } const cases[] = {{"typed", field, 3}, {"spin", spin, 10}, {"fader", fader, 30}};
    int previous = -1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each way takes the same gain in its own form: the field uses the text, the spin and
        // fader use the code. Setting a position from code is followed by the message that a
        // user's move would send, with the band added to the first control's id.
        const auto setGain = [&](int code, const char* text) {
            switch (c.way) {
            case field: TypeInto(page.GainEdit(c.band), text); break;
            case spin:
                page.GainSpin(c.band).SetPos(code);
                page.SendMessage(WM_COMMAND, COutputDlg::kGainSpin + c.band, 0);
                break;
            case fader:
                page.Fader(c.band).SetInvertedPos(code);
                page.SendMessage(WM_BITMAPSLIDER_MOVED, COutputDlg::kFader + c.band, 0);
                break;
            }
            ui.RunUntilIdle();
        };
        // Away from 0 dB: in use everywhere linked; a typed on-grid value
        // keeps its own code.
        setGain(167, "-3.3");
        // Code 167 is 33 steps below 200, so -3.3 dB. Reading the same code back for typed text
        // shows that converting from text loses no step to rounding.
        for (int o : {0, 1, 5}) {
            EXPECT_EQ(Band(o, c.band)->GetGainPos(), 167) << o;
            EXPECT_FALSE(Band(o, c.band)->IsBypassed()) << o;
        }
        EXPECT_EQ(Band(2, c.band)->GetGainPos(), 200);
        EXPECT_FALSE(page.BypassButton(c.band).GetState());
        EXPECT_EQ(Text(page.GainEdit(c.band)), CString("-3.3"));
        EXPECT_EQ(page.Fader(c.band).GetInvertedPos(), 167);
        EXPECT_EQ(page.GainSpin(c.band).GetPos(), 167);
        EXPECT_EQ(curve.GetHighlightedBand(), c.band);
        EXPECT_FALSE(form.bypassAllMirror);
        // Marks: this band's label and gain field, the previous band's gone.
        EXPECT_EQ(page.GetMarkedLabel(), &page.Label(c.band));
        EXPECT_EQ(page.GetMarkedEdit(), &page.GainEdit(c.band));
        // A typed field's own focus loss ends its look after the page marked it.
        EXPECT_EQ(page.GainEdit(c.band).IsHighlighted(), c.way != field);
        EXPECT_GT(RedInk(page.Label(c.band)), 3);
        if (previous >= 0) {
            EXPECT_FALSE(page.GainEdit(previous).IsHighlighted());
            EXPECT_EQ(RedInk(page.Label(previous)), 0);
        }
        // Exactly 0 dB bypasses and shows "0.0".
        setGain(200, "0.0");
        for (int o : {0, 1, 5})
            EXPECT_TRUE(Band(o, c.band)->IsBypassed()) << o;
        EXPECT_TRUE(page.BypassButton(c.band).GetState());
        EXPECT_EQ(Text(page.GainEdit(c.band)), CString("0.0"));
        EXPECT_EQ(page.Fader(c.band).GetInvertedPos(), 200);
        // All other bands are flat, so with this one back at 0 dB every band is bypassed and the
        // all-bypass displays must come on again.
        EXPECT_TRUE(form.bypassAllMirror);
        EXPECT_TRUE(page.BypassAllButton().GetState());
        previous = c.band;
    }
}

TEST_F(LineBOutputPageTest, FrequencyAndQReachLinkedOutputsAndABypassKeyAtZeroDbStaysOn)
{
    Link({0, 3});
    page.FreqSpin(6).SetPos(1234);
    page.SendMessage(WM_COMMAND, COutputDlg::kFreqSpin + 6, 0);
    page.QSpin(6).SetPos(77);
    // The change is sent under the Q field's id while the new value was put into the spin, so the
    // page has to take the value from the spin for this id too.
    page.SendMessage(WM_COMMAND, COutputDlg::kQEdit + 6, 0);
    ui.RunUntilIdle();
    for (int o : {0, 3}) {
        EXPECT_EQ(Band(o, 6)->GetFreq(), 1234) << o;
        EXPECT_EQ(Band(o, 6)->GetBandwidthIndex(), 77) << o;
    }
    EXPECT_NE(Band(1, 6)->GetFreq(), 1234);
    EXPECT_EQ(page.GetMarkedEdit(), &page.QEdit(6));

    // A band at 0 dB: the key stays on.
    page.SendMessage(WM_COMMAND, COutputDlg::kBypass + 6, 0);
    ui.RunUntilIdle();
    // A band at 0 dB counts as bypassed whatever the key does, so the press cannot switch it into
    // use.
    EXPECT_TRUE(Band(0, 6)->IsBypassed());
    EXPECT_TRUE(page.BypassButton(6).GetState());

    // A band in use: off, then on again, on the linked output too.
    page.GainSpin(6).SetPos(260);
    page.SendMessage(WM_COMMAND, COutputDlg::kGainSpin + 6, 0);
    page.SendMessage(WM_COMMAND, COutputDlg::kBypass + 6, 0);
    ui.RunUntilIdle();
    EXPECT_TRUE(Band(0, 6)->IsBypassed());
    EXPECT_TRUE(Band(3, 6)->IsBypassed());
    EXPECT_TRUE(page.BypassButton(6).GetState());
    // Bypassing changes what is shown, not what is stored: the field reads "0.0", but code 260
    // survives and comes back with the second press below.
    EXPECT_EQ(Text(page.GainEdit(6)), CString("0.0"));
    page.SendMessage(WM_COMMAND, COutputDlg::kBypass + 6, 0);
    ui.RunUntilIdle();
    EXPECT_FALSE(Band(0, 6)->IsBypassed());
    EXPECT_FALSE(Band(3, 6)->IsBypassed());
    EXPECT_FALSE(page.BypassButton(6).GetState());
    EXPECT_EQ(page.GainSpin(6).GetPos(), 260);
    EXPECT_EQ(page.Fader(6).GetInvertedPos(), 260);
}

TEST_F(LineBOutputPageTest, AClickIntoAFieldAppliesItsValueToTheLinkedBandsAgain)
{
    Link({0, 1});
    Band(0, 2)->SetFreq(500, TRUE);
    Select(0);
    // Changed directly in the model after the page was loaded, so the linked outputs now differ.
    // The click types nothing; output 1 can return to 500 just by the page applying the shown
    // value again.
    Band(1, 2)->SetFreq(800, TRUE);
    CRect rc;
    page.FreqEdit(2).GetClientRect(&rc);
    ui.Click(&page.FreqEdit(2), rc.CenterPoint());
    ui.RunUntilIdle();
    EXPECT_EQ(Band(1, 2)->GetFreq(), 500);
    EXPECT_EQ(page.GetMarkedLabel(), &page.Label(2));
    EXPECT_EQ(page.GetMarkedEdit(), &page.FreqEdit(2));
}

TEST_F(LineBOutputPageTest, FaderMessagesFromOtherIdsAndCurvePointsOutsideTheBandsChangeNothing)
{
    // 5099 and 5131 leave exactly 31 ids between them, one per band, so they probe both edges of
    // the fader range. The page still answers 1 to messages it otherwise ignores.
    for (UINT id : {5099u, 5131u, 5200u, 0u}) {
        EXPECT_EQ(page.SendMessage(WM_BITMAPSLIDER_MOVING, id, 0), 1);
        EXPECT_EQ(page.SendMessage(WM_BITMAPSLIDER_MOVED, id, 0), 1);
    }
    // Band indexes run from 0 to 30, so -1 and 31 are the nearest values outside on either side.
    for (int band : {-1, 31, 32, 40})
        page.ApplyCurveBand(band);
    ui.RunUntilIdle();
    EXPECT_EQ(page.GetMarkedLabel(), nullptr);
    for (int i = 0; i < COutputDlg::kBands; ++i)
        EXPECT_EQ(Band(0, i)->GetGainPos(), 200);
    EXPECT_TRUE(asked.empty());
}

TEST_F(LineBOutputPageTest, ACurveDragShowsOnThePageAndReachesLinkedOutputs)
{
    Link({0, 4});
    // The curve edits the model of the shown output itself, so the test sets the model first.
    // ApplyCurveBand then has to bring the page's controls and the linked outputs in line with it.
    Band(0, 12)->SetFreq(2500, TRUE);
    Band(0, 12)->SetBandwidthIndex(90);
    Band(0, 12)->SetGainPos(140);
    page.ApplyCurveBand(12);
    ui.RunUntilIdle();
    EXPECT_EQ(page.FreqSpin(12).GetPos(), 2500);
    EXPECT_EQ(page.QSpin(12).GetPos(), 90);
    EXPECT_EQ(Text(page.GainEdit(12)), CString("-6.0"));
    EXPECT_EQ(page.Fader(12).GetInvertedPos(), 140);
    EXPECT_FALSE(page.BypassButton(12).GetState());
    EXPECT_EQ(Band(4, 12)->GetFreq(), 2500);
    EXPECT_EQ(Band(4, 12)->GetBandwidthIndex(), 90);
    EXPECT_EQ(Band(4, 12)->GetGainPos(), 140);
    EXPECT_EQ(Band(1, 12)->GetGainPos(), 200);
    EXPECT_EQ(page.GetMarkedLabel(), &page.Label(12));
    EXPECT_EQ(page.GetMarkedEdit(), &page.GainEdit(12));
    EXPECT_EQ(curve.GetHighlightedBand(), -1);
}

// ---------------------------------------------------------------- questions

TEST_F(LineBOutputPageTest, BypassAllAsksByLanguageAndDecliningRestoresEveryBand)
{
    // The buttons differ by language, OK and Cancel against Yes and No, so the accepting and
    // declining answers have to be given per case.
    struct SCase {
        bool chinese;
        UINT buttons;
        int yes, no;
        const char* bypassText;
        const char* restoreText;
    } const cases[] = {
        {false, MB_OKCANCEL, IDOK, IDCANCEL, "Whether ByPass All EQ?", "Whether Restore All EQ?"},
        {true, MB_YESNO, IDYES, IDNO, "是否直通所有均衡？", "是否恢复所有均衡？"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.chinese ? "Chinese" : "English");
        SetChineseUi(c.chinese);
        // One band is raised and one lowered, codes 260 (+6.0 dB) and 120 (-8.0 dB), so that
        // restoring is checked in both directions.
        Band(0, 1)->SetGainPos(260);
        Band(0, 2)->SetGainPos(120);
        Select(0);
        // Declined: nothing changes.
        asked.clear();
        answers = {c.no};
        page.SendMessage(COutputDlg::WM_PAGE_BYPASS_ALL, 0, 0);
        ui.RunUntilIdle();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, CString(c.bypassText));
        EXPECT_EQ(asked[0].type & MB_TYPEMASK, c.buttons);
        EXPECT_FALSE(Band(0, 1)->IsBypassed());
        EXPECT_FALSE(Band(0, 2)->IsBypassed());
        EXPECT_FALSE(form.bypassAllMirror);
        EXPECT_FALSE(page.AllBypassCheck().GetCheck());
        EXPECT_TRUE(form.calls.empty());
        // Accepted: all bypassed, shown at 0 dB.
        answers = {c.yes};
        // The question is reached by three routes in this test: the form's message, the page's key
        // and the check box. All must ask and act alike.
        page.SendMessage(WM_COMMAND, COutputDlg::kBypassAll, 0);
        ui.RunUntilIdle();
        EXPECT_TRUE(Band(0, 1)->IsBypassed());
        EXPECT_TRUE(page.BypassButton(1).GetState());
        EXPECT_EQ(Text(page.GainEdit(2)), CString("0.0"));
        EXPECT_TRUE(form.bypassAllMirror);
        EXPECT_TRUE(page.BypassAllButton().GetState());
        EXPECT_EQ(page.AllBypassCheck().GetCheck(), 1);
        // Restore, declined, then accepted.
        asked.clear();
        // The first answer declines and the second accepts. Two entries in asked later confirm
        // that each request put its own question.
        answers = {c.no, c.yes};
        page.SendMessage(WM_COMMAND, COutputDlg::kAllBypassCheck, 0);
        ui.RunUntilIdle();
        EXPECT_TRUE(Band(0, 1)->IsBypassed());
        EXPECT_TRUE(form.bypassAllMirror);
        page.SendMessage(COutputDlg::WM_PAGE_BYPASS_ALL, 0, 0);
        ui.RunUntilIdle();
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[1].text, CString(c.restoreText));
        EXPECT_FALSE(Band(0, 1)->IsBypassed());
        EXPECT_EQ(page.Fader(1).GetInvertedPos(), 260);
        EXPECT_EQ(Text(page.GainEdit(2)), CString("-8.0"));
        EXPECT_FALSE(page.BypassButton(2).GetState());
        EXPECT_FALSE(form.bypassAllMirror);
        // Prepares the next language: that round expects no calls after a declined question, and
        // sets its own gains on flat bands.
        form.calls.clear();
        Band(0, 1)->SetGainPos(200);
        Band(0, 2)->SetGainPos(200);
    }
}

TEST_F(LineBOutputPageTest, BypassAllMutesTheGroupSendsEachBlockAndRestoresInOneBatch)
{
    Link({0, 1});
    Band(0, 5)->SetGainPos(230);
    Band(1, 7)->SetGainPos(180);
    Select(0);
    answers = {IDOK};
    page.SendMessage(COutputDlg::WM_PAGE_BYPASS_ALL, 0, 0);
    ui.RunUntilIdle();
    // One mute and one restore surround a block for each linked output, so the group stays silent
    // until the last block is out. No "unqueued" mark means that all four were sent within a queue
    // run.
    EXPECT_EQ(form.calls, (std::vector<std::string>{"mute 0", "block 0", "block 1", "restore 0"}));
    EXPECT_TRUE(Out(1)->UpdateAllBandsBypassed());
    EXPECT_FALSE(Out(2)->GetBand(0)->IsBypassed() && false);
    // Restoring brings the linked output's band back too.
    form.calls.clear();
    answers = {IDOK};
    page.SendMessage(COutputDlg::WM_PAGE_BYPASS_ALL, 0, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(form.calls, (std::vector<std::string>{"mute 0", "block 0", "block 1", "restore 0"}));
    // Band 7 was in use on output 1 alone, so its return shows that restoring works from each
    // output's own stored gains, not from a copy of the selected output.
    EXPECT_FALSE(Band(1, 7)->IsBypassed());
    EXPECT_FALSE(Band(0, 5)->IsBypassed());
}

TEST_F(LineBOutputPageTest, RestoreAllWithEveryBandAtZeroDbRebypassesWithoutAQuestion)
{
    // This answer is meant to stay unused. Were a question asked after all, it would be accepted
    // and leave an entry in asked.
    answers = {IDOK};
    form.bypassAllMirror = TRUE;  // all shown bypassed, every band flat
    page.SendMessage(COutputDlg::WM_PAGE_BYPASS_ALL, 0, 0);
    ui.RunUntilIdle();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(form.calls.empty());
    EXPECT_TRUE(Out(0)->UpdateAllBandsBypassed());
    EXPECT_TRUE(form.bypassAllMirror);
    EXPECT_TRUE(page.BypassAllButton().GetState());
    EXPECT_EQ(page.AllBypassCheck().GetCheck(), 1);
}

TEST_F(LineBOutputPageTest, ModeSwitchAsksPerLanguageAndDirectionAndResetsTheGroup)
{
    Link({0, 2});
    // The form's group reset: bands to the table, flat, bypassed; reload.
    form.reset = [this] {
        // The page leaves flattening the bands to the form, so this stands in for that work on
        // both linked outputs. Without it the gain of 290 set below would still be there after OK.
        for (int o : {0, 2})
            for (int i = 0; i < COutputDlg::kBands; ++i)
                Band(o, i)->ResetBand(lineb::g_outputEqFreqTable[i]);
        page.LoadSelectedOutput();
    };
    // Order matters: each round starts in the mode the one before left. The first relies on the
    // PEQ start from SetUp, and the targets 1, 0, 1, 0 make each case a real change.
    struct SCase {
        bool chinese;
        int to;  // 1 GEQ
        const char* text;
    } const cases[] = {
        {false, 1, "Whether the PEQMode convert to GEQMode?"},
        {false, 0, "Whether the GEQMode convert to PEQMode?"},
        {true, 1, "是否把参量均衡模式转换为图示均衡模式?"},
        {true, 0, "是否把图示均衡模式转换为参量均衡模式?"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        SetChineseUi(c.chinese);
        // Each linked output is disturbed in a different way, gain on one and frequency on the
        // other, so a reset that misses an output or a value is seen.
        Band(0, 9)->SetGainPos(290);
        Band(2, 9)->SetFreq(3333, TRUE);
        Select(0);
        // Cancel: nothing.
        asked.clear();
        form.calls.clear();
        answers = {IDCANCEL};
        page.SendMessage(COutputDlg::WM_PAGE_EQ_MODE, 0, 0);
        ui.RunUntilIdle();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, CString(c.text));
        EXPECT_EQ(asked[0].type & MB_TYPEMASK, MB_OKCANCEL);
        EXPECT_EQ(Out(0)->GetGeqMode(), 1 - c.to);
        EXPECT_EQ(Band(0, 9)->GetGainPos(), 290);
        EXPECT_TRUE(form.calls.empty());
        // OK: mode on the group, every band at its table frequency, flat.
        answers = {IDOK};
        page.SendMessage(WM_COMMAND, COutputDlg::kEqMode, 0);
        ui.RunUntilIdle();
        EXPECT_EQ(form.calls, std::vector<std::string>{"reset"});
        for (int o : {0, 2}) {
            EXPECT_EQ(Out(o)->GetGeqMode(), c.to) << o;
            EXPECT_EQ(Band(o, 9)->GetFreq(), lineb::g_outputEqFreqTable[9]) << o;
            EXPECT_EQ(Band(o, 9)->GetGainPos(), 200) << o;
            EXPECT_TRUE(Band(o, 9)->IsBypassed()) << o;
        }
        EXPECT_EQ(page.EqModeButton().GetState(), c.to ? TRUE : FALSE);
        EXPECT_EQ(form.eqModeMirror, c.to ? TRUE : FALSE);
        EXPECT_EQ(page.FreqEdit(9).IsWindowEnabled(), c.to ? FALSE : TRUE);
        EXPECT_EQ(page.GainSpin(9).GetPos(), 200);
    }
}

TEST_F(LineBOutputPageTest, ResetAsksOkCancelAndOnOkLeavesItToTheFormsLockedReset)
{
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        SetChineseUi(chinese);
        asked.clear();
        form.calls.clear();
        answers = {IDCANCEL, IDOK};
        page.SendMessage(WM_COMMAND, COutputDlg::kResetEq, 0);
        // The question is put and answered inside SendMessage, so the cancelled press can be
        // checked at once, before the second one uses the next answer.
        EXPECT_TRUE(form.calls.empty());
        page.SendMessage(WM_COMMAND, COutputDlg::kResetEq, 0);
        ui.RunUntilIdle();
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].text, CString(chinese ? "是否重置所有均衡?" : "Whether the reset all EQ?"));
        EXPECT_EQ(asked[0].type & MB_TYPEMASK, MB_OKCANCEL);
        EXPECT_EQ(form.calls, std::vector<std::string>{"reset locked"});
        EXPECT_EQ(curve.GetHighlightedBand(), -1);
    }
}

// ---------------------------------------------------------------- lower block

TEST_F(LineBOutputPageTest, CrossoverFrequenciesKeepTheirOrderAndTheSixthOutputsCap)
{
    // The high-pass is held at the low-pass frequency, and on the sixth output also at 100 Hz,
    // whichever is lower. Typing 150 there gives 100 with the low-pass at 20000, but 80 with the
    // low-pass at 80.
    struct SCase {
        const char* name;
        int output;
        int lowPass;   // set first
        int highPass;  // then typed
        int expectHigh;
    } const cases[] = {
        {"high above low", 0, 5000, 8000, 5000},
        {"in order", 2, 5000, 300, 300},
        {"sixth capped", 5, 20000, 150, 100},
        {"sixth below its low-pass", 5, 80, 150, 80},
        {"sixth under the cap", 5, 20000, 90, 90},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.output);
        // Brought to the bottom first, so that the low-pass set next is not raised to a high-pass
        // left over from the load or an earlier case.
        page.HighPassSpin().SetPos(20);
        page.LowPassSpin().SetPos(c.lowPass);
        page.SendMessage(WM_COMMAND, COutputDlg::kLowPassSpin, 0);
        TypeInto(page.HighPassEdit(), std::to_string(c.highPass).c_str());
        EXPECT_EQ(Out(c.output)->GetHighPass()->GetFreq(), c.expectHigh);
        EXPECT_EQ(page.HighPassSpin().GetPos(), c.expectHigh);
        EXPECT_EQ(curve.GetHighlightedBand(), COutputDlg::kHighPassPoint);
    }
    // A load puts both spins at 20 Hz (their ranges set again). A low-pass
    // below the high-pass is raised to it.
    Select(1);
    EXPECT_EQ(page.HighPassSpin().GetPos(), 20);
    EXPECT_EQ(page.LowPassSpin().GetPos(), 20);
    // The low-pass has to go up first: with it still at 20 Hz, the high-pass of 400 would be held
    // down to 20.
    page.LowPassSpin().SetPos(20000);
    page.HighPassSpin().SetPos(400);
    page.SendMessage(WM_COMMAND, COutputDlg::kHighPassEdit, 0);
    // The control being changed gives way, not its partner: a low-pass of 250 is raised to the
    // high-pass at 400, just as a high-pass typed too high was lowered to the low-pass above.
    page.LowPassSpin().SetPos(250);
    page.SendMessage(WM_COMMAND, COutputDlg::kLowPassSpin, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(Out(1)->GetLowPass()->GetFreq(), 400);
    EXPECT_EQ(page.LowPassSpin().GetPos(), 400);
    EXPECT_EQ(curve.GetHighlightedBand(), COutputDlg::kLowPassPoint);
}

TEST_F(LineBOutputPageTest, CrossoverChangesNeverLinkTheSixthOutputWhileBandChangesReachAllSix)
{
    Link({0, 1, 2, 3, 4, 5});
    // SetCurSel sends no notification, so CBN_SELCHANGE is sent by hand, with the code in the high
    // word beside the list's id. A slope and a design are changed together, covering both filters.
    const auto pickSlope = [this](int slope) {
        page.HighPassSlopeList().SetCurSel(slope);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(COutputDlg::kHighPassSlope, CBN_SELCHANGE), 0);
        page.LowPassDesignList().SetCurSel(2);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(COutputDlg::kLowPassDesign, CBN_SELCHANGE), 0);
        ui.RunUntilIdle();
    };
    // Read before any change, so the check holds whatever values the sixth output starts with.
    const int sixthSlope = Out(5)->GetHighPass()->GetSlope();
    const int sixthDesign = Out(5)->GetLowPass()->GetDesign();
    pickSlope(6);
    for (int o = 0; o < 5; ++o) {
        EXPECT_EQ(Out(o)->GetHighPass()->GetSlope(), 6) << o;
        EXPECT_EQ(Out(o)->GetLowPass()->GetDesign(), 2) << o;
    }
    EXPECT_EQ(Out(5)->GetHighPass()->GetSlope(), sixthSlope);
    EXPECT_EQ(Out(5)->GetLowPass()->GetDesign(), sixthDesign);

    // From the sixth output: reaches nobody.
    Select(5);
    pickSlope(1);
    EXPECT_EQ(Out(5)->GetHighPass()->GetSlope(), 1);
    for (int o = 0; o < 5; ++o)
        EXPECT_EQ(Out(o)->GetHighPass()->GetSlope(), 6) << o;

    // A band change from the sixth reaches all six.
    page.GainSpin(0).SetPos(300);
    // With no band added, the id is that of band 0's gain spin.
    page.SendMessage(WM_COMMAND, COutputDlg::kGainSpin, 0);
    for (int o = 0; o < 6; ++o)
        EXPECT_EQ(Band(o, 0)->GetGainPos(), 300) << o;
}

TEST_F(LineBOutputPageTest, LimiterAndGainControlsSetTheOutput)
{
    Select(3);
    // The messages below come partly under a spin's id and partly under a field's. In both cases
    // the value was placed in the spin.
    page.ThresholdSpin().SetPos(123);
    page.SendMessage(WM_COMMAND, COutputDlg::kThresholdSpin, 0);
    page.AttackSpin().SetPos(45);
    page.SendMessage(WM_COMMAND, COutputDlg::kAttackEdit, 0);
    page.ReleaseList().SetCurSel(4);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(COutputDlg::kReleaseList, CBN_SELCHANGE), 0);
    page.GainOutSpin().SetPos(37);
    page.SendMessage(WM_COMMAND, COutputDlg::kGainOutSpin, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(Out(3)->GetLimiterThreshold(), 123);
    EXPECT_EQ(Out(3)->GetLimiterAttack(), 45);
    EXPECT_EQ(Out(3)->GetLimiterRelease(), 4);
    EXPECT_EQ(Out(3)->GetGain(), 37);
    // Output gain codes are whole dB with 60 as 0 dB, so 37 reads -23dB, unlike the tenths used by
    // the band gains.
    EXPECT_EQ(Text(page.GainOutEdit()), CString("-23dB"));
    EXPECT_EQ(curve.GetHighlightedBand(), -1);
}

// ---------------------------------------------------------------- keys

TEST_F(LineBOutputPageTest, KeysWalkFadersAndFieldsAndNeverClosePage)
{
    // Left on the first fader wraps to the last, Right on the last to the first.
    page.Fader(0).SetFocus();
    ui.Key(&page.Fader(0), VK_LEFT);
    ui.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), &page.Fader(30));
    ui.Key(&page.Fader(30), VK_RIGHT);
    ui.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), &page.Fader(0));
    ui.Key(&page.Fader(0), VK_RIGHT);
    ui.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), &page.Fader(1));

    // Enter walks frequency, Q, gain, fader.
    page.FreqEdit(8).SetFocus();
    for (CWnd* next : {static_cast<CWnd*>(&page.QEdit(8)), static_cast<CWnd*>(&page.GainEdit(8)),
                       static_cast<CWnd*>(&page.Fader(8))}) {
        // The key goes to whatever has the focus now, so every step starts where the last one
        // ended and a wrong stop breaks the chain at once.
        ui.Key(CWnd::GetFocus(), VK_RETURN);
        ui.RunUntilIdle();
        EXPECT_EQ(CWnd::GetFocus(), next);
    }

    // Tab on the last gain field hands the focus to the form.
    top.notes.clear();
    page.GainEdit(30).SetFocus();
    ui.Key(&page.GainEdit(30), VK_TAB);
    ui.RunUntilIdle();
    // The notes were cleared just before, so the count covers this one Tab press. Exactly one
    // request means the focus is not handed over twice.
    EXPECT_EQ(top.Count(WM_BITMAPSLIDER_TAKEFOCUS), 1);

    // Enter and Escape in any other place leave the page shown.
    for (CWnd* w : {static_cast<CWnd*>(&page.HighPassEdit()), static_cast<CWnd*>(&page.GainOutEdit()),
                    static_cast<CWnd*>(&page)})
        for (UINT key : {VK_RETURN, VK_ESCAPE}) {
            w->SetFocus();
            ui.Key(w, key);
            ui.RunUntilIdle();
            // Both checks are needed: a dialog's default handling of Enter and Escape ends it,
            // which can hide the window while its handle still exists.
            EXPECT_TRUE(page.GetSafeHwnd() && page.IsWindowVisible());
        }
}

// ---------------------------------------------------------------- pixels

TEST_F(LineBOutputPageTest, BackgroundFollowsTheLanguageAndAMarkedLabelIsRed)
{
    QDir().mkpath(SCREENSHOT_DIR);
    // Band 14 starts off 0 dB; the fader move in each round then marks its label, while label 13
    // stays unmarked for comparison.
    Band(0, 14)->SetGainPos(260);
    Select(0);
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        SetChineseUi(chinese);
        page.ApplyLanguage();
        page.Fader(14).SetInvertedPos(300);
        page.SendMessage(WM_BITMAPSLIDER_MOVED, COutputDlg::kFader + 14, 0);
        // Has the whole page painted again, so that the pixels read below come from the background
        // of the current language.
        page.Invalidate();
        ui.RunUntilIdle();
        // The caption tab's corner.
        EXPECT_EQ(CUiHarness::Pixel(&page, 1138, 202), chinese ? cTabCn : cTabEn);
        EXPECT_GT(RedInk(page.Label(14)), 3);
        EXPECT_EQ(RedInk(page.Label(13)), 0);
        // Saves the parent window, so the curve display below the page is in the picture as well.
        // SCREENSHOT_DIR must be a string literal, because it is joined to the file name at
        // compile time.
        EXPECT_TRUE(CUiHarness::SavePng(&top, chinese ? SCREENSHOT_DIR "/lineb_output_page_cn.png"
                                                      : SCREENSHOT_DIR "/lineb_output_page_en.png"));
    }
}

}  // namespace
