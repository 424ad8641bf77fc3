/*
 * Shows the stored presets in a grid and loads, saves or deletes the chosen one. The action key,
 * the menu, double clicks and grid edits all end in Load, SaveAs or Delete, which check the row
 * themselves. Double clicks and finished edits get there through a posted message, with the cell
 * kept in a member meanwhile. Preset names are shared model data, read and written here only under
 * CModelLock, and the exchange with the device is left to the view, which may be null.
 */
#include "shell/ProgramDlg.h"

#include <cstring>

#include "controls/SharedFonts.h"
#include "model/Conversions.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "pages/MachinePresetDlgs.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/DataExchange.h"
#include "shell/QE305TransferDlg.h"
#include "shell/QE305View.h"

namespace {

// The cast to UINT makes -2 travel as 0xFFFFFFFE; a cast back to int gives -2 again.
constexpr int kCodeCn = -2, kCodeEn = -3;
// Names compare on their first 13 bytes, what the processor shows.
constexpr int kNameCompareBytes = 13;

int Ask(const CString& text, UINT type)
{
    return AfxMessageBox(text, type, static_cast<UINT>(IsChineseUi() ? kCodeCn : kCodeEn));
}

void Notice(const char* chinese, const char* english)
{
    Ask(PickText(chinese, english), MB_OK);
}

struct SModeTexts {
    const char *titleCn, *titleEn, *actionCn, *actionEn;
};
// Indexed by m_nMode, so the rows must keep the order of kModeLoad, kModeSaveAs and kModeDelete
// (0, 1, 2).
constexpr SModeTexts kModeTexts[3] = {
    {"加载 机器预置场景", "Load Machine Preset", "加载", "Load"},
    {"另存为 机器预置场景", "Save As Machine Preset", "保存", "Save"},
    {"删除 机器预置场景", "Delete Machine Preset", "删除", "Delete"},
};

}  // namespace

BEGIN_MESSAGE_MAP(CProgramDlg, CListDialog)
    ON_BN_CLICKED(CProgramDlg::kActionButton, &CProgramDlg::OnActionButton)
    ON_NOTIFY(GRIDN_DBLCLK, CProgramDlg::kGrid, &CProgramDlg::OnGridDblClick)
    ON_NOTIFY(GRIDN_ENDEDIT, CProgramDlg::kGrid, &CProgramDlg::OnGridEndEdit)
    ON_NOTIFY(GRIDN_CELLCLEARED, CProgramDlg::kGrid, &CProgramDlg::OnGridCellCleared)
    ON_COMMAND(ID_GRID_LOAD_PRESET, &CProgramDlg::OnMenuLoad)
    ON_COMMAND(ID_GRID_SAVE_PRESET_AS, &CProgramDlg::OnMenuSaveAs)
    ON_COMMAND(ID_GRID_DELETE_PRESET, &CProgramDlg::OnMenuDelete)
    ON_MESSAGE(CProgramDlg::kSaveCellMessage, &CProgramDlg::OnSaveCell)
    ON_MESSAGE(CProgramDlg::kLoadCellMessage, &CProgramDlg::OnLoadCell)
    ON_MESSAGE(CProgramDlg::kDeleteCellMessage, &CProgramDlg::OnDeleteCell)
END_MESSAGE_MAP()

CProgramDlg::CProgramDlg(CQE305View* view, int linkRunning, int mode, CWnd* pParent)
    : CListDialog(IDD, pParent), m_nMode(mode), m_pView(view), m_nLinkRunning(linkRunning)
{
}

CProgramDlg::~CProgramDlg()
{
    // Only its own registration is withdrawn; if another dialog has since taken the pointer, that
    // one stays registered.
    if (g_pProgramDlg == this)
        g_pProgramDlg = nullptr;
}

void CProgramDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, kActionButton, m_btnAction);
    DDX_AttachGrid(pDX, kGrid, m_grid);
}

BOOL CProgramDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nTargetPreset = 1;

    if (g_fontArial16.GetSafeHandle())
        m_grid.SetFont(&g_fontArial16);
    m_grid.SetEditable(FALSE);
    m_grid.SetSingleRowSelection(TRUE);
    m_grid.SetGridColour(kLineColour);
    m_grid.AllowRowResizing(FALSE);
    // Seven rows are the heading, row 0, and presets 1 to 6. A row number is therefore also the
    // preset number, while the model's array counts from 0: row 3 is g_machinePresets[2].
    m_grid.SetRowCount(kRows);
    m_grid.SetFixedRowCount(1);
    m_grid.SetColumnCount(2);
    m_grid.SetFixedColumnCount(1);
    m_grid.SetColumnWidth(1, kNameColumnWidth);
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < 2; ++col)
            m_grid.SetItemFormat(row, col, kCellFormat);
    // These headings last only until ApplyLanguage, a few lines down, writes those of the current
    // language.
    m_grid.SetItemText(0, 0, "No.");
    m_grid.SetItemText(0, 1, "Name");
    m_grid.SetSelection(1, 0, 1, 1);
    m_grid.EnsureVisible(1, 0);
    FillRows();
    m_grid.SetFocusCell(1, 1);
    ApplyLanguage();
    // Set last, when the list is complete. The transfer window's profile holds this pointer's
    // address and finds the dialog through it.
    g_pProgramDlg = this;
    return TRUE;
}

