// The music input page, painted through to its window's surface and blitted
// by the host (headless): a change of the shown channel, ApplyInputMode
// reloading the fifteen band rows and the response graph, everything
// repainted. Goal: 16 ms median (one frame).
#include <benchmark/benchmark.h>

#include <memory>

#include <QCoreApplication>

#include "controls/SharedFonts.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/Music_InData.h"
#include "model/QE305Doc.h"
#include "model/ViewState.h"
#include "pages/InPutDlg.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"

namespace {

void Settle()
{
    UiDrainQueue();
    QCoreApplication::processEvents();
}

void BM_ChannelChange(benchmark::State& state)
{
    InstallResources();
    ResetParameterImage();
    g_fontArial16Heavy.CreateFont(16, 0, 0, 0, 1200, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
    auto doc = std::make_unique<CQE305Doc>();
    // Channels with different bands, so every row changes.
    for (int c = 0; c < 2; ++c) {
        CMusic_InData* music = doc->GetModel()->GetMusicChannel(c);
        music->SetGeqMode(0);
        for (int n = 0; n < 15; ++n)
            music->GetBand(n)->SetGainPos(c == 0 ? 140 + 8 * n : 260 - 8 * n);
    }
    {
        CWnd frame;
        frame.CreateEx(0, nullptr, "input", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1248, 652), nullptr, 0);
        auto page = std::make_unique<CInPutDlg>();
        page->Create(CInPutDlg::IDD, &frame);
        page->BindData(doc->GetModel());
        page->MoveWindow(0, 0, 1248, 652);
        page->ShowWindow(SW_SHOW);
        page->ApplyLanguage();
        page->ApplyInputMode(FALSE);
        Settle();
        int round = 0;
        for (auto _ : state) {
            g_selectedMusicInput = ++round & 1;
            page->ApplyInputMode(FALSE);
            page->UpdateWindow();
            Settle();
        }
        page->DestroyWindow();
        frame.DestroyWindow();
        Settle();
    }
    g_selectedMusicInput = 0;
    doc.reset();
    g_fontArial16Heavy.DeleteObject();
}
BENCHMARK(BM_ChannelChange)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
