// The firmware upgrade conversation: every step frame is accepted with its
// step in the item byte, and the pieces are kept.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/tools/dspsim/SimTestUtil.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimProcessor.h"

using namespace simtest;
using namespace dspsim;

namespace {

// Drives a simulated processor through the firmware upgrade dialogue and checks its answers and
// what the sink behind Firmware() has collected. Step wraps one step's payload in a write frame;
// Feed takes the frame in and TakeReply hands back the answer. An MCU image goes through as apply,
// start with the header, data pieces, then end with a checksum byte, while DSP data has its own
// request and pieces addressed by offset. An accepted apply step puts the processor in update mode
// and an accepted end step takes it out, so the order of steps matters.
std::vector<BYTE> Step(BYTE step, const std::vector<BYTE>& payload)
{
    return Frame(0xA1, 0, kBlockSystem, step, 0, payload);
}

// Sends a step and checks the answer: accepted, same step.
void ExpectAccepted(CSimProcessor& sim, const std::vector<BYTE>& frame)
{
    sim.Feed(frame);
    const std::vector<BYTE> r = sim.TakeReply();
    // Sixteen bytes is an answer without payload. A failed ASSERT returns from this helper only,
    // so it guards the indexing below while the calling test runs on.
    ASSERT_EQ(r.size(), 16u);
    EXPECT_EQ(r[4], kReplyAccepted);
    EXPECT_EQ(r[8], frame[8]);
}

TEST(DspSimFirmware, AnMcuImageIsCollectedPieceByPiece)
{
    CSimProcessor sim;
    // A 10,000-byte MCU-only file: 4 header bytes, 9,996 program bytes.
    const std::vector<BYTE> image = Pattern(9996, 0x21);
    // The running XOR starts at 0x12, not at zero, and leaves out the four header bytes.
    BYTE sum = 0x12;
    for (std::size_t i = 4; i < image.size(); ++i)
        sum ^= image[i];

    ExpectAccepted(sim, Step(kStepApply, Zeros(16)));
    ExpectAccepted(sim, Step(kStepStart, std::vector<BYTE>(image.begin(), image.begin() + 4)));
    int pieces = 0;
    // The 9,992 bytes after the header make 208 full pieces and a last one of 8 image bytes and 40
    // of 0xFF, hence 209. An even number of 0xFF bytes XORs to zero, so this filler cannot change
    // the checksum.
    for (std::size_t at = 4; at < image.size(); at += 48, ++pieces) {
        std::vector<BYTE> piece(48, 0xFF);
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(at), std::min<std::size_t>(48, image.size() - at),
                    piece.begin());
        ExpectAccepted(sim, Step(kStepMcuData, piece));
    }
    EXPECT_EQ(pieces, 209);
    EXPECT_FALSE(sim.Firmware().Finished());
    ExpectAccepted(sim, Step(kStepEnd, {sum}));

    const CFirmwareSink& fw = sim.Firmware();
    EXPECT_TRUE(fw.Finished());
    EXPECT_EQ(fw.ImageChecksum(), sum);
    EXPECT_EQ(fw.McuHeader(), std::vector<BYTE>(image.begin(), image.begin() + 4));
    // The sink keeps the filler as well: 209 pieces of 48 are 10,032 bytes, and the image accounts
    // for the first 9,992.
    ASSERT_EQ(fw.McuData().size(), 209u * 48u);
    EXPECT_TRUE(std::equal(image.begin() + 4, image.end(), fw.McuData().begin()));
    EXPECT_TRUE(std::all_of(fw.McuData().begin() + 9992, fw.McuData().end(), [](BYTE b) { return b == 0xFF; }));
    EXPECT_EQ(fw.StepCount(kStepMcuData), 209);
    EXPECT_EQ(fw.StepCount(kStepApply), 1);
}

