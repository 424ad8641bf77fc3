/*
 * Creates and hides a top-most popup window; the constructor registers the window class that
 * Create then names.
 */
#include "grid/TitleTip.h"

#include <cstdint>

#include "platform/base/Trace.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/UiApi.h"

CTitleTip::CTitleTip()
{
    WNDCLASS wc{};
    if (GetClassInfo(TITLETIP_CLASSNAME, &wc))
        return;
    wc.style = CS_SAVEBITS;
    wc.hCursor = nullptr;
    // A class brush may be given as a system colour index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_INFOBK + 1));
    wc.lpszClassName = TITLETIP_CLASSNAME;
    // Without its class the tip is made of the plain class; it is never
    // shown either way.
    if (!AfxRegisterClass(&wc))
        TRACE("Title tip: its window class could not be registered\n");
}

CTitleTip::~CTitleTip()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CTitleTip::Create(CWnd* pParentWnd)
{
    // The parent is only remembered: the window itself is created without an owner, and hidden, as
    // WS_VISIBLE is not among its styles.
    m_pParentWnd = pParentWnd;
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TITLETIP_CLASSNAME, nullptr, WS_POPUP | WS_BORDER, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, 0);
}

void CTitleTip::Hide()
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    ShowWindow(SW_HIDE);
}
