// Frames arriving in any split, behind garbage, damaged.
#include <gtest/gtest.h>

#include "tests/tools/dspsim/SimTestUtil.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimProcessor.h"

using namespace simtest;
using namespace dspsim;

namespace {

const std::string kAccepted = "6E 6E 6E EE 51 01 00 03 02 00 00 00 00 00 51 AA";

std::vector<BYTE> MusicBlockWrite() { return Frame(0xA1, 0, kBlockMusic, 2, 0, Pattern(288, 9)); }

TEST(DspSimStream, AFrameSplitAtEveryByteIsAnsweredOnce)
{
    const std::vector<BYTE> frame = MusicBlockWrite();
    for (std::size_t cut = 0; cut <= frame.size(); ++cut) {
        SCOPED_TRACE(cut);
        CSimProcessor sim;
        sim.Feed(frame.data(), cut);
        if (cut < frame.size()) {
            EXPECT_EQ(sim.PendingReplies(), 0u);
        }
        sim.Feed(frame.data() + cut, frame.size() - cut);
        EXPECT_EQ(ToHex(sim.TakeBytes()), kAccepted);
        EXPECT_EQ(std::vector<BYTE>(sim.Image().Block(0, kBlockMusic, 2).begin(),
                                    sim.Image().Block(0, kBlockMusic, 2).end()),
                  Pattern(288, 9));
    }
}

TEST(DspSimStream, SingleBytesAndBackToBackFrames)
{
    CSimProcessor sim;
    std::vector<BYTE> stream = MusicBlockWrite();
    const std::vector<BYTE> read = Frame(0xA2, 0, kBlockSystem, kItemCurrentPreset, 0, Zeros(8));
    stream.insert(stream.end(), read.begin(), read.end());
    for (BYTE b : stream)
        sim.Feed(&b, 1);
    EXPECT_EQ(ToHex(sim.TakeReply()), kAccepted);
    EXPECT_EQ(ToHex(sim.TakeReply()), "6E 6E 6E EE 53 01 00 09 34 00 00 00 01 00 00 6E AA");
    EXPECT_TRUE(sim.TakeReply().empty());
}

TEST(DspSimStream, GarbageBeforeAFrameIsSkipped)
{
    const std::vector<std::string> garbage = {
        "00 00 00 00",
        "FF AA 55 EE 01",
        "6E 6E EE",               // too few sync bytes
        "6E EE 6E 6E",            // a broken start, then the real one continues the run
        "6E 6E 6E 6E",            // a longer run of sync bytes still ends in a start
        "43 11 43 11 43 11",      // upgrade keep-alive filler
        "6E 6E 6E 00 EE",
    };
    for (const std::string& g : garbage) {
        SCOPED_TRACE(g);
        CSimProcessor sim;
        std::vector<BYTE> stream = Hex(g);
        const std::vector<BYTE> frame = MusicBlockWrite();
        stream.insert(stream.end(), frame.begin(), frame.end());
        sim.Feed(stream);
        EXPECT_EQ(ToHex(sim.TakeBytes()), kAccepted);
    }
}

// A false start inside garbage is refused, and the real frame behind it is
// still found: the bytes after a rejected start are searched again.
TEST(DspSimStream, AFalseStartDoesNotSwallowTheNextFrame)
{
    struct SCase { const char* garbage; const char* firstReply; };
    const SCase cases[] = {
        // The real frame's own preamble read as a header: it declares a
        // 2-byte payload, so the frame ends inside the real header, without
        // its trailer.
        {"6E 6E 6E EE", "6E 6E 6E EE 52 01 6E EE A1 01 00 00 00 00 73 AA"},
        // A length beyond the receive buffer is refused at once.
        {"6E 6E 6E EE A1 01 00 03 02 00 00 00 FF FF", "6E 6E 6E EE 52 01 00 03 02 00 00 00 00 00 52 AA"},
        // A zero-length frame whose last byte is not the trailer.
        {"6E 6E 6E EE 00 00 00 00 00 00 00 00 00 00 00 00", "6E 6E 6E EE 52 01 00 00 00 00 00 00 00 00 53 AA"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.garbage);
        CSimProcessor sim;
        std::vector<BYTE> stream = Hex(c.garbage);
        const std::vector<BYTE> frame = MusicBlockWrite();
        stream.insert(stream.end(), frame.begin(), frame.end());
        sim.Feed(stream);
        EXPECT_EQ(ToHex(sim.TakeReply()), c.firstReply);
        EXPECT_EQ(ToHex(sim.TakeReply()), kAccepted);
        EXPECT_EQ(sim.Stats().framesDamaged, 1);
    }
}

// A damaged frame is refused (0x52: send it again) and not carried out; the
// processor is then ready for the next frame.
TEST(DspSimStream, DamagedFramesAreRefusedAndNotStored)
{
    struct SCase { const char* what; std::size_t at; BYTE mask; bool waits; };
    const SCase cases[] = {
        {"payload byte", 20, 0x01, false},
        {"checksum", 288 + 14, 0x80, false},
        {"trailer", 288 + 15, 0xFF, false},
        {"length, shorter", 13, 0x01, false},   // 32: the frame "ends" inside the payload
        {"length, longer", 12, 0x40, true},     // 352: waits for more, then the trailer is wrong
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CSimProcessor sim;
        const std::vector<BYTE> before(sim.Image().Block(0, kBlockMusic, 2).begin(),
                                       sim.Image().Block(0, kBlockMusic, 2).end());
        std::vector<BYTE> bad = MusicBlockWrite();
        bad[c.at] ^= c.mask;
        sim.Feed(bad);
        if (c.waits) {
            // Only the stream's next bytes complete the declared length.
            EXPECT_EQ(sim.PendingReplies(), 0u);
            sim.Feed(Zeros(64));
        }
        const std::vector<BYTE> r = sim.TakeReply();
        ASSERT_GE(r.size(), 16u);
        EXPECT_EQ(r[4], kReplyRefused);
        EXPECT_EQ(std::vector<BYTE>(sim.Image().Block(0, kBlockMusic, 2).begin(),
                                    sim.Image().Block(0, kBlockMusic, 2).end()),
                  before);
        sim.Feed(MusicBlockWrite());
        EXPECT_EQ(ToHex(sim.TakeBytes()), kAccepted);
    }
}

TEST(DspSimStream, TheLogTellsWhatBecameOfEachFrame)
{
    CSimProcessor sim;
    sim.Feed(Frame(0xA1, 0, kBlockOutput, 1, 31, Pattern(8, 1), 1, 0));
    sim.Feed(Frame(0xA2, 0, kBlockSystem, kItemStatus, 0, Zeros(8), 3));
    std::vector<BYTE> bad = Frame(0xA2, 0, kBlockSystem, kItemStatus, 0, Zeros(8));
    bad[22] ^= 1;
    sim.Feed(bad);
    sim.Feed(Frame(0xA2, 0, kBlockSystem, kItemStatus, 0, Zeros(8)));
    const auto log = sim.Log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].fate, EFrameFate::kAccepted);
    EXPECT_EQ(log[0].frame.block, kBlockOutput);
    EXPECT_EQ(log[0].frame.group, 31);
    EXPECT_EQ(log[0].frame.payload, Pattern(8, 1));
    EXPECT_EQ(log[1].fate, EFrameFate::kIgnored);
    EXPECT_EQ(log[2].verdict, EFrameVerdict::kBadChecksum);
    EXPECT_EQ(log[2].fate, EFrameFate::kRefused);
    EXPECT_EQ(log[3].fate, EFrameFate::kData);
    const SSimStats stats = sim.Stats();
    EXPECT_EQ(stats.framesReceived, 4);
    EXPECT_EQ(stats.framesDamaged, 1);
    EXPECT_EQ(stats.repliesMade, 3);
}

}  // namespace

