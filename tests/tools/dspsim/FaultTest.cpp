// Misbehaviour on request.
#include <gtest/gtest.h>

#include "tests/tools/dspsim/SimTestUtil.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimProcessor.h"

using namespace simtest;
using namespace dspsim;

namespace {

// Writes eight bytes to group 9 of the microphone block. The seed makes the contents tell which
// write was stored last.
std::vector<BYTE> GroupWrite(BYTE seed) { return Frame(0xA1, 0, kBlockMic, 0, 9, Pattern(8, seed)); }
std::vector<BYTE> MicLevel(const CSimProcessor& sim)
{
    // Group 9 of eight bytes each starts at 9 * 8 = 72, so these are the bytes GroupWrite sets.
    const auto b = sim.Image().Block(0, kBlockMic, 0);
    return std::vector<BYTE>(b.begin() + 72, b.begin() + 80);
}
// The byte before the closing AA is the XOR of those from the fifth on: 51 ^ 01 ^ 01 ^ 09 = 58.
// With 52 for refused it becomes 5B.
const std::string kFaultAccepted = "6E 6E 6E EE 51 01 00 01 00 09 00 00 00 00 58 AA";
const std::string kRefused = "6E 6E 6E EE 52 01 00 01 00 09 00 00 00 00 5B AA";

// Losing a reply is not refusing the frame: the sender hears nothing, yet the image has changed.
// The count of 2 covers the first two replies, and the third goes out as usual.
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
    EXPECT_EQ(ToHex(sim.TakeBytes()), kFaultAccepted);
    EXPECT_EQ(sim.Stats().repliesDropped, 2);
}

TEST(DspSimFaults, CorruptionHitsOneByteOfTheNextReplyOnly)
{
    CSimProcessor sim;
    sim.CorruptNextReply();   // the checksum by default
    sim.Feed(GroupWrite(1));
    // The default mask flips the whole checksum: 58 ^ FF = A7.
    EXPECT_EQ(ToHex(sim.TakeBytes()), "6E 6E 6E EE 51 01 00 01 00 09 00 00 00 00 A7 AA");
    sim.CorruptNextReply(4, 0x03);   // accepted becomes refused
    sim.Feed(GroupWrite(1));
    // 51 ^ 03 = 52, but the checksum stays 58 where a true refusal has 5B, so a reader that checks
    // it can tell the damage from a real refusal.
    EXPECT_EQ(ToHex(sim.TakeBytes()), "6E 6E 6E EE 52 01 00 01 00 09 00 00 00 00 58 AA");
    sim.CorruptNextReply(99, 0x01);   // past the end: the checksum again
    sim.Feed(GroupWrite(1));
    // The reply has 16 bytes, so index 99 falls back to the checksum: 58 ^ 01 = 59.
    EXPECT_EQ(ToHex(sim.TakeBytes()), "6E 6E 6E EE 51 01 00 01 00 09 00 00 00 00 59 AA");
    sim.Feed(GroupWrite(1));
    EXPECT_EQ(ToHex(sim.TakeBytes()), kFaultAccepted);
}

TEST(DspSimFaults, DelayByPollsHoldsEachReplyForThatManyTakes)
{
    CSimProcessor sim;
    sim.SetReplyDelayPolls(3);
    sim.Feed(GroupWrite(1));
    // Each take that finds the reply still held counts as one poll; after three of them the fourth
    // take gets it.
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_TRUE(sim.TakeBytes().empty()) << poll;
    EXPECT_EQ(sim.PendingReplies(), 1u);
    EXPECT_EQ(ToHex(sim.TakeBytes()), kFaultAccepted);
    // Counted from when each reply is made; the order stays.
    sim.SetReplyDelayPolls(1);
    sim.Feed(GroupWrite(1));
    // This empty take is the write's one poll. The read fed next starts its own count, and its
    // reply stays behind the write's.
    EXPECT_TRUE(sim.TakeReply().empty());
    sim.Feed(Frame(0xA2, 0, kBlockSystem, kItemCurrentPreset, 0, Zeros(8)));
    EXPECT_EQ(ToHex(sim.TakeReply()), kFaultAccepted);   // this take was the read's one poll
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
    // The reply was made at 1000 and is held for 2500, so it is due at 3500: one millisecond
    // earlier there is nothing, and at 3500 exactly it is there.
    now = 3499;
    EXPECT_TRUE(sim.TakeBytes().empty());
    now = 3500;
    EXPECT_EQ(ToHex(sim.TakeBytes()), kFaultAccepted);
}

