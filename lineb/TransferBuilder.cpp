/*
 * Turns each program transfer into an ordered list of frames, adding each one as counted for the
 * bar, uncounted, or last with an end mark. Reads are lists of requests; writes put a program's
 * name before its music and output blocks, except for the live program, which goes without a name.
 * Where outputs are silenced around a program, AddOutputSwitches runs twice over one saved array
 * held by the calling builder: first to switch off, then to restore. Between the two calls the
 * live program itself holds the switches off, so they must stay paired and in that order.
 */
#include "lineb/TransferBuilder.h"

#include "lineb/FrameBuilders.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "model/ModelLock.h"

namespace lineb {

namespace {

// An output's on switch: byte 0 of its level group.
constexpr int kTransferOutputOnByte = kOutputLevelGroup * kGroupSize;

// The transfer's last frame: its end mark, at the bar's top.
void AddLast(CTransferFrames& frames, CSendData* frame, BOOL read)
{
    // The end mark is set on the frame itself, so a null one has to stop here.
    if (!frame)
        return;
    if (read)
        frame->SetLastOfRead(1);
    else
        frame->SetLastOfWrite(1);
    frames.AddBarTop(frame);
}

// Every output's level group with its on switch off (the switches saved
// first), or with the saved switches back, counted; the last restore may
// end the transfer.
void AddOutputSwitches(CTransferFrames& frames, BYTE (&saved)[kOutputCount], BOOL restore, BOOL lastEndsWrite)
{
    for (int i = 0; i < kOutputCount; ++i) {
        CSendData* frame;
        {
            // One lock covers both the switch change and the frame build, so no other holder of
            // the lock can alter the level group between them. It is released before the frame
            // joins the list.
            CModelLock modelLock;
            BYTE& on = g_liveProgram.output[i][kTransferOutputOnByte];
            if (restore) {
                on = saved[i];
            } else {
                // Saving must come before clearing, or the restore would write 0 to every output.
                saved[i] = on;
                on = 0;
            }
            frame = BuildGroupFrame(kBlockOutput, i, kOutputLevelGroup);
        }
        if (lastEndsWrite && i == kOutputCount - 1)
            AddLast(frames, frame, FALSE);
        else
            frames.AddCounted(frame);
    }
}

}  // namespace

CTransferFrames DeviceInfoRequestFrames(BOOL all)
{
    CTransferFrames frames;
    const int lastItem = g_deviceInfoReadOrder[kDeviceInfoReadCount - 1];
    if (!all) {
        // Added uncounted, so this lone request does not move the bar.
        frames.Add(BuildSystemRequestFrame(lastItem, 0, g_deviceAddress));
        return frames;
    }
    frames.AddCounted(BuildSystemRequestFrame(kItemViewMode, 0, g_deviceAddress));
    for (int program = 1; program <= kBulkTransferPrograms; ++program)
        frames.AddCounted(BuildSystemRequestFrame(kItemProgramName, program, g_deviceAddress));
    // Stops at element 14, since element 15 is the item asked for alone above. With the view mode
    // and ten names this makes 1 + 10 + 15 = 26 requests.
    for (int i = 0; i < kDeviceInfoReadCount - 1; ++i)
        frames.AddCounted(BuildSystemRequestFrame(g_deviceInfoReadOrder[i], 0, g_deviceAddress));
    return frames;
}

CTransferFrames ReadProgramFrames(int n)
{
    CTransferFrames frames;
    frames.AddCounted(BuildBlockRequestFrame(n, kBlockMusic, kMusicChannel, TRUE, TRUE));
    for (int i = 0; i < kOutputCount; ++i) {
        CSendData* frame = BuildBlockRequestFrame(n, kBlockOutput, i, TRUE, TRUE);
        if (i == kOutputCount - 1)
            AddLast(frames, frame, TRUE);
        else
            frames.AddCounted(frame);
    }
    return frames;
}

CTransferFrames ReadAllProgramsFrames()
{
    CTransferFrames frames;
    for (int program = 1; program <= kBulkTransferPrograms; ++program) {
        frames.AddCounted(BuildBlockRequestFrame(program, kBlockMusic, kMusicChannel, FALSE, TRUE));
        for (int i = 0; i < kOutputCount; ++i) {
            CSendData* frame = BuildBlockRequestFrame(program, kBlockOutput, i, FALSE, TRUE);
            // Both tests are needed: output 5 comes round once per program, and only program 10's
            // may end the read, as the last of 10 x 7 = 70 requests.
            if (program == kBulkTransferPrograms && i == kOutputCount - 1)
                AddLast(frames, frame, TRUE);
            else
                frames.AddCounted(frame);
        }
    }
    return frames;
}

CTransferFrames SendProgramFrames(int n, BOOL storeFirst, CKTV_Data* model)
{
    CTransferFrames frames;
    BYTE saved[kOutputCount] = {};
    if (storeFirst) {
        // The model has to reach the live program before any block is built from it, or the frames
        // would miss its latest edits.
        if (model)
            model->StoreToImage();
    } else {
        AddOutputSwitches(frames, saved, FALSE, FALSE);
    }
    frames.AddCounted(BuildSystemFrame(kItemProgramName, n));
    frames.AddCounted(BuildBlockFrame(n, kBlockMusic, kMusicChannel, TRUE, TRUE));
    for (int i = 0; i < kOutputCount; ++i) {
        CSendData* frame = BuildBlockFrame(n, kBlockOutput, i, TRUE, TRUE);
        // Only one frame may end the write. With storeFirst it is output 5's block, the last of 8
        // frames; otherwise six switch frames still follow, and the last of 6 + 8 + 6 = 20 carries
        // the mark.
        if (storeFirst && i == kOutputCount - 1)
            AddLast(frames, frame, FALSE);
        else
            frames.AddCounted(frame);
    }
    if (!storeFirst)
        AddOutputSwitches(frames, saved, TRUE, TRUE);
    return frames;
}

CTransferFrames SendAllProgramsFrames()
{
    CTransferFrames frames;
    BYTE saved[kOutputCount] = {};
    AddOutputSwitches(frames, saved, FALSE, FALSE);
    frames.AddCounted(BuildBlockFrame(0, kBlockMusic, kMusicChannel, TRUE, TRUE));
    for (int i = 0; i < kOutputCount; ++i)
        frames.AddCounted(BuildBlockFrame(0, kBlockOutput, i, TRUE, TRUE));
    // The listening positions go once and move no bar.
    frames.Add(BuildSystemFrame(kItemPositions, 0));
    // The switches come back before the stored programs are sent, and without an end mark because
    // the write goes on.
    AddOutputSwitches(frames, saved, TRUE, FALSE);
    // Ten programs of eight frames each, 80 in all, follow the 20 above.
    for (int program = 1; program <= kBulkTransferPrograms; ++program) {
        frames.AddCounted(BuildSystemFrame(kItemProgramName, program));
        frames.AddCounted(BuildBlockFrame(program, kBlockMusic, kMusicChannel, FALSE, TRUE));
        for (int i = 0; i < kOutputCount; ++i) {
            CSendData* frame = BuildBlockFrame(program, kBlockOutput, i, FALSE, TRUE);
            if (program == kBulkTransferPrograms && i == kOutputCount - 1)
                AddLast(frames, frame, FALSE);
            else
                frames.AddCounted(frame);
        }
    }
    return frames;
}

}  // namespace lineb
