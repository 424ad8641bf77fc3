#pragma once
// Line A's mirror of the processor memory: the live preset, the six stored
// presets, the system setting bytes and the slot table. Every byte that goes
// to or comes from the processor, and every byte of a preset file, is a byte
// of this image. Multi-byte values are little-endian; 16-bit values signed
// unless stated.
#include <atomic>
#include <cstddef>

#include "platform/base/String.h"
#include "platform/base/Types.h"

constexpr int kPresetNameSize = 16;
constexpr int kEffectAreaSize = 152;
constexpr int kMicBlockSize = 112;
constexpr int kMusicBlockSize = 288;
constexpr int kOutputBlockSize = 296;
constexpr int kMusicChannelCount = 6;
constexpr int kOutputChannelCount = 8;
constexpr int kStoredPresetCount = 6;
constexpr int kGroupSize = 8;
constexpr int kPresetImageSize = 4392;
constexpr int kSystemSettingsSize = 27;
constexpr int kSlotTableSize = 66;
constexpr int kStatusValueCount = 16;
constexpr int kDeviceVersionTextSize = 12;

// Block types of the frames.
enum : int {
    kBlockMic = 1,
    kBlockEffect = 2,
    kBlockMusic = 3,
    kBlockOutput = 4,
    kBlockStatusPoll = 7, // group-frame builder only: builds the status request
    kBlockSystem = 9,
};

// Groups of the microphone block.
enum : int { kMicBandGroups = 9, kMicLevelGroup = 9, kMicCrossoverGroup = 10, kMicGateGroup = 11, kMicDynamicsGroup = 12, kMicNameGroup = 13 };
// Groups of the effect area.
enum : int { kEffectBandGroups = 3, kEffectCrossoverGroup = 15, kEffectParamAGroup = 16, kEffectParamBGroup = 17, kEffectNameGroup = 18 };
// Whole-block frames of the effect carry groups 0-11 only.
constexpr int kEffectBlockFrameSize = 96;
// Groups of a music input block.
enum : int { kMusicBandGroups = 31, kMusicLevelGroup = 31, kMusicCrossoverGroup = 32, kMusicGateGroup = 33, kMusicDynamicsGroup = 34, kMusicNameGroup = 35 };
// Groups of an output block.
enum : int {
    kOutputBandGroups = 31,
    kOutputLevelGroup = 31,
    kOutputCrossoverGroup = 32,
    kOutputMixGroup = 33,
    kOutputCompressorGroup = 34,
    kOutputLimiterGroup = 35,
    kOutputNameGroup = 36,
};

// Byte positions inside a band group.
enum : int { kBandFreq = 0, kBandGainCode = 2, kBandWidthIndex = 4, kBandSlope = 6, kBandKind = 7 };
// Byte positions inside a crossover group.
enum : int { kXoverHpFreq = 0, kXoverHpDesign = 2, kXoverHpSlope = 3, kXoverLpFreq = 4, kXoverLpDesign = 6, kXoverLpSlope = 7 };
// Output level group: byte 7 is the speaker role code.
enum : int { kOutputLevelOn = 0, kOutputLevelPolarity = 1, kOutputLevelGain = 2, kOutputLevelDelay = 4, kOutputLevelGeqMode = 6, kOutputLevelRole = 7 };

struct SPresetImage {
    BYTE name[kPresetNameSize];            // 15 characters and a terminating zero
    BYTE reserved[16];                     // never read or written
    BYTE effect[kEffectAreaSize];          // block type 2
    BYTE mic[kMicBlockSize];               // block type 1
    BYTE music[kMusicChannelCount][kMusicBlockSize];    // block type 3
    BYTE output[kOutputChannelCount][kOutputBlockSize]; // block type 4
};
static_assert(sizeof(SPresetImage) == kPresetImageSize);
static_assert(offsetof(SPresetImage, effect) == 32);
static_assert(offsetof(SPresetImage, mic) == 184);
static_assert(offsetof(SPresetImage, music) == 296);
static_assert(offsetof(SPresetImage, output) == 2024);

// Slices of the system setting bytes.
enum : int {
    kSysCurrentSlot = 0,   // current slot 0..3 of the slot table
    kSysInputBlock = 2,    // system item 2, 8 bytes
    kSysMasterBlock = 10,  // system item 5, 8 bytes
    kSysOutputRoles = 18,  // system item 6, 8 bytes
    kSysCurrentPreset = 26 // system item 52, 1 byte
};

// The live preset (preset number 0 in frames and files).
extern SPresetImage g_currentPreset;
// Stored presets 1..6 (index = number - 1).
extern SPresetImage g_machinePresets[kStoredPresetCount];
extern BYTE g_systemSettings[kSystemSettingsSize];
// System item 64: four slot records of eight 16-bit values, then 2 bytes.
extern BYTE g_slotTable[kSlotTableSize];
// Crossover records for the output-map file.
extern BYTE g_outputMap[kOutputChannelCount][8];
// System items requested, in this order, when the device information is read.
extern int g_deviceInfoReadOrder[6];
// 1 while connected and the image is in step with the device.
extern std::atomic<int> g_deviceConnected;
// Last status report, one value per status byte.
extern int g_statusValues[kStatusValueCount];
// Device version text: 11 characters and a terminating 0.
extern BYTE g_deviceVersionText[kDeviceVersionTextSize];
// "CH1" .. "CH8".
extern const CString g_outputLabels[kOutputChannelCount];
// Device address of every frame (byte 5).
extern int g_deviceAddress;

// Texts of this module.
extern CString g_modelName;         // caption and message-box title
extern CString g_comPortName;       // "NULL": serial port not chosen
extern CString g_dataLockPassword;  // six-digit default, not read
extern const CString g_defaultPresetName; // "Custom"
extern CString g_presetName;

// Start of a block of the given type and channel in image, or null when the
// type or channel does not exist.
BYTE* GetImageBlock(SPresetImage& image, int type, int channel);
const BYTE* GetImageBlock(const SPresetImage& image, int type, int channel);
// Size in bytes of a block of the given type, 0 for an unknown type.
int GetImageBlockSize(int type);
// Group g of a block, or null when it lies outside the block.
BYTE* GetImageGroup(SPresetImage& image, int type, int channel, int group);
const BYTE* GetImageGroup(const SPresetImage& image, int type, int channel, int group);

// Little-endian 16-bit access to image bytes.
inline int ReadImageWord(const BYTE* p)
{
    return static_cast<SHORT>(static_cast<WORD>(p[0] | (p[1] << 8)));
}
inline int ReadImageUWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}
inline void WriteImageWord(BYTE* p, int value)
{
    p[0] = static_cast<BYTE>(value & 0xFF);
    p[1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

// Writes a band group: frequency, gain code, bandwidth index, slope, kind.
void WriteBandGroup(BYTE* group, int freq, int gainCode, int widthIndex, int slope, int kind);
