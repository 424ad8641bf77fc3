/*
 * Turns a bulk transfer into an ordered list of frames built from the parameter image, so a change
 * to the image has to stand before the frame that is to carry it. MasterMute saves and clears the
 * master switch and gives the frame for it; a muted transfer puts its blocks between that frame
 * and one with the switch restored. The saved value lives in the builder object, so ReadPreset of
 * a stored preset and the ReadPresetEnd that follows must run on the same object.
 */
#include "model/TransferBuilder.h"

#include "model/FrameBuilders.h"
#include "model/KTV_Data.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"

namespace {

constexpr int kMasterSwitchByte = kSysMasterBlock + 6;
// The status request a new link sends before the version's.
constexpr int kSysItemLinkStatus = 204;
constexpr int kDeviceInfoItems = 5;

}  // namespace

CSendData* CTransferBuilder::MasterMute(BOOL restore)
{
    // The reply engine writes these bytes too.
    CModelLock lock;
    if (restore) {
        g_systemSettings[kMasterSwitchByte] = static_cast<BYTE>(m_nSavedMasterSwitch);
    } else {
        // A second mute before a restore would save the 0 written by the first, and the restore
        // would then leave the switch off.
        m_nSavedMasterSwitch = g_systemSettings[kMasterSwitchByte];
        g_systemSettings[kMasterSwitchByte] = 0;
    }
    // Built after the byte has changed and still under the lock, so the frame carries the new
    // switch state.
    return BuildSystemFrame(kSysItemMasterBlock, 0);
}

CTransferFrames CTransferBuilder::AllPresets()
{
    CTransferFrames frames;
    // Taken before MasterMute clears the byte; read one line later it would be 0.
    const BYTE masterSwitch = g_systemSettings[kMasterSwitchByte];
    frames.Add(MasterMute(FALSE));
    frames.Add(BuildSystemFrame(kSysItemOutputRoles, 0));
    for (int c = 0; c < kMusicChannelCount; ++c)
        frames.AddCounted(BuildBlockFrame(0, kBlockMusic, c, TRUE, FALSE));
    for (int c = 0; c < kOutputChannelCount; ++c)
        frames.AddCounted(BuildBlockFrame(0, kBlockOutput, c, TRUE, FALSE));
    for (int p = 1; p <= kStoredPresetCount; ++p) {
        frames.AddCounted(BuildSystemFrame(kSysItemPresetName, p));
        for (int c = 0; c < kMusicChannelCount; ++c)
            frames.AddCounted(BuildBlockFrame(p, kBlockMusic, c, FALSE, TRUE));
        for (int c = 0; c < kOutputChannelCount; ++c) {
            CSendData* frame = BuildBlockFrame(p, kBlockOutput, c, FALSE, TRUE);
            // The end mark is set before the list takes the frame over. A null frame is neither
            // marked nor added.
            if (frame && p == kStoredPresetCount && c == kOutputChannelCount - 1)
                frame->SetLastOfWrite(1);
            frames.AddCounted(frame);
        }
    }
    g_systemSettings[kMasterSwitchByte] = masterSwitch;
    frames.Add(BuildSystemFrame(kSysItemInputBlock, 0));
    // Built after the switch byte is back, so this last frame ends the mute.
    frames.Add(BuildSystemFrame(kSysItemMasterBlock, 0));
    return frames;
}

CTransferFrames CTransferBuilder::Preset(int preset, BOOL fromModel, CKTV_Data* model)
{
    CTransferFrames frames;
    // The block frames come from the image, so the model's edits have to be stored there first.
    if (fromModel) {
        if (model)
            model->StoreToImage();
    } else {
        frames.Add(MasterMute(FALSE));
    }
    g_systemSettings[kSysCurrentPreset] = static_cast<BYTE>(preset);
    frames.AddCounted(BuildSystemFrame(kSysItemPresetName, preset));
    if (fromModel) {
        frames.AddCounted(BuildSystemFrame(kSysItemPresetName, 0));
        frames.AddCounted(BuildSystemFrame(kSysItemCurrentPreset, 0));
    }
    for (int c = 0; c < kMusicChannelCount; ++c)
        frames.AddCounted(BuildBlockFrame(preset, kBlockMusic, c, TRUE, FALSE));
    for (int c = 0; c < kOutputChannelCount; ++c) {
        CSendData* frame = BuildBlockFrame(preset, kBlockOutput, c, TRUE, FALSE);
        // A null last frame falls to the other branch, where the list drops it.
        if (frame && c == kOutputChannelCount - 1) {
            frame->SetLastOfWrite(1);
            frames.AddBarTop(frame);
        } else {
            frames.AddCounted(frame);
        }
    }
    // From the model nothing was muted, and a restore would write back an old saved value.
    if (!fromModel)
        frames.Add(MasterMute(TRUE));
    return frames;
}

CTransferFrames CTransferBuilder::ReadAllPresets()
{
    CTransferFrames frames;
    for (int p = 1; p <= kStoredPresetCount; ++p) {
        for (int c = 0; c < kMusicChannelCount; ++c)
            frames.AddCounted(BuildBlockRequestFrame(p, kBlockMusic, c, FALSE));
        for (int c = 0; c < kOutputChannelCount; ++c) {
            CSendData* frame = BuildBlockRequestFrame(p, kBlockOutput, c, FALSE);
            if (frame && p == kStoredPresetCount && c == kOutputChannelCount - 1)
                frame->SetLastOfRead(1);
            frames.AddCounted(frame);
        }
    }
    return frames;
}

CTransferFrames CTransferBuilder::ReadPreset(int preset)
{
    CTransferFrames frames;
    // Preset 0, the live one, is read without a mute, so ReadPresetEnd belongs to stored presets
    // only.
    if (preset != 0)
        frames.Add(MasterMute(FALSE));
    for (int c = 0; c < kMusicChannelCount; ++c)
        frames.AddCounted(BuildBlockRequestFrame(preset, kBlockMusic, c, TRUE));
    for (int c = 0; c < kOutputChannelCount; ++c) {
        CSendData* frame = BuildBlockRequestFrame(preset, kBlockOutput, c, TRUE);
        if (frame && c == kOutputChannelCount - 1) {
            frame->SetLastOfRead(1);
            frames.AddBarTop(frame);
        } else {
            frames.AddCounted(frame);
        }
    }
    return frames;
}

CTransferFrames CTransferBuilder::ReadPresetEnd()
{
    CTransferFrames frames;
    frames.AddCounted(BuildSystemFrame(kSysItemPresetName, 0));
    frames.Add(MasterMute(TRUE));
    return frames;
}

CTransferFrames CTransferBuilder::DeviceInfoRequests(BOOL full)
{
    CTransferFrames frames;
    if (!full) {
        frames.Add(BuildSystemRequestFrame(kSysItemLinkStatus, 0));
        frames.Add(BuildSystemRequestFrame(kSysItemVersion, 0));
        return frames;
    }
    for (int p = 1; p <= kStoredPresetCount; ++p)
        frames.AddCounted(BuildSystemRequestFrame(kSysItemPresetName, p));
    // Reads the first five entries of the order table, which must hold at least that many.
    for (int i = 0; i < kDeviceInfoItems; ++i)
        frames.AddCounted(BuildSystemRequestFrame(g_deviceInfoReadOrder[i], 0));
    return frames;
}
