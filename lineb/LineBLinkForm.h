#pragma once
// What line B's link asks of its form besides ILinkForm's part and the
// engine's warning: the failure box of a link that could not open or was
// lost, the boxes of a firmware update, and what the processor's identity
// decided. The link calls these on the user-interface thread.
//
// Of ILinkForm the link uses: OnLinkOpening (under the send-queue lock: the
// model forgets its changes and the form queues the version request),
// ShowLinkState (the connect key) and OnLinkClosed (the form empties what
// showed the processor and hides the transfer window).
#include "lineb/EngineUi.h"
#include "link/LinkOwner.h"
#include "platform/base/Types.h"

namespace lineb {

class ILineBLinkForm : public ILinkForm, public IEngineUi {
public:
    // The timed failure box, in the user's language.
    virtual void ShowConnectFailed() = 0;
    // A box of the firmware update (done, required, failed).
    virtual void ShowUpgradeBox(const char* chinese, const char* english) = 0;
    // The processor's identity was accepted (under the send-queue lock): the
    // form queues the device information and the live program's read.
    virtual void OnIdentityAccepted() = 0;
    // The processor's version does not fit this editor; digit: the last
    // character of its version compared.
    virtual void ShowVersionMismatch(BYTE digit) = 0;
};

}  // namespace lineb
