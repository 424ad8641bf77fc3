/*
 * Builds the parameter report, from the label tables to the filled list. OnInitDialog picks the
 * texts by language, dresses the controls and then calls UpdateFromParent, which runs the virtual
 * FillReport; the labels must be in place by then, as a fill turns them into rows and headings.
 * FillPresetReport works in two stages: CollectPresetTexts formats each channel into a column of
 * strings under the model lock, then the list is filled from those strings alone. The profile
 * supplies tables and sizes and has to outlive the dialog, which holds only a reference to it.
 */
#include "grid/DataViewDlg.h"

#include "grid/ListCtrlPrint.h"
#include "model/Effect_Data.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/MIC_InData.h"
#include "model/ModelLock.h"
#include "model/Music_InData.h"
#include "model/SharedTexts.h"
#include "model/UiLanguage.h"
#include "model/ViewState.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/HeaderCtrl.h"

BEGIN_MESSAGE_MAP(CDataViewDlg, CDialog)
    ON_BN_CLICKED(CDataViewDlg::kPrintButton, &CDataViewDlg::OnPrintReport)
    ON_BN_CLICKED(CDataViewDlg::kExportButton, &CDataViewDlg::OnExportExcel)
    ON_COMMAND(CDataViewDlg::kCloseCommand, &CDataViewDlg::OnCloseCommand)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kListBack = RGB(247, 247, 255);
constexpr COLORREF kListText = RGB(0, 0, 255);

// The bands, then the filters, the channel and the limiter.
void DataViewEnglishLabels(CString* names)
{
    // 31 bands of five rows make 155, and the 19 labels after them end at 174, exactly kRows; one
    // more label would run past the table.
    int i = CDataViewDlg::PutEnglishBandLabels(names, 31);
    for (const char* label : {"HPF_Type", "HPF_Freq", "HPF_Oct", "", "LPF_Type", "LPF_Freq", "LPF_Oct", "", "POL",
                              "Delay", "Gain", "IN L", "IN R", "Mute", "", "Threshold", "Attach", "Release", ""})
        names[i++] = label;
}

// Bands 1 to 15 (band 3 with an extra width label), the same tail; the
// rest stays empty.
void DataViewChineseLabels(CString* names)
{
    // Band 3 takes six rows, 10 to 15, so band 4 starts at 16. The bands fill 15 * 5 + 1 = 76
    // rows, the tail 19 more, and the loop at the end empties rows 95 to 173.
    int i = 0;
    for (int n = 1; n <= 15; ++n) {
        names[i++].Format("均衡%d类型", n);
        names[i++].Format("均衡%d增益", n);
        names[i++].Format("均衡%d频率", n);
        if (n == 3)
            names[i++] = "均衡3宽度";
        names[i++].Format("均衡%dQ值", n);
        names[i++] = "";
    }
    for (const char* label : {"低切类型", "低切频率", "低切斜率", "", "高切类型", "高切频率", "高切斜率", "", "相  位",
                              "延  时", "增益", "输入左", "输入右", "静  音", "", "限幅电平", "响应时间", "释放时间", ""})
        names[i++] = label;
    while (i < CDataViewDlg::kRows)
        names[i++] = "";
}

void DataViewLabels(CString* names, bool chinese)
{
    if (chinese)
        DataViewChineseLabels(names);
    else
        DataViewEnglishLabels(names);
}

// "Args" and the six channels in either language.
void DataViewTitles(CString* titles, bool chinese)
{
    titles[0] = chinese ? "参数" : "Args";
    for (int i = 1; i <= 6; ++i)
        titles[i].Format("CH%d", i);
}

using Column = CDataViewDlg::Column;

// Rows 6b .. 6b + 5 of band b. A shelf shows its slope where a peaking
// band shows its bandwidth, and no Q.
void PutBand(Column& col, int b, const CFilter* band, bool alwaysPeaking)
{
    if (!band)
        return;
    // Six rows are reserved per band and five at most are written: band 2 takes rows 12 to 16 and
    // leaves 17 empty.
    const int r = 6 * b;
    col[r] = band->FormatKindText();
    col[r + 1] = band->FormatGainText();
    col[r + 2] = band->FormatFreqText();
    if (alwaysPeaking || band->GetKind() == 0) {
        col[r + 3] = band->FormatBandwidthText();
        col[r + 4] = band->FormatQText();
    } else {
        col[r + 3] = band->FormatShelfSlopeText();
    }
}

void PutFilter(Column& col, int row, const CFilter* filter, bool withSlope)
{
    if (!filter)
        return;
    col[row] = filter->FormatDesignText();
    col[row + 1] = filter->FormatFreqText();
    // Without the slope the third row stays empty; the effect's filters are put this way.
    if (withSlope)
        col[row + 2] = filter->FormatSlopeText();
}

}  // namespace

