#pragma once
// Process-wide state of the link shared by the reply engine, the transports,
// the worker thread and the firmware upgrade. Flags are touched from the
// user-interface thread and the link threads, hence atomic.
#include <atomic>

#include "link/ProgressBar.h"
#include "link/StatusText.h"
#include "link/TransferWindow.h"
#include "model/SendData.h"
#include "platform/base/Messages.h"
#include "platform/base/Types.h"

// The USB input report the read step fills: report id, then 64 reply bytes.
extern BYTE g_usbReadReport[kHidReportSize];

// Set on an empty data answer (firmware too old); cleared when the worker
// thread is started.
extern std::atomic<int> g_firmwareOutdated;
// Set when the last firmware step is answered.
extern std::atomic<int> g_firmwareUploadEnded;
// Set by the firmware dialog while it forces an upgrade to stop: no status
// text or bar update is made meanwhile.
extern std::atomic<int> g_upgradeCancelling;
// Set by the firmware loader when the update file holds an MCU image.
extern std::atomic<int> g_mcuImageFollows;

// The main view: target of the notices posted from any thread.
extern std::atomic<HWND> g_pMainViewWnd;
// Bar of the transfer window; null while there is none.
extern std::atomic<IProgressBar*> g_pTransferProgress;
// The transfer window itself (its refusal notice); null while there is none.
extern std::atomic<ITransferWindow*> g_pTransferWindow;
// The transfer window and its bar become the link's (null: none).
void SetLinkTransferWindow(ITransferWindow* window, IProgressBar* bar);
// Bar and status line of the firmware dialog, set while it is open.
extern std::atomic<IProgressBar*> g_pUpgradeProgress;
extern std::atomic<IStatusText*> g_pUpgradeStatus;

// The frame the serial transport is sending; cleared when the queue drops it.
extern std::atomic<CSendData*> g_serialCurrentFrame;
// Set by the serial transport when the reply to the current frame is
// complete, and when the queue is cleared under an exchange (the link
// worker waits for it).
extern HANDLE g_serialReplyDone;
