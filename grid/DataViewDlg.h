#pragma once
// The parameter report: a modal dialog over template 102 whose report list
// shows parameter names in its first column and one column of value texts
// per channel, with a command that prints the list and one that exports it
// as a spreadsheet. What differs between editors (the list's size, labels
// and titles, the sheet, the save proposal, when the export runs, what the
// print job says when it fails) is the report's profile; an editor that
// fills its report derives and overrides FillReport. Line A's fill step is
// empty, so its list opens with no columns and no rows; FillPresetReport
// lays a preset's values into the list. The labels are chosen by the
// language when the dialog opens.
#include <array>
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CKTV_Data;
class CEffect_Data;
class CMIC_InData;
class CMusic_InData;
class CKTV_OutData;
class CFilter;

// One editor's report. The defaults are line A's, except the tables and the
// globals, which LineAReportProfile fills in.
struct SReportProfile {
    // Rows at most CDataViewDlg::kRows, columns at most kColumnNames.
    int rows = 174;
    int columns = 10;
    // The row labels (rows of them) and the column titles of a language;
    // titles past the ones written stay empty.
    void (*labels)(CString* names, bool chinese) = nullptr;
    void (*titles)(CString* titles, bool chinese) = nullptr;
    // The sheet the export makes, and the proposal of its save dialog below
    // the start folder.
    const char* sheet = "QE305";
    const char* proposal = "/MusicFile/QE305";
    const CString* startFolder = nullptr;
    // The export runs only while this is 1 or 2.
    const int* viewMode = nullptr;
    // A divider drag in the list's heading is refused.
    bool fixedColumnWidths = true;
    // The print job says "Error" without a print dialog and names a
    // document the printer refused (else it stays silent).
    bool printReportsFailures = false;
};

const SReportProfile& LineAReportProfile();

class CDataViewDlg : public CDialog {
public:
    static constexpr UINT IDD = 102;
    static constexpr UINT kPrintButton = 1366;
    static constexpr UINT kCloseCommand = 1368;
    static constexpr UINT kExportButton = 1369;
    static constexpr UINT kReportList = 1367;
    // The most rows a report has (line A's).
    static constexpr int kRows = 174;
    static constexpr int kColumnNames = 12;
    // Characters of a column heading the export reads.
    static constexpr int kHeadingLength = 99;

    explicit CDataViewDlg(CWnd* pParent = nullptr, const SReportProfile& profile = LineAReportProfile());

    const SReportProfile& Profile() const { return m_profile; }

    CButton m_btnExport;
    CButton m_btnPrint;
    CListCtrl m_list;
    // The labels inserted as the list's rows.
    CString m_strItemName[kRows];
    // The preset to show; set by the creator.
    CKTV_Data* m_pData = nullptr;
    // The view that made the dialog; kept, never read.
    CWnd* m_pView = nullptr;
    // Working pointers of FillPresetReport.
    CEffect_Data* m_pEffect = nullptr;
    CMIC_InData* m_pMic = nullptr;
    CMusic_InData* m_pMusic = nullptr;
    CKTV_OutData* m_pOut = nullptr;
    CFilter* m_pBand = nullptr;
    CString m_strPrint;
    CString m_strExport;
    // The label table of the current language.
    CString m_strName[kRows];
    CString m_strColName[kColumnNames];

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The refresh step at opening: runs the fill step.
    void UpdateFromParent();
    // The editor's fill step; this editor fills nothing.
    virtual void FillReport();
    // Ten centred columns, the 174 labelled rows and the preset's values.
    void FillPresetReport();
    // The value texts of the preset's sixteen sources (0 the microphone,
    // 1 to 6 the music inputs, 7 the effect, 8 to 15 the outputs), row by
    // row; empty where a source writes nothing. Source s belongs in column
    // s + 1, so the list shows sources 0 to 8 only.
    static constexpr int kSources = 16;
    using Column = std::array<CString, kRows>;
    std::vector<Column> CollectPresetTexts();

    void OnPrintReport();
    void OnExportExcel();
    void OnCloseCommand();

    // The whole export of a list into a new workbook with one sheet. Driver
    // errors are thrown (CDBException); OnExportExcel shows them.
    void ExportToExcel(CListCtrl* pList, const CString& sheet);
    // The first installed driver whose name holds "Excel", or empty.
    static CString GetExcelDriver();
    // The save dialog; FALSE when cancelled, or when an existing file of
    // the chosen name could not be replaced (after saying why).
    BOOL GetExportFileName(CString& name);
    // Makes every folder along the path (and the path itself unless it
    // ends in a file name); TRUE when the path exists afterwards.
    static BOOL CreateFolderPath(const CString& path, BOOL bEndsInFile);
    // The proposal of the save dialog: the profile's below the start folder,
    // built afresh for every export.
    CString ExportProposal() const;
    // English band labels, five rows a band (type, gain, frequency, Q, an
    // empty row) for bands 1..bands; bands 15, 30 and 31 carry their own
    // spellings. Returns the rows written.
    static int PutEnglishBandLabels(CString* names, int bands);
    // A cell text as a quoted SQL text: each apostrophe doubled.
    static CString QuoteText(const CString& text);
    // At most kHeadingLength characters, cut between characters.
    static CString CutHeading(const CString& heading);
    // Why an existing file cannot be replaced in the current language, or
    // empty when it can.
    static CString WhyNotReplaceable(const CString& path);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ChooseTexts();

    const SReportProfile& m_profile;
};
