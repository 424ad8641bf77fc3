/*
 * Paints one output's bar and keeps its selected, linked and hovered flags, from which PaintedSlot
 * picks the background. Hovering comes in two ways: mouse messages serve a bar that is not
 * selected, and a timer compares the pointer with the window's rectangle, which also serves linked
 * bars. The timer goes quiet after a tick that changed nothing, and whatever alters the bar's
 * state or place has to wake it through WakeHoverTimer. Clicks change no model data here; they are
 * posted on to the owner.
 */
#include "w740/ui/OutRoute_Dlg.h"

#include "controls/RoleMenu.h"
#include "model/ViewState.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiApi.h"

namespace w740 {

namespace {

enum : UINT {
    kBarOnOffBmp = 440, kBarOnOffHotBmp = 441, kBarOnOffPressedBmp = 442, kBarOnOffHighlightBmp = 443,
    kBarOnOnBmp = 444, kBarOnOnHotBmp = 445, kBarOnOnPressedBmp = 446, kBarOnOnHighlightBmp = 447,
    kBarOnOffDisabledBmp = 642, kBarOnOnDisabledBmp = 643,
    // The selected bar's on button: off 434..436, on 437..439.
    kBarSelOnOffBmp = 434, kBarSelOnOnBmp = 437,
    kBarSelRoleBmp = 591, kBarSelRoleHotBmp = 592, kBarSelRolePressedBmp = 593,
};

constexpr COLORREF kBarSelRoleText = RGB(0, 200, 63);
constexpr COLORREF kBarSelRoleTextHot = RGB(255, 102, 0);

}  // namespace

COutRoute_Dlg::COutRoute_Dlg(CWnd* pOwner) : COutStripBase(IDD, pOwner) {}

COutRoute_Dlg::~COutRoute_Dlg() = default;

BOOL COutRoute_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nSelected = 0;
    m_nHovered = 0;
    m_nLinked = 0;
    m_btnOn.SetBitmaps(kBarOnOffBmp, kBarOnOffHotBmp, kBarOnOffPressedBmp, kBarOnOnBmp, kBarOnOnHotBmp,
                       kBarOnOnPressedBmp);
    m_btnOn.SetDisabledBitmaps(kBarOnOffDisabledBmp, kBarOnOnDisabledBmp);
    m_btnOn.SetHighlightBitmaps(kBarOnOffHighlightBmp, kBarOnOnHighlightBmp);
    // The role label follows the language through ShowRoleName alone.
    SetUpRoleButtonAndMenu();
    return TRUE;
}

void COutRoute_Dlg::SetBackgroundBitmaps(UINT normal, UINT hover, UINT ignored, UINT selected)
{
    COutStripBase::SetBackgroundBitmaps(normal, hover, ignored, selected);
    // SetTimer needs the window, so this may be called only after the bar has been created.
    SetTimer(kHoverTimer, kHoverTimerMs);
    m_hoverTimerQuiet = false;
}

// ------------------------------------------------------------ state

void COutRoute_Dlg::SetRoleLook(BOOL selected)
{
    if (!selected) {
        SetPlainRoleLook();
        return;
    }
    m_btnRole.SetBitmaps(kBarSelRoleBmp, kBarSelRoleHotBmp, kBarSelRolePressedBmp, kBarSelRolePressedBmp,
                         kBarSelRolePressedBmp, kBarSelRolePressedBmp);
    m_btnRole.SetTextColors(kBarSelRoleText, kBarSelRoleTextHot, kBarSelRoleTextHot, kBarSelRoleTextHot,
                            kBarSelRoleTextHot, kBarSelRoleTextHot);
}

void COutRoute_Dlg::SetSelected(BOOL selected)
{
    // The linked flag is left alone here; SetLinkedState is what changes it.
    m_nSelected = selected ? 1 : 0;
    if (m_nSelected) {
        m_btnOn.SetBitmaps(kBarSelOnOffBmp, kBarSelOnOffBmp + 1, kBarSelOnOffBmp + 2, kBarSelOnOnBmp,
                           kBarSelOnOnBmp + 1, kBarSelOnOnBmp + 2);
        m_btnOn.SetHighlightBitmaps(kBarSelOnOffBmp, kBarSelOnOnBmp + 1);
        SetRoleLook(TRUE);
        KillTimer(kHoverTimer);
        // With the flag cleared, a later WakeHoverTimer does nothing and so does not touch the
        // timer just killed.
        m_hoverTimerQuiet = false;
    } else {
        m_btnOn.SetBitmaps(kBarOnOffBmp, kBarOnOffHotBmp, kBarOnOffPressedBmp, kBarOnOnBmp, kBarOnOnHotBmp,
                           kBarOnOnPressedBmp);
        m_btnOn.SetHighlightBitmaps(kBarOnOffHighlightBmp, kBarOnOnHighlightBmp);
        SetRoleLook(FALSE);
        SetTimer(kHoverTimer, kHoverTimerMs);
        m_hoverTimerQuiet = false;
    }
    Invalidate(FALSE);
}