const SReportProfile& LineAReportProfile()
{
    // Built once, at the first call. It holds the addresses of the globals, so a later change of
    // folder or view mode is seen through it.
    static const SReportProfile profile = [] {
        SReportProfile p;
        p.labels = DataViewLabels;
        p.titles = DataViewTitles;
        p.startFolder = &g_currentDirectory;
        p.viewMode = &g_viewMode;
        return p;
    }();
    return profile;
}

CDataViewDlg::CDataViewDlg(CWnd* pParent, const SReportProfile& profile)
    : CDialog(IDD, pParent), m_profile(profile)
{
}

int CDataViewDlg::PutEnglishBandLabels(CString* names, int bands)
{
    int i = 0;
    for (int n = 1; n <= bands; ++n) {
        // For these bands the texts come out as "EQ15Gain", "EQ15req" and "EQ15Q"; the type label
        // has one form for all bands.
        const bool odd = n == 15 || n == 30 || n == 31;
        names[i++].Format("EQ%d Type", n);
        names[i++].Format(odd ? "EQ%dGain" : "EQ%d Gain", n);
        names[i++].Format(odd ? "EQ%dreq" : "EQ%d Freq", n);
        names[i++].Format(odd ? "EQ%dQ" : "EQ%d Q", n);
        names[i++] = "";
    }
    return i;
}

void CDataViewDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kExportButton, m_btnExport);
    DDX_Control(pDX, kPrintButton, m_btnPrint);
    DDX_Control(pDX, kReportList, m_list);
}

void CDataViewDlg::ChooseTexts()
{
    const bool chinese = IsChineseUi();
    // Both tables are emptied first because a profile may write only part of them: line A's titles
    // fill 7 of the 12 entries, and the rest have to be empty.
    for (CString& name : m_strColName)
        name.Empty();
    for (CString& name : m_strName)
        name.Empty();
    if (m_profile.labels)
        m_profile.labels(m_strName, chinese);
    if (m_profile.titles)
        m_profile.titles(m_strColName, chinese);
    m_strPrint = chinese ? "打印" : "Print";
    m_strExport = chinese ? "导出Excel" : "Export Excel";
    SetWindowText(chinese ? "参数值显示" : "Report");
}

BOOL CDataViewDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the controls; m_list and the buttons
    // cannot be used before it.
    CDialog::OnInitDialog();
    ChooseTexts();
    m_btnPrint.SetWindowText(m_strPrint);
    m_btnExport.SetWindowText(m_strExport);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list.SetBkColor(kListBack);
    m_list.SetTextBkColor(kListBack);
    m_list.SetTextColor(kListText);
    // Copies the labels that become the list's rows; the profile's row count may not exceed kRows,
    // the size of both arrays.
    for (int i = 0; i < m_profile.rows; ++i)
        m_strItemName[i] = m_strName[i];
    UpdateFromParent();
    return TRUE;
}

