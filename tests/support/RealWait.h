#pragma once
// Waits on the real clock for something that happens outside the runtime
// (bytes through a terminal or over loopback, another thread or process
// getting somewhere), looking at the condition every step until it holds or
// the limit has passed. The limit is generous on purpose: it only ends a
// wait for something that never comes, so a loaded machine does not fail it.
#include <chrono>
#include <thread>

namespace testsupport {

constexpr std::chrono::milliseconds kRealWaitLimit{10000};

template <class Done>
bool WaitRealUntil(Done done, std::chrono::milliseconds limit = kRealWaitLimit,
                   std::chrono::microseconds step = std::chrono::microseconds(200))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(step);
    }
}

}  // namespace testsupport
