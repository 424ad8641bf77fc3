/*
 * Holds the one definition of the link's shared state, all zero or null until another part of the
 * program sets it.
 */
#include "link/LinkGlobals.h"

BYTE g_usbReadReport[kHidReportSize] = {};

std::atomic<int> g_firmwareOutdated{0};
std::atomic<int> g_firmwareUploadEnded{0};
std::atomic<int> g_upgradeCancelling{0};
std::atomic<int> g_mcuImageFollows{0};

std::atomic<HWND> g_pMainViewWnd{nullptr};
std::atomic<IProgressBar*> g_pTransferProgress{nullptr};
std::atomic<ITransferWindow*> g_pTransferWindow{nullptr};
std::atomic<IProgressBar*> g_pUpgradeProgress{nullptr};
std::atomic<IStatusText*> g_pUpgradeStatus{nullptr};

std::atomic<CSendData*> g_serialCurrentFrame{nullptr};
HANDLE g_serialReplyDone = nullptr;

void SetLinkTransferWindow(ITransferWindow* window, IProgressBar* bar)
{
    // Two separate atomic stores: each pointer changes whole, but the pair does not change as one.
    g_pTransferProgress = bar;
    g_pTransferWindow = window;
}
