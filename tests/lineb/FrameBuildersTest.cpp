// Line B's frames, byte for byte: expected frames are written out here from
// the wire layout (preamble, header, payload, XOR of bytes 4..n-3, AA).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lineb/FrameBuilders.h"
#include "lineb/ImageDefaults.h"
#include "lineb/ProgramImage.h"
#include "tests/model/HexBytes.h"

namespace lineb {
namespace {

using Owned = std::unique_ptr<CSendData>;
using Bytes = std::vector<BYTE>;

std::string Hex(const Bytes& v)
{
    return HexBytes(v.data(), static_cast<int>(v.size()));
}

// A null frame becomes the text "null", so a build that gave nothing shows up as a readable
// mismatch instead of a crash in the comparison.
std::string Hex(const CSendData* f)
{
    return f ? HexBytes(f->GetData(), f->GetLength()) : std::string("null");
}

// The header takes 14 bytes, with byte 11 fixed at 0 and the payload length in bytes 12 and 13,
// low byte first. With the XOR and AA behind the payload a frame is payload + 16 bytes long: 296
// bytes of payload give length bytes 28 01 and a frame of 312.
std::string Frame(BYTE cmd, BYTE address, BYTE program, BYTE type, BYTE ch, BYTE group, BYTE link, const Bytes& payload)
{
    Bytes f = {0x6E, 0x6E, 0x6E, 0xEE, cmd, address, program, type, ch, group, link, 0,
               static_cast<BYTE>(payload.size() & 0xFF), static_cast<BYTE>(payload.size() >> 8)};
    f.insert(f.end(), payload.begin(), payload.end());
    BYTE x = 0;
    // This has to run before the two trailing bytes are pushed: f then ends with the payload, so
    // the sum covers everything from the command byte on and leaves out the four preamble bytes.
    for (std::size_t i = 4; i < f.size(); ++i)
        x ^= f[i];
    f.push_back(x);
    f.push_back(0xAA);
    return Hex(f);
}

Bytes Of(const BYTE* p, int n)
{
    return Bytes(p, p + n);
}

// Overwrites the shared images as raw bytes, so each sizeof must see the object or array itself
// and not a pointer. The order of the fills decides which bytes an image gets from a given seed.
void Randomise(std::mt19937& rng)
{
    auto fill = [&](void* p, std::size_t n) {
        BYTE* b = static_cast<BYTE*>(p);
        for (std::size_t i = 0; i < n; ++i)
            b[i] = static_cast<BYTE>(rng());
    };
    fill(&g_liveProgram, sizeof g_liveProgram);
    fill(g_storedPrograms, sizeof g_storedPrograms);
    fill(g_effectPrograms, sizeof g_effectPrograms);
    fill(&g_systemRecords, sizeof g_systemRecords);
    fill(g_positionBlock, sizeof g_positionBlock);
}

class LineBFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetParameterImage();
        g_deviceAddress = 1;
        // Each output gets a group number of its own, which means no output is linked. Tests that
        // want the link flag give two outputs the same number.
        for (int i = 0; i < kOutputCount; ++i)
            g_outputLinkGroup[i] = i;
    }
    void TearDown() override
    {
        // Address and link groups are globals that outlive the fixture, and tests here leave them
        // changed (address 0x105, output 3 in group 1), so they are put back for whatever runs
        // next.
        g_deviceAddress = 1;
        for (int i = 0; i < kOutputCount; ++i)
            g_outputLinkGroup[i] = i;
    }
};

