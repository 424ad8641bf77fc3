#pragma once
// The serial transport, a member of the main view: it opens a port, runs a
// monitor thread of its own that writes the frame the serial cycle hands it
// (g_serialCurrentFrame) in one piece, feeds the reply to the engine byte by
// byte, writes again on silence or on a damaged reply and reports a port
// that fails (link lost, lParam 3).
//
// Threads: the user-interface thread opens and shuts the port; the monitor
// thread does the port I/O and feeds the engine; the link worker runs the
// serial cycle and waits for g_serialReplyDone. They meet through the four
// serial events, g_serialReplyDone, g_serialCurrentFrame (used under
// g_sendQueueLock only, since the user-interface thread may clear the queue)
// and g_serialRxFlags. m_lockPort guards the port and is never held across
// the engine or a wait for an event.
//
// Failures of the settings calls are posted to the main view as texts
// (WM_SERIAL_PORT_ERROR, see TakeErrorText): a monitor thread that opened a
// box would stall the link, and windows belong to the user-interface thread.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/CriticalSection.h"
#include "platform/base/Messages.h"
#include "platform/base/String.h"
#include "platform/io/SerialDevice.h"

class CWinThread;

// Order of g_serialEvents.
enum ESerialEvent { kSerialEventShutdown = 0, kSerialEventWrite = 1, kSerialEventPort = 2, kSerialEventGo = 3 };
// Shutdown, write, port event, go. The monitor waits on the first three; the
// go event paces its passes.
extern HANDLE g_serialEvents[4];

class CSerialPort {
public:
    using DeviceFactory = std::function<std::unique_ptr<ISerialDevice>()>;

    // Reply waits of the monitor, in ms: while upgrading, for the last frame
    // of a write or read-back transfer, for every other frame.
    static constexpr DWORD kUpgradeWaitMs = 5000;
    static constexpr DWORD kLastOfTransferWaitMs = 2000;
    static constexpr DWORD kReplyWaitMs = 500;
    // Pauses, in ms.
    static constexpr DWORD kAfterStep54Ms = 4000;
    static constexpr DWORD kAfterWriteMs = 10;
    static constexpr DWORD kAfterReadMs = 5;
    static constexpr DWORD kBeforePollMs = 10;
    static constexpr DWORD kShutdownPollMs = 50;
    // The port's time-out values (read interval, multipliers, constants).
    static constexpr DWORD kPortTimeoutMs = 1000;
    // Empty polls in a row that write the frame again.
    static constexpr int kEmptyPollLimit = 50;
    // A retry count from here on reports the port failed instead of writing again.
    static constexpr int kRetryLimit = 4;
    static constexpr int kThreadExitCode = 100;
    // Receive character, clear-to-send, data-set-ready.
    static constexpr DWORD kMonitorEventMask = 0x19;
    static constexpr const char* kErrorCaption = "Application Error";

    // factory: makes the port device (termios by default).
    explicit CSerialPort(DeviceFactory factory = {});
    // Shuts the port down (a monitor thread must not outlive its port).
    virtual ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // (Re)opens the port: ends a running monitor, makes the events, opens
    // portName exclusively and applies "baud=%d parity=%c data=%d stop=%d"
    // with RTS on. A setting that cannot be applied is reported and the port
    // stays open. FALSE when the port cannot be opened.
    BOOL OpenPort(HWND owner, const char* portName, UINT baud = 57600, char parity = 'N', UINT dataBits = 8,
                  UINT stopBits = 1, DWORD eventMask = 9, UINT sendBufferSize = 512);
    // Starts the monitor thread; FALSE when it cannot be made.
    BOOL StartMonitorThread();
    // Ends the monitor thread and closes the events and the port. TRUE.
    BOOL ShutdownPort();

    // Monitor-thread steps.
    void SendCurrentFrame();
    void ReadReplyBytes();
    // Trace "关闭串口", mark the port failed, post link lost (lParam 3).
    void SignalPortClosed();
    // Posts "Serial port call <call> failed:\n<system text>\nPort: <port>\n".
    void ShowPortError(const char* call, int error);

    BOOL IsOpen() const;
    BOOL IsPortFailed() const { return m_bPortFailed.load() != 0; }
    BOOL IsMonitorAlive() const { return m_bMonitorAlive.load() != 0; }
    // Set once the port has failed (reset when it is opened again).
    HANDLE PortFailedEvent() const { return m_hFailedEvent; }
    const CString& PortName() const { return m_strPortName; }

    // The main view's handler of WM_SERIAL_PORT_ERROR takes the texts here,
    // oldest first, and shows each titled kErrorCaption with the stop icon.
    static BOOL TakeErrorText(CString& text);

    static UINT MonitorThread(LPVOID param);

private:
    UINT MonitorBody();
    UINT EndAfterShutdown();
    void OnReplyTimeout();
    void FinishExchange();
    // Signals shutdown and go until the monitor has ended, then joins it.
    void EndMonitor();
    void CloseEvents();

    std::atomic<int> m_bPortFailed{0};
    CWinThread* m_pMonitor = nullptr;
    mutable CCriticalSection m_lockPort;
    std::atomic<int> m_bMonitorAlive{0};
    HANDLE m_hStopEvent = nullptr;
    HANDLE m_hSendEvent = nullptr;
    HANDLE m_hGoEvent = nullptr;
    HANDLE m_hFailedEvent = nullptr;
    DWORD m_portTimeouts[5] = {};
    SSerialSettings m_portSettings;
    HWND m_pOwnerWnd = nullptr;
    CString m_strPortName;
    std::vector<BYTE> m_sendBuffer;
    DWORD m_nEventMask = 0;
    UINT m_nSendBufferSize = 0;
    DeviceFactory m_factory;
    std::unique_ptr<ISerialDevice> m_pDevice;
};
