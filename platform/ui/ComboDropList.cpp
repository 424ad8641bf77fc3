/*
 * Places, scrolls and paints the popup list of a combo box. Open creates the window on first use,
 * then takes the font, row height, room and selection from the combo at each drop; Close only
 * hides the window, so it is reused. No strings are kept here: painting asks the combo for them.
 * The first row, the number of rows shown and the highlight are shared state: OnPaint draws from
 * them and RowAt turns a screen point back into a row with them.
 */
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
    // An empty combo still counts one row, so a row number has to be checked against GetCount
    // before it is used as an entry.
    return std::max(1, m_pCombo->GetCount());
}

BOOL CComboDropList::Open()
{
    if (!m_hWnd) {
        const CString cls = AfxRegisterWndClass(CS_SAVEBITS, LoadCursor(nullptr, IDC_ARROW));
        if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, cls, "", WS_POPUP | WS_BORDER,
                      CRect(0, 0, 1, 1), m_pCombo, 0))
            return FALSE;
    }
    SetFont(m_pCombo->GetFont(), FALSE);
    m_rowHeight = m_pCombo->ListRowHeight();

    CRect field;
    m_pCombo->GetWindowRect(&field);
    const int border = 2 * GetSystemMetrics(SM_CYBORDER);
    m_shown = std::min(Rows(), m_pCombo->ListRoom());
    int height = m_shown * m_rowHeight + border;
    // Below the combo when the work area has room there, else above it;
    // when neither side has room for all, the roomier side with fewer rows.
    CRect work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const int below = work.bottom - field.bottom;
    const int above = field.top - work.top;
    // For example, 12 rows of 16 pixels and a border of 2 need 194. With 100 below and 150 above
    // neither side fits, so the roomier upper side is taken and cut to (150 - 2) / 16 = 9 rows,
    // 146 high.
    m_above = height > below && (height <= above || above > below);
    if (height > (m_above ? above : below)) {
        m_shown = std::clamp(((m_above ? above : below) - border) / m_rowHeight, 1, m_shown);
        height = m_shown * m_rowHeight + border;
    }
    // The number of rows shown must be final here, because SetHotRow scrolls by it.
    m_top = 0;
    m_hot = -1;
    SetHotRow(m_pCombo->GetCurSel());
    const int width = std::max(static_cast<int>(field.Width()), m_pCombo->GetDroppedWidth());
    SetWindowPos(&wndTopMost, field.left, m_above ? field.top - height : field.bottom, width, height, SWP_NOACTIVATE);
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
    // The limit to the last shown row keeps leftover pixels at the bottom from naming a row that
    // is not drawn.
    return m_top + std::min((screen.y - client.top) / m_rowHeight, m_shown - 1);
}

void CComboDropList::SetHotRow(int row)
{
    // Scrolls no further than needed: with 5 rows shown from row 0, row 12 makes 12 - 5 + 1 = 8
    // the first row. Row -1 clears the highlight.
    int top = m_top;
    if (row >= 0) {
        if (row < top)
            top = row;
        else if (row >= top + m_shown)
            top = row - m_shown + 1;
    }
    top = std::clamp(top, 0, std::max(0, Rows() - m_shown));
    if (row == m_hot && top == m_top)
        return;
    m_hot = row;
    m_top = top;
    if (m_hWnd)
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
    for (int i = 0; i < m_shown; ++i) {
        const int row = m_top + i;
        CRect r(rc.left, rc.top + i * m_rowHeight, rc.right, rc.top + (i + 1) * m_rowHeight);
        // The empty row of an empty list is never drawn highlighted.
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
