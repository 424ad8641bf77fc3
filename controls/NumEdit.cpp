#include "controls/NumEdit.h"

#include <cstdint>

#include "controls/BitmapSlider.h"
#include "model/SharedTexts.h"
#include "model/UiLanguage.h"
#include "platform/gdi/DC.h"
#include "platform/ui/UiApi.h"

namespace {

constexpr COLORREF kTextColour = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kNotEditableColour = RGB(0xC8, 0xC8, 0xC8);
constexpr COLORREF kHighlightTextColour = RGB(0, 0, 0);

bool Chinese()
{
    return IsChineseUi();
}

bool KeyHeld(int vk)
{
    return (GetKeyState(vk) & 0x8000) != 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CNumEdit, CEdit)
    ON_CONTROL_REFLECT(EN_UPDATE, &CNumEdit::OnUpdate)
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT(EN_SETFOCUS, &CNumEdit::OnSetFocusReflect)
END_MESSAGE_MAP()

CNumEdit::CNumEdit()
{
    m_brushHighlight.CreateSolidBrush(m_clrHighlight);
    SetQuietTextSets(true);
}

// ---------------------------------------------------------------- operations

void CNumEdit::SetValue(int code)
{
    if (code < m_field.minimum || code > m_field.maximum)
        return;
    m_field.value = code;
    UpdateText();
}

void CNumEdit::SetRange(int minimum, int maximum)
{
    m_field.minimum = minimum;
    m_field.maximum = maximum;
    m_field.value = minimum;
}

void CNumEdit::SetKind(int kind, const CString& unit)
{
    m_field.kind = kind;
    m_field.unit = unit;
    UpdateText();
}

void CNumEdit::SetRuleTable(int table)
{
    m_field.table = table;
    UpdateText();
}

int CNumEdit::GetValue()
{
    if (m_bTextEdited) {
        CString text;
        GetWindowText(text);
        NumKindRead(m_field, text, Chinese());
        m_bTextEdited = FALSE;
    }
    return m_field.value;
}

BOOL CNumEdit::UpdateText()
{
    CString text;
    if (NumKindText(m_field, Chinese(), text) && m_hWnd)
        SetWindowText(text);
    if (m_bSpinPresent && m_spinBtn.m_hWnd) {
        // The spin button paints the field's text on its face.
        CString shown;
        GetWindowText(shown);
        m_spinBtn.SetWindowText(shown);
        m_spinBtn.Invalidate(FALSE);
    }
    InvalidateUnder();
    return TRUE;
}

BOOL CNumEdit::ShowWindow(int nCmdShow)
{
    if (nCmdShow == SW_HIDE) {
        if (m_bShown) {
            m_bShown = FALSE;
            return CEdit::ShowWindow(SW_HIDE);
        }
        if (IsWindowVisible())
            return CEdit::ShowWindow(SW_HIDE);
    } else if (nCmdShow == SW_SHOW) {
        if (!m_bShown) {
            m_bShown = TRUE;
            return CEdit::ShowWindow(SW_SHOW);
        }
        if (!IsWindowVisible())
            return CEdit::ShowWindow(SW_SHOW);
    }
    return m_bShown;
}

BOOL CNumEdit::EnableWindow(BOOL bEnable)
{
    const BOOL editable = bEnable ? TRUE : FALSE;
    if (editable != m_bEditable) {
        InvalidateUnder();
        m_bEditable = editable;
    }
    CEdit::SetReadOnly(!editable);
    return TRUE;
}

BOOL CNumEdit::SetReadOnly(BOOL bReadOnly)
{
    InvalidateUnder();
    if (m_bSpinPresent && m_spinBtn.m_hWnd)
        m_spinBtn.ShowWindow(bReadOnly ? SW_SHOW : SW_HIDE);
    return CEdit::SetReadOnly(bReadOnly);
}

void CNumEdit::CreateSpin(UINT nID)
{
    CRect rc;
    GetClientRect(&rc);
    if (!m_spinBtn.Create("", WS_CHILD | WS_VISIBLE | BS_TOP, rc, this, nID))
        return;
    m_spinBtn.ShowWindow(SW_HIDE);
    m_spinBtn.SetFont(GetFont());
    m_bSpinPresent = TRUE;
}

void CNumEdit::SetSpinTarget(UINT nSpinID, CNumSpin* pSpin)
{
    if (m_bSpinPresent)
        m_spinBtn.SetTarget(nSpinID, pSpin);
}

void CNumEdit::SetHighlight(BOOL bHighlight)
{
    const BOOL on = bHighlight ? TRUE : FALSE;
    if (on == m_bHighlighted)
        return;
    m_bHighlighted = on;
    InvalidateUnder();
}

void CNumEdit::RefreshOffText()
{
    if (m_field.kind == 0 || m_field.kind == 1 || m_field.kind == 2) {
        UpdateText();
        return;
    }
    CString text;
    GetWindowText(text);
    if (Chinese() && text == "OFF")
        text = "关闭";
    else if (!Chinese() && text == "关闭")
        text = "OFF";
    SetWindowText(text);
    InvalidateUnder();
}

// ---------------------------------------------------------------- helpers

void CNumEdit::InvalidateUnder()
{
    // A hidden field shows nothing of the parent: repainting the parent
    // there would paint over the controls that stand in its place. Under a
    // hidden window (a hidden page, or any while the windows are built)
    // nothing shows either, and showing that window paints it whole.
    if (!m_hWnd || IsTopLevel() || !IsWindowVisible())
        return;
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CRect rc;
    GetWindowRect(&rc);
    parent->ScreenToClient(&rc);
    parent->InvalidateRect(&rc, TRUE);
}

void CNumEdit::SendCommit()
{
    CWnd* parent = IsTopLevel() ? nullptr : GetParent();
    if (!parent)
        return;
    const auto low = static_cast<LPARAM>(reinterpret_cast<std::uintptr_t>(m_hWnd) & 0xFFFF);
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), low);
}

