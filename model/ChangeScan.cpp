/*
 * Turns the pending edits of one channel into write frames, at most one per call. A step whose
 * dirty flag is set notes the change in changeSent and returns the frame if its packer made one;
 * otherwise the scan falls through to the next step. Calling again until null comes back drains
 * the channel, and the order of the steps decides which edit goes out first. Group flags are
 * cleared before packing, so a group that yields no frame is not tried again until it is edited
 * anew.
 */
#include "model/ChangeScan.h"

#include "model/KTV_OutData.h"
#include "model/ModelNotices.h"
#include "model/Music_InData.h"

namespace {

void MarkSent(const SScanSteps& steps)
{
    if (steps.changeSent)
        *steps.changeSent = 1;
}

// The first dirty band steps its device frequency once (a jump of more than
// an octave goes out one octave per frame) and goes out; null when no band
// is dirty.
template <typename TChannel>
CSendData* ScanBands(TChannel& channel, const SScanSteps& steps)
{
    const CKTVEQ& eq = channel.GetEq();
    const int bands = eq.GetBandCount();
    for (int i = 0; i < bands; ++i) {
        CFilter* f = eq.GetAt(i);
        if (!f || !f->IsDirty())
            continue;
        // Stepped before the build, so that the frame is made from the new device frequency.
        f->AdvanceDeviceFreq(0);
        MarkSent(steps);
        // A band without a frame does not end the scan; the next dirty band gets its turn.
        if (CSendData* frame = channel.BuildBandFrame(i, f->GetGroupByte()))
            return frame;
    }
    return nullptr;
}

} // namespace

CSendData* ScanMusic(CMusic_InData& music, const SScanSteps& steps)
{
    if (music.GetLevelDirty()) {
        music.SetLevelDirty(0);
        MarkSent(steps);
        if (CSendData* frame = music.PackLevelGroup(1))
            return frame;
    }
    if (music.GetGateDirty()) {
        music.SetGateDirty(0);
        MarkSent(steps);
        if (CSendData* frame = music.PackGateGroup(1))
            return frame;
    }
    return steps.musicBands ? ScanBands(music, steps) : nullptr;
}

CSendData* ScanOutput(CKTV_OutData& out, const SScanSteps& steps)
{
    if (out.GetNameDirty()) {
        out.SetNameDirty(0);
        MarkSent(steps);
        BOOL fits = TRUE;
        CSendData* frame = out.BuildNameFrame(&fits);
        // The notice does not depend on the frame: it is posted before the return, whether or not
        // a frame was built.
        if (!fits)
            PostModelNotice(WM_NAME_TOO_LONG);
        if (frame)
            return frame;
    }
    if (out.GetLevelDirty()) {
        out.SetLevelDirty(0);
        MarkSent(steps);
        if (CSendData* frame = out.PackLevelGroup(1))
            return frame;
    }
    if (out.TakeCrossoverDirty()) {
        MarkSent(steps);
        if (CSendData* frame = out.PackCrossoverGroup(1))
            return frame;
    }
    // While the line's steps leave this group out, its flag is neither read nor cleared.
    if (steps.outputMix && out.GetMixDirty()) {
        out.SetMixDirty(0);
        MarkSent(steps);
        if (CSendData* frame = out.PackMixGroup(1))
            return frame;
    }
    if (steps.outputCompressor && out.GetCompressorDirty()) {
        MarkSent(steps);
        out.SetCompressorDirty(0);
        if (CSendData* frame = out.PackCompressorGroup(1))
            return frame;
    }
    if (out.GetLimiterDirty()) {
        MarkSent(steps);
        out.SetLimiterDirty(0);
        if (CSendData* frame = out.PackLimiterGroup(1))
            return frame;
    }
    return ScanBands(out, steps);
}