namespace {

// Random streams of good, damaged and garbage frames: every answer the
// processor gives is a well-formed frame, and every good frame is answered.
TEST(DspSimStream, RandomStreamsOnlyEverGetWellFormedAnswers)
{
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    CSimProcessor sim;
    int goodFrames = 0;
    std::vector<BYTE> stream;
    for (int i = 0; i < 400; ++i) {
        const unsigned kind = next() % 4;
        if (kind == 0) {
            for (unsigned n = next() % 40; n > 0; --n)
                stream.push_back(static_cast<BYTE>((next() % 3 == 0) ? 0x6E : next()));
        } else {
            const BYTE blocks[] = {1, 2, 3, 4, 9};
            std::vector<BYTE> f = Frame(next() % 2 ? 0xA1 : 0xA2, static_cast<BYTE>(next() % 8),
                                        blocks[next() % 5], static_cast<BYTE>(next() % 10),
                                        static_cast<BYTE>(next() % 40), Pattern(next() % 2 ? 8 : next() % 300, 3));
            if (kind == 3)
                f[next() % f.size()] ^= static_cast<BYTE>(1 + next() % 255);
            else
                ++goodFrames;
            stream.insert(stream.end(), f.begin(), f.end());
        }
    }
    // Fed in random slices.
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t n = std::min<std::size_t>(1 + next() % 70, stream.size() - at);
        sim.Feed(stream.data() + at, n);
        at += n;
    }
    int answers = 0;
    for (std::vector<BYTE> r = sim.TakeReply(); !r.empty(); r = sim.TakeReply()) {
        ++answers;
        ASSERT_GE(r.size(), 16u);
        const std::size_t n = r[12] | (r[13] << 8);
        ASSERT_EQ(r.size(), n + 16);
        BYTE x = 0;
        for (std::size_t i = 4; i < r.size() - 2; ++i)
            x ^= r[i];
        EXPECT_EQ(r[r.size() - 2], x);
        EXPECT_EQ(r.back(), 0xAA);
        EXPECT_TRUE(r[4] == kReplyAccepted || r[4] == kReplyRefused || r[4] == kReplyData);
    }
    EXPECT_GE(answers, goodFrames);
}

}  // namespace
