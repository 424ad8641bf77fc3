/*
 * Fills the parameter image with its start-up values and holds live levels to the limits kept in
 * the system records. ResetParameterImage writes those limits, and the clamp functions read them
 * again at each call, so a changed limit takes effect at the next clamp. The name check compares
 * against the same image in place.
 */
#include "lineb/ImageDefaults.h"

#include <cstring>

#include "lineb/ProgramImage.h"
#include "model/Conversions.h"
#include "model/ImageDefaults.h"
#include "model/PresetImage.h"

namespace lineb {

namespace {

// The program-name list of the program dialog compares the first ten only.
constexpr int kNamedStoredPrograms = 10;

// System item numbers, with the version, item 4, at the end. The reset copies the whole table, so
// g_deviceInfoReadOrder must hold at least as many ints.
constexpr int kDeviceInfoOrder[kDeviceInfoReadCount] = {1, 0, 2, 3, 17, 18, 18, 20, 34, 35, 36, 37, 38, 39, 64, 4};

BYTE* Group(BYTE* block, int group)
{
    return block + group * kGroupSize;
}

void ZeroBytes(BYTE* group, int first, int last)
{
    std::memset(group + first, 0, static_cast<size_t>(last - first + 1));
}

// The caller must pass an item from kItemFirstSetting on that lies within the settings array.
BYTE& Setting(int item)
{
    return g_systemRecords.settings[item - kItemFirstSetting];
}

// Lowered to the upper limit, then raised to the lower one.
int Clamp(int value, int upper, int lower)
{
    if (value > upper)
        value = upper;
    if (value < lower)
        value = lower;
    return value;
}

// With limits 90 and 40, a gain of 120 becomes 90 and one of 10 becomes 40. The limits are single
// bytes, so the stored word ends between 0 and 255.
void ClampGainWord(BYTE* block, int upperItem, int lowerItem)
{
    BYTE* word = Group(block, kInputLevelGroup) + kInputLevelGain;
    WriteImageWord(word, Clamp(ReadImageWord(word), Setting(upperItem), Setting(lowerItem)));
}

} // namespace

void ResetParameterImage()
{
    // Cleared before everything else, since the lines below write defaults on top; done later, it
    // would erase them.
    std::memset(&g_liveProgram, 0, sizeof g_liveProgram);
    std::memset(g_storedPrograms, 0, sizeof g_storedPrograms);
    std::memset(g_effectPrograms, 0, sizeof g_effectPrograms);
    std::memset(&g_systemRecords, 0, sizeof g_systemRecords);

    BYTE* music = g_liveProgram.music;
    Group(music, kInputLevelGroup)[0] = 0;
    Group(music, kInputLevelGroup)[2] = 0;
    ZeroBytes(Group(music, kInputGateGroup), 1, 7);
    ZeroBytes(Group(music, kInputDynamicsGroup), 4, 7);
    WriteDefaultBands(music, kInputBandGroups);

    BYTE* mic = g_liveProgram.mic;
    ZeroBytes(Group(mic, kInputGateGroup), 1, 7);
    ZeroBytes(Group(mic, kInputDynamicsGroup), 4, 7);
    WriteDefaultBands(mic, kInputBandGroups);

    for (BYTE* out : g_liveProgram.output) {
        Group(out, kOutputLevelGroup)[6] = 0;
        ZeroBytes(Group(out, kOutputMixGroup), 4, 7);
        ZeroBytes(Group(out, kOutputUnusedGroup), 0, 7);
        ZeroBytes(Group(out, kOutputLimiterGroup), 4, 7);
        // Only the bands the equaliser page starts with.
        WriteDefaultBands(out, 9);
    }

    BYTE* effect = g_liveProgram.effect;
    for (int b : {2, 4, 5, 7})
        Group(effect, kEffectParamAGroup)[b] = 0;
    ZeroBytes(Group(effect, kEffectParamBGroup), 4, 6);
    WriteDefaultBands(effect, 8);

    for (SProgramImage& p : g_storedPrograms) {
        // Program names are blanks with a closing zero, while effectName is blank through its last
        // byte and has to be read by length.
        std::memset(p.name, ' ', kNameSize - 1);
        p.name[kNameSize - 1] = 0;
        std::memset(p.effectName, ' ', kNameSize);
    }
    for (SEffectProgram& e : g_effectPrograms)
        e.name[kNameSize - 1] = 0;

    std::memset(g_systemRecords.deviceText, ' ', sizeof g_systemRecords.deviceText);
    const struct { int item; BYTE value; } settings[] = {
        {32, 100}, {33, 10}, {34, 90}, {35, 40}, {36, 100}, {37, 40}, {38, 90}, {39, 40}, {40, 0}, {41, 0}, {48, 0}, {49, 0},
    };
    // Storing the limits does not apply them: the live levels are clamped later, for instance when
    // CKTV_Data::LoadFromImage loads the live program.
    for (const auto& s : settings)
        Setting(s.item) = s.value;
    g_systemRecords.crossoverCapOn = 0;
    // Kept ready while the switch is off: CrossoverCapHz gives 0 now and 500 once it is turned on.
    WriteImageWord(g_systemRecords.crossoverCap, 500);
    std::memset(g_positionBlock, 0, sizeof g_positionBlock);
    const BYTE inputSetup[4] = {1, 0, 0, 0};
    std::memcpy(g_systemRecords.inputSetup, inputSetup, sizeof inputSetup);

    std::memcpy(g_deviceInfoReadOrder, kDeviceInfoOrder, sizeof kDeviceInfoOrder);
    for (std::atomic<int>& v : g_statusInts)
        v = 0;
}

void ClampMicGain()
{
    ClampGainWord(g_liveProgram.mic, kItemMicGainUpper, kItemMicGainLower);
}

void ClampMusicGain()
{
    ClampGainWord(g_liveProgram.music, kItemMusicGainUpper, kItemMusicGainLower);
}

void ClampEffectLevel()
{
    BYTE& b = Group(g_liveProgram.effect, kEffectParamBGroup)[3];
    // The limits are bytes, so narrowing the result loses nothing.
    b = static_cast<BYTE>(Clamp(b, Setting(kItemEffectUpper), Setting(kItemEffectLower)));
}

void ClampLevelsToLimits()
{
    ClampEffectLevel();
    ClampMicGain();
    ClampMusicGain();
}

int FreqToIndex(double hz)
{
    return FindFreqIndex(hz);
}

BOOL CopyStringToField(char* field, const CString& text, int size)
{
    return TextToField(reinterpret_cast<BYTE*>(field), size, text);
}

BOOL CopyStringToBuffer(char* buffer, int count, const CString& text)
{
    return TextToField(reinterpret_cast<BYTE*>(buffer), count, text);
}

CString CharLenErrorText()
{
    return g_appliedChineseUi ? CString("字符长度错误!") : CString("char Len error!");
}

// The list is walked from the first name in steps of one element, so the size passed must match
// the array's element size. The excepted index counts from 0: stored program 3 is element 2,
// effect program 21 is element 0.
BOOL IsPresetNameUsed(int except, const BYTE* name, BOOL storedPrograms, int length)
{
    if (storedPrograms)
        return IsNameInList(g_storedPrograms[0].name, kProgramImageSize, kNamedStoredPrograms, except, name, length);
    return IsNameInList(g_effectPrograms[0].name, kEffectProgramSize, kEffectProgramCount, except, name, length);
}

}  // namespace lineb