TEST_F(LineBFrames, GroupFramesAndLinkFlags)
{
    g_outputLinkGroup[3] = 1; // output 3 shares output 1's group
    // Marks the first byte of each 8-byte group with the group's own number, so a payload cut from
    // a wrong offset does not match. 37 groups of 8 make up the 296 bytes of an output.
    for (int g = 0; g < 37; ++g)
        g_liveProgram.output[3][8 * g] = static_cast<BYTE>(g);
    // For a linked output the flag depends on the group: of those tried, 0, 30, 32 and 33 carry
    // it, while 31 and 34 to 36 stay 0.
    const struct { int group; BYTE link; } cases[] = {{0, 1}, {30, 1}, {31, 0}, {32, 1}, {33, 1}, {34, 0}, {35, 0}, {36, 0}};
    for (const auto& c : cases) {
        Owned f(BuildGroupFrame(kBlockOutput, 3, c.group));
        EXPECT_EQ(Hex(f.get()), Frame(0xA1, 1, 0, 4, 3, static_cast<BYTE>(c.group), c.link,
                                      Of(g_liveProgram.output[3] + 8 * c.group, 8)))
            << "group " << c.group;
    }
    // An unlinked output says so in the groups that carry the flag.
    Owned lone(BuildGroupFrame(kBlockOutput, 2, 32));
    EXPECT_EQ(lone->GetData()[10], 0);

    // Sources of the other types; the music block is channel 2.
    g_liveProgram.mic[8 * 13] = 0x4D;
    // Group 13 starts at byte 104 and is the last of the 14 groups in a 112-byte block. The effect
    // goes on to group 18 at byte 144, so by groups 152 bytes of it can be reached.
    g_liveProgram.music[8 * 13] = 0x55;
    g_liveProgram.effect[8 * 18] = 0x45;
    Owned mic(BuildGroupFrame(kBlockMic, 0, 13));
    Owned music(BuildGroupFrame(kBlockMusic, 2, 13));
    Owned effect(BuildGroupFrame(kBlockEffect, 0, 18));
    EXPECT_EQ(Hex(mic.get()), Frame(0xA1, 1, 0, 1, 0, 13, 0, Of(g_liveProgram.mic + 104, 8)));
    EXPECT_EQ(Hex(music.get()), Frame(0xA1, 1, 0, 3, 2, 13, 0, Of(g_liveProgram.music + 104, 8)));
    EXPECT_EQ(Hex(effect.get()), Frame(0xA1, 1, 0, 2, 0, 18, 0, Of(g_liveProgram.effect + 144, 8)));

    // The status request: eight zeros whatever was built before.
    Owned status(BuildGroupFrame(7, 0, 0));
    // Type 7 gives a request (A2) of type 9 with 3 in the channel byte, the place where system
    // requests carry their item number.
    EXPECT_EQ(Hex(status.get()), Frame(0xA2, 1, 0, 9, 3, 0, 0, Bytes(8, 0)));

    // The address is the line's own, low byte only.
    g_deviceAddress = 0x105;
    Owned addressed(BuildGroupFrame(kBlockMic, 0, 0));
    EXPECT_EQ(addressed->GetData()[5], 0x05);
}

