#pragma once
// Runs the calling thread's messages until a condition holds or a span of
// runtime time has passed, looking at the condition after every message
// and every 10 ms. The waits are runtime waits, so a simulated clock jumps
// while the thread has nothing to do.
// When what the condition waits for comes from outside the runtime (bytes
// through a terminal, a thread in a real wait), a simulated clock does not
// wait for it: with alsoRealTime the span is also a floor in real time, and
// the wait gives up only once both have passed.
#include <chrono>

#include "platform/base/Messages.h"
#include "platform/base/Runtime.h"

namespace testsupport {

template <class Done>
bool PumpUntil(Done done, DWORD ms, bool alsoRealTime = false)
{
    const LONGLONG end = RuntimeNowNs() + static_cast<LONGLONG>(ms) * 1000000LL;
    const auto realEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(alsoRealTime ? ms : 0);
    const auto over = [&] { return RuntimeNowNs() >= end && std::chrono::steady_clock::now() >= realEnd; };
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, nullptr);
    bool ok = done();
    MSG msg;
    while (!ok && !over() && GetMessage(&msg, nullptr, 0, 0)) {
        if (!(msg.message == WM_TIMER && !msg.hwnd && msg.wParam == timer))
            DispatchMessage(&msg);
        ok = done();
    }
    KillTimer(nullptr, timer);
    return ok;
}

}  // namespace testsupport
