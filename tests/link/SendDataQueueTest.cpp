/*
 * Checks the order, ownership and locking of the send queue, first alone and then through the
 * engine that wraps it. Most tests queue frames that raise a global live count when built and
 * lower it when destroyed, so a leaked frame shows up as a wrong count. That count is shared by
 * the tests, so each one has to leave it at zero for the next. The threaded tests take the queue
 * lock around every append, look at the head and pop, since a popped or cleared frame is deleted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/QueueLockForTests.h"
#include "link/SendDataQueue.h"
#include "model/LinkState.h"
#include "model/FrameBuilders.h"

namespace {

// A frame whose bytes carry a sequence number; counts its deletions.
std::atomic<int> g_liveFrames{0};

class CCountedFrame : public CSendData {
public:
    explicit CCountedFrame(int seq) : m_seq(seq)
    {
        BYTE* data = new BYTE[24];
        std::memset(data, 0, 24);
        std::memcpy(data, &seq, sizeof seq);
        SetData(data);
        SetLength(24);
        ++g_liveFrames;
    }
    // The queue holds plain CSendData pointers, so the count only falls if deleting through the
    // base class reaches this destructor.
    ~CCountedFrame() { --g_liveFrames; }
    int Seq() const { return m_seq; }

private:
    int m_seq;
};

// Reads the number from the frame's bytes, not from m_seq, so it needs no cast and also shows that
// the payload is intact.
int SeqOf(const CSendData* f)
{
    int seq = 0;
    std::memcpy(&seq, f->GetData(), sizeof seq);
    return seq;
}

} // namespace

TEST(SendDataQueue, EveryOperationOnAnEmptyQueueChangesNothing)
{
    CSendDataQueue q;
    EXPECT_EQ(q.GetCount(), 0);
    EXPECT_EQ(q.GetHead(), nullptr);
    EXPECT_FALSE(q.RewindHead());
    EXPECT_FALSE(q.MarkHeadResend());
    EXPECT_FALSE(q.PopHead());
    q.Clear();
    q.Enqueue(nullptr);
    EXPECT_EQ(q.GetCount(), 0);
}

TEST(SendDataQueue, FirstInFirstOutAndOwnership)
{
    {
        // The inner scope destroys the queue, with frame 9 still in it, before the last count is
        // checked.
        CSendDataQueue q;
        for (int i = 0; i < 3; ++i)
            q.Enqueue(new CCountedFrame(i));
        EXPECT_EQ(q.GetCount(), 3);
        EXPECT_EQ(g_liveFrames, 3);
        EXPECT_EQ(SeqOf(q.GetHead()), 0);
        EXPECT_TRUE(q.PopHead());
        EXPECT_EQ(g_liveFrames, 2);
        EXPECT_EQ(SeqOf(q.GetHead()), 1);

        EXPECT_TRUE(q.MarkHeadResend());
        EXPECT_EQ(q.GetHead()->GetResendFlag(), 1);

        q.Clear();
        EXPECT_EQ(q.GetCount(), 0);
        EXPECT_EQ(g_liveFrames, 0);

        q.Enqueue(new CCountedFrame(9));
    }
    // Frames still queued go with the queue.
    EXPECT_EQ(g_liveFrames, 0);
}

TEST(SendDataQueue, RewindRestartsAPartlyWrittenHead)
{
    CSendDataQueue q;
    q.Enqueue(BuildBlockFrame(0, 4, 0, TRUE, FALSE));
    CSendData* head = q.GetHead();
    ASSERT_NE(head, nullptr);
    BYTE report[kHidReportSize];
    ASSERT_TRUE(head->FillNextHidReport(report));
    ASSERT_TRUE(head->FillNextHidReport(report));
    EXPECT_EQ(head->GetWritePos(), 128);
    EXPECT_TRUE(q.RewindHead());
    EXPECT_EQ(head->GetWritePos(), 0);
    // This third report must start the frame again; without the rewind it would carry on from
    // position 128.
    ASSERT_TRUE(head->FillNextHidReport(report));
    EXPECT_EQ(report[1], 0x6E);
    EXPECT_EQ(report[4], 0xEE);
}

TEST(SendDataQueue, TwoThreadsLoseAndTearNothing)
{
    // The user-interface side appends transfers of several frames under the
    // lock; the worker pops one by one. Every frame arrives once, in order,
    // and no transfer is interleaved with another.
    constexpr int kTransfers = 400;
    constexpr int kFramesPerTransfer = 7;
    CSendDataQueue q;
    std::atomic<bool> producerDone{false};

    std::thread producer([&] {
        for (int t = 0; t < kTransfers; ++t) {
            // Held across all seven appends, so the worker sees a transfer whole or not at all.
            // Transfer 2 carries numbers 14 to 20.
            CSingleLock lock(&SendQueueLockForTests(), TRUE);
            for (int k = 0; k < kFramesPerTransfer; ++k)
                q.Enqueue(new CCountedFrame(t * kFramesPerTransfer + k));
        }
        producerDone = true;
    });

    std::vector<int> received;
    std::thread worker([&] {
        for (;;) {
            CSingleLock lock(&SendQueueLockForTests(), TRUE);
            CSendData* head = q.GetHead();
            if (!head) {
                lock.Unlock();
                // The flag is read before the count: once it is set no append can follow, so an
                // empty queue is final. The other way round, frames appended between the two reads
                // would be left behind.
                if (producerDone && q.GetCount() == 0)
                    break;
                std::this_thread::yield();
                continue;
            }
            // The number must be taken before PopHead deletes the frame. The cast holds because
            // only CCountedFrame objects are queued here.
            received.push_back(static_cast<CCountedFrame*>(head)->Seq());
            q.RewindHead();
            q.PopHead();
        }
    });

    producer.join();
    worker.join();
    ASSERT_EQ(static_cast<int>(received.size()), kTransfers * kFramesPerTransfer);
    for (int i = 0; i < static_cast<int>(received.size()); ++i)
        ASSERT_EQ(received[i], i);
    EXPECT_EQ(g_liveFrames, 0);
}

TEST(SendDataQueue, ClearFromAnotherThreadWhileTheWorkerPops)
{
    CSendDataQueue q;
    std::atomic<bool> stop{false};
    std::thread clearer([&] {
        for (int i = 0; i < 2000; ++i) {
            CSingleLock lock(&SendQueueLockForTests(), TRUE);
            q.Enqueue(new CCountedFrame(i));
            q.Enqueue(new CCountedFrame(i));
            if (i % 3 == 0)
                q.Clear();
        }
        stop = true;
    });
    while (!stop) {
        CSingleLock lock(&SendQueueLockForTests(), TRUE);
        // The head pointer is good only while the lock is held, as the other thread's Clear may
        // delete the frame afterwards.
        if (CSendData* head = q.GetHead()) {
            EXPECT_EQ(head->GetLength(), 24);
            q.PopHead();
        }
    }
    clearer.join();
    // The loop can end with frames still queued: the last pass, i = 1999, does not clear (1999 % 3
    // is 1), so its pair may remain.
    q.Clear();
    EXPECT_EQ(g_liveFrames, 0);
}

TEST(SendDataQueue, EngineOperationsOnAnEmptyQueueLeaveTheSerialStateAlone)
{
    // The serial receive flags and frame reference belong to the frame being
    // answered; with nothing queued the engine's operations must not touch
    // them, and only a real pop clears them.
    CKTVCommand engine;
    CCountedFrame sending(1);
    g_serialCurrentFrame = &sending;
    // Any non-zero value would do; it makes an unwanted reset visible.
    for (auto& flag : g_serialRxFlags)
        flag = 7;

    EXPECT_EQ(engine.GetHead(), nullptr);
    engine.RewindHead();
    engine.MarkHeadResend();
    engine.PopHead();
    EXPECT_EQ(engine.GetQueueCount(), 0);
    EXPECT_EQ(g_serialCurrentFrame.load(), &sending);
    for (auto& flag : g_serialRxFlags)
        EXPECT_EQ(flag.load(), 7);

    engine.Enqueue(new CCountedFrame(2));
    engine.Enqueue(new CCountedFrame(3));
    CSendData* head = engine.GetHead();
    ASSERT_NE(head, nullptr);
    head->SetWritePos(10);
    engine.RewindHead();
    engine.MarkHeadResend();
    EXPECT_EQ(head->GetWritePos(), 0);
    EXPECT_EQ(head->GetResendFlag(), 1);
    EXPECT_EQ(engine.GetHead()->GetResendFlag(), 1);
    // Removes frame 2 along with its resend mark, so frame 3 comes up unmarked. The serial
    // reference is cleared even though it points to the stack frame, not to the one popped.
    engine.PopHead();
    EXPECT_EQ(engine.GetQueueCount(), 1);
    EXPECT_EQ(SeqOf(engine.GetHead()), 3);
    EXPECT_EQ(engine.GetHead()->GetResendFlag(), 0);
    EXPECT_EQ(g_serialCurrentFrame.load(), nullptr);
    for (auto& flag : g_serialRxFlags)
        EXPECT_EQ(flag.load(), 0);

    engine.ClearQueue();
    EXPECT_EQ(engine.GetQueueCount(), 0);
    EXPECT_EQ(g_liveFrames, 1); // only the frame on this stack is left
}
