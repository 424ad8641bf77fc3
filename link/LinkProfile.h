#pragma once
// What an editor's link takes from its profile: the USB identity of its
// processor, the settings key under which it records the devices its
// running copies have taken (each editor derives it from its own settings
// root; the default serves a link made without an editor; null: no claims,
// the exclusive open alone keeps a second editor off) and the worker's
// timings (the defaults are line A's).
#include <atomic>

#include "platform/base/Types.h"

class IProgressBar;
struct SFirmwareProfile;

struct SLinkProfile {
    WORD usbVendorId = 0x0483;
    WORD usbProductId = 0x5750;
    WORD usbVersion = 0x0200;  // the device's release number
    const char* usbClaimsKey = "Software\\DSP link\\USB";
    // The reply to the output roles (system item 6) clears the roles of
    // outputs 7 and 8 (else all eight are kept).
    BOOL clearLastRolesOnReply = TRUE;
    // The device is opened as two handles, one for reading and one for
    // writing, shared with other openers of the path (else one exclusive
    // handle for both).
    BOOL sharedHidHandles = FALSE;
    // The worker is made once, suspended, when the view starts, parked
    // between links and ended only at exit (else it ends on every stop and
    // is made again by the next link).
    BOOL parkedWorker = FALSE;
    // The view's queue changes and the worker's exchanges stay apart: a
    // frame's answer never lands on a frame the view queued after dropping
    // it (its queue cleared while the frame was out), so a transfer the view
    // queues meets only answers to its own frames. The worker still holds
    // g_sendQueueLock only to look at and change the queue, never while it
    // waits for the processor.
    BOOL guardedExchanges = FALSE;
    // Pause after each report a data cycle writes, and after each data
    // cycle, in ms.
    DWORD reportSpacingMs = 20;
    DWORD cyclePauseMs = 5;
    // Pause after a firmware keep-alive burst, and before reopening the
    // device after the apply step, in ms.
    DWORD keepAlivePauseMs = 0;
    DWORD applyRestartMs = 5000;
    // Seconds the firmware read step waits for a step's answer (null: line A's).
    int (*firmwareStepBudget)(int step) = nullptr;
    // Seconds since a firmware cycle began after which reports that answer
    // something else end it as lost (0: the step's own wait).
    int firmwareCycleLimitS = 0;
    // The line's update files (null: line A's, on its process-wide upload
    // state).
    const SFirmwareProfile* firmware = nullptr;
    // The line's bulk-transfer word (set while a transfer runs, its window
    // showing) and the slot of the transfer bar its engine moves (null:
    // line A's process-wide ones).
    std::atomic<int>* bulkTransferWord = nullptr;
    std::atomic<IProgressBar*>* transferBarSlot = nullptr;
};
