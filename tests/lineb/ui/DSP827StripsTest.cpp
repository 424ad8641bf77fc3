// "DSP827"'s strips on the main form: the outputs' on switches, polarity,
// volumes by spin, edit and fader with their linked outputs, the master
// strip, the "Line" keys, the choice of output (name and channel keys, the
// tab, the UI mode), the crossover points dragged on the curve display, the
// refresh of every strip from a changed model, and a volume change reaching
// the simulated processor as its level frame.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <QDir>

#include "DSP827Fixture.h"
#include "DSP827SimProcessor.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "model/LinkState.h"
#include "model/UiLanguage.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "support/BoxCapture.h"
#include "support/PumpUntil.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimProfile.h"

namespace {

// Starts the form with every output alone, no "Line" key on, UI mode 1 and
// nothing sent; message boxes are recorded, not shown.
template <class TBase>
class TStripsFixture : public TBase {
protected:
    using TBase::TBase;

    void SetUp() override
    {
        SetChineseUi(false);
        std::memset(lineb::g_lineFlags, 0, sizeof lineb::g_lineFlags);
        lineb::g_viewMode = 1;
        lineb::g_deviceConnected = 0;
        view = this->StartForm();
        ASSERT_NE(view, nullptr);
        model = view->GetDSP827Doc()->GetModel();
        // No output links, as the full refresh leaves them once it clears
        // them; the first output chosen again under the keys so set.
        for (lineb::CXPButton& key : view->Mixing().m_btnLink)
            key.SetState(FALSE);
        view->SelectOutput(0);
        this->ui.RunUntilIdle();
    }
    void TearDown() override
    {
        this->Stop();
        lineb::g_deviceConnected = 0;
        lineb::g_viewMode = 1;
        std::memset(lineb::g_lineFlags, 0, sizeof lineb::g_lineFlags);
    }

    // A command of the form's control (or of an id no control carries).
    void Command(UINT id)
    {
        CWnd* control = view->GetDlgItem(id);
        view->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0),
                          reinterpret_cast<LPARAM>(control ? control->m_hWnd : nullptr));
    }
    ::CKTV_OutData* Out(int n) { return model->GetOutputChannel(n); }
    CMusic_InData* Music() { return model->GetMusicChannel(0); }
    void Link(std::initializer_list<int> outputs)
    {
        for (int n : outputs)
            lineb::g_outputLinkGroup[n] = *outputs.begin();
    }
    static CString Text(CWnd& w)
    {
        CString text;
        w.GetWindowText(text);
        return text;
    }
    // What output n's spin, edit and fader show: the spin's code, the
    // edit's text and the fader's value from the top.
    void ExpectVolumeShown(int n, int code, const char* text)
    {
        SCOPED_TRACE("output " + std::to_string(n));
        EXPECT_EQ(view->Strips().m_spinVolume[n].GetPos(), code);
        EXPECT_EQ(Text(view->Strips().m_editVolume[n]), text);
        EXPECT_EQ(view->Strips().m_sliderVolume[n].GetInvertedPos(), code);
    }

    lineb::CDSP827View* view = nullptr;
    lineb::CKTV_Data* model = nullptr;
    CBoxCapture m_boxCapture{1};
    std::vector<std::string>& boxes = m_boxCapture.texts;
};

using DSP827StripsTest = TStripsFixture<DSP827Fixture>;

