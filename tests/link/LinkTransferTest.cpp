// A transfer handed to the link: its frames queued in order with the bar's
// positions (counted ones the next position, the bar-top one the count
// itself), the count started again or carried on, the last frame marked for
// the end notice, and the queue held for the whole of a run. A whole
// transfer in one call also gives the bar its range and marks the link busy.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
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

namespace {

// A bar that records what the link did to it, and whether the queue was
// still held then.
class CRecordingBar : public IProgressBar {
public:
    int GetPos() const override { return pos; }
    int SetPos(int p) override
    {
        const int was = pos;
        pos = p;
        return was;
    }
    void GetRange(int& lower, int& upper) const override
    {
        lower = 0;
        upper = top;
    }
    void SetRange(int, int upper) override { top = upper; }
    int pos = 5;
    int top = -1;
};

}  // namespace

TEST_F(LinkTransferTest, AWholeTransferSetsItsBarAndBulkMarkBeforeTheWorkerSeesIt)
{
    CRecordingBar bar;
    std::atomic<int> bulk{0};
    SLinkProfile profile;
    profile.bulkTransferWord = &bulk;
    std::atomic<IProgressBar*> slot{&bar};
    profile.transferBarSlot = &slot;
    CLinkCore own{&form, profile, &engine};
    own.m_nTransferCount = 9;

    int shownCount = -1;
    bool workerCouldSend = true;
    const int count = own.RunTransfer(
        [&] {
            own.Queue(Item(1));  // a single frame of the builder's own goes first
            CTransferFrames frames;
            frames.AddCounted(Item(2));
            frames.AddCounted(Item(3));
            frames.AddBarTop(Item(4));
            return frames;
        },
        CLinkCore::kWholeTransfer | CLinkCore::kTransferEndNotice, [&](int n) {
            shownCount = n;
            std::thread worker([&] {
                workerCouldSend = SendQueueLockForTests().try_lock();
                if (workerCouldSend)
                    SendQueueLockForTests().unlock();
            });
            worker.join();
        });
    EXPECT_EQ(count, 2);
    EXPECT_EQ(shownCount, 2);
    EXPECT_FALSE(workerCouldSend) << "what the form shows is set before the first frame leaves";
    EXPECT_EQ(bar.top, 2);
    EXPECT_EQ(bar.pos, 0);
    EXPECT_EQ(bulk.load(), 1);
    EXPECT_TRUE(own.IsBulkTransferActive());
    EXPECT_EQ(own.BulkTransferWord(), &bulk);
    EXPECT_EQ(Drain(), (std::vector<SQueued>{{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 1, 1, 0}, {4, 1, 2, 1}}));
    own.EndBulkTransfer();
    EXPECT_EQ(bulk.load(), 0);

    // A group's block: no bar, no new count, no mark unless asked.
    bar.top = -1;
    own.RunTransfer(
        [&] {
            CTransferFrames frames;
            frames.Add(Item(5));
            return frames;
        },
        0);
    EXPECT_EQ(bar.top, -1);
    EXPECT_EQ(bulk.load(), 0);
    EXPECT_EQ(own.m_nTransferCount, 2);
    EXPECT_EQ(Drain(), (std::vector<SQueued>{{5, 0, 0, 0}}));
}
