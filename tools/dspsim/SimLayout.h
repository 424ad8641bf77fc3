#pragma once
// Where everything lives in the simulated processors' memories and how big
// every frame's payload is: line A's constants, then one layout table per
// line (SSimLayout) that the image and the processor read. Written out here
// on purpose rather than taken from the editors' models: the simulator is a
// second, independent reading of the layouts, so a test that runs an editor
// against it cross-checks both.
#include <cstddef>
#include <span>

#include "platform/base/Types.h"

namespace dspsim {

// Wire format (both directions): 6E 6E 6E EE, command, address, preset, block,
// channel/item, group, link flag, 0, length lo, length hi, payload, XOR, AA.
constexpr int kPreambleSize = 4;
constexpr BYTE kSyncByte = 0x6E;
constexpr BYTE kStartByte = 0xEE;
constexpr BYTE kTrailerByte = 0xAA;
constexpr int kHeaderSize = 14;      // preamble through the length word
constexpr int kFrameOverhead = 16;   // header + checksum + trailer
constexpr int kOffCommand = 4;
constexpr int kOffAddress = 5;
constexpr int kOffPreset = 6;
constexpr int kOffBlock = 7;
constexpr int kOffItem = 8;          // channel for blocks, item for block 9
constexpr int kOffGroup = 9;
constexpr int kOffLink = 10;
constexpr int kOffZero = 11;
constexpr int kOffLength = 12;
constexpr int kOffPayload = 14;
// The checksum covers the command byte through the last payload byte.
constexpr int kChecksumFirst = kOffCommand;

constexpr BYTE kCmdWrite = 0xA1;
constexpr BYTE kCmdRead = 0xA2;
constexpr BYTE kReplyAccepted = 0x51;
constexpr BYTE kReplyRefused = 0x52;
constexpr BYTE kReplyData = 0x53;

// The processor's receive buffer: a frame that declares more than fits is
// refused without waiting for the bytes it announces.
constexpr int kMaxFrameSize = 400;
constexpr int kMaxPayload = kMaxFrameSize - kFrameOverhead;

// USB HID: 65-byte reports, report id 0 then 64 data bytes.
constexpr int kUsbReportSize = 65;
constexpr int kUsbDataSize = 64;

// Group numbers with a special meaning.
constexpr BYTE kGroupWholeBlock = 0x77;   // read request for a whole block
constexpr int kGroupSize = 8;

// Preset image, 4,392 bytes; preset 0 is live, 1..6 are the stored presets.
constexpr int kPresetCount = 7;
constexpr int kStoredPresets = 6;
constexpr int kPresetSize = 4392;
constexpr int kNameOffset = 0;
constexpr int kNameSize = 16;
constexpr int kEffectOffset = 32;
constexpr int kEffectSize = 152;
constexpr int kMicOffset = 184;
constexpr int kMicSize = 112;
constexpr int kMusicOffset = 296;
constexpr int kMusicSize = 288;
constexpr int kMusicChannels = 6;
constexpr int kOutputOffset = 2024;
constexpr int kOutputSize = 296;
constexpr int kOutputChannels = 8;
static_assert(kEffectOffset + kEffectSize == kMicOffset);
static_assert(kMicOffset + kMicSize == kMusicOffset);
static_assert(kMusicOffset + kMusicChannels * kMusicSize == kOutputOffset);
static_assert(kOutputOffset + kOutputChannels * kOutputSize == kPresetSize);

enum EBlockType : BYTE {
    kBlockMic = 1,
    kBlockEffect = 2,
    kBlockMusic = 3,
    kBlockOutput = 4,
    kBlockSystem = 9,
};

// One channel block of a preset. A whole-block frame carries wholeBytes from
// the block's start: all of it, except the effect area whose frames carry its
// first twelve groups only. Channels are numbered from firstChannel on.
struct SBlockLayout {
    BYTE type;
    int offset;
    int size;
    int channels;
    int wholeBytes;
    int firstChannel = 0;
    int groups() const { return size / kGroupSize; }
    bool HasChannel(int channel) const { return channel >= firstChannel && channel < firstChannel + channels; }
    int ChannelOffset(int channel) const { return offset + (channel - firstChannel) * size; }
};

inline constexpr SBlockLayout kBlockLayouts[] = {
    {kBlockMic, kMicOffset, kMicSize, 1, 112},
    {kBlockEffect, kEffectOffset, kEffectSize, 1, 96},
    {kBlockMusic, kMusicOffset, kMusicSize, kMusicChannels, 288},
    {kBlockOutput, kOutputOffset, kOutputSize, kOutputChannels, 296},
};

// Null for a block type the processor does not have.
constexpr const SBlockLayout* FindBlockLayout(int type)
{
    for (const SBlockLayout& b : kBlockLayouts)
        if (b.type == type)
            return &b;
    return nullptr;
}

// System items (block type 9).
enum ESystemItem : BYTE {
    kItemPresetName = 0,
    kItemInputBlock = 2,
    kItemStatus = 3,
    kItemVersion = 4,
    kItemMaster = 5,
    kItemOutputRoles = 6,
    kItemCurrentPreset = 52,
    kItemSlotTable = 64,
    kItemFactoryDefault = 65,
    kItemHandshake = 204,
};

// The 27 system setting bytes, laid out as the editor keeps them: byte 0 is
// the editor's slot choice (never on the wire), then items 2, 5, 6 and 52.
constexpr int kSystemSettingsSize = 27;
constexpr int kSysItem2Offset = 2;
constexpr int kSysItem5Offset = 10;
constexpr int kSysItem6Offset = 18;
constexpr int kSysItem52Offset = 26;
constexpr int kSystemBlockSize = 8;

constexpr int kSlotTableSize = 66;
constexpr int kStatusSize = 16;
constexpr int kVersionSize = 11;
// Status bytes the processor fills from its own settings: the music input it
// has selected and that input's source.
constexpr int kStatusMusicInput = 14;
constexpr int kStatusInputSource = 15;

// Firmware upgrade steps, carried in the item byte of system frames.
enum EFirmwareStep : BYTE {
    kStepApply = 54,
    kStepStart = 55,
    kStepMcuData = 56,
    kStepEnd = 57,
    kStepDspRequest = 58,
    kStepDspData = 59,
    kStepDspEnd = 60,
    kStepKeepAlive = 255,
};
constexpr int kDspImageSize = 262143;
constexpr int kDspPieceSize = 44;
constexpr int kMcuPieceSize = 48;
constexpr int kMcuHeaderSize = 4;

// ---- line B: the six-channel processor ----
namespace layoutb {

// Programs 0 (live) and 1..20 (stored) are whole images of 2,184 bytes;
// 21..40 are effect programs of a 16-byte name and a 152-byte effect area.
constexpr int kProgramCount = 41;
constexpr int kImagePrograms = 21;
constexpr int kProgramSize = 2184;
constexpr int kNameOffset = 0;
constexpr int kEffectNameOffset = 16;   // name of the effect program in use
constexpr int kEffectOffset = 32;
constexpr int kEffectSize = 152;
constexpr int kMicOffset = 184;
constexpr int kMicSize = 112;
constexpr int kMusicOffset = 296;
constexpr int kMusicSize = 112;
constexpr int kMusicChannel = 2;        // the one music input is channel 2
constexpr int kOutputOffset = 408;
constexpr int kOutputSize = 296;
constexpr int kOutputChannels = 6;
constexpr int kFirstEffectProgram = 21;
constexpr int kEffectPrograms = 20;
constexpr int kEffectRecordSize = kNameSize + kEffectSize;
constexpr int kMaxPayload = 296;
constexpr int kStatusSize = 12;
// The DSP program memory an update writes: its last piece holds 19 bytes.
constexpr int kDspImageSize = 65535;
static_assert(kEffectOffset + kEffectSize == kMicOffset);
static_assert(kMicOffset + kMicSize == kMusicOffset);
static_assert(kMusicOffset + kMusicSize == kOutputOffset);
static_assert(kOutputOffset + kOutputChannels * kOutputSize == kProgramSize);

inline constexpr SBlockLayout kBlockLayouts[] = {
    {kBlockMic, kMicOffset, kMicSize, 1, 112, 0},
    {kBlockEffect, kEffectOffset, kEffectSize, 1, 96, 0},
    {kBlockMusic, kMusicOffset, kMusicSize, 1, 112, kMusicChannel},
    {kBlockOutput, kOutputOffset, kOutputSize, kOutputChannels, 296, 0},
};

enum EItem : BYTE {
    kItemProgramName = 0,
    kItemEffectName = 1,
    kItemInput = 2,
    kItemStatus = 3,
    kItemVersion = 4,
    kItemDeviceText = 16,
    kItemSerial = 17,
    kItemDeviceId = 21,
    kItemCapFrequency = 50,
    kItemCapSwitch = 51,
    kItemPositions = 64,
};

}  // namespace layoutb

// A system record that frames carry as it is.
struct SItemLayout {
    BYTE item;
    int size;
    bool readOnly;          // written by the processor only
    const BYTE* defaults;   // size bytes, or null: every byte is fill
    BYTE fill;
};

namespace layoutb {

inline constexpr BYTE kDefaultInput[4] = {1, 0, 0, 0};
inline constexpr BYTE kDefaultCap[2] = {0xF4, 0x01};   // 500 Hz
inline constexpr BYTE kDefaultSerial[24] = {'S', 'I', 'M', '-', '0', '0', '0', '0', '0', '0', '0', '1',
                                     ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

inline constexpr SItemLayout kItems[] = {
    {kItemInput, 4, false, kDefaultInput, 0},
    {kItemDeviceText, 40, false, nullptr, ' '},
    {kItemSerial, 24, true, kDefaultSerial, 0},
    {18, 7, false, nullptr, 0},
    {20, 1, false, nullptr, 0},
    {kItemDeviceId, 1, false, nullptr, 0},
    {32, 1, false, nullptr, 100},
    {33, 1, false, nullptr, 10},
    {34, 1, false, nullptr, 90},
    {35, 1, false, nullptr, 40},
    {36, 1, false, nullptr, 100},
    {37, 1, false, nullptr, 40},
    {38, 1, false, nullptr, 90},
    {39, 1, false, nullptr, 40},
    {40, 1, false, nullptr, 0},
    {41, 1, false, nullptr, 0},
    {48, 1, false, nullptr, 0},
    {49, 1, false, nullptr, 0},
    {kItemCapFrequency, 2, false, kDefaultCap, 0},
    {kItemCapSwitch, 1, false, nullptr, 0},
    // The processor's view mode (1 or 2).
    {52, 1, true, nullptr, 1},
    {53, 2, false, nullptr, 0},
    {kItemPositions, 50, false, nullptr, 0},
};

}  // namespace layoutb

// What the image and the processor read of a line.
struct SSimLayout {
    int programCount;            // program numbers 0..programCount-1
    int imagePrograms;           // 0..imagePrograms-1 are whole images
    int programSize;
    std::span<const SBlockLayout> blocks;
    int effectProgramFirst;      // effect programs: name and effect area
    int effectPrograms;
    int maxPayload;              // the receive buffer, in payload bytes
    bool lenientStart;           // frames start on a lone EE or any byte after three 6E
    std::span<const SItemLayout> items; // empty: line A's own system items
    int statusSize;
    bool handshake;              // item 204 is answered
    int dspImageSize;            // what an update's DSP pieces may write

    constexpr const SBlockLayout* FindBlock(int type) const
    {
        for (const SBlockLayout& b : blocks)
            if (b.type == type)
                return &b;
        return nullptr;
    }
    constexpr const SItemLayout* FindItem(int item) const
    {
        for (const SItemLayout& i : items)
            if (i.item == item)
                return &i;
        return nullptr;
    }
    bool IsLineB() const { return !items.empty(); }
};

inline constexpr SSimLayout kLineALayout = {
    kPresetCount, kPresetCount, kPresetSize, kBlockLayouts, 0, 0, kMaxPayload, false, {}, kStatusSize, true, kDspImageSize,
};

inline constexpr SSimLayout kLineBLayout = {
    layoutb::kProgramCount, layoutb::kImagePrograms, layoutb::kProgramSize, layoutb::kBlockLayouts,
    layoutb::kFirstEffectProgram, layoutb::kEffectPrograms, layoutb::kMaxPayload, true, layoutb::kItems,
    layoutb::kStatusSize, false, layoutb::kDspImageSize,
};

}  // namespace dspsim
