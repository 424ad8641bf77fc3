#include "link/CommLinkState.h"

#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "platform/base/Runtime.h"

HANDLE g_linkEvents[4] = {};
std::atomic<LONGLONG> g_linkCycleStart{0};
std::atomic<int> g_curIapStep{0};
std::atomic<int> g_upgradeInProgress{0};
std::atomic<int> g_upgradeStarted{0};

CCriticalSection g_usbDeviceLock;

void PostLinkLost()
{
    if (HWND view = g_pMainViewWnd.load())
        PostMessage(view, WM_LINK_LOST, 0, 0);
}
