// A grid of 7 columns with 2 fixed rows and 200 body rows printed into a
// PDF file through a printer dialog that answers at once: the whole job,
// from Print to the closed file (goal: 200 ms median). Headless.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <QDir>
#include <QGuiApplication>

#include "grid/GridCtrl.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"
#include "tests/support/PdfFileDevice.h"

namespace {

// Answers each print request at once with a new device on the same path, so no dialog waits for a
// user and successive jobs share one file name.
class CPdfChooser : public IPrintChooser {
public:
    explicit CPdfChooser(std::string path) : m_path(std::move(path)) {}
    BOOL Choose(const SPrintDialogRequest&, SPrintDialogAnswer& answer) override
    {
        // The answer takes ownership of the device; the chooser keeps only the path.
        answer.device = std::make_unique<CPdfFileDevice>(m_path);
        return TRUE;
    }

private:
    std::string m_path;
};

void BM_PrintGridToPdf(benchmark::State& state)
{
    CWnd page;
    page.CreateEx(0, nullptr, "Preset list", WS_POPUP, CRect(0, 0, 800, 400), nullptr, 0);
    // 202 rows are the 2 fixed ones plus 200 body rows; no column is fixed.
    CGridCtrl grid(202, 7, 2, 0);
    grid.Create(CRect(0, 0, 780, 380), &page, 1000);
    for (int col = 0; col < 7; ++col) {
        grid.SetItemText(0, col, ("Column " + std::to_string(col)).c_str());
        grid.SetItemText(1, col, "unit");
        grid.SetColumnWidth(col, 90);
    }
    // Body rows start below the fixed ones; row 2, column 3 reads 221.
    for (int row = 2; row < 202; ++row)
        for (int col = 0; col < 7; ++col)
            grid.SetItemText(row, col, std::to_string(row * 100 + col * 7).c_str());
    UiDrainQueue();

    // The process id keeps concurrent runs from sharing a file.
    const std::string path = QDir::tempPath().toStdString() + "/grid-print-bench-" + std::to_string(getpid()) + ".pdf";
    CPdfChooser printers(path);
    SetPrintChooser(&printers);
    for (auto _ : state)
        grid.Print();
    // The chooser is a local registered by address, so it is unregistered before it goes out of
    // scope.
    SetPrintChooser(nullptr);
    std::remove(path.c_str());
    grid.DestroyWindow();
    page.DestroyWindow();
    UiDrainQueue();
}
BENCHMARK(BM_PrintGridToPdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, which reads it; the final 0 keeps a platform already
    // set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    InstallResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