TEST(DspSimFirmware, DspPiecesLandAtTheirOffsetsAndTheLastIsCut)
{
    CSimProcessor sim;
    ExpectAccepted(sim, Step(kStepApply, Zeros(16)));
    ExpectAccepted(sim, Step(kStepDspRequest, Zeros(16)));
    // A DSP piece is a four-byte offset, low byte first, and 44 data bytes. Offset 262,108 goes
    // out as DC FF 03 00.
    auto piece = [](DWORD offset, BYTE seed) {
        std::vector<BYTE> p = {BYTE(offset), BYTE(offset >> 8), BYTE(offset >> 16), BYTE(offset >> 24)};
        const std::vector<BYTE> data = Pattern(44, seed);
        p.insert(p.end(), data.begin(), data.end());
        return p;
    };
    ExpectAccepted(sim, Step(kStepDspData, piece(0, 1)));
    ExpectAccepted(sim, Step(kStepDspData, piece(44, 2)));
    ExpectAccepted(sim, Step(kStepDspData, piece(262108, 3)));   // 35 bytes of image, then padding
    const std::vector<BYTE>& dsp = sim.Firmware().DspImage();
    // Nothing was sent between offsets 88 and 262,108, so the size tells where the image ends, not
    // how much of it arrived.
    ASSERT_EQ(dsp.size(), 262143u);
    EXPECT_TRUE(std::equal(dsp.begin(), dsp.begin() + 44, Pattern(44, 1).begin()));
    EXPECT_TRUE(std::equal(dsp.begin() + 44, dsp.begin() + 88, Pattern(44, 2).begin()));
    // The compared range is the image's last 35 bytes, so the 9 remaining bytes of the pattern are
    // never looked at.
    EXPECT_TRUE(std::equal(dsp.begin() + 262108, dsp.end(), Pattern(44, 3).begin()));
    EXPECT_EQ(sim.Firmware().DspPieces(), 3);
}

TEST(DspSimFirmware, MalformedStepsAreRefused)
{
    CSimProcessor sim;
    // Accepted steps in the other tests carry 16 bytes for apply, 4 for start, 48 for MCU data and
    // 1 for end; the first four frames here differ in length. The DSP piece has its full 48 bytes,
    // but the last valid offset is 262,142. As the apply step is refused too, the later steps
    // reach a processor outside update mode and still get an answer.
    const std::vector<BYTE> frames[] = {
        Step(kStepApply, Zeros(8)),
        Step(kStepStart, Zeros(3)),
        Step(kStepMcuData, Zeros(44)),
        Step(kStepEnd, Zeros(2)),
        Step(kStepDspData, {0xFF, 0xFF, 0x03, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                            20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42,
                            43, 44}),   // offset 262,143: past the image
        Step(kStepDspEnd, Zeros(16)),
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(int(f[8]));
        sim.Feed(f);
        const std::vector<BYTE> r = sim.TakeReply();
        ASSERT_EQ(r.size(), 16u);
        EXPECT_EQ(r[4], kReplyRefused);
        EXPECT_EQ(r[8], f[8]);
    }
}

// Over the network the host sends each step inside a 65-byte report: a
// leading report id and zeros after the frame. The stream skips them.
TEST(DspSimFirmware, StepsWrappedInReportsOnAByteStream)
{
    CSimProcessor sim;
    std::vector<BYTE> stream;
    std::vector<BYTE> program = Pattern(48, 5);
    // A last byte other than 0xFF keeps the program's end from being taken for padding, so all 48
    // bytes count in the sum.
    program.back() = 0x42;
    BYTE sum = 0x12;
    for (BYTE b : program)
        sum ^= b;
    const std::vector<BYTE> steps[] = {Step(kStepApply, Zeros(16)), Step(kStepStart, {1, 2, 3, 4}),
                                       Step(kStepMcuData, program), Step(kStepEnd, {sum})};
    for (const auto& s : steps) {
        // A 48-byte payload makes a 64-byte frame, which fills the report exactly after the
        // leading id. A longer frame would make the copy run past the vector.
        std::vector<BYTE> report(65, 0);
        std::copy(s.begin(), s.end(), report.begin() + 1);
        stream.insert(stream.end(), report.begin(), report.end());
    }
    // All four reports go in before any reply is taken. The replies queue up and come out one per
    // call, in step order.
    sim.Feed(stream);
    for (const auto& s : steps) {
        const std::vector<BYTE> r = sim.TakeReply();
        ASSERT_EQ(r.size(), 16u);
        EXPECT_EQ(r[4], kReplyAccepted);
        EXPECT_EQ(r[8], s[8]);
    }
    EXPECT_EQ(sim.Firmware().ImageChecksum(), sum);
}

