/*
 * Carries frames over a serial device on a monitor thread. OpenPort ends an earlier monitor, makes
 * new events and publishes them; StartMonitorThread must then be called separately. During an
 * exchange the go event stays set, so the monitor makes pass after pass: it writes the frame,
 * reads the reply or counts a timeout. Finishing the exchange resets that event and wakes the
 * worker. A port failure sets a flag and an event, after which the monitor does no more I/O and
 * waits for shutdown.
 */
#include "link/SerialPort.h"

#include <cerrno>
#include <deque>
#include <mutex>

#include "link/CommLinkState.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "link/SendDataQueue.h"
#include "link/detail/SendQueueLock.h"
#include "model/LinkState.h"
#include "model/SharedTexts.h"
#include "platform/base/Runtime.h"
#include "platform/base/Trace.h"
#include "platform/base/WinThread.h"
#include "platform/io/TermiosSerialDevice.h"

HANDLE g_serialEvents[4] = {};

namespace {

// Bytes of g_serialRxFlags.
constexpr int kRxWritten = 0;
// When the engine sets this without ending the exchange itself, kRxRejected decides what follows:
// set, the frame is written again; clear, the exchange ends.
constexpr int kRxComplete = 1;
constexpr int kRxRejected = 5;
constexpr int kRxEmptyPollsLow = 12;
constexpr int kRxEmptyPollsHigh = 13;

// A frame carrying this step gets the long pause kAfterStep54Ms after its write.
constexpr int kFirmwareStepApply = 54;

std::mutex g_errorTextsMutex;
std::deque<CString> g_errorTexts;

// The count spans two flag bytes, low byte first: 300 is stored as 44 and 1, and 44 + 1 * 256
// gives 300 again.
int EmptyPolls()
{
    return g_serialRxFlags[kRxEmptyPollsLow] | (g_serialRxFlags[kRxEmptyPollsHigh] << 8);
}

void SetEmptyPolls(int n)
{
    g_serialRxFlags[kRxEmptyPollsLow] = static_cast<BYTE>(n & 0xFF);
    g_serialRxFlags[kRxEmptyPollsHigh] = static_cast<BYTE>((n >> 8) & 0xFF);
}

// Manual reset means an event stays set until code resets it, so one go signal covers the many
// passes of an exchange.
HANDLE NewManualEvent()
{
    return ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

void CloseEvent(HANDLE& event)
{
    if (event) {
        ::CloseHandle(event);
        event = nullptr;
    }
}

}  // namespace

CSerialPort::CSerialPort(DeviceFactory factory) : m_factory(std::move(factory))
{
    if (!m_factory)
        m_factory = [] { return std::make_unique<CTermiosSerialDevice>(); };
    m_pDevice = m_factory();
    m_hFailedEvent = NewManualEvent();
    // One for the process, whichever port is open.
    if (!g_serialReplyDone)
        g_serialReplyDone = NewManualEvent();
}

CSerialPort::~CSerialPort()
{
    ShutdownPort();
    // g_serialReplyDone stays open, because it belongs to the process and not to this port.
    CloseEvent(m_hFailedEvent);
}

BOOL CSerialPort::IsOpen() const
{
    std::lock_guard lock(m_lockPort);
    return m_pDevice && m_pDevice->IsOpen();
}

void CSerialPort::EndMonitor()
{
    if (m_bMonitorAlive) {
        // Signalled again in each round: the monitor may be finishing an exchange and reset the go
        // event just after it was set here. Must not run on the monitor thread, which would wait
        // for itself.
        while (m_bMonitorAlive) {
            ::SetEvent(m_hGoEvent);
            ::SetEvent(m_hStopEvent);
            ::Sleep(kShutdownPollMs);
        }
        TRACE("Thread ended\n");
    }
    // The alive flag drops shortly before the thread returns, so the handle is waited on before
    // the object is deleted.
    if (m_pMonitor) {
        ::WaitForSingleObject(m_pMonitor->m_hThread, INFINITE);
        delete m_pMonitor;
        m_pMonitor = nullptr;
    }
}

// Call it after EndMonitor, since the monitor waits on these handles. The g_serialEvents entries
// are copies, and the port event comes from the device, so they are set to null and not closed.
void CSerialPort::CloseEvents()
{
    CloseEvent(m_hStopEvent);
    CloseEvent(m_hSendEvent);
    CloseEvent(m_hGoEvent);
    for (HANDLE& event : g_serialEvents)
        event = nullptr;
}

BOOL CSerialPort::OpenPort(HWND owner, const char* portName, UINT baud, char parity, UINT dataBits, UINT stopBits,
                           DWORD eventMask, UINT sendBufferSize)
{
    // The old monitor must be gone first: it uses the events and m_sendBuffer without a lock.
    EndMonitor();
    CloseEvents();
    m_hStopEvent = NewManualEvent();
    m_hSendEvent = NewManualEvent();
    m_hGoEvent = NewManualEvent();
    ::ResetEvent(m_hFailedEvent);
    m_bPortFailed = 0;

    m_pOwnerWnd = owner;
    m_strPortName = portName ? portName : "";
    m_nEventMask = eventMask;
    m_nSendBufferSize = sendBufferSize;
    m_sendBuffer.assign(sendBufferSize, 0);

    std::lock_guard lock(m_lockPort);
    m_pDevice->Close();
    CString settings;
    // The default arguments give "baud=57600 parity=N data=8 stop=1".
    settings.Format("baud=%u parity=%c data=%u stop=%u", baud, parity, dataBits, stopBits);
    if (!m_pDevice->Open(m_strPortName.GetString()))
        return FALSE;
    // Published after a successful open; when the open fails, the entries stay null from
    // CloseEvents.
    g_serialEvents[kSerialEventShutdown] = m_hStopEvent;
    g_serialEvents[kSerialEventWrite] = m_hSendEvent;
    g_serialEvents[kSerialEventPort] = m_pDevice->PortEvent();
    g_serialEvents[kSerialEventGo] = m_hGoEvent;

    // Every read and write limit: 1000 ms plus 1000 ms per byte. Setting
    // them and the event mask cannot fail here.
    for (DWORD& timeout : m_portTimeouts)
        timeout = kPortTimeoutMs;
    // Starts from the device's present settings. m_portSettings takes the result only once the
    // device has accepted it.
    SSerialSettings state;
    if (!m_pDevice->GetSettings(state)) {
        ShowPortError("GetCommState()", m_pDevice->LastError());
    } else {
        state.rts = TRUE;
        if (!ParseSerialSettings(settings.GetString(), state)) {
            ShowPortError("BuildCommDCB()", EINVAL);
        } else if (!m_pDevice->ApplySettings(state)) {
            ShowPortError("SetCommState()", m_pDevice->LastError());
        } else {
            m_portSettings = state;
        }
    }
    // The driver's buffers are its own; nothing to size.
    m_pDevice->Purge();
    return TRUE;
}

BOOL CSerialPort::StartMonitorThread()
{
    // The object remains until EndMonitor, so a second call starts no second thread.
    if (m_pMonitor)
        return TRUE;
    // Alive from here, so a shutdown right after the start waits for it.
    m_bMonitorAlive = 1;
    // Created suspended so that auto-delete is off before the thread can run; otherwise the object
    // could vanish while EndMonitor still needs its handle.
    m_pMonitor = AfxBeginThread(&CSerialPort::MonitorThread, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!m_pMonitor) {
        m_bMonitorAlive = 0;
        return FALSE;
    }
    m_pMonitor->m_bAutoDelete = FALSE;
    m_pMonitor->ResumeThread();
    return TRUE;
}

BOOL CSerialPort::ShutdownPort()
{
    EndMonitor();
    CloseEvents();
    std::lock_guard lock(m_lockPort);
    if (m_pDevice)
        m_pDevice->Close();
    return TRUE;
}

UINT CSerialPort::MonitorThread(LPVOID param)
{
    return static_cast<CSerialPort*>(param)->MonitorBody();
}

// Holds the monitor of a failed port until the stop event, so it still counts as alive but no
// longer touches the port.
UINT CSerialPort::EndAfterShutdown()
{
    ::WaitForSingleObject(m_hStopEvent, INFINITE);
    m_bMonitorAlive = 0;
    return kThreadExitCode;
}

// Each pass checks for failure, picks a wait time from the current frame, waits, acts on what woke
// it and then passes the go event. Between exchanges that event is reset, and the thread sleeps
// there until the worker hands over a frame or EndMonitor signals.
UINT CSerialPort::MonitorBody()
{
    m_bMonitorAlive = 1;
    m_bPortFailed = 0;
    {
        std::lock_guard lock(m_lockPort);
        if (m_pDevice->IsOpen())
            m_pDevice->Purge();
    }
    for (;;) {
        if (m_bPortFailed)
            return EndAfterShutdown();
        BOOL hungUp;
        HANDLE portEvent;
        {
            // The port's state is copied under the lock, so the long wait below can run without
            // it.
            std::lock_guard lock(m_lockPort);
            hungUp = m_pDevice->IsHungUp();
            portEvent = m_pDevice->PortEvent();
        }
        if (hungUp || !portEvent)
            SignalPortClosed();
        // SignalPortClosed merely marks the failure; the loop is left here or at the top of the
        // next pass.
        if (m_bPortFailed)
            return EndAfterShutdown();

        BOOL hasFrame = FALSE;
        BOOL stopping = FALSE;
        DWORD waitMs = kReplyWaitMs;
        {
            CSingleLock queueLock(&g_sendQueueLock, TRUE);
            if (CSendData* frame = g_serialCurrentFrame.load()) {
                hasFrame = TRUE;
                // An upgrade outranks the kind of frame: the last frame of a write waits 5000 ms
                // during an upgrade, 2000 ms otherwise, and an ordinary frame 500 ms.
                if (g_upgradeInProgress)
                    waitMs = kUpgradeWaitMs;
                else if (frame->IsLastOfWriteSent() || frame->IsLastOfReadSent())
                    waitMs = kLastOfTransferWaitMs;
            } else if (::WaitForSingleObject(m_hStopEvent, 0) == WAIT_OBJECT_0) {
                // Without a frame this pass skips the wait below, so the stop event is polled
                // here.
                stopping = TRUE;
            } else {
                // The frame is gone (answered, or the queue was cleared under
                // the exchange), or none was handed yet: the worker must not
                // wait for a reply. Said while the queue is held, so a frame
                // the worker hands over next is never taken as done by it.
                FinishExchange();
            }
        }
        if (hasFrame) {
            // The order matches ESerialEvent. If several are set the lowest index wins, so
            // shutdown comes before a write and a write before input.
            const HANDLE events[3] = {m_hStopEvent, m_hSendEvent, portEvent};
            const DWORD woke = ::WaitForMultipleObjects(3, events, FALSE, waitMs);
            if (woke == WAIT_OBJECT_0 + kSerialEventShutdown) {
                m_bMonitorAlive = 0;
                return kThreadExitCode;
            }
            if (woke == WAIT_OBJECT_0 + kSerialEventWrite) {
                SendCurrentFrame();
            } else if (woke == WAIT_OBJECT_0 + kSerialEventPort) {
                DWORD happened;
                {
                    std::lock_guard lock(m_lockPort);
                    happened = m_pDevice->TakeEvents();
                    m_nEventMask = kMonitorEventMask;
                }
                if ((happened & EV_RXCHAR) && g_serialRxFlags[kRxWritten]) {
                    ReadReplyBytes();
                    ::Sleep(kAfterReadMs);
                } else if (happened & EV_RXCHAR) {
                    // Nothing is asked yet: the write purges these anyway,
                    // and left waiting they would keep the event ready.
                    std::lock_guard lock(m_lockPort);
                    m_pDevice->Purge();
                }
            } else if (woke == WAIT_TIMEOUT) {
                OnReplyTimeout();
            } else {
                // The wait itself failed, which is treated like a failed port.
                SignalPortClosed();
            }
        } else if (stopping) {
            m_bMonitorAlive = 0;
            return kThreadExitCode;
        }
        ::WaitForSingleObject(m_hGoEvent, INFINITE);
    }
}

// Counts one silent wait and picks the next step from the count. For a written frame starting at
// 0: 1 polls the input, 2 resets the receive state and writes again, 3 polls once more, 4 reports
// the port failed. With 500 ms waits that takes about two seconds.
void CSerialPort::OnReplyTimeout()
{
    int retry = 0;
    BOOL writeNow = FALSE;
    {
        CSingleLock queueLock(&g_sendQueueLock, TRUE);
        CSendData* frame = g_serialCurrentFrame.load();
        if (!frame)
            return;
        // An unwritten frame whose count is not 0 leaves retry at 0, so this timeout does nothing.
        if (!g_serialRxFlags[kRxWritten]) {
            // Not written yet: write it once, counted as its first attempt.
            if (frame->GetRetryCount() == 0) {
                frame->SetRetryCount(1);
                writeNow = TRUE;
            }
        } else {
            retry = frame->GetRetryCount() + 1;
            frame->SetRetryCount(retry);
        }
    }
    // Acting after the queue lock is released keeps the write and the pauses from blocking other
    // users of the queue.
    if (writeNow) {
        SendCurrentFrame();
        return;
    }
    if (retry >= kRetryLimit) {
        SignalPortClosed();
    } else if (retry == 2) {
        if (CKTVCommand* engine = g_pLinkCommand.load())
            engine->ResetReceive();
        SendCurrentFrame();
    } else if (retry == 1 || retry == 3) {
        ::Sleep(kBeforePollMs);
        ReadReplyBytes();
    }
}

// Resets the send event first, as it would otherwise wake the monitor again at once. The frame is
// copied under the queue lock, because another thread may delete it, and written under the port
// lock alone, so a slow write does not hold up the queue.
void CSerialPort::SendCurrentFrame()
{
    ::ResetEvent(m_hSendEvent);
    int step = 0;
    int length = 0;
    {
        CSingleLock queueLock(&g_sendQueueLock, TRUE);
        CSendData* frame = g_serialCurrentFrame.load();
        if (!frame || !frame->GetData() || frame->GetLength() <= 0)
            return;
        length = frame->GetLength();
        if (m_sendBuffer.size() < static_cast<std::size_t>(length))
            m_sendBuffer.resize(static_cast<std::size_t>(length));
        std::copy(frame->GetData(), frame->GetData() + length, m_sendBuffer.begin());
        step = frame->GetIapStep();
    }
    BOOL written;
    {
        std::lock_guard lock(m_lockPort);
        // Leftover input is dropped so that it is not read as the answer to this write.
        m_pDevice->Purge();
        // The limit grows with the length: a 20-byte frame may take 1000 + 20 * 1000 = 21000 ms.
        written = m_pDevice->Write(m_sendBuffer.data(), length,
                                   kPortTimeoutMs + kPortTimeoutMs * static_cast<DWORD>(length));
    }
    if (!written) {
        SignalPortClosed();
        return;
    }
    // From here on the monitor reads incoming bytes as a reply instead of purging them.
    g_serialRxFlags[kRxWritten] = 1;
    ::Sleep(step == kFirmwareStepApply ? kAfterStep54Ms : kAfterWriteMs);
}

// The go event is reset before the worker is woken. In the other order the worker could set it for
// its next frame and have that signal wiped out here, leaving both threads waiting.
void CSerialPort::FinishExchange()
{
    ::ResetEvent(m_hGoEvent);
    ::SetEvent(g_serialReplyDone);
}

// Feeds waiting bytes to the engine until the input is empty, the exchange ends, the frame must be
// written again or the port fails.
void CSerialPort::ReadReplyBytes()
{
    for (;;) {
        int waiting;
        {
            std::lock_guard lock(m_lockPort);
            waiting = m_pDevice->InputCount();
        }
        if (waiting < 0) {
            SignalPortClosed();
            return;
        }
        BOOL hasFrame;
        int retry = 0;
        {
            // The retry count is copied because the frame may be gone once the lock is released.
            CSingleLock queueLock(&g_sendQueueLock, TRUE);
            CSendData* frame = g_serialCurrentFrame.load();
            hasFrame = frame != nullptr;
            if (frame)
                retry = frame->GetRetryCount();
        }
        if (waiting == 0) {
            if (!hasFrame)
                return;
            // The count carries over between calls and any waiting byte clears it. At 49 the next
            // empty poll makes 50, which starts the count afresh and asks for another write.
            const int empty = EmptyPolls() + 1;
            if (empty >= kEmptyPollLimit) {
                SetEmptyPolls(0);
                if (retry < kRetryLimit)
                    ::SetEvent(m_hSendEvent);
                else
                    SignalPortClosed();
            } else {
                SetEmptyPolls(empty);
            }
            return;
        }
        SetEmptyPolls(0);

        BYTE byte = 0;
        int got;
        {
            std::lock_guard lock(m_lockPort);
            got = m_pDevice->ReadByte(&byte, kPortTimeoutMs + kPortTimeoutMs);
        }
        if (got < 0) {
            SignalPortClosed();
            return;
        }
        // Nothing came after all (the input was purged meanwhile): nothing
        // to hand to the engine.
        if (got == 0)
            return;
        CKTVCommand* engine = g_pLinkCommand.load();
        if (!engine)
            return;
        // Called with neither lock held. TRUE means the exchange is over, and bytes still waiting
        // are left unread.
        if (engine->OnSerialByte(byte)) {
            FinishExchange();
            return;
        }
        // The reply is not complete yet: go on with the next byte.
        if (!g_serialRxFlags[kRxComplete])
            continue;
        if (g_serialRxFlags[kRxRejected]) {
            // A damaged reply: write the frame again.
            engine->ResetReceive();
            // Left set, these flags would make the first byte of the next reply look like another
            // damaged one.
            g_serialRxFlags[kRxComplete] = 0;
            g_serialRxFlags[kRxRejected] = 0;
            if (retry < kRetryLimit)
                ::SetEvent(m_hSendEvent);
            else
                SignalPortClosed();
            return;
        }
        // Refused: the next cycle writes the head again.
        FinishExchange();
        return;
    }
}

void CSerialPort::SignalPortClosed()
{
    TRACE("关闭串口\n");
    // The flag is set before the event, so a worker woken by the event already finds the port
    // failed.
    m_bPortFailed = 1;
    ::SetEvent(m_hFailedEvent);
    ::PostMessage(g_pMainViewWnd, WM_LINK_LOST, 0, 3);
}

void CSerialPort::ShowPortError(const char* call, int error)
{
    CString text;
    text.Format("Serial port call %s failed:\n%s\nPort: %s\n", call ? call : "", SystemErrorText(error).GetString(),
                m_strPortName.GetString());
    // Held across the post, so that pop_back removes the text just added: the view cannot take it
    // and no other thread can add one in between.
    std::lock_guard lock(g_errorTextsMutex);
    g_errorTexts.push_back(text);
    if (!::PostMessage(g_pMainViewWnd, WM_SERIAL_PORT_ERROR, 0, 0)) {
        // Nobody will take it: keep it in the trace only.
        g_errorTexts.pop_back();
        TRACE("%s", text.GetString());
    }
}

// Takes one text per call; FALSE leaves the caller's text unchanged.
BOOL CSerialPort::TakeErrorText(CString& text)
{
    std::lock_guard lock(g_errorTextsMutex);
    if (g_errorTexts.empty())
        return FALSE;
    text = g_errorTexts.front();
    g_errorTexts.pop_front();
    return TRUE;
}
