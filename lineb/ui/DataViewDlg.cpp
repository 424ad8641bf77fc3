/*
 * Fills line B's parameter report with readable texts taken from the device model. Run sets the
 * model and the delay formatter on a dialog and shows it modally; FillReport lays out the list and
 * takes one column of texts per output from CollectOutputTexts. Labels and values are built
 * separately and meet only by row number: 31 bands of five rows, then 17 tail rows, 172 in all.
 */
#include "lineb/ui/DataViewDlg.h"

#include "lineb/DSP827Doc.h"
#include "lineb/KTV_Data.h"
#include "lineb/Positions.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "model/Filter.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/ViewState.h"

namespace lineb {

namespace {

// The labels from row 155 on, English first, then Chinese. The blank entries are spacer rows and
// count: POL is entry 8, which puts it at 155 + 8 = 163, the value of kPolarityRow.
constexpr const char* kReportTail[2][17] = {
    {"HPF_Type", "HPF_Freq", "HPF_Oct", "", "LPF_Type", "LPF_Freq", "LPF_Oct", "", "POL", "Delay", "Gain", "Mute", "",
     "Threshold", "Attach", "Release", ""},
    {"低切类型", "低切频率", "低切斜率", "", "高切类型", "高切频率", "高切斜率", "", "相  位", "延  时", "增益", "静  音",
     "", "限幅电平", "响应时间", "释放时间", ""}};

constexpr const char* kReportTitles[2][CDataViewDlg::kColumns] = {
    {"Args", "Front.Left", "Front.Right", "Rear.Left", "Rear.Right", "Center", "Sub"},
    {"参数", "前左", "前右", "后左", "后右", "中置", "超低"}};

constexpr int kReportBands = 31;

void LineBReportLabels(CString* names, bool chinese)
{
    int i = 0;
    if (chinese) {
        for (int n = 1; n <= kReportBands; ++n) {
            names[i++].Format("均衡%d类型", n);
            names[i++].Format("均衡%d增益", n);
            names[i++].Format("均衡%d频率", n);
            names[i++].Format("均衡%dQ值", n);
            names[i++] = "";
        }
    } else {
        // The returned index is where the tail goes on. It has to be 31 x 5 = 155, as in the
        // Chinese branch, for the tail labels to stand beside their values.
        i = ::CDataViewDlg::PutEnglishBandLabels(names, kReportBands);
    }
    for (const char* label : kReportTail[chinese ? 1 : 0])
        names[i++] = label;
}

void LineBReportTitles(CString* titles, bool chinese)
{
    for (int c = 0; c < CDataViewDlg::kColumns; ++c)
        titles[c] = kReportTitles[chinese ? 1 : 0][c];
}

}  // namespace

const SReportProfile& LineBReportProfile()
{
    // Built on the first call and shared by later ones. The folder and the view mode go in as
    // addresses, so reading through the profile gives their current values.
    static const SReportProfile profile = [] {
        SReportProfile p;
        p.rows = CDataViewDlg::kRows;
        p.columns = CDataViewDlg::kColumns;
        p.labels = LineBReportLabels;
        p.titles = LineBReportTitles;
        p.sheet = "DSP827";
        p.proposal = "/MusicFile/DSP827";
        p.startFolder = &::g_currentDirectory;
        p.viewMode = &g_viewMode;
        p.fixedColumnWidths = false;
        p.printReportsFailures = true;
        return p;
    }();
    return profile;
}

CDataViewDlg::CDataViewDlg(CWnd* pParent) : ::CDataViewDlg(pParent, LineBReportProfile()) {}

INT_PTR CDataViewDlg::Run(CWnd* pParent, CKTV_Data* model, std::function<CString(int word)> formatDelay)
{
    CDataViewDlg dlg(pParent);
    // Both are set before DoModal, which returns only when the report is closed; the model must
    // live that long.
    dlg.m_pDevice = model;
    dlg.m_formatDelay = std::move(formatDelay);
    return dlg.DoModal();
}

CDataViewDlg::Column CDataViewDlg::CollectOutputTexts(int n) const
{
    Column col;
    const ::CKTV_OutData* out = m_pDevice ? m_pDevice->GetOutputChannel(n) : nullptr;
    if (!out)
        return col;
    CModelLock lock;
    int r = 0;
    // Every band takes five rows, whatever its kind; a shelf shows its slope
    // in the Q row.
    for (int b = 0; b < kReportBands; ++b, r += 5) {
        // A missing band leaves its rows empty. The step of five sits in the loop header, so
        // continue still takes it and band b starts at row 5 x b.
        const CFilter* band = out->GetBand(b);
        if (!band)
            continue;
        col[static_cast<size_t>(r)] = band->FormatKindText();
        col[static_cast<size_t>(r + 1)] = band->FormatGainText();
        col[static_cast<size_t>(r + 2)] = band->FormatFreqText();
        col[static_cast<size_t>(r + 3)] = band->GetKind() == 0 ? band->FormatQText() : band->FormatShelfSlopeText();
    }
    // With r at 155 the high-pass takes rows 155 to 157 and the low-pass 159 to 161. The step of 4
    // stays outside the test, so a missing high-pass does not shift the low-pass.
    for (const CFilter* filter : {out->GetHighPass(), out->GetLowPass()}) {
        if (filter) {
            col[static_cast<size_t>(r)] = filter->FormatDesignText();
            col[static_cast<size_t>(r + 1)] = filter->FormatFreqText();
            col[static_cast<size_t>(r + 2)] = filter->FormatSlopeText();
        }
        r += 4;
    }
    col[kPolarityRow] = out->FormatPolarity();
    // The delay of the current listening position, not the output's own
    // field; a current position beyond the four has no delays to show.
    const CPositions positions;
    // The cast makes the word signed: 0xFFFF reaches the formatter as -1.
    if (m_formatDelay && positions.HasCurrent())
        col[kDelayRow] = m_formatDelay(static_cast<SHORT>(positions.Word(positions.CurrentByte(), n)));
    col[kDelayRow + 1] = out->FormatGain();
    col[kDelayRow + 2] = out->FormatChannelOn();
    col[kLimiterRow] = out->FormatLimiterThreshold();
    col[kLimiterRow + 1] = out->FormatLimiterAttack();
    col[kLimiterRow + 2] = out->FormatLimiterRelease();
    return col;
}

void CDataViewDlg::FillReport()
{
    for (int c = 0; c < kColumns; ++c)
        m_list.InsertColumn(c, m_strColName[c], LVCFMT_CENTER, kColumnWidth);
    for (int i = 0; i < kRows; ++i)
        m_list.InsertItem(i, m_strItemName[i]);
    for (int n = 0; n < kOutputCount; ++n) {
        // Column 0 holds the row labels, so output n goes to column n + 1.
        const Column col = CollectOutputTexts(n);
        for (int r = 0; r < kRows; ++r)
            if (!col[static_cast<size_t>(r)].IsEmpty())
                m_list.SetItemText(r, n + 1, col[static_cast<size_t>(r)]);
    }
}

}  // namespace lineb