TEST_F(LineBFrames, BlockFrames)
{
    std::mt19937 rng(7);
    Randomise(rng);
    // Output 4 is already in group 4 from SetUp, so this links outputs 0 and 4 and the live frame
    // of output 4 below must carry link 1.
    g_outputLinkGroup[0] = 4;
    {
        Owned f(BuildBlockFrame(0, kBlockOutput, 4, TRUE, FALSE));
        ASSERT_EQ(f->GetLength(), 312);
        EXPECT_EQ(Hex(f.get()), Frame(0xA1, 1, 0, 4, 4, 0, 1, Of(g_liveProgram.output[4], 296)));
    }
    {
        // Programs 1 to 20 sit at index program - 1, so program 7 is read from entry 6. Frames
        // from stored programs carry link 0.
        Owned f(BuildBlockFrame(7, kBlockMic, 0, FALSE, FALSE));
        ASSERT_EQ(f->GetLength(), 128);
        EXPECT_EQ(Hex(f.get()), Frame(0xA1, 1, 7, 1, 0, 0, 0, Of(g_storedPrograms[6].mic, 112)));
    }
    {
        Owned f(BuildBlockFrame(20, kBlockOutput, 5, FALSE, FALSE));
        EXPECT_EQ(Hex(f.get()), Frame(0xA1, 1, 20, 4, 5, 0, 0, Of(g_storedPrograms[19].output[5], 296)));
    }
    {
        // Without the last argument an effect program is numbered from 21, so 23 is entry 2. The
        // whole-block frame carries 96 bytes of it.
        Owned f(BuildBlockFrame(23, kBlockEffect, 0, FALSE, FALSE));
        ASSERT_EQ(f->GetLength(), 112);
        EXPECT_EQ(Hex(f.get()), Frame(0xA1, 1, 23, 2, 0, 0, 0, Of(g_effectPrograms[2].effect, 96)));
    }
    {
        // With the last argument TRUE the effect comes out of stored program 3, entry 2, and not
        // from the effect programs.
        Owned f(BuildBlockFrame(3, kBlockEffect, 0, FALSE, TRUE));
        EXPECT_EQ(Hex(f.get()), Frame(0xA1, 1, 3, 2, 0, 0, 0, Of(g_storedPrograms[2].effect, 96)));
    }
    {
        // A live music block sent as another program switches the music on.
        g_liveProgram.music[75] = 0;
        Owned live0(BuildBlockFrame(0, kBlockMusic, 2, TRUE, FALSE));
        EXPECT_EQ(g_liveProgram.music[75], 0);
        // The build writes the 1 into the live image itself, not just into the frame. The expected
        // payload is read afterwards and so contains it.
        Owned f(BuildBlockFrame(5, kBlockMusic, 2, TRUE, FALSE));
        EXPECT_EQ(g_liveProgram.music[75], 1);
        ASSERT_EQ(f->GetLength(), 128);
        EXPECT_EQ(Hex(f.get()), Frame(0xA1, 1, 5, 3, 2, 0, 0, Of(g_liveProgram.music, 112)));
    }
}

TEST_F(LineBFrames, Requests)
{
    // A request for a whole block has 0x77 in the group byte and eight zeros as payload.
    Owned whole(BuildBlockRequestFrame(0, kBlockOutput, 5, TRUE));
    EXPECT_EQ(Hex(whole.get()), Frame(0xA2, 1, 0, 4, 5, 0x77, 0, Bytes(8, 0)));
    Owned stored(BuildBlockRequestFrame(12, kBlockMusic, 2, FALSE, TRUE));
    EXPECT_EQ(Hex(stored.get()), Frame(0xA2, 1, 12, 3, 2, 0x77, 0, Bytes(8, 0)));
    // The same TRUE with a program other than 0 changes the group byte from 0x77 to 0.
    Owned load(BuildBlockRequestFrame(12, kBlockMic, 0, TRUE));
    EXPECT_EQ(Hex(load.get()), Frame(0xA2, 1, 12, 1, 0, 0, 0, Bytes(8, 0)));
    Owned effect(BuildBlockRequestFrame(40, kBlockEffect, 0, FALSE));
    EXPECT_EQ(Hex(effect.get()), Frame(0xA2, 1, 40, 2, 0, 0x77, 0, Bytes(8, 0)));

    // A third argument replaces the line's address in the header and is also sent as the only
    // payload byte, hence 1 + 16 = 17 bytes. Without it the frame has the usual address and eight
    // zeros.
    Owned id(BuildSystemRequestFrame(21, 0, 5));
    EXPECT_EQ(Hex(id.get()), Frame(0xA2, 5, 0, 9, 21, 0, 0, Bytes{5}));
    EXPECT_EQ(id->GetLength(), 17);
    Owned version(BuildSystemRequestFrame(4, 0));
    EXPECT_EQ(Hex(version.get()), Frame(0xA2, 1, 0, 9, 4, 0, 0, Bytes(8, 0)));
    Owned name(BuildSystemRequestFrame(0, 17));
    EXPECT_EQ(Hex(name.get()), Frame(0xA2, 1, 17, 9, 0, 0, 0, Bytes(8, 0)));
}

