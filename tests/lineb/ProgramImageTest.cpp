// Line B's image after the start-up defaults, the tables beside it and the
// two copy functions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lineb/ImageDefaults.h"
#include "lineb/ProgramImage.h"
#include "model/Conversions.h"
#include "model/PresetImage.h"
#include "tests/model/HexBytes.h"

namespace lineb {
namespace {

// Flattens the image and the tables beside it into one byte list, so two states can be compared
// with a single equality. A global that ResetParameterImage() sets is covered only if it is added
// here.
std::vector<BYTE> Snapshot()
{
    std::vector<BYTE> v;
    auto add = [&](const void* p, std::size_t n) {
        const BYTE* b = static_cast<const BYTE*>(p);
        v.insert(v.end(), b, b + n);
    };
    add(&g_liveProgram, sizeof g_liveProgram);
    add(g_storedPrograms, sizeof g_storedPrograms);
    add(g_effectPrograms, sizeof g_effectPrograms);
    add(&g_systemRecords, sizeof g_systemRecords);
    add(g_positionBlock, sizeof g_positionBlock);
    add(g_deviceInfoReadOrder, sizeof g_deviceInfoReadOrder);
    // The status values are loaded one by one, and each adds its low byte to the list.
    for (auto& s : g_statusInts)
        v.push_back(static_cast<BYTE>(s.load()));
    return v;
}

std::string ImageHex(const BYTE* p, int n)
{
    return HexBytes(p, n);
}

// Every test starts from a fresh reset with the English texts chosen. There is no tear-down, so
// changes made by a test stay in the globals until the next reset.
class ProgramImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetParameterImage();
        g_appliedChineseUi = 0;
    }
};

