#pragma once
// Runs the calling thread's messages until a condition holds or a span of
// runtime time has passed, looking at the condition after every message
// and, while none comes, 10 and 13 ms apart in turn. The waits are runtime
// waits, so a simulated clock jumps while the thread has nothing to do.
// Looks at one fixed spacing could keep step with a link's cycle on a
// simulated clock, where both run to exact deadlines, and never see a state
// that lasts only part of each cycle (the queue empty in the pause between
// two status polls of an idle link: 5 ms of line A's 30). With two spacings
// whose sum (23 ms) is prime, the looks keep step only with a cycle of a
// multiple of 23 ms (an idle link cycles in 30 ms on line A's USB, in 20 ms
// on line B's).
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
    constexpr UINT kLookMs[2] = {10, 13};
    const LONGLONG end = RuntimeNowNs() + static_cast<LONGLONG>(ms) * 1000000LL;
    const auto realEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(alsoRealTime ? ms : 0);
    const auto over = [&] { return RuntimeNowNs() >= end && std::chrono::steady_clock::now() >= realEnd; };
    int turn = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, kLookMs[turn], nullptr);
    bool ok = done();
    MSG msg;
    while (!ok && !over() && GetMessage(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_TIMER && !msg.hwnd && msg.wParam == timer) {
            turn ^= 1;
            SetTimer(nullptr, timer, kLookMs[turn], nullptr);
        } else {
            DispatchMessage(&msg);
        }
        ok = done();
    }
    KillTimer(nullptr, timer);
    return ok;
}

}  // namespace testsupport
