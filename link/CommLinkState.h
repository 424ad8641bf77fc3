#pragma once
// Process-wide state of the link worker and the USB link. Flags are shared
// between the user-interface thread and the worker, hence atomic. The device
// path, the path list and the open device belong together and are guarded by
// g_usbDeviceLock, which is never held across a wait, a send or device I/O.
#include <atomic>
#include <vector>

#include "platform/base/CriticalSection.h"
#include "platform/base/Messages.h"
#include "platform/base/Clock.h"
#include "model/SharedTexts.h"
#include "platform/base/String.h"

// The worker's four manual-reset events.
enum ELinkEvent { kLinkEventExit = 0, kLinkEventSuspend = 1, kLinkEventFirmware = 2, kLinkEventNormal = 3 };
extern HANDLE g_linkEvents[4];
// Set, beside the exit or the suspend event, by whoever stops or parks the
// worker, and cleared with them once it has: every wait of the worker's
// cycles (its pauses, a receive, a connect, a device read, a ping) ends on
// it, so a stop never waits for a pause or a time-out to run out. Made with
// the four events (null until then).
extern std::atomic<HANDLE> g_linkStopEvent;
// Whether the worker is being stopped or parked.
BOOL IsLinkStopRequested();
// A pause of the worker's: ms, or less when it is stopped or parked
// meanwhile (TRUE then, and the caller gives its step up).
BOOL PauseUnlessLinkStopped(DWORD ms);

// Performance-counter reading at the start of the current cycle.
extern std::atomic<LONGLONG> g_linkCycleStart;
// The performance counter now, as the cycles time themselves by it.
inline LONGLONG CounterNow()
{
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return now.QuadPart;
}
// Firmware step of the last upgrade frame a firmware write step took up.
extern std::atomic<int> g_curIapStep;
// An upgrade is running (its frames go out in firmware mode).
extern std::atomic<int> g_upgradeInProgress;
// The firmware dialog has started an upgrade.
extern std::atomic<int> g_upgradeStarted;

// Guards g_usbDevicePaths (the matching devices of the last enumeration),
// g_usbDevicePath (the one this editor uses or last tried) and the open
// device.
extern CCriticalSection g_usbDeviceLock;

// Posts the link-lost notice (WM_USER + 154) to the main view.
void PostLinkLost();
