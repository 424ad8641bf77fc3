#pragma once
// What every editor's link has: the worker thread with its USB cycles, the
// engine it feeds (the line's own), the firmware upload and its producers,
// the frame count of a bulk transfer, and the USB steps of connecting and
// closing. An editor whose processor speaks only over USB owns one of these
// and nothing more; line A's editors own the CEditorLink built on it, which
// adds line A's engine, the network client and the serial port.
//
// What the form shows of the link goes through ILinkForm; the worker's
// notices go to g_pMainViewWnd.
#include <atomic>
#include <functional>

#include "link/FirmwareUpload.h"
#include "link/LinkOwner.h"
#include "link/LinkProfile.h"
#include "link/ReplyEngine.h"
#include "link/ViewLink.h"
#include "model/TransferFrames.h"

class IChangeSource;

class CLinkCore : public ILinkOwner {
public:
    // Codes of the prompt box: a prompt that closes itself after 2 s, and a
    // warning.
    static constexpr int kPromptConnect = 2000;
    static constexpr int kPromptUpgrade = 2001;

    // engine: what the worker feeds; it outlives the link.
    CLinkCore(ILinkForm* form, const SLinkProfile& profile, CReplyEngine* engine);
    ~CLinkCore() override;
    CLinkCore(const CLinkCore&) = delete;
    CLinkCore& operator=(const CLinkCore&) = delete;

    // What the worker sends whenever its queue runs empty (may be null).
    virtual void SetChangeSource(IChangeSource* source);

    // The engine the worker feeds and the queue transfers fill.
    CReplyEngine& Engine() { return *m_pEngine; }

    BOOL IsLinkRunning() const { return m_worker.m_bLinkRunning.load() != 0; }
    // Stops the worker for good.
    virtual void StopWorker();
    // Drops every queued frame.
    void EmptyQueue();
    // Closes the link of the current mode (the core knows USB only).
    virtual void CloseByMode();
    // Stops a running worker and closes its link (or a link the connect key
    // left closing, or a connect under way).
    void StopLink();

    // The update dialog's status line, in the user's language.
    static void SetUpgradeStatus(const CString& chinese, const CString& english);
    // The prompt box through the form, its caption by code (a warning for
    // kPromptUpgrade), the text in the user's language.
    void ShowPrompt(const CString& chinese, const CString& english, int code);

    // ---- USB (user-interface thread) ----
    // The USB link once a device is open: the queue emptied, the form's
    // first requests queued, the link shown up and the worker started.
    void StartUsbLink();
    // Closes the USB link; the form empties its fields.
    void DisconnectUsb();
    // Opens a free device of ours (looking again when the remembered path
    // is gone); TRUE sets USB mode.
    BOOL ConnectUsbDevice();
    // Takes a free path as the device's and opens it.
    BOOL OpenFreeUsbPath(const char* path);
    // The USB link through a free path, started. TRUE when it runs.
    BOOL ConnectUsbPath(const char* path) override;

    // ---- a device without a claim, for a profile that names no claims key
    // (the exclusive open alone keeps a second editor off the device; the
    // editor starts and stops the worker itself) ----
    // Wait between stopping the worker and closing the device.
    static constexpr DWORD kCloseSettleMs = 500;
    // Closes any handles of ours, forgets the remembered path and opens the
    // first present device of ours. TRUE when open; FALSE while a close
    // runs (see below), whose device must go first.
    BOOL OpenUnclaimedDevice();
    // Closes the handles, clears both reports and leaves the link in no
    // mode; the device is not open for reading any more.
    void CloseUnclaimedDevice();
    // The close of a link whose worker has stopped: a thread of the link's
    // waits kCloseSettleMs, closes the device (CloseUnclaimedDevice) and
    // posts message to notify with wParam why. The caller (the window's
    // thread) goes on at once. A close already running is left to finish.
    void CloseUnclaimedAfterSettle(HWND notify, UINT message, WPARAM why);
    // From CloseUnclaimedAfterSettle until its notice is taken (TakeClosed).
    BOOL IsClosing() const { return m_bClosing.load() != 0; }
    // The form has the close's notice: the link may open a device again.
    void TakeClosed();
    // Ends a running close at once, its wait cut short and the device
    // closed (the program's end); the notice may still come.
    void FinishCloseNow();

