// Line B's fader with its buddy edit on a form-sized page: one key step of
// the fader, the edit showing the new level, everything painted through to
// the window's surface and blitted by the host (headless). Goal: 2 ms
// median. And a drag on line B's curve display with all six "Line" flags
// on: one posted move with the button down on a band's handle, through the
// band's drag, the seven curves' recompute and the plot's repaint, in the
// form of line A's drags in graph_bench. Goal: 0.5 ms median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include <QCoreApplication>

#include "controls/FStatic.h"
#include "lineb/ImageDefaults.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/BitmapSlider.h"
#include "lineb/ui/LineBResources.h"
#include "lineb/ui/NumEdit.h"
#include "lineb/ui/ResponseGraph.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"

namespace {

class CFormPage : public CWnd {
public:
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        CRect clip;
        pDC->GetClipBox(&clip);
        pDC->FillSolidRect(&clip, RGB(40, 48, 60));
        return TRUE;
    }
    void OnPaint() override { CPaintDC dc(this); }
};

void BM_FaderKeyStepWithItsEdit(benchmark::State& state)
{
    InstallResources();
    InstallResourceOverlay(&lineb::LineBResourceOverlay());
    CFormPage page;
    page.CreateEx(0, nullptr, "form", WS_POPUP, CRect(0, 0, 1180, 614), nullptr, 0);
    lineb::CBitmapSlider fader;
    lineb::CNumEdit edit;
    fader.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(100, 100, 150, 230), &page, 8650);
    fader.SetBitmapChannel(281, 283);
    fader.SetBitmapThumb(218, 219, TRUE);
    fader.SetRange(0, 60);
    fader.SetMargins(30, 6, 1, 1);
    edit.Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(100, 240, 160, 260), &page, 8630);
    edit.SetRange(0, 60);
    edit.SetStep(1.0);
    edit.SetOffset(60.0);
    edit.SetKind(25, "");
    edit.SetBuddySlider(&fader);
    fader.SetBuddyEdit(&edit);
    fader.SetInvertedPos(30);
    edit.SetValue(30);
    page.ShowWindow(SW_SHOW);
    fader.SetFocus();
    UiDrainQueue();
    QCoreApplication::processEvents();
    bool up = true;
    for (auto _ : state) {
        if (fader.GetInvertedPos() <= 0 || fader.GetInvertedPos() >= 60)
            up = !up;
        fader.SendMessage(WM_KEYDOWN, up ? VK_UP : VK_DOWN, 0);
        edit.SetValue(fader.GetInvertedPos());
        UiDrainQueue();
        QCoreApplication::processEvents();
    }
    page.DestroyWindow();
    UiDrainQueue();
    InstallResourceOverlay(nullptr);
}
BENCHMARK(BM_FaderKeyStepWithItsEdit)->Unit(benchmark::kMicrosecond);

void BM_DragOutputBandWithLineCurves(benchmark::State& state)
{
    InstallResources();
    InstallResourceOverlay(&lineb::LineBResourceOverlay());
    lineb::ResetParameterImage();
    lineb::g_viewMode = 1;
    std::fill(std::begin(lineb::g_lineFlags), std::end(lineb::g_lineFlags), 1);
    auto model = std::make_unique<lineb::CKTV_Data>();
    model->GetOutputChannel(1)->GetEq().GetAt(2)->SetGainPos(280);
    model->GetOutputChannel(2)->GetEq().GetAt(7)->SetGainPos(150);
    CFormPage page;
    page.CreateEx(0, nullptr, "form", WS_POPUP, CRect(0, 0, 700, 300), nullptr, 0);
    CFStatic graph(lineb::LineBGraphLook());
    graph.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 630, 270), &page, 1000);
    graph.SetNotifyWnd(&page);
    graph.SetDataSource(lineb::LineBGraphSource(*model), CFStatic::modeOutput);
    graph.ShowOutputChannel(0);
    graph.SetMode(CFStatic::modeOutput);
    page.ShowWindow(SW_SHOW);
    UiDrainQueue();
    QCoreApplication::processEvents();
    CFilter* band = model->GetOutputChannel(0)->GetEq().GetAt(6);
    const CPoint grab = band->GetHandleRect().CenterPoint();
    graph.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(grab.x, grab.y));
    graph.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
    UiDrainQueue();
    int step = 0;
    for (auto _ : state) {
        // Up and down the level scale and along the frequencies.
        const int dx = (step % 40) * 3, dy = ((step / 40) % 2 ? 1 : -1) * (step % 40) * 2;
        ++step;
        graph.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + dx + 30, grab.y + dy));
        UiDrainQueue();
    }
    if (!band->m_handleDragOn)
        state.SkipWithError("the band was not dragged");
    graph.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(grab.x, grab.y));
    graph.DestroyWindow();
    page.DestroyWindow();
    UiDrainQueue();
    model.reset();
    std::fill(std::begin(lineb::g_lineFlags), std::end(lineb::g_lineFlags), 0);
    InstallResourceOverlay(nullptr);
}
BENCHMARK(BM_DragOutputBandWithLineCurves)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
