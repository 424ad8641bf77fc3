/*
 * Runs a USB link from opening to closing and fills the send queue that its worker empties.
 * Connecting picks and opens a device path first; StartUsbLink then empties the queue, lets the
 * form queue its opening requests and starts the worker. Two locks guard the shared state:
 * g_sendQueueLock keeps groups of frames together, g_usbDeviceLock covers the device path and the
 * path list. The delayed close works on a thread of its own, which uses the worker's handles and
 * so is joined before the link is destroyed.
 */
#include "link/LinkCore.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/LinkTrace.h"
#include "link/SendDataQueue.h"
#include "link/StatusText.h"
#include "link/detail/SendQueueLock.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "platform/base/Runtime.h"
#include "platform/base/WinThread.h"

// The transfer word and bar slot are references bound here for good: the profile's own where it
// names them, otherwise the globals. Whatever the profile points to must therefore outlive the
// link.
CLinkCore::CLinkCore(ILinkForm* form, const SLinkProfile& profile, CReplyEngine* engine)
    : m_worker(engine, this, profile),
      m_firmware(profile.firmware),
      m_bulkTransfer(profile.bulkTransferWord ? *profile.bulkTransferWord : g_bulkTransferActive),
      m_transferBar(profile.transferBarSlot ? *profile.transferBarSlot : g_pTransferProgress),
      m_pEngine(engine),
      m_pForm(form)
{
}

CLinkCore::~CLinkCore()
{
    // Joined first, because the close thread works through this object and its m_worker.
    FinishCloseNow();
    m_worker.StopCommThread(FALSE);
}

void CLinkCore::StopWorker()
{
    m_worker.StopCommThread(FALSE);
}

void CLinkCore::SetChangeSource(IChangeSource* source)
{
    m_pChangeSource = source;
    m_worker.SetChangeSource(source);
}

void CLinkCore::CloseByMode()
{
    // DisconnectUsb sets the mode back to 0, so a second call does nothing.
    if (g_connectionMode == 1)
        DisconnectUsb();
}

void CLinkCore::EmptyQueue()
{
    std::lock_guard lock(g_sendQueueLock);
    m_pEngine->ClearQueue();
}

void CLinkCore::ShowPrompt(const CString& chinese, const CString& english, int code)
{
    const bool warning = code == kPromptUpgrade;
    ShowPromptBox(PickText(chinese, english), code,
                  warning ? PickText(g_titleWarningCn, g_titleWarningEn) : PickText(g_titlePromptCn, g_titlePromptEn));
}

void CLinkCore::ShowUsbConnectFailed()
{
    if (!g_upgradeInProgress)
        ShowPrompt(g_msgUsbConnectFailCn, g_msgUsbConnectFailEn, kPromptConnect);
}

void CLinkCore::StopLinkAfterUpgradeError()
{
    // A link already closed gets no second failure prompt.
    if (!m_worker.m_bLinkRunning)
        return;
    m_worker.StopCommThread(TRUE);
    CloseByMode();
    if (g_upgradeInProgress) {
        ShowPrompt(g_msgUpgradeFailedCn, g_msgUpgradeFailedEn, kPromptUpgrade);
        SetUpgradeStatus(g_msgUpgradeFailedCn, g_msgUpgradeFailedEn);
    }
}

void CLinkCore::SetUpgradeStatus(const CString& chinese, const CString& english)
{
    // The slot is read once, so the pointer tested is the pointer used even if another thread
    // changes the slot.
    if (IStatusText* status = g_pUpgradeStatus.load())
        status->SetWindowText(PickText(chinese, english).GetString());
}

void CLinkCore::StartUsbLink()
{
    // Must come before OnLinkOpening, whose first requests would otherwise be thrown away with the
    // old frames.
    EmptyQueue();
    m_nTransferCount = 0;
    m_worker.m_bLinkRunning = 1;
    g_connectionMode = 1;
    {
        std::lock_guard lock(g_sendQueueLock);
        OnLinkOpening();
    }
    std::memset(g_usbReadReport, 0, sizeof g_usbReadReport);
    CString openedPath;
    {
        // The path is copied so that the trace is written without holding the device lock.
        std::lock_guard lock(g_usbDeviceLock);
        openedPath = g_usbDevicePath;
    }
    TraceLinkEvent("USB link opened on %s", openedPath.GetString());
    ShowLinkState(TRUE);
    m_worker.RunCommThread();
}

