// Choosing another output on the output page: outputs 3 and 4 in turn (ten
// bands and four, so the rows, shelf selectors and kind buttons change each
// time), each choice refreshed and the whole page painted through to the
// window's surface and blitted by the host (headless). Goal: 16 ms median.
// One step of a band fader's drag with two outputs linked to the shown one:
// the fader's moving notice, the band's setter and the copies, the gain
// field, fader, curve and repaint until idle. Goal: 2 ms median.
// One linked step of a three-way front left speaker's delay in centimetres:
// the spin steps and commits its output, its delay notice steps the two
// partners, the fields repaint until idle. Goal: 1 ms median.
#include <benchmark/benchmark.h>

#include <memory>

#include <QCoreApplication>

#include "controls/SharedFonts.h"
#include "model/ImageDefaults.h"
#include "controls/BitmapSlider.h"
#include "model/KTV_Data.h"
#include "model/OutputLinks.h"
#include "model/QE305Doc.h"
#include "model/SpeakerGroups.h"
#include "model/SpeakerRoles.h"
#include "pages/SpeakerGroupLinks.h"
#include "model/ViewState.h"
#include "pages/OutputDlg.h"
#include "pages/RoleMenu.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"

namespace {

// The page over a top-level window, shown as the view shows it; the
// caller sets the globals it reads first.
struct SShownPage {
    std::unique_ptr<CQE305Doc> doc = std::make_unique<CQE305Doc>();
    CWnd top;
    std::unique_ptr<COutputDlg> page = std::make_unique<COutputDlg>();

    SShownPage()
    {
        g_fontArial14.CreateFont(14, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
        top.CreateEx(0, nullptr, "output page", WS_POPUP, CRect(0, 0, 1248, 652), nullptr, 0);
        page->Create(COutputDlg::IDD, &top);
        page->SetModel(doc->GetModel());
        page->ApplyLanguage();
        page->RefreshAll();
        page->SetWindowPos(nullptr, 0, 0, 1248, 652, SWP_NOZORDER);
        page->ShowPage(SW_SHOW);
        top.ShowWindow(SW_SHOW);
    }
    ~SShownPage()
    {
        page->DestroyWindow();
        top.DestroyWindow();
        UiDrainQueue();
        page.reset();
        doc.reset();
        g_roleMenu.DestroyMenu();
        g_fontArial14.DeleteObject();
    }
};

void BM_SelectOutputThreeAndFour(benchmark::State& state)
{
    InstallResources();
    ResetParameterImage();
    g_selectedOutput = 0;
    g_previousOutput = 0;
    SShownPage shown;
    COutputDlg* page = shown.page.get();
    UiDrainQueue();
    QCoreApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        page->SelectOutput((++round & 1) ? 3 : 4);
        UiDrainQueue();
        QCoreApplication::processEvents();
    }
    g_selectedOutput = 0;
    g_previousOutput = 0;
}
BENCHMARK(BM_SelectOutputThreeAndFour)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BandFaderDragStepWithTwoLinkedOutputs(benchmark::State& state)
{
    InstallResources();
    ResetParameterImage();
    g_selectedOutput = 0;
    g_previousOutput = 0;
    g_outputLinkGroup[1] = 0;
    g_outputLinkGroup[2] = 0;
    SShownPage shown;
    COutputDlg* page = shown.page.get();
    UiDrainQueue();
    QCoreApplication::processEvents();
    CBitmapSlider& fader = page->Fader(3);
    int round = 0;
    for (auto _ : state) {
        // Up and down between +2 and -2 dB, as a hand moves it.
        fader.SetInvertedPos(180 + (++round % 40));
        page->SendMessage(WM_BITMAPSLIDER_MOVING, COutputDlg::kGainFader + 3, fader.GetPos());
        UiDrainQueue();
        QCoreApplication::processEvents();
    }
    for (int o = 0; o < 8; ++o)
        g_outputLinkGroup[o] = o;
    g_selectedOutput = 0;
    g_previousOutput = 0;
}
BENCHMARK(BM_BandFaderDragStepWithTwoLinkedOutputs)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LinkedDelayStepCm(benchmark::State& state)
{
    InstallResources();
    ResetParameterImage();
    g_selectedOutput = 0;
    g_previousOutput = 0;
    ResetRoleTable();
    for (int o = 0; o < 8; ++o)
        g_roleTable[kRoleTableOutputs + o] = static_cast<BYTE>(o < 3 ? o + 1 : 0);
    ApplyOutputRoles();
    g_speakerGroups.Build();
    SShownPage shown;
    COutputDlg* page = shown.page.get();
    page->SetDelayUnit(1);
    page->OnGroupLinkButton(kGroupFrontLeft);
    UiDrainQueue();
    QCoreApplication::processEvents();
    CNumSpin& spin = *page->LayoutOf(1).spin;
    int round = 0;
    for (auto _ : state) {
        // Up and back down, so the codes stay clear of the ends.
        spin.StepBy((++round / 8) % 2 ? -1 : 1);
        UiDrainQueue();
        QCoreApplication::processEvents();
    }
    g_speakerGroups.Reset();
    g_delayUnit = 0;
}
BENCHMARK(BM_LinkedDelayStepCm)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
