// The list of the processor's stored presets from its template to its first
// painted surface: the dialog and its grid made, the grid laid out and
// filled with the six names, the language texts set, and the dialog with
// every control painted once. Goal: 20 ms median.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "frame/ShellObjects.h"
#include "model/Conversions.h"
#include "model/ImageDefaults.h"
#include "model/PresetImage.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"
#include "shell/ProgramDlg.h"

namespace {

void BM_PresetListToFirstPaint(benchmark::State& state)
{
    InstallResources();
    ResetParameterImage();
    CreateShellObjects();
    const char* names[kStoredPresetCount] = {"Club", "Hall", "Home", "Room", "Bar", "Stage"};
    for (int p = 0; p < kStoredPresetCount; ++p)
        TextToField(g_machinePresets[p].name, kPresetNameSize, names[p]);
    CWnd owner;
    owner.CreateEx(0, nullptr, "owner", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0);
    for (auto _ : state) {
        CProgramDlg dlg(nullptr, 1, CProgramDlg::kModeLoad);
        if (!dlg.Create(CProgramDlg::IDD, &owner)) {
            state.SkipWithError("the list could not be made");
            break;
        }
        dlg.ShowWindow(SW_SHOW);
        UiDrainQueue();  // every paint
        QCoreApplication::processEvents();
        state.PauseTiming();
        dlg.DestroyWindow();
        UiDrainQueue();
        state.ResumeTiming();
    }
    owner.DestroyWindow();
    UiDrainQueue();
    DeleteShellObjects();
}
BENCHMARK(BM_PresetListToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
