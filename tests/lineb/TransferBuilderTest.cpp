// Line B's program transfers as the transfer builder returns them, without
// a window or a link: every frame's header and payload, how it counts for
// the transfer bar, the end marks, and the output switches a send from the
// live program turns off around it and back.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "lineb/FrameBuilders.h"
#include "lineb/ImageDefaults.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/TransferBuilder.h"
#include "model/OutputLinks.h"

namespace lineb {
namespace transfer_builder_test {

using Bytes = std::vector<BYTE>;

// Expected in byte 4 of a frame that writes to the processor; R is the same byte for a frame that
// asks for data.
constexpr BYTE W = 0xA1;
constexpr BYTE R = 0xA2;
// Offset in an output block of the first byte of the level group. That byte is the output's on
// switch, the one byte a muted send changes.
constexpr int kOnByte = kOutputLevelGroup * kGroupSize;
// Tells ExpectFrames to leave byte 9 uncompared. The groups expected here are 0, 0x77 and
// kOutputLevelGroup, so an entry that wants its group checked must not use 0xFF.
constexpr BYTE kAnyGroup = 0xFF;

constexpr auto U = CTransferFrames::kUncounted;
constexpr auto C = CTransferFrames::kCounted;
constexpr auto T = CTransferFrames::kBarTop;

// One frame as the transfer must hold it: header fields, the payload (none
// given: not compared), how it counts and its end marks.
struct SWant {
    BYTE command;
    int program, type, channel;
    BYTE group;
    Bytes payload;
    CTransferFrames::ECount count;
    // Expected end marks, 0 or 1. They default to 0, so an entry that names neither also checks
    // that the frame does not end the transfer.
    int lastWrite = 0;
    int lastRead = 0;
};

Bytes Of(const BYTE* p, int n)
{
    return Bytes(p, p + n);
}

void ExpectFrames(const CTransferFrames& got, const std::vector<SWant>& want)
{
    // The loop indexes got by want's size, so a different count has to stop here. ASSERT leaves
    // only this function; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const CSendData* f = got[i].frame.get();
        const SWant& w = want[i];
        const int n = f->GetLength();
        // A frame is 14 header bytes, the payload and two closing bytes. With fewer than 16 the
        // reads below would run outside the frame.
        ASSERT_GE(n, 16);
        const BYTE* b = f->GetData();
        EXPECT_EQ(Bytes(b, b + 6), (Bytes{0x6E, 0x6E, 0x6E, 0xEE, w.command, 1}));
        EXPECT_EQ(b[6], w.program);
        EXPECT_EQ(b[7], w.type);
        EXPECT_EQ(b[8], w.channel);
        if (w.group != kAnyGroup) {
            EXPECT_EQ(b[9], w.group);
        }
        // The payload length stands low byte first. A read request with 8 payload bytes is 24
        // bytes long: b[12] is 8, b[13] is 0, and 24 - 16 = 8.
        EXPECT_EQ(b[12] | (b[13] << 8), n - 16);
        if (!w.payload.empty()) {
            EXPECT_EQ(Bytes(b + 14, b + n - 2), w.payload);
        }
        // The check byte is the XOR of everything from the command at byte 4 to the last payload
        // byte. The four fixed lead bytes stay out of it. Bytes 10 and 11 are compared nowhere
        // else, but they do count here.
        BYTE x = 0;
        for (int k = 4; k < n - 2; ++k)
            x ^= b[k];
        EXPECT_EQ(b[n - 2], x);
        EXPECT_EQ(b[n - 1], 0xAA);
        EXPECT_EQ(got[i].count, w.count);
        EXPECT_EQ(f->GetLastOfWrite(), w.lastWrite);
        EXPECT_EQ(f->GetLastOfRead(), w.lastRead);
    }
}

class LineBTransferBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the random fill, which would otherwise be reset again.
        ResetParameterImage();
        g_deviceAddress = 1;
        // Gives each output a link group of its own, so no two outputs start out linked.
        for (int i = 0; i < kOutputCount; ++i)
            g_outputLinkGroup[i] = i;
        // A fixed seed gives the same bytes on every run. Random contents make a block taken from
        // the wrong program or output show up as a payload mismatch.
        std::mt19937 rng(11);
        auto fill = [&](void* p, std::size_t n) {
            BYTE* b = static_cast<BYTE*>(p);
            for (std::size_t i = 0; i < n; ++i)
                b[i] = static_cast<BYTE>(rng());
        };
        fill(&g_liveProgram, sizeof g_liveProgram);
        fill(g_storedPrograms, sizeof g_storedPrograms);
        // Outputs 1 and 4 off, the others on.
        for (int i = 0; i < kOutputCount; ++i)
            g_liveProgram.output[i][kOnByte] = i == 1 || i == 4 ? 0 : 1;
    }
    // Only the link groups are put back. The program images keep their random bytes until the next
    // SetUp resets and refills them.
    void TearDown() override
    {
        for (int i = 0; i < kOutputCount; ++i)
            g_outputLinkGroup[i] = i;
    }

    // Reads the live program at the time of the call, after the frames were built. The expected
    // bytes are therefore right only if the builder put the live program back, which the muted
    // tests check with memcmp.
    static Bytes LevelGroup(int output, BYTE on)
    {
        Bytes g = Of(g_liveProgram.output[output] + kOnByte, kGroupSize);
        g[0] = on;
        return g;
    }
    // Must match the on and off pattern SetUp writes: outputs 1 and 4 off, the others on.
    static BYTE SavedOn(int output) { return output == 1 || output == 4 ? 0 : 1; }
    // Adds one level group write per output, in output order. Without restore each switch byte is
    // 0; with it the bytes are the saved ones: 1, 0, 1, 1, 0 for outputs 0 to 4. With lastEnds the
    // last frame also fills the bar and carries the write end mark.
    static void AddSwitches(std::vector<SWant>& v, bool restore, bool lastEnds)
    {
        for (int i = 0; i < kOutputCount; ++i) {
            const bool end = lastEnds && i == kOutputCount - 1;
            v.push_back({W, 0, kBlockOutput, i, kOutputLevelGroup, LevelGroup(i, restore ? SavedOn(i) : 0),
                         end ? T : C, end});
        }
    }
    static Bytes Request() { return Bytes(8, 0); }
};