TEST_F(DSP827StripsTest, OnSwitchesStayWithTheirOutputPolarityShowsOnThePartners)
{
    Link({0, 1});
    lineb::g_deviceConnected = 1;
    Out(0)->SetLevelDirty(0);
    Out(1)->SetLevelDirty(0);

    // A click on output 1's on switch turns it over, with its picture;
    // output 0 keeps its own.
    const BOOL was1 = Out(1)->IsChannelOn() != 0;
    const BOOL was0 = Out(0)->IsChannelOn() != 0;
    const UINT picture[2] = {236, 235};  // off, on
    CRect r;
    view->Strips().m_btnOutputOn[1].GetClientRect(&r);
    ui.Click(&view->Strips().m_btnOutputOn[1], r.CenterPoint());
    ui.RunUntilIdle();
    EXPECT_EQ(Out(1)->IsChannelOn() != 0, !was1);
    EXPECT_EQ(view->Strips().m_btnOutputOn[1].GetState() != FALSE, !was1);
    EXPECT_EQ(view->Strips().m_btnOutputOn[1].ShownBitmap(), picture[!was1]);
    EXPECT_EQ(Out(0)->IsChannelOn() != 0, was0);
    EXPECT_EQ(view->Strips().m_btnOutputOn[0].ShownBitmap(), picture[was0]);
    EXPECT_NE(Out(1)->GetLevelDirty(), 0);
    Command(6053);
    EXPECT_EQ(Out(1)->IsChannelOn() != 0, was1);
    EXPECT_EQ(view->Strips().m_btnOutputOn[1].ShownBitmap(), picture[was1]);
    EXPECT_EQ(Out(0)->IsChannelOn() != 0, was0);

    // Polarity of output 0: its key and its partner's (by the copied value)
    // light; output 2 is not linked.
    Command(1944);
    EXPECT_EQ(Out(0)->GetPolarity(), 1);
    EXPECT_EQ(Out(1)->GetPolarity(), 1);
    EXPECT_TRUE(view->Strips().m_btnPolarity[0].GetState());
    EXPECT_TRUE(view->Strips().m_btnPolarity[1].GetState());
    EXPECT_FALSE(view->Strips().m_btnPolarity[2].GetState());
    EXPECT_EQ(Out(1)->IsChannelOn() != 0, was1);
    Command(1945);
    EXPECT_EQ(Out(0)->GetPolarity(), 0);
    EXPECT_FALSE(view->Strips().m_btnPolarity[0].GetState());
    EXPECT_FALSE(view->Strips().m_btnPolarity[1].GetState());
}

TEST_F(DSP827StripsTest, SpinEditAndFaderAgreeClampTypedValuesAndShowTheLinkedOutputs)
{
    Link({2, 3});
    struct SCase {
        const char* how;
        const char* typed;  // into edit 8632; null: spin or fader
        int set;            // spin code or fader value
        int gain;           // the model's gain afterwards
        const char* shown;
    };
    const SCase cases[] = {
        {"spin", nullptr, 40, 40, "-20dB"},
        {"edit", "-25", 0, 35, "-25dB"},
        {"edit above the range", "5", 0, 60, "0dB"},
        {"edit below the range", "-70", 0, 0, "OFF"},
        {"fader", nullptr, 12, 12, "-48dB"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.typed) {
            view->Strips().m_editVolume[2].SetFocus();
            ui.RunUntilIdle();
            view->Strips().m_editVolume[2].SetSel(0, -1);
            ui.Type(&view->Strips().m_editVolume[2], c.typed);
            ui.RunUntilIdle();
            view->SetFocus();  // the edit commits as it loses the focus
        } else if (std::string(c.how) == "spin") {
            view->Strips().m_spinVolume[2].SetPos(c.set);
            Command(8642);
        } else {
            view->Strips().m_sliderVolume[2].SetInvertedPos(c.set);
            view->SendMessage(WM_BITMAPSLIDER_MOVING, 8652);
        }
        ui.RunUntilIdle();
        EXPECT_EQ(Out(2)->GetGain(), c.gain);
        EXPECT_EQ(Out(3)->GetGain(), c.gain);
        ExpectVolumeShown(2, c.gain, c.shown);
        ExpectVolumeShown(3, c.gain, c.shown);
        EXPECT_EQ(Out(4)->GetGain(), 60);
        ExpectVolumeShown(4, 60, "0dB");
    }
    EXPECT_TRUE(boxes.empty());

    // Faders of no strip change nothing.
    EXPECT_EQ(view->SendMessage(WM_BITMAPSLIDER_MOVED, 8656), 1);
    EXPECT_EQ(view->SendMessage(WM_BITMAPSLIDER_MOVING, 1000), 1);
    EXPECT_EQ(Out(2)->GetGain(), 12);
}

