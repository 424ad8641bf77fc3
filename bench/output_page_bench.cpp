// Choosing another output on the output page: outputs 3 and 4 in turn (ten
// bands and four, so the rows, shelf selectors and kind buttons change each
// time), each choice refreshed and what changed painted through to the
// window's surface and blitted by the host (headless). Goal: 3 ms median.
// One step of a band fader's drag with two outputs linked to the shown one:
// the fader's moving notice, the band's setter and the copies, the gain
// field, fader, curve and repaint until idle. Goal: 1 ms median.
// One linked step of a three-way front left speaker's delay in centimetres:
// the spin steps and commits its output, its delay notice steps the two
// partners, the fields repaint until idle. Goal: 1 ms median.
// W740's page: a step of band 21's fader drag with one linked output until
// idle, goal 1 ms median; showing outputs 3 and 4 in turn (31 bands each),
// repainted, goal 3 ms median.
#include <benchmark/benchmark.h>

#include <memory>

#include <QCoreApplication>

#include "controls/BitmapSlider.h"
#include "controls/RoleMenu.h"
#include "controls/SharedFonts.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/OutputLinks.h"
#include "model/QE305Doc.h"
#include "model/SpeakerGroups.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/OutputDlg.h"
#include "pages/SpeakerGroupLinks.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"
#include "w740/ui/OutputDlg.h"
#include "w740/ui/W740EditorProfile.h"

namespace {

// The page over a top-level window, shown as the view shows it; the
// caller sets the globals it reads first.
struct SShownPage {
    std::unique_ptr<CQE305Doc> doc = std::make_unique<CQE305Doc>();
    CWnd top;
    std::unique_ptr<COutputDlg> page;

    explicit SShownPage(std::unique_ptr<COutputDlg> editorsPage = std::make_unique<COutputDlg>())
        : page(std::move(editorsPage))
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

// One step of band n's fader per round, each until idle.
void DragBandFader(benchmark::State& state, COutputDlg& page, int n)
{
    UiDrainQueue();
    QCoreApplication::processEvents();
    CBitmapSlider& fader = page.Fader(n);
    int round = 0;
    for (auto _ : state) {
        // Up and down between +2 and -2 dB, as a hand moves it.
        fader.SetInvertedPos(180 + (++round % 40));
        page.SendMessage(WM_BITMAPSLIDER_MOVING, COutputDlg::kGainFader + static_cast<UINT>(n), fader.GetPos());
        UiDrainQueue();
        QCoreApplication::processEvents();
    }
}

void BM_BandFaderDragStepWithTwoLinkedOutputs(benchmark::State& state)
{
    InstallResources();
    ResetParameterImage();
    g_selectedOutput = 0;
    g_previousOutput = 0;
    g_outputLinkGroup[1] = 0;
    g_outputLinkGroup[2] = 0;
    SShownPage shown;
    DragBandFader(state, *shown.page, 3);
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

// W740's page: its editor profile (31 bands, its template and images) for
// the benchmark's time.
struct SW740Editor {
    SW740Editor()
    {
        InstallResources();
        InstallEditorProfile(w740::W740EditorProfile());
        ResetParameterImage();
        g_selectedOutput = 0;
        g_previousOutput = 0;
    }
    ~SW740Editor()
    {
        for (int o = 0; o < 8; ++o)
            g_outputLinkGroup[o] = o;
        g_selectedOutput = 0;
        g_previousOutput = 0;
        InstallEditorProfile(SEditorProfile());
    }
};

void BM_W740BandFaderDragStepWithALinkedOutput(benchmark::State& state)
{
    SW740Editor editor;
    g_outputLinkGroup[1] = 0;
    SShownPage shown(std::make_unique<w740::COutputDlg>());
    DragBandFader(state, *shown.page, 20);
}
BENCHMARK(BM_W740BandFaderDragStepWithALinkedOutput)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_W740ShowOutputThreeAndFour(benchmark::State& state)
{
    SW740Editor editor;
    SShownPage shown(std::make_unique<w740::COutputDlg>());
    auto* page = static_cast<w740::COutputDlg*>(shown.page.get());
    UiDrainQueue();
    QCoreApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        g_selectedOutput = (++round & 1) ? 3 : 4;
        page->ShowOutput();
        UiDrainQueue();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_W740ShowOutputThreeAndFour)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
