#include "platform/ui/ComboDropList.h"

#include <algorithm>

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/UiApi.h"

CComboDropList::~CComboDropList()
{
    if (m_hWnd)
        DestroyWindow();
}

int CComboDropList::Rows() const
{
    return std::max(1, m_pCombo->GetCount());
}

BOOL CComboDropList::Open()
{
    if (!m_hWnd) {
        const CString cls = AfxRegisterWndClass(CS_SAVEBITS, LoadCursor(nullptr, IDC_ARROW));
        if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, cls, "", WS_POPUP | WS_BORDER, CRect(0, 0, 1, 1), m_pCombo, 0))
            return FALSE;
    }
    CFont* font = m_pCombo->GetFont();
    SetFont(font, FALSE);
    CDC* dc = GetDC();
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    if (old)
        dc->SelectObject(old);
    ReleaseDC(dc);
    m_rowHeight = static_cast<int>(tm.tmHeight) + 2;

    CRect field;
    m_pCombo->GetWindowRect(&field);
    // The rows the dropped height leaves room for, one at least.
    const int room = std::max(1, (m_pCombo->GetDroppedHeight() - field.Height()) / m_rowHeight);
    const int shown = std::min(Rows(), room);
    const int border = 2 * GetSystemMetrics(SM_CYBORDER);
    m_hot = m_pCombo->GetCurSel();
    const int width = std::max(static_cast<int>(field.Width()), m_pCombo->GetDroppedWidth());
    SetWindowPos(&wndTopMost, field.left, field.bottom, width, shown * m_rowHeight + border, SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNOACTIVATE);
    Invalidate();
    return TRUE;
}

void CComboDropList::Close()
{
    if (m_hWnd)
        ShowWindow(SW_HIDE);
    m_hot = -1;
}

int CComboDropList::RowAt(CPoint screen) const
{
    if (!IsOpen())
        return -1;
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    if (!client.PtInRect(screen))
        return -1;
    return (screen.y - client.top) / m_rowHeight;
}

void CComboDropList::SetHotRow(int row)
{
    if (row == m_hot)
        return;
    m_hot = row;
    Invalidate();
}

BOOL CComboDropList::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the rows cover it all
}

int CComboDropList::OnMouseActivate(CWnd*, UINT, UINT)
{
    return MA_NOACTIVATE;  // the combo's window keeps the activation
}

void CComboDropList::OnPaint()
{
    PAINTSTRUCT ps{};
    CDC* dc = BeginPaint(&ps);
    if (!dc)
        return;
    CRect rc;
    GetClientRect(&rc);
    dc->FillSolidRect(&rc, GetSysColor(COLOR_WINDOW));
    CFont* font = m_pCombo->GetFont();
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    dc->SetBkMode(TRANSPARENT);
    const int count = m_pCombo->GetCount();
    for (int row = 0; row < Rows(); ++row) {
        CRect r(rc.left, rc.top + row * m_rowHeight, rc.right, rc.top + (row + 1) * m_rowHeight);
        const bool hot = row == m_hot && row < count;
        if (hot)
            dc->FillSolidRect(&r, GetSysColor(COLOR_HIGHLIGHT));
        if (row >= count)
            continue;
        CString text;
        m_pCombo->GetLBText(row, text);
        dc->SetTextColor(GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        r.left += 2;
        dc->DrawText(text.GetString(), text.GetLength(), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (old)
        dc->SelectObject(old);
    EndPaint(&ps);
}