TEST_F(DSP827StripsTest, AFaderDragSetsTheGainAtEveryStepAndItsReleaseFocusesTheEdit)
{
    lineb::g_deviceConnected = 1;
    lineb::CBitmapSlider& fader = view->Strips().m_sliderVolume[5];
    CRect r;
    fader.GetClientRect(&r);
    const int x = r.CenterPoint().x;
    ui.MouseDown(&fader, CPoint(x, fader.PosToPixel(fader.GetPos())));
    ui.RunUntilIdle();
    for (int value : {50, 40, 30}) {
        SCOPED_TRACE(value);
        Out(5)->SetLevelDirty(0);
        ui.MouseMove(&fader, CPoint(x, fader.PosToPixel(fader.GetRangeMax() - value)), MK_LBUTTON);
        ui.Advance(CBitmapSlider::kMoveTimerMs);
        ui.RunUntilIdle();
        EXPECT_EQ(Out(5)->GetGain(), fader.GetInvertedPos());
        EXPECT_NE(Out(5)->GetLevelDirty(), 0);
        EXPECT_EQ(view->Strips().m_spinVolume[5].GetPos(), fader.GetInvertedPos());
        EXPECT_NE(CWnd::GetFocus(), &view->Strips().m_editVolume[5]);
    }
    ui.MouseUp(&fader, CPoint(x, fader.PosToPixel(fader.GetRangeMax() - 30)));
    ui.RunUntilIdle();
    EXPECT_EQ(Out(5)->GetGain(), fader.GetInvertedPos());
    EXPECT_EQ(CWnd::GetFocus(), &view->Strips().m_editVolume[5]);
}

TEST_F(DSP827StripsTest, TheMasterStripSwitchesTheMusicInputOnOnlyForANewValue)
{
    CMusic_InData* music = Music();
    const int start = music->GetEffectiveGain();
    // Switched off by its key (on first, if need be).
    if (!view->Strips().m_btnMasterOn.GetState())
        Command(2280);
    ASSERT_TRUE(music->IsChannelOn());
    Command(2280);
    EXPECT_FALSE(view->Strips().m_btnMasterOn.GetState());
    EXPECT_FALSE(music->IsChannelOn());

    // The same value by spin or fader: still off.
    view->Strips().m_spinMaster.SetPos(start);
    Command(2226);
    view->SendMessage(WM_BITMAPSLIDER_MOVING, 2227);
    EXPECT_FALSE(music->IsChannelOn());
    EXPECT_FALSE(view->Strips().m_btnMasterOn.GetState());

    // A new value by the spin: on again, fader along.
    view->Strips().m_spinMaster.SetPos(30);
    Command(2226);
    EXPECT_EQ(music->GetGain(), 30);
    EXPECT_TRUE(music->IsChannelOn());
    EXPECT_TRUE(view->Strips().m_btnMasterOn.GetState());
    EXPECT_EQ(view->Strips().m_sliderMaster.GetInvertedPos(), 30);

    // By the fader, released: spin along, focus to the master edit.
    Command(2280);
    ASSERT_FALSE(music->IsChannelOn());
    view->Strips().m_sliderMaster.SetInvertedPos(45);
    view->SendMessage(WM_BITMAPSLIDER_MOVED, 2227);
    EXPECT_EQ(music->GetGain(), 45);
    EXPECT_TRUE(music->IsChannelOn());
    EXPECT_TRUE(view->Strips().m_btnMasterOn.GetState());
    EXPECT_EQ(view->Strips().m_spinMaster.GetPos(), 45);
    EXPECT_EQ(Text(view->Strips().m_editMaster), "-15dB");
    EXPECT_EQ(CWnd::GetFocus(), &view->Strips().m_editMaster);
}

