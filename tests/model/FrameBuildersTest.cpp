/*
 * Builds device frames from known global images and compares them byte for byte, as hex text, with
 * frames put together by a test helper. The fixture first fills the presets with patterned bytes,
 * so a payload taken from the wrong place shows up. Tests then set the globals that the builders
 * read, such as link groups and system settings, before they ask for a frame. A builder returns a
 * new frame that the caller owns, or null when the arguments name none.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/LinkState.h"
#include "model/ModelProfile.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "tests/model/HexBytes.h"

namespace {

std::string Hex(const BYTE* p, int n)
{
    return HexBytes(p, n);
}

std::string Hex(const CSendData* f)
{
    // A missing frame becomes the text "null", so a failed build shows as a mismatch instead of a
    // crash.
    return f ? Hex(f->GetData(), f->GetLength()) : std::string("null");
}

// Header hex (bytes 0-13) of a frame.
std::string HeaderHex(const CSendData* f)
{
    return f ? Hex(f->GetData(), 14) : std::string("null");
}

// Expected frame: header fields, payload → the complete hex with checksum.
std::string Frame(BYTE cmd, BYTE preset, BYTE type, BYTE ch, BYTE group, BYTE link, const std::vector<BYTE>& payload)
{
    return FrameHex(cmd, preset, type, ch, group, link, payload);
}

std::vector<BYTE> Bytes(const BYTE* p, int n)
{
    return std::vector<BYTE>(p, p + n);
}

using Owned = std::unique_ptr<CSendData>;

// Gives each test the same default profile, unlinked outputs and patterned presets, since the
// builders read all of this from globals.
class FrameBuilders : public ::testing::Test {
protected:
    // The reset has to come before the fill, which overwrites the presets. An output whose group
    // number is its own index shares it with no other and so counts as unlinked.
    void SetUp() override
    {
        ModelProfile() = SModelProfile{};
        ResetParameterImage();
        for (int i = 0; i < 8; ++i)
            g_outputLinkGroup[i] = i;
        g_checkPresetName = 0;
        // Recognisable bytes in every block of the live and stored presets.
        auto fill = [](SPresetImage& img, BYTE seed) {
            // Steps of 7 modulo 256 repeat only after 256 bytes, so a payload shifted by a few
            // bytes is noticed. The seeds, 0 for the live preset and 0x40 + n for the stored ones,
            // make the same offset differ between presets.
            auto* p = reinterpret_cast<BYTE*>(&img);
            for (int i = 0; i < kPresetImageSize; ++i)
                p[i] = static_cast<BYTE>(seed + i * 7);
        };
        fill(g_currentPreset, 0);
        for (int n = 0; n < kStoredPresetCount; ++n)
            fill(g_machinePresets[n], static_cast<BYTE>(0x40 + n));
    }
    // The link table is global and would otherwise carry a test's links into the next one.
    void TearDown() override
    {
        for (int i = 0; i < 8; ++i)
            g_outputLinkGroup[i] = i;
    }
};

} // namespace

TEST_F(FrameBuilders, GroupFramesAndStatusPoll)
{
    g_outputLinkGroup[3] = 2; // outputs 2 and 3 linked
    const BYTE* out3 = g_currentPreset.output[3];
    // A group is 8 bytes at offset group * 8, so music group 35 starts at 280. The link byte is 1
    // only for a linked output, and not for its groups 31 and 34 to 36. Type 7 ignores channel and
    // group and yields a fixed request. Its checksum is the XOR of the bytes after EE: A2 ^ 01 ^
    // 09 ^ 03 ^ 08 = A1.
    const struct { int type, ch, group; std::string hex; } rows[] = {
        {1, 0, 9, Frame(0xA1, 0, 1, 0, 9, 0, Bytes(g_currentPreset.mic + 72, 8))},
        {2, 0, 18, Frame(0xA1, 0, 2, 0, 18, 0, Bytes(g_currentPreset.effect + 144, 8))},
        {3, 5, 35, Frame(0xA1, 0, 3, 5, 35, 0, Bytes(g_currentPreset.music[5] + 280, 8))},
        {4, 3, 0, Frame(0xA1, 0, 4, 3, 0, 1, Bytes(out3, 8))},          // band: linked
        {4, 3, 30, Frame(0xA1, 0, 4, 3, 30, 1, Bytes(out3 + 240, 8))},
        {4, 3, 31, Frame(0xA1, 0, 4, 3, 31, 0, Bytes(out3 + 248, 8))},  // level: never
        {4, 3, 32, Frame(0xA1, 0, 4, 3, 32, 1, Bytes(out3 + 256, 8))},  // crossover: linked
        {4, 3, 33, Frame(0xA1, 0, 4, 3, 33, 1, Bytes(out3 + 264, 8))},
        {4, 3, 34, Frame(0xA1, 0, 4, 3, 34, 0, Bytes(out3 + 272, 8))},  // compressor
        {4, 3, 35, Frame(0xA1, 0, 4, 3, 35, 0, Bytes(out3 + 280, 8))},  // limiter
        {4, 3, 36, Frame(0xA1, 0, 4, 3, 36, 0, Bytes(out3 + 288, 8))},  // name
        {4, 4, 0, Frame(0xA1, 0, 4, 4, 0, 0, Bytes(g_currentPreset.output[4], 8))}, // not linked
        {7, 5, 20, "6E 6E 6E EE A2 01 00 09 03 00 00 00 08 00 00 00 00 00 00 00 00 00 A1 AA"},
    };
    for (const auto& r : rows) {
        Owned f(BuildGroupFrame(r.type, r.ch, r.group));
        ASSERT_TRUE(f) << r.type << "/" << r.ch << "/" << r.group;
        // Fourteen header bytes, 8 of payload, the checksum and the closing AA.
        EXPECT_EQ(f->GetLength(), 24);
        EXPECT_EQ(Hex(f.get()), r.hex) << r.type << "/" << r.ch << "/" << r.group;
        EXPECT_EQ(f->GetWritePos(), 0);
    }
}

TEST_F(FrameBuilders, BlockFramesOfEverySize)
{
    // Output 7 joins output 0, so its block must carry link byte 1 while output 2 carries 0.
    g_outputLinkGroup[7] = 0;
    // Each length is the payload plus 16, for example 296 + 16 = 312. With `cur` set the data is
    // live even if the header names another preset, as in the row for preset 3. Otherwise preset n
    // comes from g_machinePresets[n - 1], and an effect block also needs `stored`.
    const struct { int preset, type, ch; BOOL cur, stored; int length; std::string hex; } rows[] = {
        {0, 1, 0, TRUE, FALSE, 128, Frame(0xA1, 0, 1, 0, 0, 0, Bytes(g_currentPreset.mic, 112))},
        {2, 1, 0, FALSE, FALSE, 128, Frame(0xA1, 2, 1, 0, 0, 0, Bytes(g_machinePresets[1].mic, 112))},
        {0, 2, 0, TRUE, FALSE, 112, Frame(0xA1, 0, 2, 0, 0, 0, Bytes(g_currentPreset.effect, 96))},
        {6, 2, 0, FALSE, TRUE, 112, Frame(0xA1, 6, 2, 0, 0, 0, Bytes(g_machinePresets[5].effect, 96))},
        {3, 3, 4, TRUE, FALSE, 304, Frame(0xA1, 3, 3, 4, 0, 0, Bytes(g_currentPreset.music[4], 288))},
        {1, 3, 0, FALSE, FALSE, 304, Frame(0xA1, 1, 3, 0, 0, 0, Bytes(g_machinePresets[0].music[0], 288))},
        {0, 4, 7, TRUE, FALSE, 312, Frame(0xA1, 0, 4, 7, 0, 1, Bytes(g_currentPreset.output[7], 296))},
        {4, 4, 2, FALSE, FALSE, 312, Frame(0xA1, 4, 4, 2, 0, 0, Bytes(g_machinePresets[3].output[2], 296))},
    };
    for (const auto& r : rows) {
        Owned f(BuildBlockFrame(r.preset, r.type, r.ch, r.cur, r.stored));
        ASSERT_TRUE(f) << r.type;
        EXPECT_EQ(f->GetLength(), r.length);
        EXPECT_EQ(Hex(f.get()), r.hex) << r.preset << "/" << r.type << "/" << r.ch;
    }
}

TEST_F(FrameBuilders, LiveMusicAndOutputBlocksArmThePresetNameCheck)
{
    // Only the side effect counts here, so the temporary owner frees each frame at once. A stored
    // music block and a live mic block leave the flag alone.
    Owned(BuildBlockFrame(1, 3, 0, FALSE, FALSE));
    Owned(BuildBlockFrame(0, 1, 0, TRUE, FALSE));
    EXPECT_EQ(g_checkPresetName, 0);
    Owned(BuildBlockFrame(0, 3, 0, TRUE, FALSE));
    EXPECT_EQ(g_checkPresetName, 1);
    // Cleared again, so the output block has to arm it on its own.
    g_checkPresetName = 0;
    Owned(BuildBlockFrame(2, 4, 1, TRUE, FALSE));
    EXPECT_EQ(g_checkPresetName, 1);
}

TEST_F(FrameBuilders, RequestFrames)
{
    // The frame is turned into text within the initializer, before its temporary owner deletes it.
    // Requests always carry eight zero bytes, and a system item travels in the channel byte.
    const struct { std::string got, hex; } rows[] = {
        {Hex(Owned(BuildBlockRequestFrame(0, 4, 3, TRUE)).get()), Frame(0xA2, 0, 4, 3, 0x77, 0, std::vector<BYTE>(8))},
        {Hex(Owned(BuildBlockRequestFrame(2, 3, 5, TRUE, TRUE)).get()), Frame(0xA2, 2, 3, 5, 0, 0, std::vector<BYTE>(8))},
        {Hex(Owned(BuildBlockRequestFrame(2, 3, 5, FALSE)).get()), Frame(0xA2, 2, 3, 5, 0x77, 0, std::vector<BYTE>(8))},
        {Hex(Owned(BuildSystemRequestFrame(4, 0)).get()), Frame(0xA2, 0, 9, 4, 0, 0, std::vector<BYTE>(8))},
        {Hex(Owned(BuildSystemRequestFrame(64, 3, 9)).get()), Frame(0xA2, 3, 9, 64, 0, 0, std::vector<BYTE>(8))},
        {Hex(Owned(BuildSystemRequestFrame(0, 0)).get()),
         "6E 6E 6E EE A2 01 00 09 00 00 00 00 08 00 00 00 00 00 00 00 00 00 A2 AA"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.got, r.hex);
}

TEST_F(FrameBuilders, SystemFrames)
{
    // Items 2, 5 and 6 are read from offsets 2, 10 and 18, and item 52 from byte 26. The lengths
    // are explicit because the data contains zero bytes.
    std::memcpy(g_systemSettings + 2, "\x01\x02\x03\x00\xFF\x05\x06\x02", 8);
    std::memcpy(g_systemSettings + 10, "\x3C\x00\x11\x22\x33\x44\x01\x00", 8);
    std::memcpy(g_systemSettings + 18, "\x06\x0C\x0F\x12\x16\x17\x00\x00", 8);
    g_systemSettings[26] = 4;
    for (int i = 0; i < kSlotTableSize; ++i)
        g_slotTable[i] = static_cast<BYTE>(i + 1);
    std::memcpy(g_currentPreset.name, "ABCDEFGHIJKLMNOP", 16); // 16 non-zero bytes
    std::memcpy(g_machinePresets[2].name, "Stored three\0\0\0\0", 16);

    // The live name has no terminator in the image, so the frame must replace its sixteenth byte
    // with 0. The stored name goes out as it is.
    std::vector<BYTE> liveName(g_currentPreset.name, g_currentPreset.name + 15);
    liveName.push_back(0);
    std::vector<BYTE> storedName(g_machinePresets[2].name, g_machinePresets[2].name + 16);

    const struct { int item, preset, length; std::string hex; } rows[] = {
        {0, 0, 32, Frame(0xA1, 0, 9, 0, 0, 0, liveName)},
        {0, 3, 32, Frame(0xA1, 3, 9, 0, 0, 0, storedName)},
        {2, 0, 24, Frame(0xA1, 0, 9, 2, 0, 0, {1, 2, 3, 0, 0xFF, 5, 6, 2})},
        {5, 0, 24, Frame(0xA1, 0, 9, 5, 0, 0, {0x3C, 0, 0x11, 0, 0x33, 0x44, 1, 0})}, // byte 3 masked
        {6, 0, 24, Frame(0xA1, 0, 9, 6, 0, 0, {6, 12, 15, 18, 22, 23, 0, 0})},
        {52, 0, 17, "6E 6E 6E EE A1 01 00 09 34 00 00 00 01 00 04 " + Hex(std::vector<BYTE>{static_cast<BYTE>(0xA1 ^ 1 ^ 9 ^ 0x34 ^ 1 ^ 4)}.data(), 1) + " AA"},
        {64, 0, 82, Frame(0xA1, 0, 9, 64, 0, 0, Bytes(g_slotTable, 66))},
        {65, 0, 24, Frame(0xA1, 0, 9, 65, 0, 0, std::vector<BYTE>(8))},
    };
    for (const auto& r : rows) {
        Owned f(BuildSystemFrame(r.item, r.preset));
        ASSERT_TRUE(f) << r.item;
        EXPECT_EQ(f->GetLength(), r.length) << r.item;
        EXPECT_EQ(Hex(f.get()), r.hex) << r.item;
    }
    // The image keeps byte 3 of the master block.
    EXPECT_EQ(g_systemSettings[13], 0x22);

    // With byte 7 set, byte 3 travels.
    g_systemSettings[17] = 1;
    Owned f(BuildSystemFrame(5, 0));
    EXPECT_EQ(Hex(f->GetData() + 14, 8), "3C 00 11 22 33 44 01 01");
}

TEST_F(FrameBuilders, EveryFrameCarriesItsWholeHeader)
{
    // Whatever was built before, every header byte is set by the build.
    g_deviceAddress = 1;
    // A longer frame with another type and channel byte comes first, so leftovers from it would
    // show in the header of the next one.
    Owned a(BuildSystemFrame(64, 0));
    Owned b(BuildGroupFrame(4, 0, 0));
    EXPECT_EQ(HeaderHex(b.get()), "6E 6E 6E EE A1 01 00 04 00 00 00 00 08 00");
    // The checksum sits just before the closing AA, at 24 - 2 = 22.
    EXPECT_EQ(ComputeFrameChecksum(b->GetData(), 24), b->GetData()[22]);

    // Two frames in a row are independent: the first stays valid and unchanged.
    Owned first(BuildBlockFrame(0, 4, 1, TRUE, FALSE));
    // Taken before the second build, so a buffer shared between frames would be caught as a
    // change.
    const std::string before = Hex(first.get());
    Owned second(BuildGroupFrame(7, 0, 0));
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first->GetData(), second->GetData());
    EXPECT_EQ(Hex(first.get()), before);
}

TEST_F(FrameBuilders, ArgumentsThatNameNoFrameGiveNull)
{
    // Each call oversteps one limit: outputs end at 7, output groups at 36, music channels at 5
    // and presets at 6, and item 256 does not fit the one-byte channel field.
    EXPECT_EQ(BuildGroupFrame(4, 8, 0), nullptr);
    EXPECT_EQ(BuildGroupFrame(4, 0, 37), nullptr);
    EXPECT_EQ(BuildGroupFrame(3, -1, 0), nullptr);
    EXPECT_EQ(BuildGroupFrame(5, 0, 0), nullptr);
    EXPECT_EQ(BuildBlockFrame(7, 3, 0, FALSE, FALSE), nullptr);
    EXPECT_EQ(BuildBlockFrame(0, 3, 0, FALSE, FALSE), nullptr); // stored preset 0 does not exist
    EXPECT_EQ(BuildBlockFrame(1, 2, 0, FALSE, FALSE), nullptr); // effect needs a source
    EXPECT_EQ(BuildBlockFrame(1, 9, 0, TRUE, FALSE), nullptr);
    EXPECT_EQ(BuildBlockRequestFrame(0, 3, 6, FALSE), nullptr);
    EXPECT_EQ(BuildSystemFrame(3, 0), nullptr);
    EXPECT_EQ(BuildSystemFrame(0, 7), nullptr);
    EXPECT_EQ(BuildSystemRequestFrame(256, 0), nullptr);
    EXPECT_FALSE(FinishFrame(nullptr, 24));
    // Fifteen bytes cannot hold the fourteen of the header plus checksum and AA, so FinishFrame
    // has to refuse them.
    BYTE small[15] = {};
    EXPECT_FALSE(FinishFrame(small, 15));
}
