// The line-B processor: its memory layout, whole-block payloads, system
// items, start rule and the faults that shape a reply's start.
#include <gtest/gtest.h>

#include "tests/tools/dspsim/SimTestUtil.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimProcessor.h"

using namespace simtest;
using namespace dspsim;

// Named: its sources share units with others in a unity build.
namespace dspsim_line_b_test {
namespace {

using Bytes = std::vector<BYTE>;

// The expected answer, written out by the test.
Bytes Answer(BYTE code, BYTE program, BYTE block, BYTE item, BYTE group, const Bytes& payload = {})
{
    return Frame(code, program, block, item, group, payload);
}

class LineBSim : public ::testing::Test {
protected:
    Bytes Ask(const Bytes& frame)
    {
        m_sim.Feed(frame);
        return m_sim.TakeReply();
    }
    CSimProcessor m_sim{LineBProfile()};
};

TEST_F(LineBSim, WholeBlockPayloadsAndPrograms)
{
    const struct { BYTE program, block, channel; std::size_t size; } blocks[] = {
        {0, 1, 0, 112}, {0, 2, 0, 96}, {0, 3, 2, 112}, {0, 4, 5, 296},
        {20, 4, 0, 296}, {21, 2, 0, 96}, {40, 2, 0, 96},
    };
    for (const auto& b : blocks) {
        SCOPED_TRACE(testing::Message() << int(b.program) << "/" << int(b.block) << "/" << int(b.channel));
        const Bytes payload = Pattern(b.size, b.program);
        EXPECT_EQ(Ask(Frame(0xA1, b.program, b.block, b.channel, 0, payload)), Answer(0x51, b.program, b.block, b.channel, 0));
        EXPECT_EQ(Ask(Frame(0xA2, b.program, b.block, b.channel, 0x77, Zeros(8))),
                  Answer(0x53, b.program, b.block, b.channel, 0x77, payload));
    }
    // Where they live: the music channel 2 at 296, an effect program after its name.
    EXPECT_EQ(Bytes(m_sim.Image().Preset(0).begin() + 296, m_sim.Image().Preset(0).begin() + 300), Bytes(Pattern(4, 0)));
    EXPECT_EQ(m_sim.Image().EffectProgram(21)[16], Pattern(1, 21)[0]);
    EXPECT_TRUE(m_sim.Image().Preset(21).empty());

    // Programs, channels and types the processor does not have.
    const Bytes refused[] = {
        Frame(0xA2, 41, 4, 0, 0x77, Zeros(8)), Frame(0xA2, 0, 3, 0, 0x77, Zeros(8)),
        Frame(0xA2, 0, 4, 6, 0x77, Zeros(8)),  Frame(0xA2, 21, 4, 0, 0x77, Zeros(8)),
        Frame(0xA2, 0, 1, 1, 0x77, Zeros(8)),  Frame(0xA1, 0, 4, 0, 0, Pattern(288, 1)),
    };
    for (const Bytes& f : refused)
        EXPECT_EQ(Ask(f)[4], 0x52) << ToHex(f);
}

TEST_F(LineBSim, GroupZeroReadLoadsTheLiveProgram)
{
    const Bytes stored = Pattern(296, 9);
    Ask(Frame(0xA1, 7, 4, 3, 0, stored));
    EXPECT_EQ(Ask(Frame(0xA2, 7, 4, 3, 0, Zeros(8))), Answer(0x53, 7, 4, 3, 0, stored));
    const auto live = m_sim.Image().Block(0, 4, 3);
    EXPECT_EQ(Bytes(live.begin(), live.end()), stored);
}

TEST_F(LineBSim, SystemItems)
{
    const struct { BYTE item; std::size_t size; } items[] = {
        {2, 4}, {16, 40}, {18, 7}, {20, 1}, {32, 1}, {41, 1}, {48, 1}, {49, 1}, {50, 2}, {53, 2}, {64, 50},
    };
    for (const auto& i : items) {
        SCOPED_TRACE(int(i.item));
        const Bytes value = Pattern(i.size, i.item);
        EXPECT_EQ(Ask(Frame(0xA1, 0, 9, i.item, 0, value)), Answer(0x51, 0, 9, i.item, 0));
        EXPECT_EQ(Ask(Frame(0xA2, 0, 9, i.item, 0, Zeros(8))), Answer(0x53, 0, 9, i.item, 0, value));
        // A record of another size is refused.
        EXPECT_EQ(Ask(Frame(0xA1, 0, 9, i.item, 0, Pattern(i.size + 1, 1)))[4], 0x52);
    }
    // The switch of item 51 is answered second of two bytes.
    Ask(Frame(0xA1, 0, 9, 51, 0, {1}));
    EXPECT_EQ(Ask(Frame(0xA2, 0, 9, 51, 0, Zeros(8))), Answer(0x53, 0, 9, 51, 0, {0, 1}));
    // Identity, status (settable by the test) and the read-only serial text.
    EXPECT_EQ(Ask(Frame(0xA2, 0, 9, 4, 0, Zeros(8))), Answer(0x53, 0, 9, 4, 0, Hex("4C 42 42 36 31 2D 56 31 2E 30 30")));
    m_sim.Image().Status()[4] = 0x33;
    const Bytes status = Ask(Frame(0xA2, 0, 9, 3, 0, Zeros(8)));
    ASSERT_EQ(status.size(), 12u + 16u);
    EXPECT_EQ(status[14 + 4], 0x33);
    EXPECT_EQ(Ask(Frame(0xA1, 0, 9, 17, 0, Pattern(24, 1)))[4], 0x52);
    // The UI mode (item 52) is reported, 1 at start, and never written.
    EXPECT_EQ(Ask(Frame(0xA2, 0, 9, 52, 0, Zeros(8))), Answer(0x53, 0, 9, 52, 0, {1}));
    EXPECT_EQ(Ask(Frame(0xA1, 0, 9, 52, 0, {2}))[4], 0x52);
    // Item 21 is answered by the device whose id is in byte 5.
    EXPECT_EQ(Ask(Frame(0xA2, 0, 9, 21, 0, {1}, 1)), Answer(0x53, 0, 9, 21, 0, {1}));
    EXPECT_TRUE(Ask(Frame(0xA2, 0, 9, 21, 0, {5}, 5)).empty());
    // No handshake on this line.
    EXPECT_EQ(Ask(Frame(0xA2, 0, 9, 204, 0, Zeros(8)))[4], 0x52);

    // Names: item 0 of programs 0..20, item 1 of the live program and 21..40.
    const Bytes name = Hex("41 42 43 20 20 20 20 20 20 20 20 20 20 20 20 00");
    EXPECT_EQ(Ask(Frame(0xA1, 20, 9, 0, 0, name))[4], 0x51);
    EXPECT_EQ(Ask(Frame(0xA2, 20, 9, 0, 0, Zeros(8))), Answer(0x53, 20, 9, 0, 0, name));
    EXPECT_EQ(Ask(Frame(0xA1, 33, 9, 1, 0, name))[4], 0x51);
    EXPECT_EQ(Ask(Frame(0xA2, 33, 9, 1, 0, Zeros(8))), Answer(0x53, 33, 9, 1, 0, name));
    EXPECT_EQ(Ask(Frame(0xA1, 0, 9, 1, 0, name))[4], 0x51);
    EXPECT_EQ(Bytes(m_sim.Image().Preset(0).begin() + 16, m_sim.Image().Preset(0).begin() + 32), name);
    EXPECT_EQ(Ask(Frame(0xA1, 21, 9, 0, 0, name))[4], 0x52);
    EXPECT_EQ(Ask(Frame(0xA1, 5, 9, 1, 0, name))[4], 0x52);
}

TEST_F(LineBSim, PowerOnImage)
{
    const CSimImage& image = m_sim.Image();
    const auto live = image.Preset(0);
    EXPECT_EQ(ToHex(Bytes(live.begin() + 408, live.begin() + 416)), "E8 03 58 02 00 00 00 00");
    EXPECT_EQ(ToHex(Bytes(live.begin() + 408 + 72, live.begin() + 408 + 80)), "00 00 00 00 00 00 00 00");
    const auto stored = image.Preset(3);
    EXPECT_EQ(ToHex(Bytes(stored.begin(), stored.begin() + 16)), "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 00");
    EXPECT_EQ(ToHex(Bytes(stored.begin() + 16, stored.begin() + 32)), "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20");
    EXPECT_EQ(ToHex(Bytes(image.Record(2).begin(), image.Record(2).end())), "01 00 00 00");
    EXPECT_EQ(ToHex(Bytes(image.Record(50).begin(), image.Record(50).end())), "F4 01");
    EXPECT_EQ(image.Record(34)[0], 90);
    EXPECT_EQ(image.Record(16)[39], ' ');
}

TEST_F(LineBSim, StartRuleOfTheInput)
{
    const Bytes write = Frame(0xA1, 0, 9, 20, 0, {7});
    const Bytes loneStart(write.begin() + 3, write.end());
    const Bytes anyByte = [&] {
        Bytes f = write;
        f[3] = 0x01;
        return f;
    }();
    EXPECT_EQ(Ask(loneStart)[4], 0x51);
    EXPECT_EQ(Ask(anyByte)[4], 0x51);
    Bytes four = {0x6E};
    four.insert(four.end(), anyByte.begin(), anyByte.end());
    EXPECT_TRUE(Ask(four).empty()) << "four 6E then another byte start nothing";
    // Line A's rule stays: a lone EE starts nothing there.
    CSimProcessor lineA;
    lineA.Feed(Bytes(write.begin() + 3, write.end()));
    EXPECT_TRUE(lineA.TakeReply().empty());
}

TEST_F(LineBSim, ReplyStartAndRawReplies)
{
    const Bytes ask = Frame(0xA2, 0, 9, 20, 0, Zeros(8));
    const Bytes normal = Answer(0x53, 0, 9, 20, 0, {0});
    m_sim.SetNextReplyStart({0xEE});
    EXPECT_EQ(Ask(ask), Bytes(normal.begin() + 3, normal.end()));
    m_sim.SetNextReplyStart({0x6E, 0x6E, 0x6E, 0x42});
    Bytes anyByte = normal;
    anyByte[3] = 0x42;
    EXPECT_EQ(Ask(ask), anyByte);
    EXPECT_EQ(Ask(ask), normal) << "once only";
    m_sim.InjectRawReply({1, 2, 3});
    EXPECT_EQ(m_sim.TakeReply(), (Bytes{1, 2, 3}));
}

// The dspsim program's line-B memory: a named program, outputs on with
// gains, delays and crossovers of their own (the editor's defaults are 0 dB,
// 960 and none), all 31 equaliser bands of every output, the listening
// positions' delays, and output levels in the status report that step
// through the lamp's codes, each output two steps after the one before. The
// power-on memory stays as it was and does not step.
TEST(LineBDemonstration, NamesItsProgramSetsItsOutputsAndStepsItsLevels)
{
    SSimProfile profile = LineBProfile();
    profile.memory = ESimMemory::kDemonstration;
    CSimProcessor demo(profile);
    const std::span<const BYTE> live = demo.Image().Preset(0);
    EXPECT_EQ(ToHex(Bytes(live.begin(), live.begin() + 16)), ToHex(Bytes{'D', 'S', 'P', 'S', 'I', 'M', ' ', 'D', 'E', 'M',
                                                                          'O', ' ', ' ', ' ', ' ', 0}));
    const struct {
        int output;
        const char* level;      // on, polarity, gain word, delay word, mode, role
        const char* crossover;  // high pass word, design, slope; low pass the same
    } outputs[] = {
        {0, "01 00 36 00 60 00 00 00", "D0 07 02 01 20 4E 02 01"},
        {3, "01 00 39 00 00 00 00 00", "50 00 02 01 D0 07 02 01"},
        {5, "01 00 3A 00 78 00 00 00", "14 00 02 01 50 00 02 01"},
    };
    for (const auto& o : outputs) {
        const std::span<const BYTE> block = demo.Image().Block(0, 4, o.output);
        EXPECT_EQ(ToHex(Bytes(block.begin() + 31 * 8, block.begin() + 32 * 8)), o.level) << o.output;
        EXPECT_EQ(ToHex(Bytes(block.begin() + 32 * 8, block.begin() + 33 * 8)), o.crossover) << o.output;
    }
    // Every output's 31 bands: peaking at 0 dB (gain word 600), 0.2 octave
    // (index 15), rising third octaves from 20 Hz to 20 kHz.
    for (int output = 0; output < 6; ++output) {
        const std::span<const BYTE> block = demo.Image().Block(0, 4, output);
        int previousHz = 0;
        for (int band = 0; band < 31; ++band) {
            SCOPED_TRACE(testing::Message() << "output " << output << " band " << band);
            const BYTE* r = block.data() + band * 8;
            const int hz = r[0] | (r[1] << 8);
            EXPECT_GT(hz, previousHz);
            previousHz = hz;
            EXPECT_EQ(ToHex(Bytes(r + 2, r + 8)), "58 02 0F 00 00 00");
        }
        const BYTE* first = block.data();
        const BYTE* last = block.data() + 30 * 8;
        EXPECT_EQ(first[0] | (first[1] << 8), 20);
        EXPECT_EQ(last[0] | (last[1] << 8), 20000);
    }
    // The listening positions of a set-up processor: each output's delay
    // differs from the others' at every position and from its own at the
    // others; the first position is current, and the outputs hold its row.
    const std::span<const BYTE> positions = demo.Image().Record(64);
    ASSERT_EQ(positions.size(), 50u);
    const auto word = [&](int p, int n) { return positions[p * 12 + n * 2] | (positions[p * 12 + n * 2 + 1] << 8); };
    for (int p = 0; p < 4; ++p)
        for (int n = 0; n < 6; ++n)
            for (int q = 0; q < 4; ++q)
                for (int m = 0; m < 6; ++m) {
                    if ((p == q) != (n == m)) {
                        EXPECT_NE(word(p, n), word(q, m)) << p << "/" << n << " " << q << "/" << m;
                    }
                }
    EXPECT_EQ(positions[48], 0);
    for (int n = 0; n < 6; ++n) {
        const std::span<const BYTE> block = demo.Image().Block(0, 4, n);
        EXPECT_EQ(block[31 * 8 + 4] | (block[31 * 8 + 5] << 8), word(0, n)) << n;
        EXPECT_LE(word(0, n), 960);
    }
    const auto levels = [](CSimProcessor& sim) {
        sim.Feed(Frame(0xA2, 0, 9, 3, 0, Zeros(8)));
        const Bytes reply = sim.TakeReply();
        return reply.size() == 28u ? ToHex(Bytes(reply.begin() + 14 + 4, reply.begin() + 14 + 10)) : "";
    };
    EXPECT_EQ(levels(demo), "00 02 04 06 08 00");
    demo.Image().StepDemonstrationLevels();
    EXPECT_EQ(levels(demo), "01 03 05 07 09 01");
    for (int step = 0; step < 9; ++step)
        demo.Image().StepDemonstrationLevels();
    EXPECT_EQ(levels(demo), "00 02 04 06 08 00") << "ten steps come round";

    CSimProcessor plain(LineBProfile());
    plain.Image().StepDemonstrationLevels();
    EXPECT_EQ(levels(plain), "00 00 00 00 00 00");
    EXPECT_EQ(plain.Image().Block(0, 4, 0)[31 * 8], 0);
    EXPECT_EQ(plain.Image().Block(0, 4, 0)[9 * 8], 0) << "nine bands, as the editor starts";
    EXPECT_EQ(plain.Image().Record(64)[0], 0);
}

}  // namespace

}  // namespace dspsim_line_b_test