TEST(DspSimFaults, RefusedFramesAreNotCarriedOut)
{
    CSimProcessor sim;
    // Taken from the fresh image, so the check after the refusals does not depend on what a new
    // processor holds there.
    const std::vector<BYTE> before = MicLevel(sim);
    sim.RefuseNextFrames(2);
    sim.Feed(GroupWrite(1));
    EXPECT_EQ(ToHex(sim.TakeBytes()), kRefused);
    sim.Feed(GroupWrite(1));
    EXPECT_EQ(ToHex(sim.TakeBytes()), kRefused);
    EXPECT_EQ(MicLevel(sim), before);
    // The same frame again, now past the two refusals, is both accepted and stored; the refused
    // attempts left nothing behind.
    sim.Feed(GroupWrite(1));
    EXPECT_EQ(ToHex(sim.TakeBytes()), kFaultAccepted);
    EXPECT_EQ(MicLevel(sim), Pattern(8, 1));
}

TEST(DspSimFaults, ASilentProcessorIgnoresEverythingUntilItWakes)
{
    CSimProcessor sim;
    // The delay keeps the first reply waiting, so that there is one to lose when the processor
    // goes silent.
    sim.SetReplyDelayPolls(5);
    sim.Feed(GroupWrite(1));
    sim.SetSilent(TRUE);
    EXPECT_EQ(sim.PendingReplies(), 0u);   // the waiting reply is gone too
    sim.SetReplyDelayPolls(0);
    sim.Feed(GroupWrite(2));
    EXPECT_TRUE(sim.TakeBytes().empty());
    // The first write was stored before the silence and the second was ignored, so the level still
    // shows seed 1. A lost reply alone would have left seed 2 here.
    EXPECT_EQ(MicLevel(sim), Pattern(8, 1));
    sim.SetSilent(FALSE);
    sim.Feed(GroupWrite(3));
    EXPECT_EQ(ToHex(sim.TakeBytes()), kFaultAccepted);
    EXPECT_EQ(MicLevel(sim), Pattern(8, 3));
}

// Sets five kinds of fault together. Any one of them left over would delay, change or suppress the
// reply that is compared at the end.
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
    EXPECT_EQ(ToHex(sim.TakeBytes()), kFaultAccepted);
}

}  // namespace

namespace {

TEST(DspSimFaults, ABusyHandshakeAndAnOldFirmwareAnswer)
{
    CSimProcessor sim;
    sim.SetHandshakeByte(1);
    sim.Feed(Frame(0xA2, 0, kBlockSystem, kItemHandshake, 0, Zeros(8)));
    // The handshake value stands right before the checksum, which follows it: 97 with 01 here, and
    // 96 with 00 once the faults are cleared.
    EXPECT_EQ(ToHex(sim.TakeBytes()), "6E 6E 6E EE 53 01 00 09 CC 00 00 00 01 00 01 97 AA");
    sim.SetEmptyDataReplies(TRUE);
    sim.Feed(Frame(0xA2, 0, kBlockMusic, 0, 0x77, Zeros(8)));
    // The answer still carries the data code 53 and names the block and group asked for, but no
    // data follows, so it is 16 bytes long like an acknowledgement.
    EXPECT_EQ(ToHex(sim.TakeBytes()), "6E 6E 6E EE 53 01 00 03 00 77 00 00 00 00 26 AA");
    // Writes are still accepted.
    sim.Feed(GroupWrite(1));
    EXPECT_EQ(ToHex(sim.TakeBytes()), kFaultAccepted);
    sim.ClearFaults();
    sim.Feed(Frame(0xA2, 0, kBlockSystem, kItemHandshake, 0, Zeros(8)));
    EXPECT_EQ(ToHex(sim.TakeBytes()), "6E 6E 6E EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA");
}

}  // namespace

