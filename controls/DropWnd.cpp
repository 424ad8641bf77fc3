/*
 * Runs a popup filled by one list, from hidden creation to the choice sent to its owner. Choose,
 * Dismiss and a selection change with the pointer elsewhere all close it by hiding, and
 * OnShowWindow turns showing and hiding into the start and end of the open drop-down.
 */
#include "controls/DropWnd.h"

#include "platform/ui/UiApi.h"

BEGIN_MESSAGE_MAP(CDropWnd, CWnd)
    ON_LBN_SELCHANGE(kDropListId, &CDropWnd::OnListSelChange)
END_MESSAGE_MAP()

CDropWnd::~CDropWnd()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CDropWnd::Create(CWnd* pOwner, UINT)
{
    const CString cls = AfxRegisterWndClass(CS_SAVEBITS);
    // Created hidden: the owner places it before it is first shown.
    if (!CreateEx(WS_EX_TOPMOST, cls, "", WS_POPUP | WS_CHILD, CRect(0, 0, 0, 0), pOwner, 0))
        return FALSE;
    const DWORD listStyle =
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
    if (!m_list.Create(listStyle, CRect(0, 0, 0, 0), this, kDropListId)) {
        DestroyWindow();
        return FALSE;
    }
    m_pOwner = pOwner;
    return TRUE;
}

void CDropWnd::OnListSelChange()
{
    // No record or a header row leaves the popup open and reports nothing.
    const CDropListBox::SRecord* record = m_list.Record(m_list.GetCurSel());
    if (!record || record->header)
        return;
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    if (window.PtInRect(cursor)) {
        Choose(m_list.GetCurSel());
    } else {
        // A change made with the pointer elsewhere is no choice.
        ShowWindow(SW_HIDE);
        m_list.SetCurSel(m_list.GetChosenIndex());
    }
}

void CDropWnd::Choose(int index)
{
    // Hidden first, because SendMessage returns only after the owner has handled the choice.
    ShowWindow(SW_HIDE);
    if (m_pOwner)
        m_pOwner->SendMessage(WM_DROP_CHOICE, static_cast<WPARAM>(index), 0);
}

void CDropWnd::Dismiss()
{
    ShowWindow(SW_HIDE);
    // Still the row from opening: OnShowWindow stores it only when showing, not on this hide.
    m_list.SetCurSel(m_nOpenSel);
}

void CDropWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_list.m_hWnd)
        m_list.MoveWindow(0, 0, cx, cy, TRUE);
}

void CDropWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    m_bShown = bShow;
    if (bShow)
        m_nOpenSel = m_list.GetCurSel();
    if (bShow && m_pOwner)
        UiBeginDropDown(m_pOwner->m_hWnd, m_list.m_hWnd, m_hWnd);
    else if (!bShow)
        UiEndDropDown(m_list.m_hWnd);
}

CRect PlaceDropList(const CRect& buttonScreen, int width, CDropListBox* list, int maxHeight)
{
    RECT work{0, 0, 0, 0};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    int h = maxHeight;
    // The list style fixes one height for all rows, so row 0 serves: 5 rows of 20 give 100.
    const int rows = list->GetCount() * list->GetItemHeight(0);
    if (list->GetCount() > 0 && rows < h)
        h = rows;
    const CRect& b = buttonScreen;
    CRect drop(b.left, b.bottom - 1, b.left + width, b.bottom + h);
    // With a button from 600 to 620, h 200 and a work area ending at 800, 619 to 820 becomes 400
    // to 600.
    if (drop.bottom > work.bottom)
        drop = CRect(b.left, b.top - h, b.left + width, b.top);
    return drop;
}