TEST_F(LineBTransferBuilderTest, ReadsOfTheDeviceInformationOneProgramAndTheBulkPrograms)
{
    // The short request is a single frame, the last entry of the read order, and does not count
    // for the bar.
    ExpectFrames(DeviceInfoRequestFrames(FALSE),
                 {{R, 0, kBlockSystem, g_deviceInfoReadOrder[kDeviceInfoReadCount - 1], kAnyGroup, {}, U}});
    std::vector<SWant> want{{R, 0, kBlockSystem, kItemViewMode, kAnyGroup, {}, C}};
    for (int p = 1; p <= kBulkTransferPrograms; ++p)
        want.push_back({R, p, kBlockSystem, kItemProgramName, kAnyGroup, {}, C});
    // Stops one entry early: the last one belongs to the short request above and is not repeated
    // in the long one.
    for (int i = 0; i < kDeviceInfoReadCount - 1; ++i)
        want.push_back({R, 0, kBlockSystem, g_deviceInfoReadOrder[i], kAnyGroup, {}, C});
    ExpectFrames(DeviceInfoRequestFrames(TRUE), want);

    // A stored program is loaded into the live one (group 0); the live one
    // is only read (group 77).
    const struct {
        int program;
        BYTE group;
    } reads[] = {{3, 0}, {0, 0x77}};
    for (const auto& r : reads) {
        SCOPED_TRACE(r.program);
        want = {{R, r.program, kBlockMusic, kMusicChannel, r.group, Request(), C}};
        for (int i = 0; i < kOutputCount; ++i) {
            const bool last = i == kOutputCount - 1;
            want.push_back({R, r.program, kBlockOutput, i, r.group, Request(), last ? T : C, 0, last});
        }
        ExpectFrames(ReadProgramFrames(r.program), want);
    }

    want.clear();
    for (int p = 1; p <= kBulkTransferPrograms; ++p) {
        want.push_back({R, p, kBlockMusic, kMusicChannel, 0x77, Request(), C});
        for (int i = 0; i < kOutputCount; ++i) {
            // The whole bulk read is one transfer, so only the last output of the last program
            // fills the bar and ends it, not the last output of each program.
            const bool last = p == kBulkTransferPrograms && i == kOutputCount - 1;
            want.push_back({R, p, kBlockOutput, i, 0x77, Request(), last ? T : C, 0, last});
        }
    }
    ExpectFrames(ReadAllProgramsFrames(), want);
}

