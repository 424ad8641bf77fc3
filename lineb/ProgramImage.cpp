/*
 * Defines line B's shared memory image and finds places in it by number. A program, type and
 * channel lead through GetProgramBlock to a block, and GetProgramGroup steps on from there in
 * groups; system items take their own path through GetSystemRecord. The pointers lead straight
 * into the global arrays, so a write through one changes the image itself. None of the lookups
 * takes a lock, and a null result means the numbers name nothing here.
 */
#include "lineb/ProgramImage.h"

#include "link/LinkGlobals.h"
#include "model/LinkState.h"

namespace lineb {

SProgramImage g_liveProgram = {};
SProgramImage g_storedPrograms[kStoredProgramCount] = {};
SEffectProgram g_effectPrograms[kEffectProgramCount] = {};
BYTE g_positionBlock[kPositionBlockSize] = {};
SSystemRecords g_systemRecords = {};

// Six different ids, so no two outputs start out linked.
std::atomic<int> g_outputLinkGroup[kOutputCount] = {0, 1, 2, 3, 4, 5};
CKTV_OutData* g_outputChannels[kOutputCount] = {};
int g_deviceInfoReadOrder[kDeviceInfoReadCount] = {};
std::atomic<int> g_statusInts[kStatusIntCount] = {};
// Index n here is element 4 + n of g_statusInts: output 5's code is element 9.
std::atomic<int>* const g_outputLevelCodes = g_statusInts + 4;

int g_deviceAddress = 1;
CString g_modelName("DSP827");
CString g_modelNamePrefix("DSP827:");

std::atomic<int> g_deviceConnected{0};
std::atomic<int> g_appliedChineseUi{0};
std::atomic<int>& g_firmwareRequested = ::g_firmwareOutdated;
std::atomic<int>& g_firmwareFinished = ::g_firmwareUploadEnded;
std::atomic<int>& g_usbOpen = ::g_usbLinkFlags[0];
std::atomic<int> g_bulkTransferActive{0};
int g_lineFlags[kOutputCount] = {};
std::atomic<IProgressBar*> g_pTransferProgress{nullptr};
std::atomic<IProgressBar*>& g_pUpgradeProgress = ::g_pUpgradeProgress;
std::atomic<IStatusText*>& g_pUpgradeStatus = ::g_pUpgradeStatus;

SProgramImage* GetProgram(int program)
{
    if (program == 0)
        return &g_liveProgram;
    if (program >= 1 && program <= kStoredProgramCount)
        return &g_storedPrograms[program - 1];
    return nullptr;
}

BYTE* GetProgramBlock(int program, int type, int channel, int* size)
{
    // Effect programs hold only a name and an effect area, so they are answered before GetProgram,
    // which gives null for 21 to 40. Program 25 is element 4.
    if (type == kBlockEffect && channel == kEffectChannel && program >= kFirstEffectProgram && program <= kLastProgram) {
        if (size)
            *size = kEffectAreaSize;
        return g_effectPrograms[program - kFirstEffectProgram].effect;
    }
    SProgramImage* image = GetProgram(program);
    if (!image)
        return nullptr;
    BYTE* block = nullptr;
    int n = 0;
    switch (type) {
    case kBlockMic:
        if (channel == kMicChannel) {
            block = image->mic;
            n = kMicBlockSize;
        }
        break;
    case kBlockEffect:
        if (channel == kEffectChannel) {
            block = image->effect;
            n = kEffectAreaSize;
        }
        break;
    case kBlockMusic:
        if (channel == kMusicChannel) {
            block = image->music;
            n = kMusicBlockSize;
        }
        break;
    case kBlockOutput:
        if (channel >= 0 && channel < kOutputCount) {
            block = image->output[channel];
            n = kOutputBlockSize;
        }
        break;
    default:
        break;
    }
    // On a null result the caller's size keeps its old value, unlike in GetSystemRecord, which
    // sets it to 0.
    if (block && size)
        *size = n;
    return block;
}

BYTE* GetProgramGroup(int program, int type, int channel, int group)
{
    int size = 0;
    BYTE* block = GetProgramBlock(program, type, channel, &size);
    // The block's own size sets the limit: music has 112 / 8 = 14 groups, so group 13 passes and
    // 14 gives null.
    if (!block || group < 0 || group >= size / kGroupSize)
        return nullptr;
    return block + group * kGroupSize;
}

int GetBlockGroupCount(int type)
{
    switch (type) {
    case kBlockMic: return kMicBlockSize / kGroupSize;
    // 152 / 8 = 19 groups, more than the 12 that a whole-block effect frame carries.
    case kBlockEffect: return kEffectAreaSize / kGroupSize;
    case kBlockMusic: return kMusicBlockSize / kGroupSize;
    case kBlockOutput: return kOutputBlockSize / kGroupSize;
    default: return 0;
    }
}

BYTE* GetSystemRecord(int item, int* size)
{
    SSystemRecords& r = g_systemRecords;
    BYTE* p = nullptr;
    int n = 0;
    switch (item) {
    case kItemInputSetup: p = r.inputSetup; n = sizeof r.inputSetup; break;
    case kItemVersion: p = r.version; n = sizeof r.version; break;
    case kItemDeviceText: p = r.deviceText; n = sizeof r.deviceText; break;
    case kItemSerialText: p = r.serialText; n = sizeof r.serialText; break;
    case kItemItem18: p = r.item18; n = sizeof r.item18; break;
    case kItemItem20: p = &r.item20; n = 1; break;
    case kItemDeviceId: p = &r.item21; n = 1; break;
    case kItemCrossoverCap: p = r.crossoverCap; n = sizeof r.crossoverCap; break;
    case kItemCrossoverCapOn: p = &r.crossoverCapOn; n = 1; break;
    case kItemItem53: p = r.item53; n = sizeof r.item53; break;
    case kItemPositions: p = g_positionBlock; n = kPositionBlockSize; break;
    default:
        // These items share one array, a byte each: item 48 is settings[16]. Items 42 to 47 have
        // bytes there too, but get null.
        if ((item >= kItemFirstSetting && item <= 41) || item == 48 || item == 49) {
            p = &r.settings[item - kItemFirstSetting];
            n = 1;
        }
        break;
    }
    if (size)
        *size = p ? n : 0;
    return p;
}

}  // namespace lineb