// Faults armed for one frame to come, by count or by content.
namespace {

// A short transfer of mixed frames, sent the way the link sends: a refused
// frame again (up to five times), anything else once.
const std::vector<std::vector<BYTE>> kTransfer = {
    Frame(0xA1, 0, kBlockMic, 0, 0, Pattern(8, 1)),
    Frame(0xA1, 0, kBlockOutput, 3, 0, Pattern(8, 2)),
    Frame(0xA1, 0, kBlockSystem, kItemCurrentPreset, 0, {2}),
    Frame(0xA1, 0, kBlockMic, 0, 1, Pattern(8, 3)),
    Frame(0xA2, 0, kBlockSystem, kItemCurrentPreset, 0, Zeros(8)),
};

// One letter per answer: A accepted or data, R refused, C damaged, - none;
// frames apart by a blank.
std::string RunTransfer(CSimProcessor& sim)
{
    std::string out;
    for (const auto& frame : kTransfer) {
        if (!out.empty())
            out += ' ';
        // Only a refusal comes round again. A frame refused five times would show as RRRRR,
        // without an A.
        for (int attempt = 0; attempt < 5; ++attempt) {
            sim.Feed(frame);
            const std::vector<BYTE> reply = sim.TakeReply();
            // The shortest whole reply has 16 bytes; anything less, an empty one included, counts
            // as no answer, and the indexing below relies on it.
            if (reply.size() < 16) {
                out += '-';
                break;
            }
            BYTE x = 0;
            // Starts after the four opening bytes and stops before the last two, the checksum and
            // the closing AA.
            for (std::size_t i = 4; i + 2 < reply.size(); ++i)
                x ^= reply[i];
            if (x != reply[reply.size() - 2]) {
                out += 'C';
                break;
            }
            out += reply[4] == kReplyRefused ? 'R' : 'A';
            if (reply[4] != kReplyRefused)
                break;
        }
    }
    return out;
}

// Each case runs the whole transfer on a processor of its own, so no fault or count carries over.
// The answer string shows both that the chosen frame was hit and that its neighbours were not.
TEST(DspSimArmedFaults, HitTheChosenFrameOnly)
{
    const auto refuse = [](SSimFault f, int n) {
        f.count = n;
        return f;
    };
    // Spaces part the five frames, so "A RRA A A A" is the second frame sent three times: refused,
    // refused, accepted. Frames 1 and 4 both go to the microphone block, and frames 3 and 5 both
    // concern item 52, as a write and as a read, so a match that is too wide shows as an extra
    // letter. The last two entries never fire and stay armed, hence the 1.
    struct {
        const char* what;
        SSimFault fault;
        std::string answers;
        int stillArmed;
    } const cases[] = {
        {"second frame refused twice", refuse(SSimFault::AtFrame(EFaultKind::kRefuse, 2), 2), "A RRA A A A", 0},
        {"item 52 written, refused three times",
         refuse(SSimFault::OnMatch(EFaultKind::kRefuse, SFaultMatch::SystemWrite(kItemCurrentPreset)), 3),
         "A A RRRA A A", 0},
        {"first microphone frame refused once",
         SSimFault::OnMatch(EFaultKind::kRefuse, SFaultMatch::Block(-1, -1, kBlockMic, -1)), "RA A A A A", 0},
        {"first reply lost", SSimFault::AtFrame(EFaultKind::kDropReply, 1), "- A A A A", 0},
        {"output 3's reply damaged",
         SSimFault::OnMatch(EFaultKind::kCorruptReply, SFaultMatch::Block(kCmdWrite, 0, kBlockOutput, 3)),
         "A C A A A", 0},
        {"the read of item 52 loses its reply",
         SSimFault::OnMatch(EFaultKind::kDropReply, SFaultMatch::System(kCmdRead, kItemCurrentPreset)),
         "A A A A -", 0},
        {"silent from the third frame on", SSimFault::AtFrame(EFaultKind::kGoSilent, 3), "A A - - -", 0},
        {"a channel never matches a system item",
         SSimFault::OnMatch(EFaultKind::kDropReply, SFaultMatch{-1, -1, -1, kItemCurrentPreset, -1}), "A A A A A",
         1},
        {"the sixth frame is not in this transfer", SSimFault::AtFrame(EFaultKind::kDropReply, 6), "A A A A A", 1},
    };
    for (const auto& c : cases) {
        CSimProcessor sim;
        const int id = sim.ArmFault(c.fault);
        EXPECT_EQ(RunTransfer(sim), c.answers) << c.what;
        EXPECT_EQ(sim.ArmedFaults(), c.stillArmed) << c.what;
        // Each firing has to leave one log record carrying the id ArmFault gave. A case that never
        // fires compares 0 with 0.
        int hits = 0;
        for (const SFrameRecord& r : sim.Log())
            hits += r.fault == id ? 1 : 0;
        EXPECT_EQ(hits, static_cast<int>(sim.FiredFaults().size())) << c.what;
    }
}

// The remaining count belongs to the frame first hit, not to whichever frames come next: the
// second refusal waits until that frame is sent again.
TEST(DspSimArmedFaults, ARefusalKeepsToItsFrameWhateverComesBetween)
{
    CSimProcessor sim;
    SSimFault f = SSimFault::AtFrame(EFaultKind::kRefuse, 1);
    f.count = 2;
    sim.ArmFault(f);
    sim.Feed(kTransfer[0]);
    // In the hex text each byte takes three characters, so position 12 is the fifth byte, the
    // reply's code.
    EXPECT_EQ(ToHex(sim.TakeReply()).substr(12, 2), "52");
    sim.Feed(kTransfer[1]);  // another frame passes
    EXPECT_EQ(ToHex(sim.TakeReply()).substr(12, 2), "51");
    sim.Feed(kTransfer[0]);
    EXPECT_EQ(ToHex(sim.TakeReply()).substr(12, 2), "52");
    sim.Feed(kTransfer[0]);
    EXPECT_EQ(ToHex(sim.TakeReply()).substr(12, 2), "51");
    EXPECT_EQ(sim.ArmedFaults(), 0);
}

TEST(DspSimArmedFaults, ADelayHoldsOnlyItsFramesReplyAndClearingDisarms)
{
    CSimProcessor sim;
    std::int64_t now = 1000;
    sim.SetClock([&now] { return now; });
    SSimFault f = SSimFault::OnMatch(EFaultKind::kDelayReply, SFaultMatch::SystemWrite(kItemCurrentPreset));
    // The reply is made at 1000 and due at 41000; the two steps of the clock below stop just
    // before that and exactly on it.
    f.delayMs = 40000;
    sim.ArmFault(f);
    sim.Feed(kTransfer[0]);
    EXPECT_FALSE(sim.TakeReply().empty());
    sim.Feed(kTransfer[2]);
    EXPECT_TRUE(sim.TakeReply().empty());
    now += 39999;
    EXPECT_TRUE(sim.TakeReply().empty());
    now += 1;
    EXPECT_FALSE(sim.TakeReply().empty());
    // The same write once more is answered at once, without moving the clock: the fault was spent
    // on the first one.
    sim.Feed(kTransfer[2]);
    EXPECT_FALSE(sim.TakeReply().empty());

    // Armed for the very next frame, so if clearing had left it in place the feed below would get
    // no answer.
    sim.ArmFault(SSimFault::AtFrame(EFaultKind::kGoSilent, 1));
    sim.ClearFaults();
    EXPECT_EQ(sim.ArmedFaults(), 0);
    sim.Feed(kTransfer[0]);
    EXPECT_FALSE(sim.TakeReply().empty());
}

// A transport's own kind: the processor drops the answer and tells the
// transport, unlocked, on the feeding thread (which may call it back).
TEST(DspSimArmedFaults, ATransportKindGoesToTheListenerAndLosesTheReply)
{
    CSimProcessor sim;
    std::vector<SFiredFault> told;
    sim.SetFaultListener([&](const SFiredFault& fired) {
        told.push_back(fired);
        EXPECT_EQ(sim.PendingReplies(), 0u);  // callable: the lock is free
    });
    const int id = sim.ArmFault(SSimFault::OnMatch(EFaultKind::kFirstTransportKind,
                                                   SFaultMatch::Block(kCmdWrite, 0, kBlockOutput, 3)));
    // The lost reply shows as a dash and the frame is not sent again, so the listener hears of it
    // once.
    EXPECT_EQ(RunTransfer(sim), "A - A A A");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].id, id);
    EXPECT_TRUE(IsTransportFault(told[0].kind));
    EXPECT_EQ(told[0].frame.block, kBlockOutput);
    // In the record of a block frame, item holds the channel, here output 3.
    EXPECT_EQ(told[0].frame.item, 3);
    // The write itself was carried out.
    EXPECT_EQ(sim.Image().Block(0, kBlockOutput, 3)[0], Pattern(8, 2)[0]);
}

}  // namespace
