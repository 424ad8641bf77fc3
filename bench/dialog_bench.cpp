// A dialog of 200 controls (statics, buttons, edits, progress bars) from its
// template to its first painted surface: the window and its controls made
// from dialog units, the initialisation run, and every control painted once.
// The pages hold about that many controls and start-up builds three.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/ui/ControlDefs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiApi.h"

namespace {

SDialogTemplate PageTemplate()
{
    SDialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
    t.units = CRect(0, 0, 600, 450);
    t.fontFace = "Arial";
    t.pointSize = 10;
    constexpr DWORD kVisible = WS_VISIBLE;
    for (int i = 0; i < 200; ++i) {
        const int x = 4 + (i % 10) * 59;
        const int y = 4 + (i / 10) * 22;
        char text[16];
        std::snprintf(text, sizeof text, "Item %d", i);
        const UINT id = static_cast<UINT>(1000 + i);
        switch (i % 5) {
        case 0:
        case 1: t.Add(WC_STATIC, text, id, x, y, 55, 10, kVisible | SS_CENTER); break;
        case 2: t.Add(WC_BUTTON, text, id, x, y, 55, 14, kVisible | WS_TABSTOP); break;
        case 3: t.Add(WC_EDIT, text, id, x, y, 55, 12, kVisible | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL); break;
        default: t.Add(PROGRESS_CLASS, "", id, x, y, 55, 8, kVisible); break;
        }
    }
    return t;
}

void BM_DialogFromTemplateToFirstPaint(benchmark::State& state)
{
    const SDialogTemplate t = PageTemplate();
    for (auto _ : state) {
        CDialog dlg;
        if (!dlg.CreateIndirect(&t)) {
            state.SkipWithError("the dialog could not be made");
            break;
        }
        UiDrainQueue();  // shows it and runs every paint
        state.PauseTiming();
        dlg.DestroyWindow();
        UiDrainQueue();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DialogFromTemplateToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
