// A 174-row, 10-column report list printed into a PDF file through the
// printer dialog's "print to file" and the save dialog, both answering at
// once: the whole job, from Print to the closed file (goal: 200 ms median).
// Headless.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <QDir>
#include <QGuiApplication>

#include "grid/ListCtrlPrint.h"
#include "platform/host/FileDialog.h"
#include "platform/host/QtPrintDevice.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiApi.h"
#include "tests/support/FixedPathChooser.h"

namespace {

class CToFileChooser : public IPrintChooser {
public:
    BOOL Choose(const SPrintDialogRequest&, SPrintDialogAnswer& answer) override
    {
        // The flag and the PDF device go back together in one answer, so no real printer is
        // needed.
        answer.flags = PD_PRINTTOFILE;
        answer.device = CQtPrintDevice::CreatePdf();
        return TRUE;
    }
};

void BM_PrintListToPdf(benchmark::State& state)
{
    CWnd page;
    page.CreateEx(0, nullptr, "report", WS_POPUP, CRect(0, 0, 800, 400), nullptr, 0);
    CListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 800, 400), &page, 1000);
    // Formats cycle through 0, 1 and 2, and widths grow from 60 to 105, 825 in total, which is
    // wider than the 800 list.
    for (int col = 0; col < 10; ++col)
        list.InsertColumn(col, ("Column " + std::to_string(col)).c_str(), col % 3, 60 + col * 5);
    for (int row = 0; row < 174; ++row) {
        list.InsertItem(row, ("Item " + std::to_string(row)).c_str());
        for (int col = 1; col < 10; ++col)
            list.SetItemText(row, col, std::to_string(row * 100 + col * 7).c_str());
    }
    // Handles the messages left from filling the list before timing starts.
    UiDrainQueue();

    const std::string path = QDir::tempPath().toStdString() + "/list-print-bench-" + std::to_string(getpid()) + ".prn";
    CToFileChooser printers;
    CFixedPathChooser files(path);
    SetPrintChooser(&printers);
    SetFileChooser(&files);
    for (auto _ : state) {
        // A fresh job each pass, so its construction and destruction are timed too, while the
        // filled list is reused.
        CListCtrlPrint job;
        job.m_pListCtrl = &list;
        job.m_strPageHead = "Parameter report";
        job.m_strPageFoot = "Printed by the editor";
        job.m_strPageFormat = "Page %d of %d";
        job.Print();
    }
    // Both choosers are locals registered by pointer, so they are unregistered before they go out
    // of scope.
    SetFileChooser(nullptr);
    SetPrintChooser(nullptr);
    std::remove(path.c_str());
    page.DestroyWindow();
    UiDrainQueue();
}
BENCHMARK(BM_PrintListToPdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a platform already set in the environment. This must come before the
    // application object, which picks its platform plugin when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Takes Qt's own options out of argc and argv before the benchmark library parses the rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