TEST_F(ProgramImage, DefaultsAfterReset)
{
    for (int n = 0; n < kOutputCount; ++n) {
        const BYTE* out = g_liveProgram.output[n];
        // An equaliser band takes 8 bytes: frequency word, gain word, then four more bytes. Only
        // bands 0 to 8 get 1000 and 600; bands 9 to 30 stay all zero.
        for (int g = 0; g < 31; ++g) {
            SCOPED_TRACE(testing::Message() << "output " << n << " band " << g);
            if (g < 9) {
                EXPECT_EQ(ReadImageUWord(out + 8 * g), 1000);
                EXPECT_EQ(ReadImageUWord(out + 8 * g + 2), 600);
                EXPECT_EQ(ImageHex(out + 8 * g + 4, 4), "00 00 00 00");
            } else {
                EXPECT_EQ(ImageHex(out + 8 * g, 8), "00 00 00 00 00 00 00 00");
            }
        }
    }
    for (const BYTE* block : {g_liveProgram.mic, g_liveProgram.music}) {
        // The same default record seen as bytes, low byte first: E8 03 is 1000 and 58 02 is 600.
        // Offset 8 * 8 is the ninth and last record filled, and 8 * 9 the first zero one.
        EXPECT_EQ(ImageHex(block, 8), "E8 03 58 02 00 00 00 00");
        EXPECT_EQ(ImageHex(block + 8 * 8, 8), "E8 03 58 02 00 00 00 00");
        EXPECT_EQ(ImageHex(block + 8 * 9, 8), "00 00 00 00 00 00 00 00");
    }
    // The effect block stops one record earlier than the microphone and music blocks: index 7 is
    // filled and index 8 is zero.
    EXPECT_EQ(ImageHex(g_liveProgram.effect + 7 * 8, 8), "E8 03 58 02 00 00 00 00");
    EXPECT_EQ(ImageHex(g_liveProgram.effect + 8 * 8, 8), "00 00 00 00 00 00 00 00");

    for (const SProgramImage& p : g_storedPrograms) {
        // The two text fields differ in their last byte: the name is 15 spaces and a closing zero,
        // while the effect name is 16 spaces with no zero. The effect programs and the live
        // program keep zeroed names.
        EXPECT_EQ(ImageHex(p.name, 16), "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 00");
        EXPECT_EQ(ImageHex(p.effectName, 16), "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20");
    }
    EXPECT_EQ(ImageHex(g_effectPrograms[0].name, 16), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(ImageHex(g_liveProgram.name, 16), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");

    EXPECT_EQ(ImageHex(g_systemRecords.inputSetup, 4), "01 00 00 00");
    // The text is 40 spaces without a closing zero among them, so the length is passed explicitly.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_systemRecords.deviceText), 40), std::string(40, ' '));
    const struct { int item; int value; } records[] = {
        {32, 100}, {33, 10}, {34, 90}, {35, 40}, {36, 100}, {37, 40}, {38, 90}, {39, 40},
        {40, 0},   {41, 0},  {48, 0},  {49, 0},  {51, 0},   {20, 0},  {21, 0},
    };
    for (const auto& r : records) {
        int size = 0;
        const BYTE* p = GetSystemRecord(r.item, &size);
        // An ASSERT, because the record is dereferenced two lines further down.
        ASSERT_NE(p, nullptr) << r.item;
        EXPECT_EQ(size, 1) << r.item;
        EXPECT_EQ(*p, r.value) << "item " << r.item;
    }
    EXPECT_EQ(ReadImageUWord(g_systemRecords.crossoverCap), 500);
    EXPECT_EQ(ImageHex(g_positionBlock, 2), "00 00");
    const int order[16] = {1, 0, 2, 3, 17, 18, 18, 20, 34, 35, 36, 37, 38, 39, 64, 4};
    EXPECT_EQ(std::vector<int>(g_deviceInfoReadOrder, g_deviceInfoReadOrder + 16), std::vector<int>(order, order + 16));
    // The output level codes have no storage of their own: they are the status values from index 4
    // on.
    EXPECT_EQ(g_outputLevelCodes, g_statusInts + 4);
}

TEST_F(ProgramImage, SecondResetChangesNothing)
{
    // SetUp() has already reset once, so the call below is the second and must find nothing left
    // to change.
    const std::vector<BYTE> first = Snapshot();
    ResetParameterImage();
    EXPECT_EQ(Snapshot(), first);
}

TEST_F(ProgramImage, RecordSizesAndBlocks)
{
    const struct { int item; int size; } sizes[] = {{2, 4}, {4, 11}, {16, 40}, {17, 24}, {18, 7}, {50, 2}, {53, 2}, {64, 50}};
    for (const auto& s : sizes) {
        int size = 0;
        EXPECT_NE(GetSystemRecord(s.item, &size), nullptr) << s.item;
        EXPECT_EQ(size, s.size) << s.item;
    }
    // The item numbers have gaps: 42 and 47 lie between records that exist, as does 52, while 65
    // is just past the last one checked above.
    int size = -1;
    for (int item : {0, 1, 3, 42, 47, 52, 65})
        EXPECT_EQ(GetSystemRecord(item, &size), nullptr) << item;

    // Program 0 is the live one, 1 to 20 are the stored programs and 21 to 40 the effect programs,
    // so 4 gives stored index 3 and 23 gives effect index 2. The music block answers to channel 2
    // only. Sizes are whole 8-byte groups: 112 is 14 groups, 152 is 19 and 296 is 37.
    EXPECT_EQ(GetProgramBlock(0, kBlockMusic, 2, &size), g_liveProgram.music);
    EXPECT_EQ(size, 112);
    EXPECT_EQ(GetProgramBlock(4, kBlockOutput, 5, &size), g_storedPrograms[3].output[5]);
    EXPECT_EQ(size, 296);
    EXPECT_EQ(GetProgramBlock(23, kBlockEffect, 0, &size), g_effectPrograms[2].effect);
    EXPECT_EQ(size, 152);
    EXPECT_EQ(GetProgramGroup(0, kBlockOutput, 0, 36), g_liveProgram.output[0] + 288);
    // Channels, programs and groups the image does not have.
    EXPECT_EQ(GetProgramBlock(0, kBlockMusic, 0), nullptr);
    EXPECT_EQ(GetProgramBlock(0, kBlockMic, 1), nullptr);
    EXPECT_EQ(GetProgramBlock(0, kBlockOutput, 6), nullptr);
    // Program 21 is the first effect program and has no output blocks; 41 is one past the last
    // effect program.
    EXPECT_EQ(GetProgramBlock(21, kBlockOutput, 0), nullptr);
    EXPECT_EQ(GetProgramBlock(41, kBlockEffect, 0), nullptr);
    EXPECT_EQ(GetProgramBlock(-1, kBlockMic, 0), nullptr);
    // Group 37 would begin at 37 * 8 = 296, the first byte after the output block; group 14 of the
    // microphone would likewise begin at 112.
    EXPECT_EQ(GetProgramGroup(0, kBlockOutput, 0, 37), nullptr);
    EXPECT_EQ(GetProgramGroup(0, kBlockMic, 0, 14), nullptr);
}

TEST_F(ProgramImage, FreqToIndex)
{
    // Frequencies beyond either end of the table are held to its first or last index rather than
    // refused.
    EXPECT_EQ(FreqToIndex(19.7), 0);
    EXPECT_EQ(FreqToIndex(1.0), 0);
    EXPECT_EQ(FreqToIndex(20001.0), 240);
    EXPECT_EQ(FreqToIndex(1e9), 240);
    int ties = 0;
    for (int i = 1; i < kFreqPoints; ++i) {
        const double a = g_freqTable[i - 1];
        const double b = g_freqTable[i];
        const double mid = (a + b) / 2;
        EXPECT_EQ(FreqToIndex(b), i);
        EXPECT_EQ(FreqToIndex(a + (b - a) * 0.25), i - 1);
        EXPECT_EQ(FreqToIndex(a + (b - a) * 0.75), i);
        // Rounding can leave the computed middle nearer to one neighbour, so the tie rule is
        // checked only where both distances come out exactly equal. The count proves afterwards
        // that at least one such pair was met.
        if (mid - a == b - mid) {
            ++ties;
            EXPECT_EQ(FreqToIndex(mid), i) << "a tie goes up at " << i;
        }
    }
    EXPECT_GT(ties, 0);
}

TEST_F(ProgramImage, CopyFunctions)
{
    char field[8];
    std::memset(field, 'x', sizeof field);
    EXPECT_TRUE(CopyStringToField(field, CString("ABCDEFG"), 8));
    EXPECT_EQ(ImageHex(reinterpret_cast<BYTE*>(field), 8), "41 42 43 44 45 46 47 00");
    // The field still holds ABCDEFG here, so the zeros after AB show that the rest of the field is
    // cleared and not just terminated.
    EXPECT_TRUE(CopyStringToField(field, CString("AB"), 8));
    EXPECT_EQ(ImageHex(reinterpret_cast<BYTE*>(field), 8), "41 42 00 00 00 00 00 00");
    // Eight characters leave no room for the closing zero in an 8-byte field. The copy is refused
    // as a whole, not cut short.
    EXPECT_FALSE(CopyStringToField(field, CString("ABCDEFGH"), 8));
    EXPECT_EQ(ImageHex(reinterpret_cast<BYTE*>(field), 8), "41 42 00 00 00 00 00 00") << "untouched";
    // Chinese counts two bytes a character.
    EXPECT_FALSE(CopyStringToField(field, CString("中文中文"), 8));
    EXPECT_TRUE(CopyStringToField(field, CString("中文中"), 8));

    char buffer[5];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_TRUE(CopyStringToBuffer(buffer, 5, CString("AB")));
    EXPECT_EQ(ImageHex(reinterpret_cast<BYTE*>(buffer), 5), "41 42 00 00 00");
    // The same rule with the buffer's size passed in: five characters need six bytes, so AB stays.
    EXPECT_FALSE(CopyStringToBuffer(buffer, 5, CString("ABCDE")));
    EXPECT_EQ(ImageHex(reinterpret_cast<BYTE*>(buffer), 5), "41 42 00 00 00");

    g_appliedChineseUi = 0;
    EXPECT_EQ(CharLenErrorText(), CString("char Len error!"));
    g_appliedChineseUi = 1;
    EXPECT_EQ(CharLenErrorText(), CString("字符长度错误!"));
    g_appliedChineseUi = 0;
}

TEST_F(ProgramImage, PresetNameUsed)
{
    const BYTE name[16] = {'S', 'o', 'n', 'g', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0};
    // Held by program 15 only: outside the compared ten.
    std::memcpy(g_storedPrograms[14].name, name, 16);
    // The first argument is the index to leave out of the search, and -1 leaves out none. A
    // program being renamed can thus keep its own name without clashing with itself.
    EXPECT_FALSE(IsPresetNameUsed(-1, name, TRUE, 16));
    std::memcpy(g_storedPrograms[3].name, name, 16);
    EXPECT_TRUE(IsPresetNameUsed(-1, name, TRUE, 16));
    EXPECT_FALSE(IsPresetNameUsed(3, name, TRUE, 16)) << "the excepted element";
    EXPECT_FALSE(IsPresetNameUsed(-1, name, FALSE, 16)) << "effect names are apart";
    // The effect programs are searched further than the first ten, since a name at index 19 is
    // found.
    std::memcpy(g_effectPrograms[19].name, name, 16);
    EXPECT_TRUE(IsPresetNameUsed(-1, name, FALSE, 16));
    EXPECT_FALSE(IsPresetNameUsed(19, name, FALSE, 16));
    // Never more than the 16 name bytes, whatever length is asked.
    g_storedPrograms[3].effectName[0] = 'Z';
    // The name array passed in is itself only 16 bytes long, so comparing the 1000 asked for would
    // read past its end.
    EXPECT_TRUE(IsPresetNameUsed(-1, name, TRUE, 1000));
}

TEST_F(ProgramImage, ClampsToLimits)
{
    // Byte 78 is the gain word of the level group: group 9 starts at 72 and the gain sits 6 bytes
    // in.
    BYTE* musicGain = g_liveProgram.music + 78;
    BYTE* micGain = g_liveProgram.mic + 78;
    BYTE& effect = g_liveProgram.effect[139];
    // The limits are the reset values of records 38 and 39, upper 90 and lower 40: 95 comes down
    // to 90, 30 goes up to 40 and 60 is left alone.
    const struct { int music; int expectMusic; } cases[] = {{95, 90}, {30, 40}, {60, 60}};
    for (const auto& c : cases) {
        WriteImageWord(musicGain, c.music);
        ClampLevelsToLimits();
        EXPECT_EQ(ReadImageWord(musicGain), c.expectMusic);
    }
    // The microphone word is signed: -5 is below the lower limit.
    WriteImageWord(micGain, -5);
    effect = 250;
    ClampLevelsToLimits();
    EXPECT_EQ(ReadImageWord(micGain), 40);
    EXPECT_EQ(effect, 100);
    // A lower limit above the upper one wins.
    g_systemRecords.settings[38 - 32] = 50;
    g_systemRecords.settings[39 - 32] = 70;
    // 60 breaks both limits at once, being above the upper 50 and below the lower 70. The result
    // of 70 fixes the lower limit as the one with the last word.
    WriteImageWord(musicGain, 60);
    ClampLevelsToLimits();
    EXPECT_EQ(ReadImageWord(musicGain), 70);
}

}  // namespace
}  // namespace lineb
