// Line B's fader with its buddy edit on a form-sized page: one key step of
// the fader, the edit showing the new level, everything painted through to
// the window's surface and blitted by the host (headless). Goal: 2 ms
// median.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "lineb/ui/BitmapSlider.h"
#include "lineb/ui/LineBResources.h"
#include "lineb/ui/NumEdit.h"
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

}  // namespace