void CLinkCore::DisconnectUsb()
{
    m_worker.CloseUsbHandles();
    std::memset(g_usbReadReport, 0, sizeof g_usbReadReport);
    std::memset(g_usbWriteReport, 0, sizeof g_usbWriteReport);
    m_worker.m_bLinkRunning = 0;
    m_bulkTransfer.store(0);
    g_deviceConnected = 0;
    TraceLinkEvent("USB link closed");
    // The form is told while g_connectionMode is still 1; the mode goes to 0 only after the path
    // is released.
    OnLinkClosed(1);
    m_worker.ReleaseUsbPath();
    g_connectionMode = 0;
    ClearUsbLinkFlags();
}

void CLinkCore::StopLink()
{
    StopConnecting();
    FinishPendingClose();
    if (!m_worker.m_bLinkRunning)
        return;
    // The worker stops before CloseByMode closes the handles it uses.
    m_worker.StopCommThread(TRUE);
    CloseByMode();
}

BOOL CLinkCore::ConnectUsbDevice()
{
    if (m_worker.PickFreeUsbPath() && m_worker.OpenHidPath()) {
        g_connectionMode = 1;
        return TRUE;
    }
    // The device may have come back under another path (a processor
    // restarting after its firmware's apply step): look again.
    m_worker.EnumerateHidDevices();
    // Working on a copy leaves the device lock free while each path is tested and opened.
    std::vector<CString> paths;
    {
        std::lock_guard lock(g_usbDeviceLock);
        paths = g_usbDevicePaths;
    }
    for (const CString& path : paths) {
        if (!m_worker.IsUsbPathFree(path.GetString()))
            continue;
        {
            // OpenHidPath takes no argument, so the candidate has to be stored as the current path
            // first.
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath = path;
        }
        if (m_worker.OpenHidPath()) {
            g_connectionMode = 1;
            return TRUE;
        }
    }
    TraceLinkEvent("USB link refused: no processor");
    // Forgets the last candidate tried; the connection mode is left as it was.
    std::lock_guard lock(g_usbDeviceLock);
    g_usbDevicePath.Empty();
    return FALSE;
}

BOOL CLinkCore::OpenFreeUsbPath(const char* path)
{
    if (!path || !*path || !m_worker.IsUsbPathFree(path))
        return FALSE;
    {
        std::lock_guard lock(g_usbDeviceLock);
        g_usbDevicePath = path;
    }
    return m_worker.OpenHidPath();
}

BOOL CLinkCore::ConnectUsbPath(const char* path)
{
    if (!OpenFreeUsbPath(path))
        return FALSE;
    StartUsbLink();
    return TRUE;
}

BOOL CLinkCore::ReopenUsb()
{
    // The processor restarted into its loader and came back as a device of
    // its own: any free one of ours is taken.
    m_worker.CloseUsbHandles();
    // Old report bytes must not be taken for the restarted device's. The running flag and the
    // queue are left alone, unlike in DisconnectUsb.
    std::memset(g_usbReadReport, 0, sizeof g_usbReadReport);
    std::memset(g_usbWriteReport, 0, sizeof g_usbWriteReport);
    if (!ConnectUsbDevice())
        return FALSE;
    TraceLinkEvent("USB reopened after the processor's restart");
    return TRUE;
}

BOOL CLinkCore::OpenUnclaimedDevice()
{
    // A close still running would shut the handles opened here.
    if (IsClosing())
        return FALSE;
    g_usbOpen = 0;
    m_worker.CloseUsbHandles();
    {
        std::lock_guard lock(g_usbDeviceLock);
        g_usbDevicePath.Empty();
    }
    return m_worker.PickFreeUsbPath() && m_worker.OpenHidPath();
}

void CLinkCore::CloseUnclaimedAfterSettle(HWND notify, UINT message, WPARAM why)
{
    if (IsClosing())
        return;
    // An earlier close may have been acknowledged through TakeClosed while its thread object is
    // still held; it is freed before the pointer is reused.
    ReapCloseThread();
    // Stored before the thread starts, since it reads all three without a lock.
    m_closeNotify = notify;
    m_closeMessage = message;
    m_closeWhy = why;
    m_bClosing = 1;
    // Created suspended so that auto-delete is switched off before it can run; otherwise the
    // object could delete itself before ReapCloseThread waits on it.
    m_pCloseThread = AfxBeginThread(&CLinkCore::CloseThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!m_pCloseThread) {
        // No thread to be had: closed at once, told as ever.
        CloseUnclaimedDevice();
        ::PostMessage(notify, message, why, 0);
        // The closing flag stays set here too, until the form calls TakeClosed.
        return;
    }
    // Waited for (at the next close or the link's end), so the object stays.
    m_pCloseThread->m_bAutoDelete = FALSE;
    m_pCloseThread->ResumeThread();
}

