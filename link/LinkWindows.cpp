/*
 * Keeps the registered window, bar and status line in the link's atomic globals, without owning
 * them.
 */
#include "link/LinkWindows.h"

#include "link/LinkGlobals.h"

void SetLinkNoticeWindow(HWND wnd)
{
    g_pMainViewWnd = wnd;
}

HWND LinkNoticeWindow()
{
    return g_pMainViewWnd.load();
}

void SetUpgradeOutputs(IProgressBar* bar, IStatusText* status)
{
    g_pUpgradeProgress = bar;
    g_pUpgradeStatus = status;
}
