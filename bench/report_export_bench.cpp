// The parameter report's full list (174 rows, 10 columns, a real preset)
// exported through the save dialog answering at once: the whole command,
// from the click to the workbook renamed into place (goal: 50 ms median).
// Headless.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include <QDir>

#include "grid/DataViewDlg.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/ViewState.h"
#include "platform/host/FileDialog.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"
#include "tests/support/FixedPathChooser.h"

namespace {

class CReport : public CDataViewDlg {
public:
    void FillReport() override { FillPresetReport(); }
};

void BM_ExportReport(benchmark::State& state)
{
    InstallResources();
    ResetParameterImage();
    g_viewMode = 1;
    CKTV_Data model;
    CReport report;
    report.m_pData = &model;
    report.Create(CDataViewDlg::IDD, nullptr);
    UiDrainQueue();

    const std::string path = QDir::tempPath().toStdString() + "/report-export-bench-" + std::to_string(getpid()) + ".xls";
    CFixedPathChooser files(path);
    SetFileChooser(&files);
    for (auto _ : state)
        report.m_btnExport.SendMessage(BM_CLICK);
    SetFileChooser(nullptr);
    std::remove(path.c_str());
    report.DestroyWindow();
    UiDrainQueue();
}
BENCHMARK(BM_ExportReport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
