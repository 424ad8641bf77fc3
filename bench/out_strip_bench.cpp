// One step of an output strip's gain fader while it is dragged: the moving
// notice reaches the strip, which sets the output's gain, shows it in its
// field, has the page show it on the one linked strip, and everything is
// painted through to the window's surface and blitted by the host
// (headless). Goal: 1 ms median.
#include <benchmark/benchmark.h>

#include <memory>

#include <QCoreApplication>

#include "controls/RoleMenu.h"
#include "controls/SharedFonts.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/OutputLinks.h"
#include "model/QE305Doc.h"
#include "pages/OutRoute_Dlg.h"
#include "pages/OutStripOwner.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"

namespace {

// Two strips whose outputs are linked, on a page that refreshes the partner.
class CTwoStrips : public CWnd, public IOutStripOwner {
public:
    CKTV_Data* m_pModel = nullptr;
    COutRoute_Dlg m_strips[2];

    CKTV_Data* GetStripModel() override { return m_pModel; }
    void RefreshPartnerStripGains(int output) override { m_strips[1 - output].RefreshGain(); }
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, RGB(12, 14, 17));
        return TRUE;
    }
    void OnPaint() override { CPaintDC dc(this); }
};

void BM_FaderDragStep(benchmark::State& state)
{
    InstallResources();
    ResetParameterImage();
    g_fontArial14.CreateFont(14, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
    g_roleMenu.LoadMenu(107);
    auto doc = std::make_unique<CQE305Doc>();
    g_outputLinkGroup[1] = 0;
    CTwoStrips page;
    page.m_pModel = doc->GetModel();
    page.CreateEx(0, nullptr, "strips", WS_POPUP, CRect(0, 0, 260, 170), nullptr, 0);
    for (int i = 0; i < 2; ++i) {
        COutRoute_Dlg& s = page.m_strips[i];
        s.Create(COutRoute_Dlg::IDD, &page);
        s.SetBackgroundBitmaps(390, 390, 390, 390);
        s.SetOwner(&page, &page);
        s.SetOutputIndex(i);
        s.MoveWindow(4 + i * 126, 4, s.GetBackgroundWidth(), s.GetBackgroundHeight());
        s.ShowWindow(SW_SHOW);
        s.RefreshFromData();
    }
    page.ShowWindow(SW_SHOW);
    UiDrainQueue();
    QCoreApplication::processEvents();
    COutRoute_Dlg& strip = page.m_strips[0];
    int round = 0;
    for (auto _ : state) {
        const int pos = (++round * 37) % 601;
        strip.GetFader().SetPos(pos);
        strip.PostMessage(WM_BITMAPSLIDER_MOVING, COutRoute_Dlg::kFaderId, pos);
        UiDrainQueue();
        QCoreApplication::processEvents();
    }
    for (COutRoute_Dlg& s : page.m_strips)
        s.DestroyWindow();
    page.DestroyWindow();
    UiDrainQueue();
    doc.reset();
    g_outputLinkGroup[1] = 1;
    g_roleMenu.DestroyMenu();
    g_fontArial14.DeleteObject();
}
BENCHMARK(BM_FaderDragStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
