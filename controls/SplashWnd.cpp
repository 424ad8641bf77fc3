/*
 * Shows at most one bitmap pop-up and closes it on a timer or a press. The shared pointer is set
 * before loading and creation, and the destructor clears it, which permits the next show. Timer
 * and press both go through HideSplashScreen, whose window destruction ends in PostNcDestroy
 * freeing the object.
 */
#include "controls/SplashWnd.h"

#include "platform/base/Trace.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/WinApp.h"

BOOL CSplashWnd::c_bShowSplashWnd = FALSE;
CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;

namespace {
constexpr UINT_PTR kHideTimer = 1;
}

CSplashWnd::~CSplashWnd()
{
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
}

void CSplashWnd::EnableSplashScreen(BOOL bEnable)
{
    c_bShowSplashWnd = bEnable;
}

BOOL CSplashWnd::ShowSplashScreen(UINT nMilliseconds, LPCTSTR lpszFileName, CWnd* pParentWnd)
{
    if (!c_bShowSplashWnd || c_pSplashWnd || !lpszFileName || !*lpszFileName)
        return FALSE;
    if (nMilliseconds == 0) {
        TRACE("A splash screen needs a time to be shown for.\n");
        return FALSE;
    }
    // Recorded first because LoadBitmapFile works on the shared pointer, not on an object handed
    // to it.
    c_pSplashWnd = new CSplashWnd;
    // A file that cannot be read leaves no splash behind: one recorded
    // without a window would refuse every later show and swallow every press.
    if (!LoadBitmapFile(lpszFileName)) {
        delete c_pSplashWnd;
        return FALSE;
    }
    const CSize size = c_pSplashWnd->m_bitmap.GetSize();
    const CString cls = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW));
    if (!c_pSplashWnd->CreateEx(0, cls, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, size.cx, size.cy,
                                pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, 0)) {
        TRACE("Failed to create splash screen.\n");
        delete c_pSplashWnd;
        return FALSE;
    }
    c_pSplashWnd->CenterWindow();
    // Paints at once, without waiting for the message loop to come round to it.
    c_pSplashWnd->UpdateWindow();
    c_pSplashWnd->SetTimer(kHideTimer, nMilliseconds, nullptr);
    return TRUE;
}

BOOL CSplashWnd::LoadBitmapFile(const CString& fileName)
{
    if (!c_pSplashWnd)
        return FALSE;
    auto* bitmap = static_cast<HBITMAP>(
        LoadImage(nullptr, fileName.GetString(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!bitmap)
        return FALSE;
    // A CBitmap holds one handle, so an earlier picture is released before the new one is
    // attached; m_bitmap then owns it.
    c_pSplashWnd->m_bitmap.DeleteObject();
    return c_pSplashWnd->m_bitmap.Attach(bitmap);
}

BOOL CSplashWnd::PreTranslateAppMessage(MSG* pMsg)
{
    if (!c_pSplashWnd || !c_pSplashWnd->m_hWnd || !pMsg)
        return FALSE;
    // The target window does not matter: a press meant for another window closes the splash too
    // and is swallowed. The next one passes, as the pointer is null by then.
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        c_pSplashWnd->HideSplashScreen();
        return TRUE;
    default:
        return FALSE;
    }
}

void CSplashWnd::HideSplashScreen()
{
    DestroyWindow();  // frees this object
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        main->UpdateWindow();
}

void CSplashWnd::PostNcDestroy()
{
    delete this;
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    DrawBitmapAt(&dc, m_bitmap, 0, 0);
}

void CSplashWnd::OnTimer(UINT_PTR)
{
    // No KillTimer is needed: the timer goes with its window.
    HideSplashScreen();
}
