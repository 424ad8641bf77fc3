#pragma once
// What a page or a page's dialog asks of the form that holds it: the queued
// transfers of presets, channels and system items, the resets that end with
// the page redrawn, the preset slots and the few form actions a page starts.
// The form implements it; pages hold it and never see the form's class.
#include <functional>

#include "pages/SystemItemSender.h"
#include "platform/base/Types.h"

class IPageHost : public ISystemItemSender {
public:
    // Runs work as one transfer: nothing else reaches the send queue between
    // the frames it queues.
    virtual void RunAsOneTransfer(const std::function<void()>& work) = 0;
    // Only inside RunAsOneTransfer: they queue without holding the queue.
    virtual void MuteOutputOnDevice(int output) = 0;
    virtual void SendOutputUnlocked(int output) = 0;

    // Transfers that hold the queue themselves.
    virtual void SendOutput(int output) = 0;
    virtual void SendMusicInput(int channel) = 0;
    // all FALSE: one output's routing; TRUE: every output's.
    virtual void SendOutputRouting(int output, int all) = 0;
    // restore FALSE mutes the processor's master, TRUE restores it.
    virtual void SendMasterMute(BOOL restore) = 0;
    virtual void CopyOutput(int from, int to) = 0;
    virtual void CopyOutputWithRoleLimits(int from, int to) = 0;
    virtual void MarkSystemItem2Changed(BOOL changed) = 0;

    // Resets that end with the page showing the bands again.
    virtual void ResetOutputEqFreqs() = 0;
    virtual void ResetInputEqFreqs(int channel) = 0;
    virtual void ResetOutputLinks() = 0;

    virtual BOOL IsLinkRunning() const = 0;

    // The processor's stored presets and the preset files.
    virtual BOOL LoadAllPresetsFile() = 0;
    virtual BOOL ReadAllPresetsFromDevice() = 0;
    virtual void ReadPresetFromDevice(int preset) = 0;
    virtual void SendPreset(int preset, BOOL fromModel) = 0;
    virtual void ShowPresetName(int pending) = 0;

    // Form actions a page starts.
    virtual void RefreshInputSourceButton() = 0;
    virtual BOOL SaveCurveLineSetting() = 0;
    virtual void OnConnectButton() = 0;
    // Shows the level page once the current message is done.
    virtual void ShowLevelPage() = 0;
    // A status report the page took from the form's queue unapplied: the
    // link may send the next one.
    virtual void AcknowledgeStatusReport() = 0;

protected:
    ~IPageHost() = default;
};
