#pragma once
// The frames of the main view's bulk transfers, built from the parameter
// image without a window or a link: whole presets sent or read, all stored
// presets, the device information and the master mute around them. Each
// returns the frames in the order they are queued, with how each counts for
// the transfer bar and the end marks of the transfer's last frame; the view
// hands them to the link as one transfer and shows the bar.
//
// The builders change the image around the frames they build (the master
// switch, the current preset), so they run under the link's queue lock
// (CLinkCore::RunQueued) where the worker's change scan cannot see the
// image half changed. The master switch is written under the model lock.
#include "model/TransferFrames.h"
#include "platform/base/Types.h"

class CKTV_Data;

class CTransferBuilder {
public:
    // Switch off (its value saved first) or back to the saved value, with
    // the master block's frame.
    CSendData* MasterMute(BOOL restore);
    // Every stored preset and the live one, inside a master mute: counted
    // from the live music blocks on, the last stored output block marked as
    // the end of the write; the input and master blocks follow uncounted.
    CTransferFrames AllPresets();
    // One preset: its name, its music and output blocks counted, the last
    // output at the bar's top with the end of the write. From the model (its
    // image stored first, when there is one) the live name and the current
    // preset follow the name; otherwise inside a master mute.
    CTransferFrames Preset(int preset, BOOL fromModel, CKTV_Data* model);
    // Read requests of every stored preset's blocks, counted, the last one
    // the end of the read.
    CTransferFrames ReadAllPresets();
    // Read requests of one preset's blocks, counted, the last output at the
    // bar's top with the end of the read; a stored preset's are inside a
    // master mute, which ReadPresetEnd closes.
    CTransferFrames ReadPreset(int preset);
    // A stored preset's read after the bar is set: the live name counted and
    // the master switch back.
    CTransferFrames ReadPresetEnd();
    // What a new link asks: the status and version alone, or (full) every
    // stored preset's name and the device information, counted.
    CTransferFrames DeviceInfoRequests(BOOL full);

private:
    int m_nSavedMasterSwitch = 0;
};
