#include "platform/ui/ProgramEnd.h"

#include <algorithm>
#include <vector>

#include "platform/base/Runtime.h"
#include "platform/ui/HostWindow.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

// Per thread: the end is the user-interface thread's; another thread's
// modal loops are not its business.
thread_local HWND g_endWindow = nullptr;      // the main window an end was requested for
thread_local bool g_closeHeld = false;        // its close request waits for a modal loop
thread_local std::vector<HWND> g_modalLoops;  // the running modal loops, innermost last
UiModalLoopObserver g_modalLoopObserver = nullptr;

HWND EndMainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

bool ModalLoopAboveEndWindow(HWND main)
{
    return std::any_of(g_modalLoops.begin(), g_modalLoops.end(),
                       [main](HWND h) { return h != main && ::IsWindow(h); });
}

}  // namespace

void UiRequestEnd()
{
    const HWND main = EndMainWindow();
    if (!main) {
        // Nothing to close: the loops end as WM_QUIT ends them.
        if (IHost* host = GetUiHost())
            host->EndModalDialogs();
        PostQuitMessage(0);
        return;
    }
    g_endWindow = main;
    if (IHost* host = GetUiHost())
        host->EndModalDialogs();
    // The innermost loop takes the request and ends; each loop around it
    // looks again as the inner one returns.
    UiPostHostClose(main);
}

bool UiEndRequested()
{
    if (g_endWindow && !::IsWindow(g_endWindow)) {
        // That main window is gone: the end is done.
        g_endWindow = nullptr;
        g_closeHeld = false;
    }
    return g_endWindow != nullptr;
}

void UiModalLoopEntered(HWND hwnd)
{
    g_modalLoops.push_back(hwnd);
    if (g_modalLoopObserver)
        g_modalLoopObserver(hwnd);
}

void UiModalLoopLeft(HWND hwnd)
{
    const auto it = std::find(g_modalLoops.rbegin(), g_modalLoops.rend(), hwnd);
    if (it != g_modalLoops.rend())
        g_modalLoops.erase(std::next(it).base());
    UiResumeHeldClose();
}

bool UiModalLoopMustEnd(HWND hwnd)
{
    return UiEndRequested() && hwnd != g_endWindow;
}

bool UiHoldHostClose(HWND top)
{
    if (!UiEndRequested() || top != g_endWindow)
        return false;
    if (::GetCapture()) {
        // A tracking loop ends when it loses the capture; then the close.
        ::ReleaseCapture();
        ::PostMessage(top, ui_detail::kUiHostClose, 0, 0);
        return true;
    }
    IHost* host = GetUiHost();
    if (ModalLoopAboveEndWindow(top) || !::IsWindowEnabled(top) || (host && host->ModalDialogUp())) {
        g_closeHeld = true;
        return true;
    }
    return false;
}

void UiResumeHeldClose()
{
    if (!g_closeHeld || !UiEndRequested())
        return;
    g_closeHeld = false;
    ::PostMessage(g_endWindow, ui_detail::kUiHostClose, 0, 0);
}

void SetUiModalLoopObserver(UiModalLoopObserver observer)
{
    g_modalLoopObserver = observer;
}