void CNumEdit::Commit()
{
    CString text;
    GetWindowText(text);
    if (NumKindCommit(m_field, text, m_bTextEdited, Chinese()) != ENumCommit::Shown)
        return;
    // The field's own text only: a copy elsewhere follows at the next UpdateText.
    CString shown;
    if (NumKindText(m_field, Chinese(), shown))
        SetWindowText(shown);
    InvalidateUnder();
    SendCommit();
}

// ---------------------------------------------------------------- messages

void CNumEdit::OnUpdate()
{
    // Only the user's typing sets the modify flag; texts set here reset it.
    if (GetModify())
        m_bTextEdited = TRUE;
}

void CNumEdit::OnSetFocusReflect()
{
    m_bHighlighted = TRUE;
    InvalidateUnder();
    if (m_pBuddySlider)
        m_pBuddySlider->SetFocusState(TRUE);
    if (!IsReadOnlyStyle()) {
        SetSel(0, -1);
    } else {
        HideCaret();
        if (m_bSpinPresent)
            m_spinBtn.SetHighlight(TRUE);
    }
}

void CNumEdit::OnKillFocus(CWnd* pNewWnd)
{
    const HWND self = m_hWnd;
    CEdit::OnKillFocus(pNewWnd);
    if (!IsWindow(self))
        return;
    Commit();
    if (!IsWindow(self))
        return;
    if (m_bSpinPresent)
        m_spinBtn.SetHighlight(FALSE);
    m_bHighlighted = FALSE;
    InvalidateUnder();
    if (m_pBuddySlider)
        m_pBuddySlider->SetFocusState(FALSE);
}

HBRUSH CNumEdit::CtlColor(CDC* pDC, UINT)
{
    if (!m_bOwnColours)
        return nullptr;
    if (m_bHighlighted) {
        pDC->SetTextColor(kHighlightTextColour);
        pDC->SetBkColor(m_clrHighlight);
        return static_cast<HBRUSH>(m_brushHighlight.GetSafeHandle());
    }
    pDC->SetTextColor(m_bEditable ? kTextColour : kNotEditableColour);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CNumEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Digits, signs, points and the "OFF" letters only: a character beyond
    // ASCII (a Chinese one) never enters the field.
    if (nChar >= 0x80)
        return;
    InvalidateUnder();
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CNumEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bEditable) {
        CEdit::OnLButtonDown(nFlags, point);
        // The focus look goes again at once.
        PostMessage(WM_KILLFOCUS, 0, 0);
        return;
    }
    const HWND self = m_hWnd;
    // A click counts as an edit action: the page hears of it first.
    SendCommit();
    if (!IsWindow(self))
        return;
    if (GetFocus() != this) {
        SetFocus();  // the text stays selected by the focus handling
        return;
    }
    CEdit::OnLButtonDown(nFlags, point);
    if (IsReadOnlyStyle())
        HideCaret();
}

void CNumEdit::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CEdit::OnLButtonDblClk(nFlags, point);
    // The focus handling selects the whole text again after the word.
    PostMessage(WM_SETFOCUS, 0, 0);
}

void CNumEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const bool shift = KeyHeld(VK_SHIFT);
    if (IsReadOnlyStyle() && shift)
        return;
    const HWND self = m_hWnd;
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
    if (!IsWindow(self) || shift || KeyHeld(VK_CONTROL))
        return;
    if (CWnd* parent = IsTopLevel() ? nullptr : GetParent())
        parent->PostMessage(WM_NUMEDIT_KEY, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(nChar));
}

LRESULT CNumEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pages fill their fields more than once before they show (each
    // control, then the channel shown, then the refresh): a hidden field
    // that holds the text already keeps it as it is.
    if (message == WM_SETTEXT && !IsWindowVisible() && IsTextSetUnchanged(reinterpret_cast<LPCTSTR>(lParam)))
        return TRUE;
    return CEdit::WindowProc(message, wParam, lParam);
}

void CNumEdit::OnMouseMove(UINT nFlags, CPoint point)
{
    if (IsReadOnlyStyle()) {
        HideCaret();
        return;
    }
    CEdit::OnMouseMove(nFlags, point);
}