TEST_F(DSP827StripsTest, LineKeysOfOtherOutputsToggleTheirCurveTheSelectedOnesStaysOn)
{
    ASSERT_EQ(view->GetCurrentOutput(), 0);
    EXPECT_TRUE(view->Strips().m_btnLine[0].GetState());
    for (UINT id : {2103u, 6063u}) {
        Command(id);
        EXPECT_EQ(lineb::g_lineFlags[0], 0) << id;
        EXPECT_TRUE(view->Strips().m_btnLine[0].GetState()) << id;
    }
    // Both ids of output 4's key, each a toggle.
    Command(2107);
    EXPECT_NE(lineb::g_lineFlags[4], 0);
    EXPECT_TRUE(view->Strips().m_btnLine[4].GetState());
    Command(6067);
    EXPECT_EQ(lineb::g_lineFlags[4], 0);
    EXPECT_FALSE(view->Strips().m_btnLine[4].GetState());

    // Output 2's curve kept on while another is selected; selecting it and
    // leaving it again gives back its own flag.
    Command(2105);
    Command(6704);
    EXPECT_TRUE(view->Strips().m_btnLine[1].GetState());
    EXPECT_EQ(lineb::g_lineFlags[1], 0);
    Command(6705);
    EXPECT_FALSE(view->Strips().m_btnLine[1].GetState());
    EXPECT_TRUE(view->Strips().m_btnLine[2].GetState());
    Command(6703);
    EXPECT_TRUE(view->Strips().m_btnLine[2].GetState());
}

TEST_F(DSP827StripsTest, OutputsAreChosenByNameChannelKeyAndTabOnlyInUiModesOneAndTwo)
{
    auto expectSelected = [&](int n) {
        SCOPED_TRACE("selected " + std::to_string(n));
        EXPECT_EQ(view->GetCurrentOutput(), n);
        EXPECT_EQ(lineb::g_selectedOutput, n);
        EXPECT_EQ(lineb::g_currentPage, 3);
        EXPECT_EQ(view->Graph().GetMode(), CFStatic::modeOutput);
        EXPECT_EQ(view->Graph().GetOutputIndex(), n);
        for (int i = 0; i < lineb::kOutputCount; ++i) {
            EXPECT_EQ(view->Strips().m_btnChannel[i].GetState() != FALSE, i == n) << i;
            EXPECT_EQ(view->Strips().m_btnOutputName[i].GetState() != FALSE, i == n) << i;
        }
    };
    expectSelected(0);
    Command(6705);
    expectSelected(2);
    Command(8904);
    expectSelected(4);

    // The tab, once it has entries: entry 3 keeps the output shown.
    for (const char* name : {"FL", "FR", "SL", "SR", "Center", "ULF"})
        view->Tab().InsertItem(view->Tab().GetItemCount(), name);
    auto tabTo = [&](int entry) {
        view->Tab().SetCurSel(entry);
        NMHDR hdr{view->Tab().m_hWnd, lineb::CDSP827View::kTabId, TCN_SELCHANGE};
        view->SendMessage(WM_NOTIFY, lineb::CDSP827View::kTabId, reinterpret_cast<LPARAM>(&hdr));
    };
    tabTo(1);
    expectSelected(1);
    tabTo(3);
    expectSelected(1);
    EXPECT_EQ(view->Tab().GetCurSel(), 1);
    tabTo(5);
    expectSelected(5);

    // Indices of no output change nothing, not even the current keys.
    view->SelectOutput(-1);
    view->SelectOutput(6);
    expectSelected(5);

    // Another UI mode: the keys choose nothing.
    lineb::g_viewMode = 3;
    Command(6703);
    Command(8901);
    tabTo(0);
    expectSelected(5);
    lineb::g_viewMode = 2;
    Command(6703);
    expectSelected(0);
}

TEST_F(DSP827StripsTest, ALinkedPairLightsBothNameKeysUnlessAllAreLinked)
{
    view->Mixing().m_btnLink[0].SetState(TRUE);  // "link12"
    Command(6704);
    EXPECT_TRUE(view->Strips().m_btnOutputName[0].GetState());
    EXPECT_TRUE(view->Strips().m_btnOutputName[1].GetState());
    Command(6706);
    EXPECT_FALSE(view->Strips().m_btnOutputName[0].GetState());
    EXPECT_FALSE(view->Strips().m_btnOutputName[1].GetState());
    EXPECT_TRUE(view->Strips().m_btnOutputName[3].GetState());
    EXPECT_FALSE(view->Strips().m_btnOutputName[2].GetState());

    // "linkall": the name keys are left as they are.
    view->Mixing().m_btnLink[3].SetState(TRUE);
    Command(6703);
    EXPECT_TRUE(view->Strips().m_btnOutputName[3].GetState());
    EXPECT_FALSE(view->Strips().m_btnOutputName[0].GetState());
    EXPECT_TRUE(view->Strips().m_btnChannel[0].GetState());
    EXPECT_FALSE(view->Strips().m_btnChannel[3].GetState());
}

