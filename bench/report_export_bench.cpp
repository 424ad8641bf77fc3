// The parameter report's full list exported through the save dialog
// answering at once: the whole command, from the click to the workbook
// renamed into place (goal: 50 ms median). Line A's list (174 rows, 10
// columns, a real preset) and line B's (172 rows, 7 columns, a default
// model). Headless.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include <QDir>

#include "editor/EditorProfile.h"
#include "grid/DataViewDlg.h"
#include "lineb/ImageDefaults.h"
#include "lineb/KTV_Data.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DataViewDlg.h"
#include "lineb/ui/LineBEditorProfile.h"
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

// Clicks the export of an opened report once per iteration.
void ExportOpenedReport(benchmark::State& state, CDataViewDlg& report, const char* stem)
{
    UiDrainQueue();
    const std::string path = QDir::tempPath().toStdString() + "/" + stem + std::to_string(getpid()) + ".xls";
    CFixedPathChooser files(path);
    SetFileChooser(&files);
    for (auto _ : state)
        report.m_btnExport.SendMessage(BM_CLICK);
    SetFileChooser(nullptr);
    std::remove(path.c_str());
    report.DestroyWindow();
    UiDrainQueue();
}

void BM_ExportReport(benchmark::State& state)
{
    InstallResources();
    ResetParameterImage();
    g_viewMode = 1;
    CKTV_Data model;
    CReport report;
    report.m_pData = &model;
    report.Create(CDataViewDlg::IDD, nullptr);
    ExportOpenedReport(state, report, "report-export-bench-");
}
BENCHMARK(BM_ExportReport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ExportLineBReport(benchmark::State& state)
{
    InstallResources();
    InstallEditorProfile(lineb::DSP827EditorProfile());
    lineb::ResetParameterImage();
    lineb::g_viewMode = 1;
    {
        lineb::CKTV_Data model;
        lineb::CDataViewDlg report;
        report.m_pDevice = &model;
        report.Create(lineb::CDataViewDlg::IDD, nullptr);
        ExportOpenedReport(state, report, "lineb-report-export-bench-");
    }
    InstallEditorProfile(SEditorProfile{});
}
BENCHMARK(BM_ExportLineBReport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
