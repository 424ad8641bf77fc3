#pragma once
// What the link asks of the main view beyond posting it notices: connecting,
// reconnecting and closing the USB link, the USB failure text, the next
// frames of a firmware upgrade, the connect button and the prompt box. The main view implements it; tests fake it.
#include "platform/base/String.h"
#include "platform/base/Types.h"

class ILinkOwner {
public:
    virtual ~ILinkOwner() = default;
    // Connects over USB through the given interface path (user-interface thread).
    virtual BOOL ConnectUsbPath(const char* path) = 0;
    // Connects over USB again after the processor restarted (link worker).
    virtual BOOL ReopenUsb() = 0;
    // Closes the link; reports a failed upgrade when one was running.
    virtual void StopLinkAfterUpgradeError() = 0;
    // Shows the USB failure text.
    virtual void ShowUsbConnectFailed() = 0;
    // Appends the upgrade's next frames to the send queue (link worker).
    virtual void QueueNextFirmwareFrames() = 0;
    // The connect button's command: connects, or closes a running link.
    virtual void OnConnectButton() = 0;
    // The program's prompt box (code 2000: prompt caption, closes itself),
    // owned by the main view.
    virtual void ShowPromptBox(const CString& text, int code, const CString& caption) = 0;
    // The worker was started (TRUE) or stopped for good (FALSE).
    virtual void OnCommThreadState(BOOL running) { (void)running; }
    // Whether a window showing the network address and port is open, and
    // telling it that they were put back to the defaults.
    virtual BOOL IsShowingNetworkSettings() { return FALSE; }
    virtual void ShowNetworkSettings() {}
};