TEST_F(LineBFrames, SystemFramesOverRandomImages)
{
    // The last column is the expected payload length. Item 0 takes program 0 or a stored program,
    // item 1 takes program 0 or an effect program from 21 to 40.
    const struct { int item; int program; int payload; } items[] = {
        {0, 0, 16},  {0, 20, 16}, {1, 0, 16},  {1, 21, 16}, {1, 40, 16}, {2, 0, 4},   {16, 0, 40},
        {18, 0, 7},  {20, 0, 1},  {21, 0, 1},  {32, 0, 1},  {33, 0, 1},  {34, 0, 1},  {35, 0, 1},
        {36, 0, 1},  {37, 0, 1},  {38, 0, 1},  {39, 0, 1},  {40, 0, 1},  {41, 0, 1},  {48, 0, 1},
        {49, 0, 1},  {50, 0, 2},  {51, 0, 1},  {53, 0, 2},  {64, 0, 50},
    };
    std::mt19937 rng(1234);
    // The generator is not reseeded between rounds, so each round checks the frames against new
    // image contents.
    for (int round = 0; round < 20; ++round) {
        Randomise(rng);
        for (const auto& it : items) {
            SCOPED_TRACE(testing::Message() << "item " << it.item << " program " << it.program);
            Owned f(BuildSystemFrame(it.item, it.program));
            // This must stop the test, since the lines after it read through the pointer.
            ASSERT_NE(f, nullptr);
            const BYTE* d = f->GetData();
            const int n = f->GetLength();
            ASSERT_EQ(n, it.payload + 16);
            EXPECT_EQ(d[12] | d[13] << 8, it.payload);
            BYTE x = 0;
            for (int i = 4; i < n - 2; ++i)
                x ^= d[i];
            EXPECT_EQ(d[n - 2], x);
            EXPECT_EQ(d[n - 1], 0xAA);
            EXPECT_EQ(Hex(Of(d, 12)), Hex(Bytes{0x6E, 0x6E, 0x6E, 0xEE, 0xA1, 1, static_cast<BYTE>(it.program), 9,
                                                static_cast<BYTE>(it.item), 0, 0, 0}));
        }
        // Payload sources, spot-checked against the record layout.
        Owned name(BuildSystemFrame(0, 20));
        // A name goes out as 15 bytes and a closing zero, whatever the sixteenth byte of the image
        // holds.
        EXPECT_EQ(Hex(Of(name->GetData() + 14, 16)), Hex([&] {
                      Bytes b = Of(g_storedPrograms[19].name, 15);
                      b.push_back(0);
                      return b;
                  }()));
        Owned effectName(BuildSystemFrame(1, 0));
        EXPECT_EQ(Hex(Of(effectName->GetData() + 14, 15)), Hex(Of(g_liveProgram.effectName, 15)));
        Owned effectProgram(BuildSystemFrame(1, 22));
        EXPECT_EQ(Hex(Of(effectProgram->GetData() + 14, 15)), Hex(Of(g_effectPrograms[1].name, 15)));
        Owned cap(BuildSystemFrame(50, 0));
        EXPECT_EQ(Hex(Of(cap->GetData() + 14, 2)), Hex(Of(g_systemRecords.crossoverCap, 2)));
        Owned setting(BuildSystemFrame(41, 0));
        // Items 32 to 41 are single bytes at settings[item - 32], so 41 reads entry 9.
        EXPECT_EQ(setting->GetData()[14], g_systemRecords.settings[41 - 32]);
        Owned positions(BuildSystemFrame(64, 0));
        EXPECT_EQ(Hex(Of(positions->GetData() + 14, 50)), Hex(Of(g_positionBlock, 50)));
    }
}