    // ---- transfers (the send-queue lock is the link's own) ----
    // What QueueTransfer does besides queueing.
    enum ETransferFlags {
        // The count for the bar starts again from 0 first.
        kTransferNewCount = 1,
        // The last frame asks for the end notice when it is answered.
        kTransferEndNotice = 2,
        // RunTransfer: a bulk transfer, marked running (its window shows)
        // until the form takes its end (EndBulkTransfer).
        kTransferBulk = 4,
        // RunTransfer: the transfer bar takes the range of the count.
        kTransferBar = 8,
        // A program's or preset's whole transfer: counted from 0 on a bar of
        // its own, its window showing while it runs.
        kWholeTransfer = kTransferNewCount | kTransferBulk | kTransferBar,
    };
    // Queues a transfer's frames in their order as one group: no frame of
    // the worker's comes between them. Counted frames carry the next
    // position of the count and the bulk mark, the bar-top one the count
    // itself. Returns the count, the range of the transfer bar.
    int QueueTransfer(CTransferFrames frames, int flags = 0);
    // Runs steps under the send-queue lock: whatever they queue stays
    // together, and the worker's send step and change scan wait until they
    // return. Steps that pack or build from the live image take the model
    // lock themselves (after the queue's, never the other way round). Runs
    // nest: a step may run another.
    void RunQueued(const std::function<void()>& steps);
    // A whole transfer in one call, all under the send-queue lock before the
    // worker sends its first frame: build's frames queued as one group
    // (flags as QueueTransfer's), the transfer bar given the range of the
    // count (kTransferBar), the bulk mark set (kTransferBulk), then
    // show(count) for what the form shows of it (its window, a bar of its
    // own). build may queue single frames of its own first. Returns the
    // count.
    int RunTransfer(const std::function<CTransferFrames()>& build, int flags,
                    const std::function<void(int count)>& show = nullptr);
    // The form took a transfer's end (its notice, or the answer that ends
    // it): the bulk mark goes, and the transfer window with it.
    void EndBulkTransfer() { m_bulkTransfer.store(0); }
    // Marks a transfer queued by other means (one the processor ends).
    void BeginBulkTransfer() { m_bulkTransfer.store(1); }
    BOOL IsBulkTransferActive() const { return m_bulkTransfer.load() != 0; }
    // The bar a transfer's answers move (the form's or its transfer
    // window's); a bar going away takes itself off (ForgetTransferBar).
    void SetTransferBar(IProgressBar* bar) { m_transferBar.store(bar); }
    void ForgetTransferBar(IProgressBar* bar) { m_transferBar.compare_exchange_strong(bar, nullptr); }
    // What the transfer window watches to know a transfer runs.
    const std::atomic<int>* BulkTransferWord() const { return &m_bulkTransfer; }

    // Single frames; inside RunQueued to keep them with a transfer. A
    // refused (null) frame is neither queued nor counted.
    void Queue(CSendData* frame);
    // Queued with the next progress position and the bulk mark.
    void QueueCounted(CSendData* frame);
    void StartCount() { m_nTransferCount = 0; }

    // ---- what the worker asks (ILinkOwner) ----
    BOOL ReopenUsb() override;
    // Closes the link; reports a failed upgrade when one was running.
    void StopLinkAfterUpgradeError() override;
    // The USB failure prompt, unless an upgrade runs.
    void ShowUsbConnectFailed() override;
    // The upload's next frames, one producer call's frames together (link
    // worker, send queue empty).
    void QueueNextFirmwareFrames() override;
    // The rest is the form's.
    void OnConnectButton() override { m_pForm->OnConnectButton(); }
    void ShowPromptBox(const CString& text, int code, const CString& caption) override
    {
        m_pForm->ShowPromptBox(text, code, caption);
    }
    void OnLinkOpening() override { m_pForm->OnLinkOpening(); }
    void ShowLinkState(BOOL connected) override { m_pForm->ShowLinkState(connected); }
    void OnLinkClosed(int mode) override { m_pForm->OnLinkClosed(mode); }
    void OnCommThreadState(BOOL running) override { m_pForm->OnCommThreadState(running); }
    BOOL IsShowingNetworkSettings() override { return m_pForm->IsShowingNetworkSettings(); }
    void ShowNetworkSettings() override { m_pForm->ShowNetworkSettings(); }

    CViewLink m_worker;
    CFirmwareUpload m_firmware;
    // Frames counted for the transfer bar since StartCount.
    int m_nTransferCount = 0;

protected:
    // A connect under way ends now, leaving no mode (the core starts none).
    virtual void StopConnecting() {}

    // The line's bulk-transfer word and transfer-bar slot (its engine's).
    std::atomic<int>& m_bulkTransfer;
    std::atomic<IProgressBar*>& m_transferBar;
    CReplyEngine* m_pEngine;
    ILinkForm* m_pForm;
    IChangeSource* m_pChangeSource = nullptr;

private:
    static UINT CloseThreadProc(LPVOID param);
    // Waits for the thread of an earlier close, which has ended by now.
    void ReapCloseThread();

    CWinThread* m_pCloseThread = nullptr;
    std::atomic<int> m_bClosing{0};
    HWND m_closeNotify = nullptr;
    UINT m_closeMessage = 0;
    WPARAM m_closeWhy = 0;
};
