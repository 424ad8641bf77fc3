#include "controls/XPButton.h"

#include <cstring>

#include "controls/BitButton.h"
#include "controls/FontStatic.h"
#include "controls/HandCursor.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/host/Sound.h"
#include "platform/ui/UiApi.h"

namespace {
constexpr DWORD kHoverTimeMs = 1;
}  // namespace

BEGIN_MESSAGE_MAP(CXPButton, CButton)
    ON_MESSAGE(WM_MOUSELEAVE, &CXPButton::OnMouseLeaveMsg)
    ON_MESSAGE(WM_MOUSEHOVER, &CXPButton::OnMouseHoverMsg)
END_MESSAGE_MAP()

CXPButton::CXPButton() : CXPButton(SRules{}) {}

CXPButton::CXPButton(const SRules& rules) : m_moveNotify(rules.moveNotice)
{
    m_hHandCursor = LoadHandCursorByRule();
}

HBITMAP CXPButton::CreateStretchedBitmap(HBITMAP hSource, int width, int height)
{
    return CBitButton::CreateStretchedBitmap(hSource, width, height);
}

// ---- settings ----

void CXPButton::SetBitmaps(UINT onNormal, UINT onHover, UINT onPressed, UINT offNormal, UINT offHover,
                           UINT offPressed)
{
    m_nOnNormal = onNormal;
    m_nOnHover = onHover;
    m_nOnPressed = onPressed;
    m_nOffNormal = offNormal;
    m_nOffHover = offHover;
    m_nOffPressed = offPressed;
    Redraw();
}

void CXPButton::SetState(BOOL on)
{
    m_bState = on;
    Redraw();
}

void CXPButton::SetCheckedBitmaps(UINT checkOn, UINT checkOff)
{
    m_nCheckOn = checkOn;
    m_nCheckOff = checkOff;
    Redraw();
}

void CXPButton::SetCheck(BOOL check)
{
    if (check == m_bCheck)
        return;
    m_bCheck = check;
    Redraw();
}

void CXPButton::SetDisabledBitmaps(UINT disabledOn, UINT disabledOff)
{
    m_nDisabledOn = disabledOn;
    m_nDisabledOff = disabledOff;
}

void CXPButton::SetDisabled(BOOL disabled)
{
    m_bDisabled = disabled;
    Redraw();
    if (m_hWnd)
        EnableWindow(disabled ? FALSE : TRUE);
}

void CXPButton::SetSoundName(BOOL on, const CString& name)
{
    m_bSound = on;
    m_strSoundName = name;
}

void CXPButton::PlayHoverSound()
{
    if (!m_bSound)
        return;
    if (m_strSoundName.IsEmpty()) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    // Whatever the name, the sound is the program's one wave resource.
    HRSRC found = FindResource(nullptr, "IDR_WAVE1", "WAVE");
    if (!found)
        return;
    HGLOBAL loaded = LoadResource(nullptr, found);
    const auto* bytes = static_cast<const unsigned char*>(LockResource(loaded));
    const DWORD size = SizeofResource(nullptr, found);
    // The wave's own length must lie within the resource before it is played.
    if (bytes && size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0) {
        const DWORD riff = static_cast<DWORD>(bytes[4]) | (static_cast<DWORD>(bytes[5]) << 8) |
                           (static_cast<DWORD>(bytes[6]) << 16) | (static_cast<DWORD>(bytes[7]) << 24);
        if (riff <= size - 8)
            PlaySound(reinterpret_cast<LPCTSTR>(bytes), nullptr, SND_MEMORY | SND_ASYNC);
        else
            TRACE("sound IDR_WAVE1: damaged wave\n");
    }
    FreeResource(loaded);
}

// ---- painting ----

UINT CXPButton::ChooseBitmap() const
{
    if (m_bDisabled)
        return m_bState ? m_nDisabledOn : m_nDisabledOff;
    if (m_bCheck)
        return m_bState ? m_nCheckOn : m_nCheckOff;
    const UINT normal = m_bState ? m_nOnNormal : m_nOffNormal;
    const UINT hover = m_bState ? m_nOnHover : m_nOffHover;
    const UINT pressed = m_bState ? m_nOnPressed : m_nOffPressed;
    if (!m_bHover)
        return normal;
    // The hover id is looked at first: without one, no pressed look either.
    if (hover == 0 || !m_bPressed)
        return hover;
    return pressed;
}