UINT CLinkCore::CloseThreadProc(LPVOID param)
{
    auto* self = static_cast<CLinkCore*>(param);
    // The device settles after the worker's last exchange; a stop request
    // (the link's end) cuts the wait short.
    ::Sleep(kCloseSettleMs);
    self->CloseUnclaimedDevice();
    TraceLinkEvent("USB device closed after the pause");
    ::PostMessage(self->m_closeNotify, self->m_closeMessage, self->m_closeWhy, 0);
    return 0;
}

void CLinkCore::TakeClosed()
{
    m_bClosing = 0;
}

void CLinkCore::ReapCloseThread()
{
    if (!m_pCloseThread)
        return;
    // The object may be deleted only once its thread has ended.
    WaitForSingleObject(m_pCloseThread->m_hThread, INFINITE);
    delete m_pCloseThread;
    m_pCloseThread = nullptr;
}

void CLinkCore::FinishCloseNow()
{
    // The stop request shortens only the wait: the thread still closes the device and posts its
    // notice, and IsClosing stays true until TakeClosed.
    if (m_pCloseThread)
        m_pCloseThread->RequestStop();
    ReapCloseThread();
}

void CLinkCore::CloseUnclaimedDevice()
{
    m_worker.CloseUsbHandles();
    std::memset(g_usbReadReport, 0, sizeof g_usbReadReport);
    std::memset(g_usbWriteReport, 0, sizeof g_usbWriteReport);
    g_usbOpen = 0;
    g_connectionMode = 0;
}

void CLinkCore::Queue(CSendData* frame)
{
    if (frame)
        m_pEngine->Enqueue(frame);
}

void CLinkCore::QueueCounted(CSendData* frame)
{
    if (!frame)
        return;
    // The position is set before the frame is queued, because the worker may take it at once.
    // Positions start at 0, so the count is one ahead of the last frame's.
    frame->SetProgressPos(m_nTransferCount);
    frame->SetCountsProgress(1);
    m_pEngine->Enqueue(frame);
    ++m_nTransferCount;
}

// With a new count, three counted frames carry 0, 1 and 2; a bar-top frame after them carries 3,
// which is also the count returned, so its answer fills a bar of range 0 to 3. Without
// kTransferNewCount the numbering goes on from the previous transfer.
int CLinkCore::QueueTransfer(CTransferFrames frames, int flags)
{
    std::lock_guard lock(g_sendQueueLock);
    if (flags & kTransferNewCount)
        StartCount();
    // Done before the loop, which releases each frame from its entry to the queue. An empty
    // transfer gets no end notice.
    if ((flags & kTransferEndNotice) && !frames.empty())
        frames.Entries().back().frame->SetEndNotify(1);
    for (CTransferFrames::SEntry& entry : frames.Entries()) {
        CSendData* frame = entry.frame.release();
        switch (entry.count) {
        case CTransferFrames::kUncounted:
            Queue(frame);
            break;
        case CTransferFrames::kCounted:
            QueueCounted(frame);
            break;
        case CTransferFrames::kBarTop:
            // Takes the count without raising it, so the bar's range stays the number of counted
            // frames.
            frame->SetProgressPos(m_nTransferCount);
            frame->SetCountsProgress(1);
            Queue(frame);
            break;
        }
    }
    return m_nTransferCount;
}

void CLinkCore::RunQueued(const std::function<void()>& steps)
{
    // QueueTransfer takes this lock again inside a run, so it has to be one the same thread can
    // lock repeatedly.
    std::lock_guard lock(g_sendQueueLock);
    steps();
}

int CLinkCore::RunTransfer(const std::function<CTransferFrames()>& build, int flags,
                           const std::function<void(int count)>& show)
{
    std::lock_guard lock(g_sendQueueLock);
    // build runs before QueueTransfer resets the count, so frames it queues itself should be
    // uncounted ones.
    const int count = QueueTransfer(build(), flags);
    IProgressBar* bar = m_transferBar.load();
    if ((flags & kTransferBar) && bar) {
        bar->SetRange(0, count);
        bar->SetPos(0);
    }
    if (flags & kTransferBulk)
        m_bulkTransfer.store(1);
    // Still under the queue lock: show must not wait for the worker, which needs that lock to
    // send.
    if (show)
        show(count);
    return count;
}

void CLinkCore::QueueNextFirmwareFrames()
{
    // One producer call's frames go in together.
    std::lock_guard lock(g_sendQueueLock);
    m_firmware.QueueNextFrames(Engine());
}
