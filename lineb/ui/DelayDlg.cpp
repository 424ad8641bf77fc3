/*
 * Shows and edits the output delays of the current listening position. ShowPosition loads the
 * spins from CPositions; an edit goes the other way, from the spin through OnDelayChanged to the
 * form in m_pView, which also loads and saves mode files and applies a new position. The dialog
 * keeps no delay table of its own, so it reads the words again after a load or a change of
 * position. The unit is the global g_delayUnit, and changing it alters how delays are shown, not
 * the spins' words.
 */
#include "lineb/ui/DelayDlg.h"

#include <algorithm>

#include "controls/RefreshScope.h"
#include "frame/FirmwareDlgBase.h"
#include "lineb/DSP827Doc.h"
#include "lineb/Positions.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DelaysPanel.h"
#include "model/UiLanguage.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/DataExchange.h"

namespace lineb {

// The ranges include their last id, hence the - 1. Edits and spins share one handler, which works
// out the output from the id.
BEGIN_MESSAGE_MAP(CDelayDlg, CDialog)
    ON_COMMAND_RANGE(CDelayDlg::kFirstEdit, CDelayDlg::kFirstEdit + CDelayDlg::kOutputs - 1, &CDelayDlg::OnDelayCommand)
    ON_COMMAND_RANGE(CDelayDlg::kFirstSpin, CDelayDlg::kFirstSpin + CDelayDlg::kOutputs - 1, &CDelayDlg::OnDelayCommand)
    ON_COMMAND_RANGE(CDelayDlg::kFirstPosition, CDelayDlg::kFirstPosition + CDelayDlg::kPositions - 1,
                     &CDelayDlg::OnPositionCommand)
    ON_BN_CLICKED(CDelayDlg::kUnitButton, &CDelayDlg::OnUnitButton)
    ON_BN_CLICKED(CDelayDlg::kLoadButton, &CDelayDlg::OnLoadButton)
    ON_BN_CLICKED(CDelayDlg::kSaveButton, &CDelayDlg::OnSaveButton)
END_MESSAGE_MAP()

CDelayDlg::CDelayDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

// Maps unit 0 to kind 0, 1 to 2 and 2 to 1; a unit outside that range gets kind 0.
int CDelayDlg::EditKindForUnit(int unit)
{
    // Inches and centimetres are the other way round in the edits' kinds.
    return unit == 1 ? 2 : unit == 2 ? 1 : 0;
}

void CDelayDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int k = kPositions - 1; k >= 0; --k)
        DDX_Control(pDX, static_cast<int>(kFirstPosition) + k, m_btnPosition[k]);
    DDX_Control(pDX, kSaveButton, m_btnSave);
    DDX_Control(pDX, kLoadButton, m_btnLoad);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, kUnitButton, m_btnUnit);
    for (int n = kOutputs - 1; n >= 0; --n)
        DDX_Control(pDX, static_cast<int>(kFirstSpin) + n, m_spin[n]);
    for (int n = kOutputs - 1; n >= 0; --n)
        DDX_Control(pDX, static_cast<int>(kFirstEdit) + n, m_edit[n]);
}

