/*
 * Defines the storage behind the parameter image and turns a block type, channel and group into a
 * pointer into it. The group lookups build on the block lookups and block sizes, so a bad type,
 * channel or group ends in null. The pointers lead straight into the caller's image; nothing is
 * copied.
 */
#include "model/PresetImage.h"

SPresetImage g_currentPreset{};
SPresetImage g_machinePresets[kStoredPresetCount]{};
BYTE g_systemSettings[kSystemSettingsSize]{};
BYTE g_slotTable[kSlotTableSize]{};
BYTE g_outputMap[kOutputChannelCount][8]{};
int g_deviceInfoReadOrder[6]{};
std::atomic<int> g_deviceConnected{0};
int g_statusValues[kStatusValueCount]{};
BYTE g_deviceVersionText[kDeviceVersionTextSize]{};
// The extern declaration in the header gives this const array external linkage; without it, a
// const at namespace scope would be private to its source file.
const CString g_outputLabels[kOutputChannelCount] = {"CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7", "CH8"};
int g_deviceAddress = 1;

CString g_modelName = "DSP QE305";
CString g_comPortName = "NULL";
CString g_dataLockPassword = "888888";
const CString g_defaultPresetName = "Custom";
CString g_presetName;

namespace {

// One body serves both the writable and the const lookup. The microphone and effect exist once, so
// they accept channel 0 only.
template <typename Image, typename Byte>
Byte* BlockOf(Image& image, int type, int channel)
{
    switch (type) {
    case kBlockMic:
        return channel == 0 ? image.mic : nullptr;
    case kBlockEffect:
        return channel == 0 ? image.effect : nullptr;
    case kBlockMusic:
        return (channel >= 0 && channel < kMusicChannelCount) ? image.music[channel] : nullptr;
    case kBlockOutput:
        return (channel >= 0 && channel < kOutputChannelCount) ? image.output[channel] : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

BYTE* GetImageBlock(SPresetImage& image, int type, int channel)
{
    return BlockOf<SPresetImage, BYTE>(image, type, channel);
}

const BYTE* GetImageBlock(const SPresetImage& image, int type, int channel)
{
    return BlockOf<const SPresetImage, const BYTE>(image, type, channel);
}

int GetImageBlockSize(int type)
{
    switch (type) {
    case kBlockMic: return kMicBlockSize;
    // The whole effect area of 152 bytes, not the 96 that a whole-block frame carries, so groups
    // 12-18 stay reachable.
    case kBlockEffect: return kEffectAreaSize;
    case kBlockMusic: return kMusicBlockSize;
    case kBlockOutput: return kOutputBlockSize;
    default: return 0;
    }
}

BYTE* GetImageGroup(SPresetImage& image, int type, int channel, int group)
{
    BYTE* block = GetImageBlock(image, type, channel);
    // The group must fit entirely. The microphone block has 112 bytes, so group 13 ends exactly at
    // 112 and passes, while group 14 would need 120 and gives null.
    if (!block || group < 0 || (group + 1) * kGroupSize > GetImageBlockSize(type))
        return nullptr;
    return block + group * kGroupSize;
}

const BYTE* GetImageGroup(const SPresetImage& image, int type, int channel, int group)
{
    const BYTE* block = GetImageBlock(image, type, channel);
    if (!block || group < 0 || (group + 1) * kGroupSize > GetImageBlockSize(type))
        return nullptr;
    return block + group * kGroupSize;
}

// Fills all eight bytes of the group, which must not be null; a result of GetImageGroup has to be
// tested first. Words go low byte first: 300 is stored as 2C 01.
void WriteBandGroup(BYTE* group, int freq, int gainCode, int widthIndex, int slope, int kind)
{
    WriteImageWord(group + kBandFreq, freq);
    WriteImageWord(group + kBandGainCode, gainCode);
    WriteImageWord(group + kBandWidthIndex, widthIndex);
    group[kBandSlope] = static_cast<BYTE>(slope);
    group[kBandKind] = static_cast<BYTE>(kind);
}
