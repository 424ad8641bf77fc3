// The level and delay page, painted through to its window's surface and
// blitted by the host (headless). Goals: 1 ms median each.
// - one status report through UpdateLevelLamps to the repainted lamp rows,
//   all eight rows changing;
// - one step of an output fader's drag: the moving notice reaches the page,
//   which sets the output's level, shows it in the field and repaints the
//   fader;
// - one linked step of a three-way front left speaker in centimetres: the
//   spin steps and commits its output, its delay notice steps the two
//   partners, and the three fields repaint.
#include <benchmark/benchmark.h>

#include <memory>

#include <QCoreApplication>

#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "model/SpeakerGroups.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/SpeakerGroupLinks.h"
#include "pages/Level_Delay_Dlg.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"

namespace {

// The page shown over a top-level window, as the view shows it.
struct SShownPage {
    std::unique_ptr<CQE305Doc> doc;
    CWnd frame;
    CLevel_Delay_Dlg page{&frame};

    SShownPage()
    {
        InstallResources();
        ResetParameterImage();
        doc = std::make_unique<CQE305Doc>();
        frame.CreateEx(0, nullptr, "level", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1248, 652), nullptr, 0);
        page.Create(CLevel_Delay_Dlg::IDD, &frame);
        page.SetModel(doc->GetModel());
        page.MoveWindow(0, 0, 1248, 652);
        page.RefreshLanguage();
        page.ShowWindow(SW_SHOW);
        page.Refresh();
        page.UpdateMusicLayout();
        Settle();
    }
    ~SShownPage()
    {
        page.DestroyWindow();
        frame.DestroyWindow();
        UiDrainQueue();
        doc.reset();
    }
    static void Settle()
    {
        UiDrainQueue();
        QCoreApplication::processEvents();
    }
};

void BM_StatusReportLamps(benchmark::State& state)
{
    SShownPage shown;
    int round = 0;
    for (auto _ : state) {
        ++round;
        // Every row changes: greens 1..9 in turn, the top lamps every other round.
        for (int n = 0; n < 8; ++n)
            g_statusValues[6 + n] = ((round + n) % 9 + 1) | ((round & 1) ? 0x70 : 0);
        shown.page.UpdateLevelLamps();
        SShownPage::Settle();
    }
}
BENCHMARK(BM_StatusReportLamps)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OutputFaderDragStep(benchmark::State& state)
{
    SShownPage shown;
    CBitmapSlider& fader = shown.page.OutputFader(3);
    int round = 0;
    for (auto _ : state) {
        const int pos = (++round * 37) % 601;
        fader.SetPos(pos);
        shown.page.PostMessage(WM_BITMAPSLIDER_MOVING, CLevel_Delay_Dlg::kOutputFader + 3, pos);
        SShownPage::Settle();
    }
}
BENCHMARK(BM_OutputFaderDragStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LinkedDelayStepCm(benchmark::State& state)
{
    SShownPage shown;
    ResetRoleTable();
    for (int o = 0; o < 3; ++o)
        g_roleTable[kRoleTableOutputs + o] = static_cast<BYTE>(o + 1);
    ApplyOutputRoles();
    g_speakerGroups.Build();
    shown.page.Refresh();
    shown.page.SetDelayUnit(1);
    shown.page.OnGroupLinkButton(kGroupFrontLeft);
    SShownPage::Settle();
    CNumSpin& spin = shown.page.DelaySpin(1);
    int round = 0;
    for (auto _ : state) {
        // Up and back down, so the codes stay clear of the ends.
        spin.StepBy((++round / 8) % 2 ? -1 : 1);
        SShownPage::Settle();
    }
    g_speakerGroups.Reset();
    g_delayUnit = 0;
}
BENCHMARK(BM_LinkedDelayStepCm)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