// The end step's byte against the image: 0x12 XOR the MCU program without
// the last piece's 0xFF padding (0x12 with no MCU image), or the value set.
TEST(DspSimFirmware, TheEndStepIsCheckedAgainstTheImage)
{
    std::vector<BYTE> full = Pattern(48, 9);
    full.back() = 0x10;
    const std::vector<BYTE> shortProgram = {0xA0, 0xFF, 0x3C};  // a 0xFF inside the program counts
    std::vector<BYTE> padded(48, 0xFF);
    // The program's sum is 0x12 ^ 0xA0 ^ 0xFF ^ 0x3C = 0x71. The 45 filler bytes are odd in
    // number, so counting them would give 0x8E, which lets the two padded cases tell the rules
    // apart.
    std::copy(shortProgram.begin(), shortProgram.end(), padded.begin());
    auto sumOf = [](const std::vector<BYTE>& bytes) {
        BYTE s = 0x12;
        for (BYTE b : bytes)
            s ^= b;
        return s;
    };
    std::vector<BYTE> both = full;
    both.insert(both.end(), shortProgram.begin(), shortProgram.end());
    const struct {
        const char* what;
        std::vector<std::vector<BYTE>> pieces;  // MCU data frames (none: DSP only)
        int expected;                           // set on the sink; -1 computed
        BYTE sent;
        bool accepted;
    } cases[] = {
        {"DSP only", {}, -1, 0x12, true},
        {"DSP only, wrong", {}, -1, 0x13, false},
        {"whole piece", {full}, -1, sumOf(full), true},
        {"padded piece", {padded}, -1, sumOf(shortProgram), true},
        {"padding counted", {padded}, -1, sumOf(padded), false},
        {"two pieces", {full, padded}, -1, sumOf(both), true},
        {"value set", {full}, 0x77, 0x77, true},
        {"value set, computed sent", {full}, 0x77, sumOf(full), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new processor for each case, because a refused end step leaves update mode on.
        CSimProcessor sim;
        // Set ahead of the apply step and still in force at the end step, so the steps between
        // must not clear it.
        sim.Firmware().SetExpectedChecksum(c.expected);
        ExpectAccepted(sim, Step(kStepApply, Zeros(16)));
        if (!c.pieces.empty())
            ExpectAccepted(sim, Step(kStepStart, {1, 2, 3, 4}));
        for (const auto& p : c.pieces)
            ExpectAccepted(sim, Step(kStepMcuData, p));
        sim.Feed(Step(kStepEnd, {c.sent}));
        const std::vector<BYTE> r = sim.TakeReply();
        ASSERT_EQ(r.size(), 16u);
        EXPECT_EQ(r[4], c.accepted ? kReplyAccepted : kReplyRefused);
        EXPECT_EQ(sim.Firmware().Finished(), c.accepted ? TRUE : FALSE);
        EXPECT_EQ(sim.InUpdateMode(), c.accepted ? FALSE : TRUE);
    }
}

// From an accepted apply step to an accepted end step the processor runs
// its loader: only firmware steps are answered.
TEST(DspSimFirmware, OnlyFirmwareStepsAreAnsweredInUpdateMode)
{
    CSimProcessor sim;
    const std::vector<BYTE> versionRead = Frame(0xA2, 0, kBlockSystem, kItemVersion, 0, {});
    // True means answered, not accepted: a refusal counts too.
    auto answers = [&](const std::vector<BYTE>& frame) {
        sim.Feed(frame);
        return !sim.TakeReply().empty();
    };
    EXPECT_TRUE(answers(versionRead));
    // A refused apply step leaves the processor as it was.
    sim.RefuseNextFrames(1);
    // This frame uses up the single refusal, so the next apply step is accepted.
    EXPECT_TRUE(answers(Step(kStepApply, Zeros(16))));
    EXPECT_FALSE(sim.InUpdateMode());
    EXPECT_TRUE(answers(versionRead));

    ExpectAccepted(sim, Step(kStepApply, Zeros(16)));
    EXPECT_TRUE(sim.InUpdateMode());
    EXPECT_FALSE(answers(versionRead));
    EXPECT_FALSE(answers(Frame(0xA1, 0, kBlockOutput, 0, 0, Zeros(8))));
    ExpectAccepted(sim, Step(kStepDspRequest, Zeros(16)));
    // The request was followed by no pieces, so the checksum is still its starting value.
    ExpectAccepted(sim, Step(kStepEnd, {0x12}));
    EXPECT_FALSE(sim.InUpdateMode());
    EXPECT_TRUE(answers(versionRead));
}

}  // namespace
