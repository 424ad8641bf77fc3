// A transfer handed to the link: its frames queued in order with the bar's
// positions (counted ones the next position, the bar-top one the count
// itself), the count started again or carried on, the last frame marked for
// the end notice, and the queue held for the whole of a run.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "link/KTVCommand.h"
#include "link/LinkCore.h"
#include "link/QueueLockForTests.h"
#include "link/SendDataQueue.h"
#include "model/FrameBuilders.h"

namespace {

class CQuietForm : public ILinkForm {
public:
    void OnConnectButton() override {}
    void ShowPromptBox(const CString&, int, const CString&) override {}
};

// A frame told apart by its system item.
CSendData* Item(int item)
{
    return BuildSystemRequestFrame(item, 0);
}

struct SQueued {
    int item, counted, pos, endNotify;
    bool operator==(const SQueued&) const = default;
};

class LinkTransferTest : public ::testing::Test {
protected:
    void TearDown() override { link.EmptyQueue(); }

    std::vector<SQueued> Drain()
    {
        std::vector<SQueued> out;
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        while (CSendData* f = engine.GetHead()) {
            out.push_back({f->GetData()[8], f->GetCountsProgress(), f->GetProgressPos(), f->GetEndNotify()});
            engine.PopHead();
        }
        return out;
    }

    CQuietForm form;
    CKTVCommand engine;
    CLinkCore link{&form, SLinkProfile{}, &engine};
};

}  // namespace

TEST_F(LinkTransferTest, FramesGoInOrderWithTheBarsPositions)
{
    const struct {
        const char* name;
        int flags;
        int startCount;
        std::vector<SQueued> want;
        int count;
    } cases[] = {
        {"new count", CLinkCore::kTransferNewCount, 7,
         {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 1, 1, 0}, {4, 1, 2, 0}, {5, 0, 0, 0}}, 2},
        {"carried on", 0, 7, {{1, 0, 0, 0}, {2, 1, 7, 0}, {3, 1, 8, 0}, {4, 1, 9, 0}, {5, 0, 0, 0}}, 9},
        {"end notice", CLinkCore::kTransferNewCount | CLinkCore::kTransferEndNotice, 0,
         {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 1, 1, 0}, {4, 1, 2, 0}, {5, 0, 0, 1}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link.m_nTransferCount = c.startCount;
        CTransferFrames frames;
        frames.Add(Item(1));
        frames.AddCounted(Item(2));
        frames.AddCounted(Item(3));
        frames.AddCounted(nullptr);  // refused: neither queued nor counted
        frames.AddBarTop(Item(4));
        frames.Add(Item(5));
        EXPECT_EQ(link.QueueTransfer(std::move(frames), c.flags), c.count);
        EXPECT_EQ(link.m_nTransferCount, c.count);
        EXPECT_EQ(Drain(), c.want);
    }
    // An empty transfer queues nothing and asks for no notice.
    EXPECT_EQ(link.QueueTransfer(CTransferFrames{}, CLinkCore::kTransferEndNotice), 2);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(LinkTransferTest, ARunHoldsTheQueueUntilItReturnsAndNests)
{
    std::atomic<bool> otherGotIt{true};
    link.RunQueued([&] {
        link.RunQueued([&] { link.Queue(Item(1)); });
        // Another thread (the worker) cannot take the queue meanwhile.
        std::thread other([&] {
            otherGotIt = SendQueueLockForTests().try_lock();
            if (otherGotIt)
                SendQueueLockForTests().unlock();
        });
        other.join();
        link.Queue(Item(2));
    });
    EXPECT_FALSE(otherGotIt);
    EXPECT_EQ(Drain(), (std::vector<SQueued>{{1, 0, 0, 0}, {2, 0, 0, 0}}));
    std::thread after([&] {
        otherGotIt = SendQueueLockForTests().try_lock();
        if (otherGotIt)
            SendQueueLockForTests().unlock();
    });
    after.join();
    EXPECT_TRUE(otherGotIt);
}
