#pragma once
// What the link asks of its form and owner beyond posting it notices.
//
// ILinkForm is the form's part: the connect button, the prompt box, the
// network settings window, and what a link opening and closing shows. A
// main view or form implements it.
//
// ILinkOwner adds what the worker asks of whoever owns it: connecting
// through a path that arrived, closing after a failed upgrade, the USB
// failure text, reconnecting after the processor restarted and the next
// frames of a firmware upgrade.
// CEditorLink implements it and hands the rest to its form; tests fake it.
#include "platform/base/String.h"
#include "platform/base/Types.h"

class ILinkForm {
public:
    virtual ~ILinkForm() = default;
    // The connect button's command: connects, or closes a running link.
    virtual void OnConnectButton() = 0;
    // The program's prompt box (code 2000: prompt caption, closes itself),
    // owned by the main view.
    virtual void ShowPromptBox(const CString& text, int code, const CString& caption) = 0;
    // A link opens (user-interface thread, under g_sendQueueLock, before the
    // worker runs): the form's model forgets its pending changes and the
    // form queues what a new link asks of the processor first.
    virtual void OnLinkOpening() {}
    // The connect key and the link text show the link up or down.
    virtual void ShowLinkState(BOOL connected) { (void)connected; }
    // A link of the given mode (1 USB, 2 network, 3 serial) was closed: the
    // form empties what showed the processor's state.
    virtual void OnLinkClosed(int mode) { (void)mode; }
    // The worker was started (TRUE) or stopped for good (FALSE).
    virtual void OnCommThreadState(BOOL running) { (void)running; }
    // Whether a window showing the network address and port is open, and
    // telling it that they were put back to the defaults.
    virtual BOOL IsShowingNetworkSettings() { return FALSE; }
    virtual void ShowNetworkSettings() {}
};

class ILinkOwner : public ILinkForm {
public:
    // Connects over USB through the given interface path (user-interface thread).
    virtual BOOL ConnectUsbPath(const char* path) = 0;
    // Closes the link; reports a failed upgrade when one was running.
    virtual void StopLinkAfterUpgradeError() = 0;
    // Shows the USB failure text.
    virtual void ShowUsbConnectFailed() = 0;
    // Connects over USB again after the processor restarted (link worker).
    virtual BOOL ReopenUsb() = 0;
    // Appends the upgrade's next frames to the send queue (link worker).
    virtual void QueueNextFirmwareFrames() = 0;
    // A close the connect key left waiting for its pause is made now
    // (user-interface thread), so that what comes next finds the link closed.
    virtual void FinishPendingClose() {}
};
