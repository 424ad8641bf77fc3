#pragma once
// The network client of the main view: one TCP connection to the device's
// network module, guarded by two conditions checked before every connect:
// an adapter of this PC lies on the device's subnet, and the device answers
// one ping. It also owns the reachability thread that checks those two
// every half second while no link is up, and tells the main view (1524) once
// the device can be reached.
//
// A plain class: it is never a window. Threads: the user-interface thread
// starts and stops the checks; the link's connect thread connects (and an
// update's retry thread, while no other connects); the reachability thread
// runs CheckReachable; the link worker sends, receives and reconnects. The subnet
// test and the ping keep their texts in locals, as two threads run them.
#include <atomic>
#include <memory>

#include "platform/base/Messages.h"
#include "platform/base/String.h"
#include "platform/base/Types.h"

class CPing_Net_Thread;
class ITcpSocket;
class INetAdapters;
class IProgramRunner;

// Every network receive writes here from its start; the reply engine moves
// the bytes out (CKTVCommand::OnNetworkData).
constexpr int kNetRecvBufferSize = 400;
extern BYTE g_netRecvBuffer[kNetRecvBufferSize];

class CNet_Socket {
public:
    static constexpr int kRecvMax = 400;           // normal cycle
    static constexpr int kChunkMax = 16;           // network firmware cycle
    static constexpr DWORD kConnectTimeoutMs = 3000;
    static constexpr DWORD kPingLimitMs = 3000;
    static constexpr DWORD kPingTimerMs = 500;
    // A device that has just taken an upgrade is connected this much later.
    static constexpr DWORD kAfterUpgradePauseMs = 5000;
    static constexpr int kPingCommandSize = 80;    // the command line's buffer
    static constexpr std::size_t kPingOutputMax = 1023;

    // The services it runs on; null members take the system's.
    struct SServices {
        std::unique_ptr<ITcpSocket> socket;
        INetAdapters* adapters = nullptr;
        IProgramRunner* runner = nullptr;
    };

    // Starts the reachability thread (its timer is not running yet).
    CNet_Socket();
    explicit CNet_Socket(SServices services);
    // Stops the checks and ends the thread, waiting for it.
    ~CNet_Socket();
    CNet_Socket(const CNet_Socket&) = delete;
    CNet_Socket& operator=(const CNet_Socket&) = delete;

    // FALSE without touching any socket unless the device is reachable and
    // answers one more ping; else a new socket connected to the device's
    // address and port (a failed connect leaves it open: callers Close first).
    // The ping, the connect, the sends and the receives end at once when the
    // link worker is stopped or parked (g_linkStopEvent), failing.
    BOOL Connect();
    // The same with the ping and the connect ending at once, failing, when
    // stop is set instead (a connect on a thread of the link's, with no
    // worker running); the sends and receives after it end on the worker's
    // stop as ever.
    BOOL Connect(HANDLE stop);
    BOOL Close();
    // Whole buffer or FALSE.
    BOOL Send(const BYTE* data, int count, int flags = 0);
    // One receive of at most 400 (16) bytes into g_netRecvBuffer; out count
    // = the receive's result. Returns the count when it succeeded (0: peer
    // closed), the error code when it is 10035, 10053, 10054 or 10060,
    // else 0.
    int Receive(int* count);
    int ReceiveChunk(int* count);
    // FALSE (socket closed) when there is no socket to set it on.
    BOOL SetRecvTimeout(int ms);

    // Starts the 500 ms reachability timer on the calling thread (the
    // user-interface thread, which must dispatch its messages); a running
    // one is replaced. Returns its identifier.
    UINT_PTR StartPingTimer();
    // Stops the timer, waiting for a running check; keepThread FALSE also
    // ends the thread, and the check under way ends at once.
    void StopPing(BOOL keepThread);

    BOOL IsOnDeviceSubnet();
    // stop (may be null): ends a ping under way at once, unanswered.
    BOOL PingDevice(HANDLE stop = nullptr);
    // One reachability tick (reachability thread). timerOn: the thread's
    // flag, read again after the slow parts so that a stop ends it early;
    // stopped (null: none): an event a stop sets, which ends the tick's
    // closing one-second pause at once.
    BOOL CheckReachable(const std::atomic<int>* timerOn, HANDLE stopped = nullptr);

    // The address as the ping and the connect take it: blanks trimmed, a
    // dotted IPv4 address or FALSE.
    static BOOL ParseDeviceAddress(const CString& text, CString& address);
    // The subnet rule: every octet whose mask octet is 255 equal, at least
    // one such octet.
    static BOOL IsSameSubnet(const char* adapterIp, const char* mask, const char* deviceIp);

    CPing_Net_Thread* GetPingThread() const { return m_pPingThread; }

    std::atomic<int> m_bReachable{0};
    int m_nSendTimeout = 1000;
    int m_nRecvTimeout = 1000;
    std::atomic<int> m_bPingResult{0};

private:
    int ReceiveInto(int* count, int max);
    // The socket's waits end on the link worker's stop event.
    void UseLinkStop();

    std::unique_ptr<ITcpSocket> m_hSocket;
    INetAdapters* m_pAdapters;
    IProgramRunner* m_pRunner;
    CPing_Net_Thread* m_pPingThread = nullptr;
    // Set when the checks end for good (StopPing without keeping the
    // thread): cuts a check's ping and its pause after an upgrade short.
    HANDLE m_hEnding = nullptr;
};