TEST_F(LineBFrames, EdgeLengths)
{
    g_systemRecords.settings[34 - 32] = 0x5A;
    Owned item34(BuildSystemFrame(34, 0));
    // The sum by hand: A1 ^ 01 ^ 09 ^ 22 ^ 01 ^ 5A = D0; the zero bytes change nothing.
    EXPECT_EQ(Hex(item34.get()), "6E 6E 6E EE A1 01 00 09 22 00 00 00 01 00 5A D0 AA");
    Owned item64(BuildSystemFrame(64, 0));
    EXPECT_EQ(item64->GetLength(), 66);
    EXPECT_EQ(item64->GetData()[12], 0x32);
    EXPECT_EQ(item64->GetData()[13], 0x00);
}

TEST_F(LineBFrames, OutOfRangeCallsBuildNothing)
{
    // All the builders run while this list is being filled, before the first check. The numbers
    // sit just outside the limits: mic groups end at 13, effect groups at 18, output groups at 36.
    const std::vector<std::pair<const char*, CSendData*>> nulls = {
        {"group type 5", BuildGroupFrame(5, 0, 0)},
        {"group mic channel 1", BuildGroupFrame(kBlockMic, 1, 0)},
        {"group music channel 0", BuildGroupFrame(kBlockMusic, 0, 0)},
        {"group output 6", BuildGroupFrame(kBlockOutput, 6, 0)},
        {"group 37", BuildGroupFrame(kBlockOutput, 0, 37)},
        {"group 14 of the mic", BuildGroupFrame(kBlockMic, 0, 14)},
        {"group 19 of the effect", BuildGroupFrame(kBlockEffect, 0, 19)},
        {"negative group", BuildGroupFrame(kBlockOutput, 0, -1)},
        {"stored program 0", BuildBlockFrame(0, kBlockMic, 0, FALSE, FALSE)},
        {"stored program 21", BuildBlockFrame(21, kBlockOutput, 0, FALSE, FALSE)},
        {"stored effect 21", BuildBlockFrame(21, kBlockEffect, 0, FALSE, TRUE)},
        {"effect program 20", BuildBlockFrame(20, kBlockEffect, 0, FALSE, FALSE)},
        {"program 41", BuildBlockFrame(41, kBlockMic, 0, TRUE, FALSE)},
        {"block type 9", BuildBlockFrame(0, 9, 0, TRUE, FALSE)},
        {"block output 6", BuildBlockFrame(0, kBlockOutput, 6, TRUE, FALSE)},
        {"request program 41", BuildBlockRequestFrame(41, kBlockMic, 0, FALSE)},
        {"request music 1", BuildBlockRequestFrame(0, kBlockMusic, 1, FALSE)},
        {"request mic of 25", BuildBlockRequestFrame(25, kBlockMic, 0, FALSE)},
        {"system request 256", BuildSystemRequestFrame(256, 0)},
        {"system request program 41", BuildSystemRequestFrame(3, 41)},
        {"item 0 of program 21", BuildSystemFrame(0, 21)},
        {"item 1 of program 1", BuildSystemFrame(1, 1)},
        {"item 1 of program 20", BuildSystemFrame(1, 20)},
        {"item 3", BuildSystemFrame(3, 0)},
        {"item 4", BuildSystemFrame(4, 0)},
        {"item 17", BuildSystemFrame(17, 0)},
        {"item 42", BuildSystemFrame(42, 0)},
        {"item 52", BuildSystemFrame(52, 0)},
        {"item 2 of program 41", BuildSystemFrame(2, 41)},
    };
    for (const auto& [what, frame] : nulls) {
        // A check that does not stop the test, so the loop reaches the delete for each entry, and
        // a frame built by mistake is freed too. Deleting null does nothing.
        EXPECT_EQ(frame, nullptr) << what;
        delete frame;
    }
}

}  // namespace
}  // namespace lineb