// Works in two passes: the names are copied under the lock, then the grid is filled from the
// copies, so the model is not held during the window calls.
void CProgramDlg::FillRows()
{
    CString names[kRows - 1];
    {
        CModelLock lock;
        for (int r = 1; r < kRows; ++r)
            names[r - 1] = FieldToText(g_machinePresets[r - 1].name, kPresetNameSize);
    }
    for (int r = 1; r < kRows; ++r) {
        CString number;
        number.Format("%d", r);
        m_grid.SetItemText(r, 0, number);
        m_grid.SetItemText(r, 1, names[r - 1]);
    }
}

void CProgramDlg::ApplyLanguage()
{
    m_grid.SetItemText(0, 0, PickText("序号", "No."));
    m_grid.SetItemText(0, 1, PickText("场景名", "Preset"));
    m_btnCancel.SetWindowText(PickText("退出", "Quit"));
    // A mode outside 0 to 2 has no row in kModeTexts; the title and the action key then keep the
    // texts they have.
    if (m_nMode >= kModeLoad && m_nMode <= kModeDelete) {
        const SModeTexts& t = kModeTexts[m_nMode];
        SetWindowText(PickText(t.titleCn, t.titleEn));
        m_btnAction.SetWindowText(PickText(t.actionCn, t.actionEn));
    }
    m_grid.Invalidate();
}

// ---------------------------------------------------------------- ways in

BOOL CProgramDlg::IsPresetRow(const CGridCellPos& cell) const
{
    // Both ends matter: row 0 is the heading, and row 7 fails because it is not below the grid's
    // seven rows. Negative rows fail the first test.
    return cell.row >= 1 && cell.row <= kStoredPresetCount && cell.row < m_grid.GetRowCount();
}

CGridCellPos CProgramDlg::MenuCell() const
{
    return m_grid.GetRightClickCell();
}

void CProgramDlg::RunMode(const CGridCellPos& cell)
{
    switch (m_nMode) {
    case kModeLoad:
        Load(cell);
        break;
    case kModeSaveAs:
        SaveAs(cell);
        break;
    case kModeDelete:
        Delete(cell);
        break;
    default:
        break;
    }
}

void CProgramDlg::OnActionButton()
{
    RunMode(m_grid.GetFocusCell());
}

void CProgramDlg::OnGridDblClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* nm = reinterpret_cast<const GRIDNOTIFY*>(pNMHDR);
    const CGridCellPos cell(nm->row, nm->col);
    if (!IsPresetRow(cell))
        return;
    // Posted rather than called, so that the grid finishes its double click before an action opens
    // a modal box. The cell must be stored first, as the message carries no parameters.
    switch (m_nMode) {
    case kModeLoad:
        m_loadCell = cell;
        PostMessage(kLoadCellMessage, 0, 0);
        break;
    case kModeSaveAs:
        m_saveCell = cell;
        PostMessage(kSaveCellMessage, 0, 0);
        break;
    case kModeDelete:
        m_deleteCell = cell;
        PostMessage(kDeleteCellMessage, 0, 0);
        break;
    default:
        break;
    }
}

void CProgramDlg::OnGridEndEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* nm = reinterpret_cast<const GRIDNOTIFY*>(pNMHDR);
    // Only the cell is kept, whatever the mode: SaveAs takes the name from its own dialog, not
    // from the edited text.
    m_saveCell = CGridCellPos(nm->row, nm->col);
    PostMessage(kSaveCellMessage, 0, 0);
}

void CProgramDlg::OnGridCellCleared(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* nm = reinterpret_cast<const GRIDNOTIFY*>(pNMHDR);
    m_deleteCell = CGridCellPos(nm->row, nm->col);
    // Called directly, so the question to the user appears while the grid is still waiting for
    // this notification to return.
    Delete(m_deleteCell);
}

void CProgramDlg::OnMenuLoad()
{
    Load(MenuCell());
}

void CProgramDlg::OnMenuSaveAs()
{
    SaveAs(MenuCell());
}