void CXPButton::Redraw()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const UINT id = ChooseBitmap();
    if (id == 0)
        return;  // the last picture stays
    // A key none of which shows (a hidden page's, or any while the windows
    // are built) draws nothing: it only takes its picture's size, and its
    // picture is not stretched for it.
    const bool shows = IsWindowVisible() != FALSE;
    CRect window;
    GetWindowRect(&window);
    if (!shows && id == m_nSizedBmp && window.Size() == m_sizedBmp) {
        RepaintLabelArea();
        return;
    }
    CBitmap loaded;
    if (!loaded.LoadBitmap(id)) {
        if (id != m_nMissingBmp) {
            m_nMissingBmp = id;
            TRACE("xp button %d: no bitmap %u\n", GetDlgCtrlID(), id);
        }
        return;
    }
    const HBITMAP hLoaded = static_cast<HBITMAP>(loaded.GetSafeHandle());
    const CSize size(CBitButton::GetBitmapWidth(hLoaded), CBitButton::GetBitmapHeight(hLoaded));
    m_nSizedBmp = id;
    m_sizedBmp = size;
    if (window.Size() != size)
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    CRect shown;
    CDC* dc = shows ? GetDC() : nullptr;
    if (dc) {
        if (dc->GetClipBox(&shown) != NULLREGION) {
            // Stretched to the size read before the resize (a picture of that
            // size is drawn as it is): a size change shows at the next paint.
            CBitmap stretched;
            CBitmap* picture = &loaded;
            if (client.Width() != CBitButton::GetBitmapWidth(hLoaded) ||
                client.Height() != CBitButton::GetBitmapHeight(hLoaded)) {
                stretched.Attach(CreateStretchedBitmap(hLoaded, client.Width(), client.Height()));
                loaded.DeleteObject();
                picture = stretched.GetSafeHandle() ? &stretched : nullptr;
            }
            if (picture) {
                CDC mem;
                mem.CreateCompatibleDC(dc);
                CBitmap* old = mem.SelectObject(picture);
                dc->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
                mem.SelectObject(old);
            }
        }
        ReleaseDC(dc);
    }
    RepaintLabelArea();
}

void CXPButton::RepaintLabelArea()
{
    CWnd* labelParent = m_pLinkedLabel && m_pLinkedLabel->GetSafeHwnd() ? m_pLinkedLabel->GetParent() : nullptr;
    if (!labelParent)
        return;
    // A label over this key repaints the key with it. That paint must not ask
    // for the label again, or the two would repaint each other for ever.
    if (m_bLabelRepaintPending) {
        m_bLabelRepaintPending = false;
        return;
    }
    CRect label, self, both;
    m_pLinkedLabel->GetWindowRect(&label);
    GetWindowRect(&self);
    m_bLabelRepaintPending = labelParent == GetParent() && !(labelParent->GetStyle() & WS_CLIPCHILDREN) &&
                             both.IntersectRect(label, self) && IsWindowVisible();
    labelParent->ScreenToClient(&label);
    labelParent->InvalidateRect(&label, TRUE);
}

void CXPButton::DrawItem(LPDRAWITEMSTRUCT)
{
    Redraw();
}

// ---- mouse and timer ----

void CXPButton::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bHover) {
        m_bHover = TRUE;
        InvalidateRect(nullptr, FALSE);
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, kHoverTimeMs};
        _TrackMouseEvent(&tme);
        if (m_bHoverSound)
            PlayHoverSound();
        m_moveNotify.Report(this, nFlags, point);
    }
    CButton::OnMouseMove(nFlags, point);
}

LRESULT CXPButton::OnMouseLeaveMsg(WPARAM, LPARAM)
{
    m_bHover = FALSE;
    InvalidateRect(nullptr, FALSE);
    return 0;
}

LRESULT CXPButton::OnMouseHoverMsg(WPARAM, LPARAM)
{
    return 0;
}

void CXPButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bPressed = TRUE;
    if (m_bAutoRepeat) {
        m_nRepeatCount = 0;
        SetTimer(kRepeatTimer, kRepeatMs);
    }
    CButton::OnLButtonDown(nFlags, point);
}

void CXPButton::EndRepeat()
{
    KillTimer(kRepeatTimer);
    m_nRepeatCount = 0;
}

void CXPButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bPressed = FALSE;
    if (m_bAutoRepeat)
        EndRepeat();
    CButton::OnLButtonUp(nFlags, point);
}

void CXPButton::OnCaptureChanged(CWnd* pWnd)
{
    // The press ended elsewhere (a box opened, the key was hidden or
    // disabled): no button-up will come, so end it here, without a click,
    // or the repeat would run for ever.
    if (m_bPressed && pWnd != this) {
        m_bPressed = FALSE;
        EndRepeat();
        if (m_hWnd)
            InvalidateRect(nullptr, FALSE);
    }
    CButton::OnCaptureChanged(pWnd);
}

void CXPButton::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kRepeatTimer) {
        ++m_nRepeatCount;
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_XPBUTTON_REPEAT, static_cast<WPARAM>(GetDlgCtrlID()), m_nRepeatCount);
    }
    CButton::OnTimer(nIDEvent);
}

BOOL CXPButton::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_bUseHand && m_hHandCursor ? m_hHandCursor : LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}
