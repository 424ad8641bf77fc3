#pragma once
// A link owner that does nothing: the link benchmarks drive the worker
// directly, with no view to connect, reopen or show anything.
#include "link/LinkOwner.h"

class CNoLinkOwner : public ILinkOwner {
public:
    BOOL ConnectUsbPath(const char*) override { return FALSE; }
    BOOL ReopenUsb() override { return FALSE; }
    void StopLinkAfterUpgradeError() override {}
    void ShowUsbConnectFailed() override {}
    void QueueNextFirmwareFrames() override {}
    void OnConnectButton() override {}
    void ShowPromptBox(const CString&, int, const CString&) override {}
};
