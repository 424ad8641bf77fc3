#pragma once
// Line B's link: line B's engine, the worker on the shared link's USB
// cycles, and the sequences of a link's life on line B's processor, which
// speaks only over USB and takes no claim on its device: opening and
// closing (the device closed after the link's pause, off the window's
// thread), the processor's identity, a lost link, device removal and the
// firmware update's connect, disconnect, end and abort.
//
// The form starts these and handles the notices its window receives by
// handing them here; what the user is shown goes back through
// ILineBLinkForm. Everything here runs on the user-interface thread unless
// said otherwise.
#include <atomic>

#include "lineb/KTVCommand.h"
#include "lineb/LineBLinkForm.h"
#include "link/DeviceIdentity.h"
#include "link/LinkCore.h"
#include "link/ProgressBar.h"
#include "link/StatusText.h"
#include "platform/base/String.h"

namespace lineb {

// The link's timings: reports written back to back, 10 ms between data
// cycles, 2 s after a keep-alive burst, 3 s before reopening after the
// apply step, line B's waits by firmware step; no claims; line B's own
// bulk-transfer word and transfer bar.
const SLinkProfile& LineBLinkProfile();
// Seconds the firmware read step waits for the answer to a step.
int LineBFirmwareStepBudget(int step);

class CLineBLink : public CLinkCore {
public:
    // No device for an update: one try per tick of the update dialog's
    // timer, for 10 s.
    static constexpr DWORD kUpgradeRetryMs = 50;
    static constexpr DWORD kUpgradeConnectLimitMs = 10000;
    // Why a link closed, in the notice that its device is closed.
    enum EUsbClose : WPARAM { kClosedByKey = 0, kClosedLinkLost = 1 };
    // How a running update ended short of its end: no answer, a step
    // refused beyond its attempts, the device pulled out, the device gone in
    // its restart after the apply step, no device to connect to, Quit.
    enum class EUpgradeFailure { kNoAnswer, kRefused, kRemoved, kLostInRestart, kNoDevice, kStopped };
    // What reading an update file gave.
    enum class EUpgradeFile { kLoaded, kUnreadable, kNoUpdate };

    CLineBLink(ILineBLinkForm* form, const SLinkProfile& profile);
    // The worker and a running close go before the engine they use.
    ~CLineBLink() override;

    // The window the worker's, the engine's and the close's notices go to;
    // null: none (only when it is still the one given).
    void SetNotifyWnd(HWND wnd);

    // ---- the link ----
    // TRUE while a link is open.
    BOOL IsOpen() const { return m_bConnected; }
    // TRUE while a link is open, and while a closed one's device still
    // waits to be closed.
    BOOL IsConnected() const { return m_bConnected || IsClosing(); }
    // The connect key: closes a running link (its device after the pause),
    // or opens one; pressed while a close runs, it is taken up once the
    // device is closed.
    void PressConnect();
    // Stops the worker; nothing when none runs. full: the link is over
    // (events reset, device word and connected flag cleared); else the
    // program ends and a device still closing is closed now. The wait
    // serves the worker's sends.
    void StopCommThread(BOOL full);
    // 1178: the worker lost the link; its device closes after the pause.
    void OnLinkLost();
    // 1179: the device of a closed link is closed (why: EUsbClose).
    void OnUsbLinkClosed(WPARAM why);
    // A device interface was removed: the open processor's, outside the
    // apply and keep-alive steps, closes the link.
    void OnDeviceRemoved(const char* path);
    // 1185: the processor's identity text arrived. A foreign processor is
    // dropped without a word, a mismatching version with the form's box.
    void OnDeviceVersion(const SDeviceIdentity& identity);

    // ---- the firmware update ----
    // TRUE while an update runs.
    static BOOL IsUpgrading();
    // The update dialog's bar and status line, which the link writes.
    static std::atomic<IProgressBar*>& UpgradeBarSlot();
    static std::atomic<IStatusText*>& UpgradeStatusSlot();
    // The update dialog has gone: no update runs and no bar is written.
    static void ForgetUpgrade();
    // Reads an update file into the upload; the link is left alone.
    EUpgradeFile LoadUpgradeFile(const CString& path);
    // An update starts: a running link closes, then ConnectForUpgrade.
    BOOL StartUpgrade();
    // One try to open the processor for an update: TRUE when open and the
    // worker started on the firmware cycle. A failed try shows "Connected
    // Usb"; 10 s after the first the tries give up with the failure box.
    BOOL ConnectForUpgrade();
    // Whether tries are still to be made, and ending them.
    BOOL IsConnectingForUpgrade() const { return m_bUpgradeConnecting; }
    void EndConnectForUpgrade() { m_bUpgradeConnecting = FALSE; }
    // 1175: the last step was answered (code 57).
    void OnFirmwareDone(LPARAM code);
    // 1184: the processor needs new firmware.
    void OnFirmwareRequired();
    // The user ended a running update: the link closes, the status line
    // and the box say so. Nothing when none runs.
    void AbortUpgrade();

    CKTVCommand m_command;

private:
    // Starts the worker on the data cycle (the firmware cycle during an
    // update); the link is in use from here.
    void StartLink();
    // Closes the device and has the form show the link closed.
    void CloseDevice();
    // A running link stops and its device closes at once.
    void StopAndClose();
    static void ShowUpgradeFailed(EUpgradeFailure why);
    // Why the link of a running update was lost (worker stopped, device not
    // yet closed, queue not yet cleared).
    EUpgradeFailure WhyUpgradeLinkLost();

    ILineBLinkForm* m_pLineBForm;
    HWND m_notifyWnd = nullptr;
    BOOL m_bConnected = FALSE;
    // The key was pressed while a link closed: pressed again once closed.
    BOOL m_bConnectHeld = FALSE;
    // The link lost while closing was an update's.
    BOOL m_bCloseUpgrading = FALSE;
    // Tries to open the processor for an update go on, since the time given.
    BOOL m_bUpgradeConnecting = FALSE;
    LONGLONG m_upgradeConnectStartNs = 0;
};

}  // namespace lineb
