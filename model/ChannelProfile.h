#pragma once
// Per-editor values of the channel and effect classes. The editors share the
// output, microphone, music and effect classes; where a later editor differs
// (defaults, mix and link rules, the crossover slope limit, the layout of a
// few groups, the image the packers write and the frames they return) it
// gives a profile instead of a copy of the class. The member initialisers
// are this editor's values.
#include <atomic>

#include "model/FilterProfile.h"
#include "platform/base/Types.h"

class CKTV_OutData;
class CSendData;

// Where the packers write and which frames they return.
struct SChannelImageAccess {
    // Block of the live image of the given block type and channel; null
    // when there is none.
    BYTE* (*liveBlock)(int type, int channel);
    // Size in bytes of a block of the given type.
    int (*blockSize)(int type);
    // Write frame of one 8-byte group of the live image.
    CSendData* (*groupFrame)(int type, int channel, int group);
    // Write frame of a whole block of the live image, carrying preset.
    CSendData* (*blockFrame)(int preset, int type, int channel);
};

// This editor's image: the live preset g_currentPreset and its frames.
const SChannelImageAccess& DefaultChannelImageAccess();

// Crossover an output takes for a speaker role.
struct SRoleCrossover {
    int highPassHz;
    int highPassDesign;
    int highPassSlope;
    int lowPassHz;
    int lowPassDesign;
    int lowPassSlope;
    int highPassDragRule;
};

constexpr int kRoleCrossoverCount = 25; // role codes 0..24

struct SOutputProfile {
    // Constructor defaults.
    int defaultOn = 1;
    int defaultGain = 600;
    int defaultDelay = 0;
    int defaultGeqMode = 0;
    int defaultLimiterThreshold = 420;
    int defaultLimiterAttack = 56;
    int defaultLimiterRelease = 100;
    // Threshold 300, attack 56, release 100 (16-bit each), ratio 1, then a
    // byte the device ignores.
    BYTE defaultCompressor[8] = {0x2C, 0x01, 56, 0, 100, 0, 1, 0};
    int defaultInputLeftLevel = 50;
    int defaultInputRightLevel = 50;
    int defaultMixLevel5 = 50;
    int defaultMixLevel4 = 40;
    int defaultMixLevel3 = 80;
    int defaultBalance = 50;
    int defaultSwitchBits = 16;
    BOOL defaultInputLeftOff = TRUE;
    BOOL defaultInputRightOff = TRUE;

    // Gain text: dB = code * gainStepDb + gainOffsetDb.
    double gainStepDb = 0.1;
    double gainOffsetDb = -60.0;
    // On switch texts in Chinese; null keeps "On" / "OFF" in both languages.
    const char* onTextCn = nullptr;
    const char* offTextCn = nullptr;

    // Highest crossover slope code a loaded crossover group keeps (the
    // clamped code is written back into the group); -1 loads it as it is.
    int crossoverSlopeMax = 3;
    // Bands the output page edits, bypasses and tests for all-bypassed;
    // 0 means every filter of the set, crossover included.
    int editedBandCount = 10;
    // Crossover presets by speaker role.
    SRoleCrossover roleCrossover[kRoleCrossoverCount];

    // Link propagation: whether linked outputs also take the polarity and
    // the role byte with the level group, and whether mix levels propagate.
    BOOL linkLevelCopiesPolarityAndRole = FALSE;
    BOOL linkMixLevels = TRUE;
    // Whether the channel index opens the output's own input (outputs 0, 2,
    // 4 the left input, 1, 3, 5 the right one).
    BOOL channelIndexOpensInput = TRUE;
    // Limiter group layout: attack and release as 16-bit words at [2-3] and
    // [4-5], or as single bytes at [2] and [3].
    BOOL limiterCodesAsBytes = FALSE;
    // Whether group 33 carries input L, input R, mix levels 3 and 4 in bytes
    // [0..3] (loaded, packed and sent), or is left alone.
    BOOL mixGroupOnDevice = FALSE;
    // Leading bytes of group 33 the packer writes (levels 1..n); the rest
    // keep what the image holds.
    int mixGroupPackedLevels = 4;
    // Whether the output has a compressor (group 34 loaded, packed, copied
    // and marked); without one the group is never touched.
    BOOL hasCompressor = TRUE;
    // CopyFrom's field set: line A's (name, on, polarity, gain, delay, role,
    // limiter, inputs, mix level 3, balance, filters), or the linked set
    // (filters, polarity, gain, delay, GEQ mode re-applied, level byte 7,
    // limiter; name, on switch and mix levels stay).
    BOOL copyFromTakesLinkedSet = FALSE;

    // The line's output link table and output objects (count entries each);
    // null: line A's.
    std::atomic<int>* linkGroups = nullptr;
    CKTV_OutData** outputChannels = nullptr;
    int outputCount = 0;

    SOutputProfile();
};

// Block layout and defaults of a music input channel.
struct SMusicProfile {
    int defaultOn = 1;
    int defaultGain = 600;
    int defaultGeqMode = 1;
    // Groups of the block; the member group numbers start from these.
    int levelGroup = 31;
    int crossoverGroup = 32;
    int gateGroup = 33;
    int dynamicsGroup = 34;
    int nameGroup = 35;
    // Whether byte [2] of the level group carries the GEQ mode.
    BOOL levelGroupCarriesGeqMode = TRUE;
};

struct SMicProfile {
    int defaultGain = 400;
};

struct SChannelProfile {
    const SChannelImageAccess* image = &DefaultChannelImageAccess();
    // The filter profile of the channels' equalisers; null: the one in force.
    const SFilterProfile* filter = nullptr;
    // The line's connection flag copied into dirty words; null: line A's.
    const std::atomic<int>* deviceConnected = nullptr;
    SOutputProfile output;
    SMusicProfile music;
    SMicProfile mic;
};

// The profile's filter profile and connection state.
const SFilterProfile& ChannelFilterProfile(const SChannelProfile& profile);
int ChannelDeviceConnected(const SChannelProfile& profile);

// The profile new channel objects take. Set once at start-up by an editor
// that differs (before the model is built); tests may pass a profile to the
// objects directly instead.
const SChannelProfile& GetChannelProfile();
void SetChannelProfile(const SChannelProfile* profile);
