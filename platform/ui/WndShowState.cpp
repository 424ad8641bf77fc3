// Minimised, maximised and normal windows. A maximised child fills its
// parent's client area, a maximised top-level window the screen; a minimised
// window keeps its rectangle (the host shows it minimised). Each change ends
// with WM_SIZE of the new kind, even when the size stays.
#include "platform/ui/UiInternal.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndGeometry.h"
#include "platform/ui/WndState.h"

namespace ui_detail {

UINT SizeType(const CWnd* w)
{
    const DWORD style = w->State().style;
    if (style & WS_MINIMIZE)
        return SIZE_MINIMIZED;
    if (style & WS_MAXIMIZE)
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

void ChangeWindowState(CWnd* w, int nCmdShow, bool fromHost)
{
    SWndState& st = w->State();
    const HWND self = w->m_hWnd;
    const DWORD old = st.style & (WS_MINIMIZE | WS_MAXIMIZE);
    DWORD now = 0;
    if (nCmdShow == SW_MINIMIZE)
        now = WS_MINIMIZE;
    else if (nCmdShow == SW_SHOWMAXIMIZED)
        now = WS_MAXIMIZE;
    if (now == old)
        return;
    if (!old) {
        st.restoreRect = st.rect;
        st.restoreKnown = true;
    }
    st.style = (st.style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | now;

    IHostWindow* host = st.top ? st.top->host.get() : nullptr;
    if (host && !fromHost) {
        if (now == WS_MINIMIZE)
            host->Minimize();
        else if (old == WS_MINIMIZE)
            host->Restore();
    }

    CRect target = st.rect;
    if (now == WS_MAXIMIZE) {
        if (st.parent) {
            CRect client;
            st.parent->GetClientRect(&client);
            target = client;
        } else {
            target = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        }
    } else if (now == 0 && old == WS_MAXIMIZE && st.restoreKnown) {
        target = st.restoreRect;
    }
    const bool sized = target.Size() != st.rect.Size();
    if (target != st.rect)
        w->SetWindowPos(nullptr, target.left, target.top, target.Width(), target.Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE);
    if (!IsWindow(self))
        return;
    // SetWindowPos told the window of a new size already.
    if (!sized) {
        CRect client;
        w->GetClientRect(&client);
        ::SendMessage(self, WM_SIZE, SizeType(w),
                      MAKELPARAM(static_cast<WORD>(client.Width()), static_cast<WORD>(client.Height())));
    }
}

}  // namespace ui_detail