BOOL CDelayDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds the controls to their members; InitControls
    // can use them only after that.
    CDialog::OnInitDialog();
    m_bmpEn.LoadBitmap(362);
    m_bmpCn.LoadBitmap(363);
    InitControls();
    SetWindowPos(nullptr, 10, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CDelayDlg::ShowUnitButton(BOOL afterChange)
{
    // The unit is held to 0..2 because it is added to the picture ids: unit 2 in English gives
    // 8972 and 8975, and a larger value would reach pictures of another set. In Chinese the key
    // opens with a fixed pair and follows the unit only once it has been pressed.
    const UINT u = static_cast<UINT>(std::clamp(g_delayUnit, 0, 2));
    if (!IsChineseUi())
        m_btnUnit.SetBitmaps(8970 + u, 8973 + u, 8973 + u, 8970 + u, 8973 + u, 8973 + u);
    else if (afterChange)
        m_btnUnit.SetBitmaps(8976 + u, 8979 + u, 8979 + u, 8976 + u, 8979 + u, 8979 + u);
    else
        m_btnUnit.SetBitmaps(449, 448, 0, 0, 0, 0);
}

void CDelayDlg::InitControls()
{
    const bool chinese = IsChineseUi();
    if (chinese) {
        m_btnLoad.SetBitmaps(3372, 3371, 3370, 0, 0, 0);
        m_btnSave.SetBitmaps(3375, 3374, 3373, 0, 0, 0);
    } else {
        m_btnLoad.SetBitmaps(3362, 3361, 3360, 0, 0, 0);
        m_btnSave.SetBitmaps(3365, 3364, 3363, 0, 0, 0);
    }
    for (int n = 0; n < kOutputs; ++n) {
        m_edit[n].SetFont(&g_fontArial14);
        m_spin[n].SetBuddy(&m_edit[n]);
        m_spin[n].SetRange32(0, CDelaysPanel::kDelayWordMax);
        m_edit[n].SetKind(EditKindForUnit(g_delayUnit), "");
        m_edit[n].SetValue(0);
    }
    if (chinese) {
        m_btnOk.SetBitmaps(3387, 3385, 3385, 3387, 3385, 3385);
        m_btnCancel.SetBitmaps(3386, 3384, 3384, 3386, 3384, 3384);
    } else {
        m_btnOk.SetBitmaps(3383, 3381, 3381, 3383, 3381, 3381);
        m_btnCancel.SetBitmaps(3382, 3380, 3380, 3382, 3380, 3380);
    }
    // FALSE marks the opening look, before any press of the unit key.
    ShowUnitButton(FALSE);
    for (CXPButton& position : m_btnPosition) {
        position.SetBitmaps(379, 379, 379, 381, 380, 380);
        position.SetState(FALSE);
    }
    SetWindowText(chinese ? "延时管理" : "Delay Manager");
    // Comes last: it replaces the zeros set above with the position's words and presses one key
    // after the loop has released them all.
    ShowPosition();
}

// A word outside the spins' range (from the device or a file) is held to it
// with a trace line, no box.
void CDelayDlg::ShowPosition()
{
    const int p = CPositions().Current();
    m_nShownPosition = p;
    // The pressed key is remembered because a load or a selection may move the current position,
    // after which Current() no longer tells which key to release.
    m_pShownButton = &m_btnPosition[p];
    m_pShownButton->SetState(TRUE);
    CRefreshScope refresh;
    for (int n = 0; n < kOutputs; ++n)
        m_spin[n].SetPos(CPositions().Word(p, n));
}

void CDelayDlg::OnDelayChanged(int n)
{
    // The value is the spin's word, not the edit's text, so it does not depend on the unit shown.
    m_nLastDelay = m_spin[n].GetPos();
    if (m_pView)
        m_pView->SetPositionDelay(m_nLastDelay, n);
}

void CDelayDlg::OnDelayCommand(UINT id)
{
    // Relies on the spin ids lying above the edit ids: kFirstSpin + 2 and kFirstEdit + 2 both give
    // output 2.
    OnDelayChanged(static_cast<int>(id) - static_cast<int>(id >= kFirstSpin ? kFirstSpin : kFirstEdit));
}

void CDelayDlg::OnUnitButton()
{
    // Steps 0, 1, 2 and back to 0. The new unit is stored first, since the key, the edits and the
    // form's texts are all refreshed after it.
    g_delayUnit = (std::clamp(g_delayUnit, 0, 2) + 1) % 3;
    ShowUnitButton(TRUE);
    for (CNumEdit& edit : m_edit)
        edit.SetKind(EditKindForUnit(g_delayUnit), "");
    if (m_pView)
        m_pView->RefreshDelayTexts();
}

void CDelayDlg::OnLoadButton()
{
    if (m_pView)
        m_pView->LoadModeFile();
    if (m_pShownButton)
        m_pShownButton->SetState(FALSE);
    ShowPosition();
}

void CDelayDlg::OnSaveButton()
{
    if (m_pView)
        m_pView->SaveModeFile();
}

void CDelayDlg::SelectPosition(int n)
{
    // Choosing the position already current does nothing, so its key stays pressed and the form is
    // not asked to apply it again.
    if (n < 0 || n >= kPositions || n == CPositions().Current())
        return;
    if (m_pShownButton)
        m_pShownButton->SetState(FALSE);
    if (m_pView)
        m_pView->ApplyListeningPosition(n);
    // Reads the current position afresh instead of taking n, so with no form attached the old
    // position's key is pressed again.
    ShowPosition();
}

void CDelayDlg::OnPositionCommand(UINT id)
{
    SelectPosition(static_cast<int>(id - kFirstPosition));
}

BOOL CDelayDlg::PreTranslateMessage(MSG* pMsg)
{
    BOOL result = FALSE;
    // When the helper takes the message, its result is final and the base class does not see it.
    if (PreTranslateDialogKeys(*this, pMsg, result))
        return result;
    return CDialog::PreTranslateMessage(pMsg);
}

void CDelayDlg::OnPaint()
{
    // Created even when there is no picture to draw, as a paint message is answered by beginning
    // and ending the paint.
    CPaintDC dc(this);
    CBitmap& back = IsChineseUi() ? m_bmpCn : m_bmpEn;
    if (back.GetSafeHandle())
        DrawBitmapAt(&dc, back, 0, 0);
}

}  // namespace lineb
