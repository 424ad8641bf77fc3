/*
 * Runs a modal box whose buttons and answer follow the type and whose caption and lifetime follow
 * the code. OnInitDialog enters the box in a shared list of open boxes and sets it up; OnOK,
 * OnCancel or the timer then stores the answer in m_nResult and ends the dialog. The list lets
 * other code find a box that is open and press its button.
 */
#include "frame/MessageBox.h"

#include <algorithm>
#include <vector>

#include "editor/EditorProfile.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/DataExchange.h"

namespace {
std::vector<CMessageBox*>& OpenBoxes()
{
    // Holds plain pointers in opening order and owns none of them.
    static std::vector<CMessageBox*> boxes;
    return boxes;
}
}  // namespace

CMessageBox::CMessageBox(CWnd* pParent) : CDialog(EditorProfile().messageBoxTemplate, pParent) {}

CMessageBox::CMessageBox(LPCTSTR pszText, UINT nType, LPCTSTR pszCaption, int nCode)
    : CDialog(EditorProfile().messageBoxTemplate, nullptr), m_pszText(pszText ? pszText : ""), m_nType(nType),
      m_nCode(nCode), m_pszCaption(pszCaption ? pszCaption : "")
{
}

CMessageBox::~CMessageBox()
{
    auto& boxes = OpenBoxes();
    // Covers a box that goes without OnDestroy; when the box has already been removed, nothing is
    // erased.
    boxes.erase(std::remove(boxes.begin(), boxes.end(), this), boxes.end());
}

void CMessageBox::Setup(LPCTSTR pszText, UINT nType, LPCTSTR, int nCode)
{
    m_pszText = pszText ? pszText : "";
    m_nType = nType;
    m_nCode = nCode;
    m_pszCaption = g_modelName;
}

int CMessageBox::OpenCount()
{
    return static_cast<int>(OpenBoxes().size());
}

CMessageBox* CMessageBox::OpenBox(int index)
{
    auto& boxes = OpenBoxes();
    return index >= 0 && index < static_cast<int>(boxes.size()) ? boxes[static_cast<size_t>(index)] : nullptr;
}

void CMessageBox::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, 1001, m_staticText);
}

BOOL CMessageBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    OpenBoxes().push_back(this);
    // The static's type is a number in the low bits, not separate flags, so the whole field is
    // cleared before centring is set.
    m_staticText.ModifyStyle(SS_TYPEMASK, SS_CENTER);
    m_staticText.SetWindowText(m_pszText);
    SetWindowText(m_pszCaption);
    if (m_nCode != 0) {
        if (m_nCode == 2000)
            SetWindowText(PickText(g_titlePromptCn, g_titlePromptEn));
        else if (m_nCode == 2001)
            SetWindowText(PickText(g_titleWarningCn, g_titleWarningEn));
        SetTimer(kTimerClose, static_cast<UINT>(m_nCode));
    }
    // These codes fix the caption's language whatever the interface language is.
    switch (m_nCode) {
    case -2: SetWindowText(g_titlePromptCn); break;
    case -3: SetWindowText(g_titlePromptEn); break;
    case -4: SetWindowText(g_titleWarningCn); break;
    case -5: SetWindowText(g_titleWarningEn); break;
    default: break;
    }
    SetButtonTexts();
    LayOutButtons();
    return TRUE;
}

void CMessageBox::SetButtonTexts()
{
    // With icon bits the low bits are ignored too: type 0x24 keeps both buttons and their template
    // texts, and its OK button answers IDOK, not IDYES.
    if (HasIconBits())
        return;
    switch (m_nType & 0x0F) {
    case 0:
        m_btnOK.SetWindowText(PickText("确定", "OK"));
        break;
    case 1:
        m_btnOK.SetWindowText(PickText("确定", "OK"));
        m_btnCancel.SetWindowText(PickText("取消", "Cancel"));
        break;
    case 4:
        m_btnOK.SetWindowText(PickText("是", "YES"));
        m_btnCancel.SetWindowText(PickText("否", "NO"));
        break;
    // Here 6 means a lone Quit button, not the Cancel, Try Again, Continue set of Windows.
    case 6:
        m_btnCancel.SetWindowText(PickText("退出", "Quit"));
        break;
    default:
        break;
    }
}

void CMessageBox::CentreButton(CButton& button)
{
    GetWindowRect(&m_rcDialog);
    button.GetWindowRect(&m_rcButton);
    ScreenToClient(&m_rcButton);
    const int width = m_rcButton.Width();
    // Only the horizontal place changes: a button 80 wide in a dialog 300 wide goes to 110.
    const int left = (m_rcDialog.Width() - width) / 2;
    button.MoveWindow(left, m_rcButton.top, width, m_rcButton.Height());
}

void CMessageBox::LayOutButtons()
{
    if (HasIconBits())
        return;
    switch (m_nType & 0x0F) {
    case 0:
        m_btnCancel.ShowWindow(SW_HIDE);
        CentreButton(m_btnOK);
        break;
    case 6:
        m_btnOK.ShowWindow(SW_HIDE);
        CentreButton(m_btnCancel);
        break;
    default:
        break;
    }
}

// Shared by OnCancel and the timer, so a box that times out answers as if cancelled. A box with
// only an OK button gives IDOK even on Escape.
int CMessageBox::CancelAnswer() const
{
    // Types without their own answers (icon bits, unlisted buttons) answer
    // by the button: Cancel.
    if (HasIconBits())
        return IDCANCEL;
    switch (m_nType & 0x0F) {
    case 0: return IDOK;
    case 4: return IDNO;
    default: return IDCANCEL;
    }
}

void CMessageBox::OnOK()
{
    // Read the answer from m_nResult: the dialog itself ends with IDOK for both YES and OK, and
    // after a timeout as well.
    m_nResult = !HasIconBits() && (m_nType & 0x0F) == 4 ? IDYES : IDOK;
    CDialog::OnOK();
}

void CMessageBox::OnCancel()
{
    m_nResult = CancelAnswer();
    CDialog::OnCancel();
}

void CMessageBox::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerClose) {
        KillTimer(kTimerClose);
        // Answers as Cancel does, ends as OK does.
        m_nResult = CancelAnswer();
        CDialog::OnOK();
    }
    CDialog::OnTimer(nIDEvent);
}

void CMessageBox::OnDestroy()
{
    auto& boxes = OpenBoxes();
    // Removed while the window goes, so OpenBox no longer hands out a box that cannot take
    // messages.
    boxes.erase(std::remove(boxes.begin(), boxes.end(), this), boxes.end());
    CDialog::OnDestroy();
}
