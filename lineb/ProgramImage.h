#pragma once
// Line B's mirror of the six-channel processor's memory: the live program,
// twenty stored programs, twenty effect programs, the listening positions,
// the system records by item number and the output link table. Every byte
// that goes to or comes from the processor, and every byte of a program
// file, is a byte of this image. Multi-byte values are little-endian words.
//
// Program numbers, everywhere: 0 live, 1..20 stored (element n - 1 of
// g_storedPrograms), 21..40 effect programs (element n - 21 of
// g_effectPrograms).
#include <atomic>
#include <cstddef>

#include "link/ProgressBar.h"
#include "link/StatusText.h"
#include "model/UiLanguage.h"
#include "platform/base/String.h"
#include "platform/base/Types.h"

class CKTV_OutData;

namespace lineb {

constexpr int kNameSize = 16;
constexpr int kEffectAreaSize = 152;
constexpr int kMicBlockSize = 112;
constexpr int kMusicBlockSize = 112;
constexpr int kOutputBlockSize = 296;
constexpr int kOutputCount = 6;
constexpr int kStoredProgramCount = 20;
constexpr int kEffectProgramCount = 20;
constexpr int kFirstEffectProgram = 21;
constexpr int kLastProgram = 40;
constexpr int kGroupSize = 8;
constexpr int kProgramImageSize = 2184;
constexpr int kEffectProgramSize = 168;
constexpr int kPositionBlockSize = 50;
constexpr int kPositionCount = 4;
constexpr int kStatusIntCount = 12;
constexpr int kDeviceInfoReadCount = 16;
// Channel numbers on the wire: the one microphone is 0, the one music
// input 2, outputs 0..5.
constexpr int kMicChannel = 0;
constexpr int kMusicChannel = 2;
constexpr int kEffectChannel = 0;

// Block types of the frames.
enum : int { kBlockMic = 1, kBlockEffect = 2, kBlockMusic = 3, kBlockOutput = 4, kBlockStatusPoll = 7, kBlockSystem = 9 };

// Groups of the microphone and music blocks (the same layout).
enum : int { kInputBandGroups = 9, kInputLevelGroup = 9, kInputCrossoverGroup = 10, kInputGateGroup = 11,
             kInputDynamicsGroup = 12, kInputNameGroup = 13 };
// Byte of the input level groups: the gain word.
constexpr int kInputLevelGain = 6;
constexpr int kInputLevelOn = 3;
// Groups of the effect area; whole-block frames carry groups 0..11.
enum : int { kEffectBandGroups = 3, kEffectCrossoverGroup = 15, kEffectParamAGroup = 16, kEffectParamBGroup = 17,
             kEffectNameGroup = 18 };
constexpr int kEffectBlockFrameSize = 96;
// Groups of an output block.
enum : int { kOutputBandGroups = 31, kOutputLevelGroup = 31, kOutputCrossoverGroup = 32, kOutputMixGroup = 33,
             kOutputUnusedGroup = 34, kOutputLimiterGroup = 35, kOutputNameGroup = 36 };
constexpr int kOutputGroupCount = 37;
constexpr int kInputGroupCount = 14;
constexpr int kEffectGroupCount = 19;

struct SProgramImage {
    BYTE name[kNameSize];          // ASCII, blank-padded; system item 0 carries bytes 0..14
    BYTE effectName[kNameSize];    // name of the effect program in use; item 1 carries bytes 0..14
    BYTE effect[kEffectAreaSize];  // block type 2
    BYTE mic[kMicBlockSize];       // block type 1, channel 0
    BYTE music[kMusicBlockSize];   // block type 3, channel 2
    BYTE output[kOutputCount][kOutputBlockSize]; // block type 4, channels 0..5
};
static_assert(sizeof(SProgramImage) == kProgramImageSize);
static_assert(offsetof(SProgramImage, effectName) == 16);
static_assert(offsetof(SProgramImage, effect) == 32);
static_assert(offsetof(SProgramImage, mic) == 184);
static_assert(offsetof(SProgramImage, music) == 296);
static_assert(offsetof(SProgramImage, output) == 408);

// The same bytes as offsets 16..183 of a program image.
struct SEffectProgram {
    BYTE name[kNameSize];
    BYTE effect[kEffectAreaSize];
};
static_assert(sizeof(SEffectProgram) == kEffectProgramSize);
static_assert(offsetof(SEffectProgram, effect) == 16);

// The system records, one per item the frames carry.
struct SSystemRecords {
    BYTE inputSetup[4];     // item 2: input source 1..3, three further bytes
    BYTE version[11];       // item 4: device version text (read only)
    BYTE deviceText[40];    // item 16
    BYTE serialText[24];    // item 17: serial number text (read only)
    BYTE item18[7];         // item 18: a number and six characters
    BYTE item20;            // item 20
    BYTE item21;            // item 21
    BYTE settings[18];      // items 32..49, one byte each (42..47 unused)
    BYTE crossoverCap[2];   // item 50: crossover cap frequency word
    BYTE crossoverCapOn;    // item 51: crossover cap switch
    BYTE item53[2];         // item 53 (sent only)
};

// System items and the limits they hold.
enum : int {
    kItemProgramName = 0,
    kItemEffectName = 1,
    kItemInputSetup = 2,
    kItemStatus = 3,
    kItemVersion = 4,
    kItemDeviceText = 16,
    kItemSerialText = 17,
    kItemItem18 = 18,
    kItemItem20 = 20,
    kItemDeviceId = 21,
    kItemFirstSetting = 32,
    kItemMicGainUpper = 34,
    kItemMicGainLower = 35,
    kItemEffectUpper = 36,
    kItemEffectLower = 37,
    kItemMusicGainUpper = 38,
    kItemMusicGainLower = 39,
    kItemLastSetting = 49,
    kItemCrossoverCap = 50,
    kItemCrossoverCapOn = 51,
    kItemViewMode = 52,
    kItemItem53 = 53,
    kItemPositions = 64,
};

extern SProgramImage g_liveProgram;
extern SProgramImage g_storedPrograms[kStoredProgramCount];
extern SEffectProgram g_effectPrograms[kEffectProgramCount];
// Item 64: listening position p in bytes 12p..12p+11 (six delay words in
// output order), byte 48 the current position, byte 49 the position last
// loaded from a mode file.
extern BYTE g_positionBlock[kPositionBlockSize];
extern SSystemRecords g_systemRecords;

// Link group id per output; outputs with equal ids are linked. Read by the
// communication worker's frame builds, hence atomic.
extern std::atomic<int> g_outputLinkGroup[kOutputCount];
// The six output objects, for the setters that copy a change to links.
extern CKTV_OutData* g_outputChannels[kOutputCount];
// System items read after a connection: the first 15 once the identity is
// accepted, the last (the version) alone right after connecting.
extern int g_deviceInfoReadOrder[kDeviceInfoReadCount];
// The status values of item 3; elements 4..9 are the output level codes.
// Written by the communication worker, read by the form.
extern std::atomic<int> g_statusInts[kStatusIntCount];
extern std::atomic<int>* const g_outputLevelCodes;

// Byte 5 of every frame (its low byte).
extern int g_deviceAddress;
// Message-box title of the link code, and the prefix of file and program
// names on the form.
extern CString g_modelName;
extern CString g_modelNamePrefix;

// 1 once the live program has been read after a connection; every setter
// copies it into the dirty word it marks, so edits made while it is 0 are
// never sent.
extern std::atomic<int> g_deviceConnected;
// Language of every visible text: the process's one flag, shared with the
// controls and grids line B's form uses.
using ::g_chineseUi;
// The language last applied to the form (texts of the copy functions).
extern std::atomic<int> g_appliedChineseUi;

// Set by an empty data reply (the processor wants new firmware); the worker
// skips data cycles until the link is started again: the link's own word.
extern std::atomic<int>& g_firmwareRequested;
// Set when the last firmware step has been answered; the worker then stops
// its firmware cycles: the link's own word.
extern std::atomic<int>& g_firmwareFinished;
// 1 while the USB device is open for reading: the link's own word.
extern std::atomic<int>& g_usbOpen;
// 1 while a bulk transfer runs: set when it is queued, cleared on the form's
// thread when the link reports its end. The transfer window blinks while
// it is set.
extern std::atomic<int> g_bulkTransferActive;
// Per output: its "Line" button is on, so the curve display draws its curve
// whichever output is shown. Form's thread only.
extern int g_lineFlags[kOutputCount];
// The form's transfer bar, and the upgrade dialog's bar and status line
// (the link's own, which its worker writes too).
extern std::atomic<IProgressBar*> g_pTransferProgress;
extern std::atomic<IProgressBar*>& g_pUpgradeProgress;
extern std::atomic<IStatusText*>& g_pUpgradeStatus;

// Program p (0..20) as a whole image, or null.
SProgramImage* GetProgram(int program);
// Start of the block of the given type and channel in program p, with its
// size in bytes: the live program (0), stored programs (1..20), and for the
// effect area also the effect programs (21..40). Null for a program, type or
// channel the image does not have.
BYTE* GetProgramBlock(int program, int type, int channel, int* size = nullptr);
// Group g of such a block, or null outside it.
BYTE* GetProgramGroup(int program, int type, int channel, int group);
// Group count of a block type (0 for an unknown type).
int GetBlockGroupCount(int type);
// The record of a system item that frames carry as it is, with its size;
// null for items without one (0, 1, 3, 52, and unknown items).
BYTE* GetSystemRecord(int item, int* size);

}  // namespace lineb