void COutRoute_Dlg::SetLinkedState(BOOL linked)
{
    m_nLinked = linked ? 1 : 0;
    // Linking overrides selection both ways: unlinking a bar also leaves it unselected, so the
    // caller has to select it again if it should be.
    m_nSelected = m_nLinked;
    SetRoleLook(linked);
    Invalidate(FALSE);
    WakeHoverTimer();
}

int COutRoute_Dlg::PaintedSlot() const
{
    // The order of the tests is the priority: disabled beats an open role menu, which beats every
    // selected, linked or hovered state. A linked bar also has its selected flag set, so the tests
    // for slots 3 and 1 must exclude it to let it reach 5 or 6.
    if (!IsWindowEnabled())
        return 4;
    if (g_roleMenuOpen)
        return 0;  // every bar lies quiet under an open role menu
    if (m_nSelected && !m_nLinked)
        return 3;
    if (m_nHovered && !m_nLinked)
        return 1;
    if (m_nLinked)
        return m_nHovered ? 6 : 5;
    return 0;
}

void COutRoute_Dlg::OnPaint()
{
    const int slot = PaintedSlot();
    // The linked bar's hover image is drawn in the size of its plain one.
    PaintBackground(slot, slot == 6 ? 5 : slot);
}

// ------------------------------------------------------------ hover

void COutRoute_Dlg::SetHovered(BOOL hovered)
{
    m_nHovered = hovered ? 1 : 0;
    m_btnOn.SetHighlight(hovered);
    Invalidate(FALSE);
    WakeHoverTimer();
}

// The hover tick looks at the pointer, the bar's place and its state: while
// none of them changes it has nothing to do, and the timer rests (keeping
// its beat) until one does.
void COutRoute_Dlg::WakeHoverTimer()
{
    // Only a resting timer is woken, so frequent callers such as a window move cost nothing while
    // it is already running.
    if (m_hoverTimerQuiet) {
        m_hoverTimerQuiet = false;
        QuietTimer(kHoverTimer, TIMER_AWAKE);
    }
}

void COutRoute_Dlg::OnEnable(BOOL bEnable)
{
    COutStripBase::OnEnable(bEnable);
    // The tick tests IsWindowEnabled, so a bar enabled under a still pointer gets its hover only
    // if the timer runs again.
    WakeHoverTimer();
}

void COutRoute_Dlg::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    COutStripBase::OnWindowPosChanged(lpwndpos);
    WakeHoverTimer();
}

void COutRoute_Dlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if (g_roleMenuOpen)
        return;
    if (!m_nSelected) {
        if (!m_nHovered && IsWindowEnabled())
            SetHovered(TRUE);
        // Windows drops a leave request once it has been delivered, so it is made anew on each
        // move over an unselected bar.
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 1};
        _TrackMouseEvent(&tme);
    }
    COutStripBase::OnMouseMove(nFlags, point);
}

void COutRoute_Dlg::OnMouseLeave()
{
    SetHovered(FALSE);
}

void COutRoute_Dlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kHoverTimer) {
        POINT cursor{0, 0};
        GetCursorPos(&cursor);
        CRect rc;
        GetWindowRect(&rc);
        BOOL changed = FALSE;
        // Both the pointer and the rectangle are in screen coordinates, so no conversion is
        // needed.
        if (rc.PtInRect(cursor)) {
            // A linked bar (selected with its partner) is hovered only here.
            const BOOL plain = !m_nSelected && !m_nHovered && IsWindowEnabled();
            const BOOL linked = m_nSelected && m_nLinked && !m_nHovered;
            if (plain || linked) {
                SetHovered(TRUE);
                changed = TRUE;
            }
        } else if (m_nHovered) {
            SetHovered(FALSE);
            changed = TRUE;
        }
        // SetHovered wakes the timer, so a tick that changed something runs on and only the next
        // idle one puts it to rest.
        if (!changed && !m_hoverTimerQuiet) {
            m_hoverTimerQuiet = true;
            QuietTimer(kHoverTimer, TIMER_QUIET_UNTIL_POINTER);
        }
    }
    COutStripBase::OnTimer(nIDEvent);
}

// ------------------------------------------------------------ clicks, keys

void COutRoute_Dlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Selection is posted before the base class handles the press.
    PostSelect();
    COutStripBase::OnLButtonDown(nFlags, point);
}

void COutRoute_Dlg::OnMuteButton()
{
    // The page switches the output and latches the button.
    Post(WM_OUTBAR_ON, static_cast<WPARAM>(m_nOutput), 0);
}

BOOL COutRoute_Dlg::TranslateStripKey(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        // Returning FALSE skips CDialog's handling, where Enter and Escape would end the dialog
        // and Tab would move the focus.
        if (key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB) {
            // The bar takes the focus; the key goes on without the dialog's
            // own handling.
            SetFocus();
            return FALSE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

}  // namespace w740
