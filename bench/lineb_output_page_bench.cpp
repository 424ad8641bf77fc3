// One step of a band fader's drag on line B's output equaliser page with
// every output linked to the shown one: the fader's notice, the band's
// setter and the five copies, the gain field, the curve display and the
// repaint until idle, all on a shown page with a curve beside it. Goal:
// 2 ms median.
#include <benchmark/benchmark.h>

#include <memory>

#include <QCoreApplication>

#include "controls/FStatic.h"
#include "editor/EditorProfile.h"
#include "lineb/ImageDefaults.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "lineb/ui/OutputDlg.h"
#include "lineb/ui/ResponseGraph.h"
#include "model/KTV_OutData.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"

namespace {

void BM_LineBBandFaderStepAllLinked(benchmark::State& state)
{
    InstallResources();
    InstallEditorProfile(lineb::DSP827EditorProfile());
    lineb::ResetParameterImage();
    lineb::g_viewMode = 1;
    lineb::g_selectedOutput = 0;
    {
        auto model = std::make_unique<lineb::CKTV_Data>();
        for (int o = 0; o < lineb::kOutputCount; ++o)
            lineb::g_outputLinkGroup[o] = 0;
        CWnd top;
        top.CreateEx(0, nullptr, "form", WS_POPUP, CRect(0, 0, 1256, 740), nullptr, 0);
        CFStatic curve{lineb::LineBGraphLook()};
        curve.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 466, 630, 726), &top, 1000);
        curve.SetDataSource(lineb::LineBGraphSource(*model), CFStatic::modeOutput);
        curve.ShowOutputChannel(0);
        auto page = std::make_unique<lineb::COutputDlg>();
        page->Create(lineb::COutputDlg::IDD, &top);
        page->SetModel(model.get());
        page->SetCurveDisplay(&curve);
        page->ApplyLanguage();
        page->LoadSelectedOutput();
        page->ShowPage(SW_SHOW);
        top.ShowWindow(SW_SHOW);
        UiDrainQueue();
        QCoreApplication::processEvents();
        CBitmapSlider& fader = page->Fader(10);
        int round = 0;
        for (auto _ : state) {
            // Up and down between -2 and +2 dB, as a hand moves it.
            fader.SetInvertedPos(180 + (++round % 40));
            page->SendMessage(WM_BITMAPSLIDER_MOVING, lineb::COutputDlg::kFader + 10, 0);
            UiDrainQueue();
            QCoreApplication::processEvents();
        }
        page->DestroyWindow();
        curve.DestroyWindow();
        top.DestroyWindow();
        UiDrainQueue();
    }
    for (int o = 0; o < lineb::kOutputCount; ++o)
        lineb::g_outputLinkGroup[o] = o;
    InstallEditorProfile(SEditorProfile{});
    lineb::ResetParameterImage();
}
BENCHMARK(BM_LineBBandFaderStepAllLinked)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
