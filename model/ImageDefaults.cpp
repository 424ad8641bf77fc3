/*
 * Fills the whole parameter image and the state around it with start-up values, and repairs the
 * crossovers of tweeter outputs in the live preset. The reset first wipes the live preset, the
 * stored presets and the system settings, then writes the channel blocks, the system blocks and
 * the view state, and finally the roles and links. What differs between models comes from the
 * model profile. The repair is independent of the reset: it works in place on the crossover groups
 * and reports through its result which outputs were touched.
 */
#include "model/ImageDefaults.h"

#include <cstring>

#include "model/CopySource.h"
#include "model/InputSourceTable.h"
#include "model/LinkState.h"
#include "model/ModelProfile.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SpeakerGroups.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"

namespace {

BYTE* Group(BYTE* block, int group)
{
    return block + group * kGroupSize;
}

// Both ends are included: 4, 7 clears the four bytes 4, 5, 6 and 7.
void ZeroBytes(BYTE* group, int first, int last)
{
    std::memset(group + first, 0, static_cast<size_t>(last - first + 1));
}

} // namespace

void WriteDefaultBands(BYTE* block, int count)
{
    // Band g sits at byte g * kGroupSize, so the block must hold at least count groups; a count of
    // 0 writes nothing.
    for (int g = 0; g < count; ++g)
        WriteBandGroup(block + g * kGroupSize, 1000, 600, 0, 0, 0);
}

void ResetParameterImage()
{
    const SModelProfile& profile = ModelProfile();
    std::memset(&g_currentPreset, 0, sizeof g_currentPreset);
    std::memset(g_machinePresets, 0, sizeof g_machinePresets);
    std::memset(g_systemSettings, 0, sizeof g_systemSettings);

    for (int c = 0; c < kMusicChannelCount; ++c) {
        BYTE* block = g_currentPreset.music[c];
        Group(block, kMusicLevelGroup)[0] = 0;
        Group(block, kMusicLevelGroup)[2] = 1; // GEQ mode
        ZeroBytes(Group(block, kMusicGateGroup), 1, 7);
        ZeroBytes(Group(block, kMusicDynamicsGroup), 4, 7);
        WriteDefaultBands(block, kMusicBandGroups);
    }

    BYTE* mic = g_currentPreset.mic;
    ZeroBytes(Group(mic, kMicGateGroup), 1, 7);
    ZeroBytes(Group(mic, kMicDynamicsGroup), 4, 7);
    WriteDefaultBands(mic, kMicBandGroups);

    for (int c = 0; c < kOutputChannelCount; ++c) {
        BYTE* block = g_currentPreset.output[c];
        Group(block, kOutputLevelGroup)[kOutputLevelGeqMode] = 0;
        ZeroBytes(Group(block, kOutputMixGroup), 0, 7);
        ZeroBytes(Group(block, kOutputCompressorGroup), 0, 6);
        ZeroBytes(Group(block, kOutputLimiterGroup), 6, 7);
        ZeroBytes(Group(block, kOutputNameGroup), 0, 1);
        WriteDefaultBands(block, 9); // only the bands the output page starts with
    }

    BYTE* effect = g_currentPreset.effect;
    for (int i : {2, 4, 5, 7})
        Group(effect, kEffectParamAGroup)[i] = 0;
    for (int i : {4, 5, 6})
        Group(effect, kEffectParamBGroup)[i] = 0;
    WriteDefaultBands(effect, 8);

    for (auto& preset : g_machinePresets) {
        // A stored name is blanks up to its last byte, which is zero, so it reads as a terminated
        // string of kPresetNameSize - 1 characters.
        std::memset(preset.name, ' ', kPresetNameSize - 1);
        preset.name[kPresetNameSize - 1] = 0;
    }

    std::memset(g_slotTable, 0, sizeof g_slotTable);

    const BYTE inputBlock[8] = {profile.defaultSelectedMusicInput, 0, 3, 0, 0xFF, 0, 0, 2};
    std::memcpy(g_systemSettings + kSysInputBlock, inputBlock, sizeof inputBlock);
    // Master volume 60, master on.
    const BYTE masterBlock[8] = {60, 0, 0, 0, 0, 0, 1, 0};
    std::memcpy(g_systemSettings + kSysMasterBlock, masterBlock, sizeof masterBlock);

    g_currentPage = profile.defaultCurrentPage;
    g_selectedOutput = 0;
    g_selectedMusicInput = 0;
    g_inputMode = 0;

    for (int& v : g_statusValues)
        v = 0;
    // As system items these are preset name, current preset, input block, master block, output
    // roles and version.
    const int readOrder[6] = {0, 52, 2, 5, 6, 4};
    std::memcpy(g_deviceInfoReadOrder, readOrder, sizeof readOrder);

    ResetRoleTable();
    // Each default role goes into the role table and into the system settings, so both agree
    // before the speaker groups are built and the roles applied.
    for (int o = 0; o < kOutputChannelCount; ++o) {
        g_roleTable[kRoleTableOutputs + o] = profile.defaultOutputRoles[o];
        g_systemSettings[kSysOutputRoles + o] = profile.defaultOutputRoles[o];
    }
    g_speakerGroups.Build();
    ApplyOutputRoles();
    // Cleared after the roles are applied, so no mark set while applying them remains.
    for (auto& pair : g_orderedRolePairs)
        pair.used = 0;

    g_outputLinkOn = 0;
    g_firstDataPending = 1;
    g_firmwareFinished = 0;
    ResetLinkFlags();
    g_inputSources.Init();
    g_copySource.Clear();
}

BOOL RepairTweeterCrossover(BYTE* xover)
{
    const SModelProfile& profile = ModelProfile();
    BOOL changed = FALSE;
    if (ReadImageUWord(xover + kXoverHpFreq) < 1000) {
        WriteImageWord(xover + kXoverHpFreq, 1000);
        // Looked at only when the high-pass was raised. A pair of 80 and 500 Hz becomes 1000 and
        // 20000, since a low-pass left at 500 would lie below the high-pass; 80 and 8000 becomes
        // 1000 and 8000.
        if (ReadImageUWord(xover + kXoverLpFreq) < 1000)
            WriteImageWord(xover + kXoverLpFreq, 20000);
        changed = TRUE;
    }
    // A profile whose two codes are equal has nothing to replace; without the second test such a
    // record would be reported as changed on every call.
    if (xover[kXoverHpSlope] == profile.tweeterOffSlopeCode &&
        profile.tweeterOffSlopeCode != profile.tweeterOffSlopeReplacement) {
        xover[kXoverHpSlope] = profile.tweeterOffSlopeReplacement;
        changed = TRUE;
    }
    return changed;
}

int ClampTweeterCrossovers()
{
    int changed = 0;
    for (int o = 0; o < kOutputChannelCount; ++o) {
        // The role is tested first, so the repair never touches the crossover of another role.
        // With outputs 1 and 3 repaired the result is 2 + 8 = 10.
        if (IsTweeterRole(GetOutputRole(o)) &&
            RepairTweeterCrossover(Group(g_currentPreset.output[o], kOutputCrossoverGroup)))
            changed |= 1 << o;
    }
    return changed;
}
