#pragma once
// The processor's stored presets as a list: load one into the editor, store
// the editor's preset into one under a name, or clear one's name. The mode
// the opener gives decides what the action key, a double click and Enter on
// a row do; the grid's right-button menu offers all three whatever the mode.
#include "controls/ListDialog.h"
#include "grid/ComboGridCtrl.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"

class CQE305View;

class CProgramDlg : public CListDialog {
public:
    enum { IDD = 170 };
    static constexpr UINT kGrid = 2724;
    static constexpr UINT kActionButton = 2727;
    static constexpr UINT kSaveCellMessage = WM_USER + 400;    // 1424
    static constexpr UINT kLoadCellMessage = WM_USER + 401;    // 1425
    static constexpr UINT kDeleteCellMessage = WM_USER + 402;  // 1426
    static constexpr int kRows = 7;
    static constexpr int kNameColumnWidth = 262;
    static constexpr COLORREF kLineColour = RGB(51, 153, 255);
    // Centred both ways, one line, an ellipsis where the text is cut.
    static constexpr UINT kCellFormat = 0x8025;
    enum { kModeLoad = 0, kModeSaveAs = 1, kModeDelete = 2 };

    CProgramDlg(CQE305View* view, int linkRunning, int mode, CWnd* pParent = nullptr);
    ~CProgramDlg() override;

    CButton m_btnCancel;  // 2
    CButton m_btnAction;  // 2727
    CComboGridCtrl m_grid;  // 2724, no option columns
    int m_nMode;
    CQE305View* m_pView;
    int m_nLinkRunning;
    // The stored preset 1..6 the last action chose.
    int m_nTargetPreset = 1;
    CString m_strName;
    CGridCellPos m_saveCell, m_loadCell, m_deleteCell;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter never ends the list.
    void OnOK() override {}

    // The texts of the current language: title, keys and headings.
    void ApplyLanguage();
    // Row r shows stored preset r's number and name.
    void FillRows();

    // What each way in does with a cell; rows outside 1..6 are ignored.
    void OnActionButton();
    void OnGridDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridEndEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridCellCleared(NMHDR* pNMHDR, LRESULT* pResult);
    void OnMenuLoad();
    void OnMenuSaveAs();
    void OnMenuDelete();
    LRESULT OnSaveCell(WPARAM wParam, LPARAM lParam);
    LRESULT OnLoadCell(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteCell(WPARAM wParam, LPARAM lParam);

    // The three actions on a row (1..6) of the list.
    void SaveAs(const CGridCellPos& cell);
    void Load(const CGridCellPos& cell);
    void Delete(const CGridCellPos& cell);

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL IsPresetRow(const CGridCellPos& cell) const;
    // The mode's action on a cell.
    void RunMode(const CGridCellPos& cell);
    // The cell the grid's last right press opened its menu on.
    CGridCellPos MenuCell() const;
};
