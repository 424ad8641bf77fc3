/*
 * Holds the link state shared by the window's thread and the worker, and the waits that a stop can
 * cut short.
 */
#include "link/CommLinkState.h"

#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "platform/base/Runtime.h"

HANDLE g_linkEvents[4] = {};
std::atomic<HANDLE> g_linkStopEvent{nullptr};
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

BOOL IsLinkStopRequested()
{
    // The handle is read once, so the null test and the wait use the same one; null counts as no
    // stop requested.
    const HANDLE stop = g_linkStopEvent;
    return stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0 ? TRUE : FALSE;
}

BOOL PauseUnlessLinkStopped(DWORD ms)
{
    if (const HANDLE stop = g_linkStopEvent)
        return WaitForSingleObject(stop, ms) == WAIT_OBJECT_0 ? TRUE : FALSE;
    // No worker was ever made (a cycle run on its own): nobody can stop it.
    Sleep(ms);
    return FALSE;
}