void CProgramDlg::OnMenuDelete()
{
    Delete(MenuCell());
}

LRESULT CProgramDlg::OnSaveCell(WPARAM, LPARAM)
{
    SaveAs(m_saveCell);
    return 0;
}

LRESULT CProgramDlg::OnLoadCell(WPARAM, LPARAM)
{
    Load(m_loadCell);
    return 0;
}

LRESULT CProgramDlg::OnDeleteCell(WPARAM, LPARAM)
{
    Delete(m_deleteCell);
    return 0;
}

// ---------------------------------------------------------------- actions

void CProgramDlg::SaveAs(const CGridCellPos& cell)
{
    if (!IsPresetRow(cell))
        return;
    const int r = cell.row;
    m_nTargetPreset = r;
    // Cancelling leaves the names and the grid as they were; only m_nTargetPreset has changed by
    // then.
    CSaveDlg ask(this);
    ask.m_nPreset = r;
    if (ask.DoModal() != IDOK)
        return;
    m_strName = ask.m_strName;
    m_nTargetPreset = r;
    if (m_strName.IsEmpty()) {
        Notice("机器预置场景名不能为空!", "The machine preset name can not be empty!");
        return;
    }
    if (IsBlankText(m_strName)) {
        Notice("机器预置场景名不能全为空格!", "The machine preset name can not be all spaces!");
        return;
    }
    // A name with no form in the processor's character set (or too long)
    // is refused before anything is compared or stored.
    BYTE field[kPresetNameSize] = {};
    if (!TextToField(field, kPresetNameSize, m_strName)) {
        Ask(CharLenErrorText(), MB_OK);
        return;
    }
    BOOL used;
    {
        // The lock covers just the comparison. The notice below is modal and would otherwise hold
        // the model until the user closed it.
        CModelLock lock;
        // With 13 bytes compared, two names that differ only from the 14th byte on count as the
        // same.
        used = IsPresetNameUsed(r - 1, field, TRUE, kNameCompareBytes);
    }
    if (used) {
        Notice("已有相同的机器预置场景名!", "Have been the same machine preset name!");
        return;
    }
    {
        CModelLock lock;
        // The stored name and the current preset's name change under one lock, so no other holder
        // of the lock sees them differ halfway, and both are in place before the view shows and
        // sends the preset.
        std::memcpy(g_machinePresets[r - 1].name, field, kPresetNameSize);
        std::memcpy(g_currentPreset.name, g_machinePresets[r - 1].name, kPresetNameSize);
    }
    // The name goes into the row's name column whichever column was chosen.
    m_grid.SetItemText(r, 1, m_strName);
    m_grid.RedrawCell(r, 1);
    if (m_pView) {
        m_pView->ShowPresetName(TRUE);
        m_pView->SendPreset(r, TRUE);
    }
}

void CProgramDlg::Load(const CGridCellPos& cell)
{
    if (!IsPresetRow(cell))
        return;
    const int r = cell.row;
    m_nTargetPreset = r;
    // Tested after the target is noted but before the name is copied: without a device the current
    // preset keeps its name.
    if (g_deviceConnected != 1)
        return;
    {
        CModelLock lock;
        // Only the name is taken from the list; the view is then asked to read the preset itself
        // from the device.
        std::memcpy(g_currentPreset.name, g_machinePresets[r - 1].name, kPresetNameSize);
    }
    if (m_pView)
        m_pView->ReadPresetFromDevice(r);
}

void CProgramDlg::Delete(const CGridCellPos& cell)
{
    if (!IsPresetRow(cell))
        return;
    const int r = cell.row;
    m_nTargetPreset = r;
    CString question;
    if (IsChineseUi())
        question.Format("是否删除第%d组场景?", r);
    else
        question.Format("Are you delete No.%d preset?", r);
    if (Ask(question, MB_YESNO) != IDYES)
        return;
    // Even after a yes, nothing is cleared without a connected device, so the list does not drop a
    // name the device still holds.
    if (g_deviceConnected != 1)
        return;
    m_strName.Empty();
    {
        CModelLock lock;
        // Zeroing the whole field leaves an empty name; the preset's other data is not touched
        // here.
        std::memset(g_machinePresets[r - 1].name, 0, kPresetNameSize);
    }
    m_grid.SetItemText(r, 1, "");
    m_grid.RedrawCell(r, 1);
    if (!m_pView)
        return;
    // The view's call depends on whether the cleared preset is the current one: with 3 current,
    // deleting 3 sends name and index, while deleting 5 sends only the system item for 5.
    if (g_systemSettings[kSysCurrentPreset] == r)
        m_pView->SendPresetNameAndIndex(r);
    else
        m_pView->SendSystemItem(0, r);
}