TEST_F(DSP827StripsTest, DraggedCrossoverPointsShowTheirFrequencyOnTheSelectedOutputsFields)
{
    Command(6706);  // output 3
    ::CKTV_OutData* out = Out(3);
    const CString highPass = Text(view->Crossover().m_editHighPass);
    out->GetHighPass()->SetFreq(120, FALSE);
    out->GetLowPass()->SetFreq(8000, FALSE);

    // Not on the output page, or a band point: nothing here.
    lineb::g_currentPage = 0;
    view->SendMessage(WM_GRAPH_BAND_CHANGED, 31, 0);
    EXPECT_EQ(Text(view->Crossover().m_editHighPass), highPass);
    lineb::g_currentPage = 3;
    view->SendMessage(WM_GRAPH_BAND_CHANGED, 5, 0);
    view->SendMessage(WM_GRAPH_BAND_CHANGED, 40, 0);
    EXPECT_EQ(Text(view->Crossover().m_editHighPass), highPass);

    view->SendMessage(WM_GRAPH_BAND_CHANGED, 31, 0);
    EXPECT_EQ(view->Crossover().m_spinHighPass.GetPos(), 120);
    EXPECT_EQ(Text(view->Crossover().m_editHighPass), "120Hz");
    view->SendMessage(WM_GRAPH_BAND_CHANGED, 32, 0);
    EXPECT_EQ(view->Crossover().m_spinLowPass.GetPos(), 8000);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DSP827StripsTest, TheFullRefreshShowsAChangedModelAndHoldsGainsOutOfRangeWithoutABox)
{
    Command(6705);  // output 2 selected
    lineb::g_lineFlags[4] = 1;
    CMusic_InData* music = Music();
    music->SetGain(20);
    music->SetChannelOn(0);
    struct SOutput {
        int on, polarity, gain, delay;
        int mix[4];
    };
    const SOutput want[lineb::kOutputCount] = {
        {1, 0, 60, 0, {100, 0, 0, 0}},   {0, 1, 45, 120, {0, 100, 0, 0}}, {1, 1, 0, 960, {0, 0, 100, 0}},
        {0, 0, 75, 333, {0, 0, 0, 37}},  {1, 0, 1, 5, {100, 100, 100, 100}}, {0, 1, 30, 700, {0, 0, 0, 0}},
    };
    for (int n = 0; n < lineb::kOutputCount; ++n) {
        const SOutput& o = want[n];
        Out(n)->SetChannelOn(o.on);
        Out(n)->SetPolarity(o.polarity);
        Out(n)->SetGain(o.gain);
        Out(n)->SetDelay(o.delay);
        Out(n)->SetMixLevel1(o.mix[0]);
        Out(n)->SetMixLevel2(o.mix[1]);
        Out(n)->SetMixLevel3(o.mix[2]);
        Out(n)->SetMixLevel4(o.mix[3]);
    }

    ASSERT_EQ(Out(3)->GetGain(), 75);  // beyond the field's 0..60

    view->RefreshAllControls();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(view->Strips().m_btnMasterOn.GetState());
    EXPECT_EQ(view->Strips().m_spinMaster.GetPos(), 20);
    EXPECT_EQ(view->Strips().m_sliderMaster.GetInvertedPos(), 20);
    for (int n = 0; n < lineb::kOutputCount; ++n) {
        SCOPED_TRACE(n);
        const SOutput& o = want[n];
        EXPECT_EQ(view->Strips().m_btnOutputOn[n].GetState() != FALSE, o.on != 0);
        EXPECT_EQ(view->Strips().m_btnPolarity[n].GetState() != FALSE, o.polarity != 0);
        const int shown = std::min(Out(n)->GetEffectiveGain(), 60);
        EXPECT_EQ(view->Strips().m_spinVolume[n].GetPos(), shown);
        EXPECT_EQ(view->Strips().m_sliderVolume[n].GetInvertedPos(), shown);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(view->Mixing().m_btnSourceMix[row][n].GetState() != FALSE, o.mix[row] != 0) << row;
        EXPECT_EQ(view->Delays().m_spinDelay[n].GetPos(), o.delay);
        // The selected output's and flagged outputs' curves are drawn.
        EXPECT_EQ(view->Strips().m_btnLine[n].GetState() != FALSE, n == 2 || n == 4);
    }
    EXPECT_EQ(view->Strips().m_spinVolume[3].GetPos(), 60);
}

