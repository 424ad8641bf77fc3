// A drag on the limiter's transfer curve with two spin/field pairs bound:
// one posted mouse move with the button down on the threshold handle,
// through both pairs, the channel's setter and the anti-aliased redraw,
// dispatched until idle. Goal: median 1 ms. Headless.
#include <benchmark/benchmark.h>

#include <memory>

#include <QCoreApplication>

#include "controls/COM_EXT_LIMStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"

namespace {

// The curve holds a plain pointer to the model, so the model is declared first and is therefore
// destroyed last.
struct SCurvePage {
    std::unique_ptr<CKTV_Data> model;
    CWnd page;
    CCOM_EXT_LIMStatic curve;
    CNumEdit edit1, edit2;
    CNumSpin spin1, spin2;
    CPoint grab;

    SCurvePage()
    {
        InstallResources();
        ResetParameterImage();
        model = std::make_unique<CKTV_Data>();
        // This is the baseline for the check at the end of the benchmark, where a threshold still
        // at 300 counts as no drag.
        model->GetOutputChannel(0)->SetLimiterThreshold(300);
        page.CreateEx(0, nullptr, "page", WS_POPUP, CRect(0, 0, 420, 260), nullptr, 0);
        curve.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 250, 240), &page, 2513);
        int x = 260;
        UINT id = 3000;
        // Control ids run in tens: the first edit and spin get 3000 and 3001, the second pair 3010
        // and 3011.
        for (auto [edit, spin] : {std::pair{&edit1, &spin1}, std::pair{&edit2, &spin2}}) {
            edit->Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(x, 20, x + 66, 40), &page, id);
            spin->Create(WS_CHILD | UDS_ARROWKEYS, CRect(x + 66, 20, x + 82, 40), &page, id + 1);
            spin->SetBuddy(edit);
            spin->SetRange32(0, 420);
            x += 80;
            id += 10;
        }
        curve.CalcLayout();
        curve.SetMode(CCOM_EXT_LIMStatic::kModeShown);
        curve.SetThresholdControls(&spin1, &edit1);
        curve.SetThresholdControls2(&spin2, &edit2);
        curve.SetChannelArray(model.get());
        curve.SelectChannel(0);
        page.ShowWindow(SW_SHOW);
        UiDrainQueue();
        QCoreApplication::processEvents();
        // The handle is read only after layout, channel selection and the first paint. The point
        // lies 3 pixels inside its top left corner, in the curve's own coordinates.
        grab = curve.GetHandleRect().TopLeft() + CPoint(3, 3);
        // A move without the button comes before the press. The button then stays down for the
        // object's lifetime, so each later move continues one drag.
        curve.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(grab.x, grab.y));
        curve.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
        UiDrainQueue();
    }
    ~SCurvePage()
    {
        // Ends the drag the constructor began while the curve's window still exists.
        curve.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(grab.x, grab.y));
        // The controls go before the page that is their parent, and each spin before its buddy
        // edit.
        for (CWnd* w : {static_cast<CWnd*>(&spin2), static_cast<CWnd*>(&spin1), static_cast<CWnd*>(&edit2),
                        static_cast<CWnd*>(&edit1), static_cast<CWnd*>(&curve), &page})
            w->DestroyWindow();
        UiDrainQueue();
    }
};

void BM_DragLimiterThresholdWithTwoBoundPairs(benchmark::State& state)
{
    SCurvePage p;
    int step = 0;
    for (auto _ : state) {
        // Up and down the scale, a new threshold at each step.
        const int dy = ((step / 60) % 2 ? (step % 60) : 60 - (step % 60)) + 1;
        ++step;
        // The offset from the grab point runs from +1 at step 0 to -58 at step 59, then from -59
        // at step 60 back to 0 at step 119. Neighbouring steps thus always differ by one pixel,
        // also at the turns.
        p.curve.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.grab.x, p.grab.y - 60 + dy));
        UiDrainQueue();
    }
    if (!p.curve.IsDragging() || p.model->GetOutputChannel(0)->GetLimiterThreshold() == 300)
        state.SkipWithError("the threshold was not dragged");
}
BENCHMARK(BM_DragLimiterThresholdWithTwoBoundPairs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
