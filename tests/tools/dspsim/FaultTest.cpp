// Misbehaviour on request.
#include <gtest/gtest.h>

#include "tests/tools/dspsim/SimTestUtil.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimProcessor.h"

using namespace simtest;
using namespace dspsim;

namespace {

std::vector<BYTE> GroupWrite(BYTE seed) { return Frame(0xA1, 0, kBlockMic, 0, 9, Pattern(8, seed)); }
std::vector<BYTE> MicLevel(const CSimProcessor& sim)
{
    const auto b = sim.Image().Block(0, kBlockMic, 0);
    return std::vector<BYTE>(b.begin() + 72, b.begin() + 80);
}
const std::string kAccepted = "6E 6E 6E EE 51 01 00 01 00 09 00 00 00 00 58 AA";
const std::string kRefused = "6E 6E 6E EE 52 01 00 01 00 09 00 00 00 00 5B AA";

TEST(DspSimFaults, DroppedRepliesAreLostButTheWriteIsStored)
{
    CSimProcessor sim;
    sim.DropNextReplies(2);
    sim.Feed(GroupWrite(1));
    EXPECT_TRUE(sim.TakeBytes().empty());
    EXPECT_EQ(MicLevel(sim), Pattern(8, 1));
    sim.Feed(GroupWrite(2));
    EXPECT_TRUE(sim.TakeBytes().empty());
    sim.Feed(GroupWrite(3));
    EXPECT_EQ(ToHex(sim.TakeBytes()), kAccepted);
    EXPECT_EQ(sim.Stats().repliesDropped, 2);
}

TEST(DspSimFaults, CorruptionHitsOneByteOfTheNextReplyOnly)
{
    CSimProcessor sim;
    sim.CorruptNextReply();   // the checksum by default
    sim.Feed(GroupWrite(1));
    EXPECT_EQ(ToHex(sim.TakeBytes()), "6E 6E 6E EE 51 01 00 01 00 09 00 00 00 00 A7 AA");
    sim.CorruptNextReply(4, 0x03);   // accepted becomes refused
    sim.Feed(GroupWrite(1));
    EXPECT_EQ(ToHex(sim.TakeBytes()), "6E 6E 6E EE 52 01 00 01 00 09 00 00 00 00 58 AA");
    sim.CorruptNextReply(99, 0x01);   // past the end: the checksum again
    sim.Feed(GroupWrite(1));
    EXPECT_EQ(ToHex(sim.TakeBytes()), "6E 6E 6E EE 51 01 00 01 00 09 00 00 00 00 59 AA");
    sim.Feed(GroupWrite(1));
    EXPECT_EQ(ToHex(sim.TakeBytes()), kAccepted);
}

TEST(DspSimFaults, DelayByPollsHoldsEachReplyForThatManyTakes)
{
    CSimProcessor sim;
    sim.SetReplyDelayPolls(3);
    sim.Feed(GroupWrite(1));
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_TRUE(sim.TakeBytes().empty()) << poll;
    EXPECT_EQ(sim.PendingReplies(), 1u);
    EXPECT_EQ(ToHex(sim.TakeBytes()), kAccepted);
    // Counted from when each reply is made; the order stays.
    sim.SetReplyDelayPolls(1);
    sim.Feed(GroupWrite(1));
    EXPECT_TRUE(sim.TakeReply().empty());
    sim.Feed(Frame(0xA2, 0, kBlockSystem, kItemCurrentPreset, 0, Zeros(8)));
    EXPECT_EQ(ToHex(sim.TakeReply()), kAccepted);   // this take was the read's one poll
    const std::vector<BYTE> read = sim.TakeReply();
    ASSERT_EQ(read.size(), 17u);
    EXPECT_EQ(read[4], kReplyData);
}

TEST(DspSimFaults, DelayByTimeFollowsTheCallersClock)
{
    CSimProcessor sim;
    std::int64_t now = 1000;
    sim.SetClock([&now] { return now; });
    sim.SetReplyDelayMs(2500);
    sim.Feed(GroupWrite(1));
    now = 3499;
    EXPECT_TRUE(sim.TakeBytes().empty());
    now = 3500;
    EXPECT_EQ(ToHex(sim.TakeBytes()), kAccepted);
}

TEST(DspSimFaults, RefusedFramesAreNotCarriedOut)
{
    CSimProcessor sim;
    const std::vector<BYTE> before = MicLevel(sim);
    sim.RefuseNextFrames(2);
    sim.Feed(GroupWrite(1));
    EXPECT_EQ(ToHex(sim.TakeBytes()), kRefused);
    sim.Feed(GroupWrite(1));
    EXPECT_EQ(ToHex(sim.TakeBytes()), kRefused);
    EXPECT_EQ(MicLevel(sim), before);
    sim.Feed(GroupWrite(1));
    EXPECT_EQ(ToHex(sim.TakeBytes()), kAccepted);
    EXPECT_EQ(MicLevel(sim), Pattern(8, 1));
}

TEST(DspSimFaults, ASilentProcessorIgnoresEverythingUntilItWakes)
{
    CSimProcessor sim;
    sim.SetReplyDelayPolls(5);
    sim.Feed(GroupWrite(1));
    sim.SetSilent(TRUE);
    EXPECT_EQ(sim.PendingReplies(), 0u);   // the waiting reply is gone too
    sim.SetReplyDelayPolls(0);
    sim.Feed(GroupWrite(2));
    EXPECT_TRUE(sim.TakeBytes().empty());
    EXPECT_EQ(MicLevel(sim), Pattern(8, 1));
    sim.SetSilent(FALSE);
    sim.Feed(GroupWrite(3));
    EXPECT_EQ(ToHex(sim.TakeBytes()), kAccepted);
    EXPECT_EQ(MicLevel(sim), Pattern(8, 3));
}

TEST(DspSimFaults, ClearFaultsRestoresPromptAnswers)
{
    CSimProcessor sim;
    sim.DropNextReplies(3);
    sim.CorruptNextReply();
    sim.SetReplyDelayPolls(4);
    sim.RefuseNextFrames(4);
    sim.SetSilent(TRUE);
    sim.ClearFaults();
    sim.Feed(GroupWrite(1));
    EXPECT_EQ(ToHex(sim.TakeBytes()), kAccepted);
}

}  // namespace

namespace {

TEST(DspSimFaults, ABusyHandshakeAndAnOldFirmwareAnswer)
{
    CSimProcessor sim;
    sim.SetHandshakeByte(1);
    sim.Feed(Frame(0xA2, 0, kBlockSystem, kItemHandshake, 0, Zeros(8)));
    EXPECT_EQ(ToHex(sim.TakeBytes()), "6E 6E 6E EE 53 01 00 09 CC 00 00 00 01 00 01 97 AA");
    sim.SetEmptyDataReplies(TRUE);
    sim.Feed(Frame(0xA2, 0, kBlockMusic, 0, 0x77, Zeros(8)));
    EXPECT_EQ(ToHex(sim.TakeBytes()), "6E 6E 6E EE 53 01 00 03 00 77 00 00 00 00 26 AA");
    // Writes are still accepted.
    sim.Feed(GroupWrite(1));
    EXPECT_EQ(ToHex(sim.TakeBytes()), kAccepted);
    sim.ClearFaults();
    sim.Feed(Frame(0xA2, 0, kBlockSystem, kItemHandshake, 0, Zeros(8)));
    EXPECT_EQ(ToHex(sim.TakeBytes()), "6E 6E 6E EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA");
}

}  // namespace