// ---------------------------------------------------------------- the processor

struct SStripsSimClock {
    CSimClockScope clock;
};

class DSP827StripsLinkTest : public SStripsSimClock,
                             public TStripsFixture<DSP827Fixture>,
                             protected CDsp827SimProcessor {
protected:
    DSP827StripsLinkTest()
        : TStripsFixture<DSP827Fixture>(CUiHarness::EClock::kInstalled), CDsp827SimProcessor(kPath)
    {
    }
    void TearDown() override
    {
        StopForm();
        TStripsFixture<DSP827Fixture>::TearDown();
        Unplug();
    }

    static constexpr const char* kPath = "/dev/hidraw-dsp827-strips";
};

TEST_F(DSP827StripsLinkTest, AVolumeChangeReachesTheProcessorAsTheOutputsLevelFrame)
{
    // The accepted identity reads the processor's live program first.
    ASSERT_NO_FATAL_FAILURE(Connect(*view));

    // The live program is known: output 4 to -22 dB by its spin.
    lineb::g_deviceConnected = 1;
    Out(4)->SetDelay(0x0123);
    Out(4)->SetPolarity(1);
    m_device.Processor().ClearLog();
    view->Strips().m_spinVolume[4].SetPos(38);
    Command(8644);
    auto levelFrame = [&]() -> const dspsim::SFrameRecord* {
        static dspsim::SFrameRecord found;
        for (const auto& r : m_device.Processor().Log()) {
            if (r.frame.command == dspsim::kCmdWrite && r.frame.block == lineb::kBlockOutput && r.frame.item == 4 &&
                r.frame.group == lineb::kOutputLevelGroup && r.frame.payload.size() == 8 && r.frame.payload[2] == 38) {
                found = r;
                return &found;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(testsupport::PumpUntil([&] { return levelFrame() != nullptr; }, 5000));
    const dspsim::SFrameRecord* r = levelFrame();
    EXPECT_EQ(r->fate, dspsim::EFrameFate::kAccepted);
    EXPECT_EQ(int(r->frame.preset), 0);
    EXPECT_EQ(int(r->frame.link), 0);
    // Its on switch, inverted, gain 38, delay 0x0123, the GEQ mode and byte 7 as held.
    const std::vector<BYTE> payload = {
        BYTE(Out(4)->IsChannelOn()), 1, 38, 0, 0x23, 0x01, BYTE(Out(4)->GetGeqMode()), r->frame.payload[7]};
    EXPECT_EQ(r->frame.payload, payload);
    {
        auto lock = m_device.Processor().Lock();
        const auto block = m_device.Processor().Image().Block(0, lineb::kBlockOutput, 4);
        EXPECT_EQ(std::vector<BYTE>(block.begin() + 8 * lineb::kOutputLevelGroup,
                                    block.begin() + 8 * lineb::kOutputLevelGroup + 8),
                  payload);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DSP827StripsTest, ScreenshotOfTheFormWithItsStripsSet)
{
    for (int n = 0; n < lineb::kOutputCount; ++n) {
        Out(n)->SetGain(60 - 8 * n);
        Out(n)->SetChannelOn(n != 3);
        Out(n)->SetPolarity(n == 1 || n == 4);
        Out(n)->SetMixLevel1(n % 2 ? 0 : 100);
        Out(n)->SetMixLevel2(n % 2 ? 100 : 0);
    }
    Music()->SetGain(42);
    lineb::g_lineFlags[1] = 1;
    lineb::g_lineFlags[5] = 1;
    view->RefreshAllControls();
    Command(6705);
    view->Invalidate();
    ui.RunUntilIdle();
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(App().m_pMainWnd->GetSurface()->Image().save(SCREENSHOT_DIR "/dsp827_strips.png", "PNG"));
}

}  // namespace