TEST_F(LineBTransferBuilderTest, TheLiveProgramSentMutedCarriesItsOutputsOffAndRestoresThem)
{
    // Building the frames switches the outputs off in the live program for a while, so the
    // expected blocks come from a copy taken first.
    SProgramImage before;
    std::memcpy(&before, &g_liveProgram, sizeof before);
    CTransferFrames frames = SendProgramFrames(0, FALSE, nullptr);
    std::vector<SWant> want;
    // The expected order is all switches off, the name, the music block, the output blocks, then
    // the switches as they were. The end mark sits on the last restored switch, since the transfer
    // is not over while outputs are still off.
    AddSwitches(want, false, false);
    want.push_back({W, 0, kBlockSystem, kItemProgramName, kAnyGroup, {}, C});
    want.push_back({W, 0, kBlockMusic, kMusicChannel, 0, Of(before.music, kMusicBlockSize), C});
    for (int i = 0; i < kOutputCount; ++i) {
        // Built while every output is off.
        Bytes block = Of(before.output[i], kOutputBlockSize);
        block[kOnByte] = 0;
        want.push_back({W, 0, kBlockOutput, i, 0, block, C});
    }
    AddSwitches(want, true, true);
    ExpectFrames(frames, want);
    // The outputs are off only in the frames; the live program must be byte for byte what it was.
    EXPECT_EQ(std::memcmp(&before, &g_liveProgram, sizeof before), 0);
}

TEST_F(LineBTransferBuilderTest, AProgramStoredFirstEndsAtItsLastOutputBlock)
{
    CKTV_Data model;
    CTransferFrames frames = SendProgramFrames(5, TRUE, &model);
    // The blocks are what the model stored into the live program.
    std::vector<SWant> want{{W, 5, kBlockSystem, kItemProgramName, kAnyGroup, {}, C},
                            {W, 5, kBlockMusic, kMusicChannel, 0, Of(g_liveProgram.music, kMusicBlockSize), C}};
    // No switch frames surround a send to program 5, so the end mark falls on the last output
    // block itself.
    for (int i = 0; i < kOutputCount; ++i) {
        const bool last = i == kOutputCount - 1;
        want.push_back({W, 5, kBlockOutput, i, 0, Of(g_liveProgram.output[i], kOutputBlockSize), last ? T : C, last});
    }
    ExpectFrames(frames, want);
}

TEST_F(LineBTransferBuilderTest, AllProgramsSendTheLiveOneMutedThePositionsAndTheBulkPrograms)
{
    SProgramImage before;
    std::memcpy(&before, &g_liveProgram, sizeof before);
    CTransferFrames frames = SendAllProgramsFrames();
    std::vector<SWant> want;
    AddSwitches(want, false, false);
    // Unlike the single send of the live program, no name frame comes before this music block.
    want.push_back({W, 0, kBlockMusic, kMusicChannel, 0, Of(before.music, kMusicBlockSize), C});
    for (int i = 0; i < kOutputCount; ++i) {
        Bytes block = Of(before.output[i], kOutputBlockSize);
        block[kOnByte] = 0;
        want.push_back({W, 0, kBlockOutput, i, 0, block, C});
    }
    // The positions go out while the outputs are still off and do not count for the bar.
    want.push_back({W, 0, kBlockSystem, kItemPositions, kAnyGroup, {}, U});
    // The switches come back before the stored programs follow, so the last of them must not end
    // the transfer.
    AddSwitches(want, true, false);
    for (int p = 1; p <= kBulkTransferPrograms; ++p) {
        want.push_back({W, p, kBlockSystem, kItemProgramName, kAnyGroup, {}, C});
        // Program numbers start at 1 because 0 is the live program, while the array starts at 0:
        // program 1 is g_storedPrograms[0].
        want.push_back({W, p, kBlockMusic, kMusicChannel, 0, Of(g_storedPrograms[p - 1].music, kMusicBlockSize), C});
        for (int i = 0; i < kOutputCount; ++i) {
            const bool last = p == kBulkTransferPrograms && i == kOutputCount - 1;
            want.push_back({W, p, kBlockOutput, i, 0, Of(g_storedPrograms[p - 1].output[i], kOutputBlockSize),
                            last ? T : C, last});
        }
    }
    ExpectFrames(frames, want);
    EXPECT_EQ(std::memcmp(&before, &g_liveProgram, sizeof before), 0);
}

}  // namespace transfer_builder_test
}  // namespace lineb
