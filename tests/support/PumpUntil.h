#pragma once
// Runs the calling thread's messages until a condition holds or a span of
// runtime time has passed, looking at the condition after every message
// and every 10 ms. The waits are runtime waits, so a simulated clock jumps
// while the thread has nothing to do.
#include "platform/base/Messages.h"
#include "platform/base/Runtime.h"

namespace testsupport {

template <class Done>
bool PumpUntil(Done done, DWORD ms)
{
    const LONGLONG end = RuntimeNowNs() + static_cast<LONGLONG>(ms) * 1000000LL;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, nullptr);
    bool ok = done();
    MSG msg;
    while (!ok && RuntimeNowNs() < end && GetMessage(&msg, nullptr, 0, 0)) {
        if (!(msg.message == WM_TIMER && !msg.hwnd && msg.wParam == timer))
            DispatchMessage(&msg);
        ok = done();
    }
    KillTimer(nullptr, timer);
    return ok;
}

}  // namespace testsupport