BOOL CDataViewDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // The report's column widths are fixed: a divider drag is refused.
    if (m_profile.fixedColumnWidths && hdr && (hdr->code == HDN_BEGINTRACKA || hdr->code == HDN_BEGINTRACKW)) {
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CDataViewDlg::UpdateFromParent()
{
    (void)GetParent();
    FillReport();
}

void CDataViewDlg::FillReport() {}

void CDataViewDlg::FillPresetReport()
{
    static constexpr int kWidths[kColumnNames] = {110, 90, 90, 80, 80, 80, 80, 80, 80, 80, 80, 80};
    for (int c = 0; c < m_profile.columns; ++c)
        m_list.InsertColumn(c, m_strColName[c], LVCFMT_CENTER, kWidths[c]);
    // The rows must exist before SetItemText below can fill their further columns.
    for (int i = 0; i < m_profile.rows; ++i)
        m_list.InsertItem(i, m_strItemName[i]);
    // The texts are taken under the model lock, the list filled after it.
    const std::vector<Column> cols = CollectPresetTexts();
    // Source s goes to column s + 1; the list refuses columns past its ten,
    // so the later outputs are not shown.
    for (int s = 0; s < kSources; ++s)
        for (int r = 0; r < kRows; ++r)
            if (!cols[static_cast<size_t>(s)][static_cast<size_t>(r)].IsEmpty())
                m_list.SetItemText(r, s + 1, cols[static_cast<size_t>(s)][static_cast<size_t>(r)]);
}

std::vector<CDataViewDlg::Column> CDataViewDlg::CollectPresetTexts()
{
    // Sized before the check for a preset, so the caller can index all sixteen columns even when
    // there is nothing to show.
    std::vector<Column> cols(kSources);
    if (!m_pData)
        return cols;
    {
        // The inner block ends the lock before the return. The working pointers refer to model
        // objects, so they are followed only inside it; what leaves it is the finished texts.
        CModelLock lock;
        if ((m_pMic = m_pData->GetMicChannel(0)) != nullptr) {
            Column& col = cols[0];
            // Up to nine bands, the last in rows 48 to 52, so the equaliser ends before the
            // high-pass at row 58. The size test covers an equaliser with fewer bands.
            for (int b = 0; b <= 8 && b < m_pMic->GetEq().GetSize(); ++b)
                PutBand(col, b, m_pBand = m_pMic->GetBand(b), false);
            PutFilter(col, 58, m_pMic->GetHighPass(), true);
            PutFilter(col, 62, m_pMic->GetLowPass(), true);
            col[68] = m_pMic->FormatGain();
            col[73] = m_pMic->FormatChannelOn();
            col[74] = m_pMic->FormatLevel();
            col[79] = m_pMic->FormatNoiseGate();
        }
        for (int m = 0; m < 6; ++m) {
            if ((m_pMusic = m_pData->GetMusicChannel(m)) == nullptr)
                continue;
            // Music input m has a fixed column, 1 + m, so a missing channel leaves its own column
            // empty and shifts no other.
            Column& col = cols[1 + m];
            for (int b = 0; b <= 6 && b < m_pMusic->GetEq().GetSize(); ++b)
                PutBand(col, b, m_pBand = m_pMusic->GetBand(b), false);
            col[68] = m_pMusic->FormatGain();
            col[73] = m_pMusic->FormatChannelOn();
            col[79] = m_pMusic->FormatNoiseGate();
        }
        if ((m_pEffect = m_pData->GetEffectData()) != nullptr) {
            Column& col = cols[7];
            // The TRUE passed to PutBand makes the effect's bands show bandwidth and Q whatever
            // their kind.
            for (int b = 0; b <= 2 && b < m_pEffect->GetFilterCount(); ++b)
                PutBand(col, b, m_pBand = m_pEffect->GetFilter(b), true);
            PutFilter(col, 58, m_pEffect->GetHighPass(), false);
            PutFilter(col, 62, m_pEffect->GetLowPass(), false);
            col[68] = m_pEffect->FormatParamB3Text();
            // Rows 82 to 91 are written for the effect alone; row 87 stays empty between the two
            // groups.
            col[82] = m_pEffect->FormatParamA2Text();
            col[83] = m_pEffect->FormatParamA1Text();
            col[84] = m_pEffect->FormatParamA0Text();
            col[85] = m_pEffect->FormatParamA3Text();
            col[86] = m_pEffect->FormatParamA6Text();
            col[88] = m_pEffect->FormatParamB1Text();
            col[89] = m_pEffect->FormatParamB0Text();
            col[90] = m_pEffect->FormatParamB7Text();
            col[91] = m_pEffect->FormatParamB2Text();
        }
        for (int o = 0; o < 8; ++o) {
            if ((m_pOut = m_pData->GetOutputChannel(o)) == nullptr)
                continue;
            Column& col = cols[8 + o];
            // Outputs 0 and 1 show up to six bands, the other six outputs up to three.
            const int bands = o < 2 ? 6 : 3;
            for (int b = 0; b < bands && b < m_pOut->GetEq().GetSize(); ++b)
                PutBand(col, b, m_pBand = m_pOut->GetBand(b), false);
            PutFilter(col, 58, m_pOut->GetHighPass(), true);
            // The low-pass rows 62 to 64 are filled for output 5 only; the other outputs leave
            // them empty.
            if (o == 5) {
                PutFilter(col, 62, m_pOut->GetLowPass(), true);
                col[55] = col[56] = "";  // written, and empty
            }
            col[66] = m_pOut->FormatPolarity();
            col[67] = m_pOut->FormatDelay();
            col[68] = m_pOut->FormatGain();
            col[70] = m_pOut->FormatInputLeftLevel();
            col[71] = m_pOut->FormatInputRightLevel();
            col[72] = m_pOut->FormatMixLevel3();
            col[73] = m_pOut->FormatChannelOn();
            col[76] = m_pOut->FormatLimiterThreshold();
            col[77] = m_pOut->FormatLimiterAttack();
            col[78] = m_pOut->FormatLimiterRelease();
        }
    }
    return cols;
}

void CDataViewDlg::OnPrintReport()
{
    CListCtrlPrint job;
    job.m_strPageHead = "Parameter report\r\nAll channels\r\n";
    job.m_strPageFoot = "Parameter report\r\nEnd of page";
    job.m_strPageFormat = "Page %d of %d";
    job.m_pListCtrl = &m_list;
    job.m_bReportFailures = m_profile.printReportsFailures;
    job.Print();
}

void CDataViewDlg::OnCloseCommand()
{
    // OnOK ends the modal loop with IDOK, so this command gives DoModal's caller the same result
    // as an OK button.
    OnOK();
}
