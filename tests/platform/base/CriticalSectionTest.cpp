#include "platform/base/CriticalSection.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

BOOL HeldOnAnotherThread(const CCriticalSection& cs)
{
    BOOL held = TRUE;
    std::thread([&] { held = cs.IsHeldByCurrentThread(); }).join();
    return held;
}

}  // namespace

TEST(CriticalSection, KnowsWhetherTheCallingThreadHoldsItAtAnyDepth)
{
    CCriticalSection cs;
    EXPECT_FALSE(cs.IsHeldByCurrentThread());
    cs.Lock();
    {
        std::lock_guard<CCriticalSection> again(cs);
        EXPECT_TRUE(cs.IsHeldByCurrentThread());
        EXPECT_FALSE(HeldOnAnotherThread(cs));
    }
    // One level left: still held.
    EXPECT_TRUE(cs.IsHeldByCurrentThread());
    cs.Unlock();
    EXPECT_FALSE(cs.IsHeldByCurrentThread());

    ASSERT_TRUE(cs.TryLock());
    EXPECT_TRUE(cs.IsHeldByCurrentThread());
    cs.Unlock();
    EXPECT_FALSE(cs.IsHeldByCurrentThread());
}

TEST(CriticalSection, AnotherThreadHoldingItIsNotTheCaller)
{
    CCriticalSection cs;
    std::mutex m;
    std::unique_lock<std::mutex> gate(m);
    std::thread holder([&] {
        CSingleLock hold(&cs, TRUE);
        std::lock_guard<std::mutex> wait(m);  // until the main thread has looked
    });
    while (cs.TryLock()) {  // until the holder has it
        cs.Unlock();
        std::this_thread::yield();
    }
    EXPECT_FALSE(cs.IsHeldByCurrentThread());
    gate.unlock();
    holder.join();
    EXPECT_FALSE(cs.IsHeldByCurrentThread());
}
