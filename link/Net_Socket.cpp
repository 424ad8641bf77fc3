#include "link/Net_Socket.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "link/Ping_Net_Thread.h"
#include "model/SharedTexts.h"
#include "platform/base/Runtime.h"
#include "platform/base/Trace.h"
#include "platform/io/PosixProgramRunner.h"
#include "platform/io/PosixTcpSocket.h"
#include "platform/io/SystemNetAdapters.h"

BYTE g_netRecvBuffer[kNetRecvBufferSize] = {};

namespace {

CSystemNetAdapters g_systemAdapters;
CPosixProgramRunner g_systemRunner;

// The command line the ping is known by in traces and in its length limit.
constexpr const char* kPingCommandPrefix = "ping -c 1 -W 3 ";

BOOL ContainsTtl(const std::string& text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("ttl=") != std::string::npos ? TRUE : FALSE;
}

}  // namespace

CNet_Socket::CNet_Socket() : CNet_Socket(SServices{}) {}

CNet_Socket::CNet_Socket(SServices services)
    : m_hSocket(services.socket ? std::move(services.socket) : std::make_unique<CPosixTcpSocket>()),
      m_pAdapters(services.adapters ? services.adapters : &g_systemAdapters),
      m_pRunner(services.runner ? services.runner : &g_systemRunner)
{
    m_hEnding = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Owned here and joined on destruction, so a check can never outlive
    // the client it runs on.
    auto* thread = new CPing_Net_Thread;
    thread->m_bAutoDelete = FALSE;
    if (thread->CreateThread(0))
        m_pPingThread = thread;
    else
        delete thread;
}

CNet_Socket::~CNet_Socket()
{
    StopPing(FALSE);
    if (m_pPingThread) {
        ::WaitForSingleObject(m_pPingThread->m_hThread, INFINITE);
        delete m_pPingThread;
    }
    Close();
    ::CloseHandle(m_hEnding);
}

void CNet_Socket::UseLinkStop()
{
    // Read each time: the worker's events are made when it first starts,
    // which may be after this client connected.
    m_hSocket->SetStopEvent(g_linkStopEvent.load());
}

BOOL CNet_Socket::Connect()
{
    return Connect(g_linkStopEvent.load());
}

BOOL CNet_Socket::Connect(HANDLE stop)
{
    if (!m_bReachable)
        return FALSE;
    if (!PingDevice(stop))
        return FALSE;
    CString address;
    if (!ParseDeviceAddress(GetDeviceIpAddress(), address))
        return FALSE;
    if (!m_hSocket->Create())
        return FALSE;
    m_hSocket->SetStopEvent(stop);
    m_hSocket->SetSendTimeout(static_cast<DWORD>(m_nSendTimeout));
    if (!m_hSocket->SetRecvTimeout(static_cast<DWORD>(m_nRecvTimeout))) {
        Close();
        return FALSE;
    }
    const BOOL connected = m_hSocket->Connect(address, g_devicePort.load() & 0xFFFF, kConnectTimeoutMs);
    if (!connected)
        TRACE("connect: error %d\n", m_hSocket->LastError());
    // What the socket waits for from now on ends on the worker's stop.
    UseLinkStop();
    return connected;
}

BOOL CNet_Socket::Close()
{
    m_hSocket->Close();
    return TRUE;
}

BOOL CNet_Socket::Send(const BYTE* data, int count, int)
{
    if (!data || count < 0)
        return FALSE;
    UseLinkStop();
    return m_hSocket->Send(data, count);
}

int CNet_Socket::ReceiveInto(int* count, int max)
{
    UseLinkStop();
    const int n = m_hSocket->Receive(g_netRecvBuffer, max);
    if (count)
        *count = n;
    if (n >= 0)
        return n;
    const int error = m_hSocket->LastError();
    switch (error) {
    case WSAEWOULDBLOCK:
    case WSAECONNABORTED:
    case WSAECONNRESET:
    case WSAETIMEDOUT:
        return error;
    default:
        return 0;
    }
}

int CNet_Socket::Receive(int* count)
{
    return ReceiveInto(count, kRecvMax);
}

int CNet_Socket::ReceiveChunk(int* count)
{
    return ReceiveInto(count, kChunkMax);
}

BOOL CNet_Socket::SetRecvTimeout(int ms)
{
    if (ms < 0 || !m_hSocket->SetRecvTimeout(static_cast<DWORD>(ms))) {
        Close();
        return FALSE;
    }
    return TRUE;
}

UINT_PTR CNet_Socket::StartPingTimer()
{
    if (!m_pPingThread)
        return 0;
    m_pPingThread->m_pSocket = this;
    return m_pPingThread->StartTimer(kPingTimerMs);
}

void CNet_Socket::StopPing(BOOL keepThread)
{
    if (!m_pPingThread)
        return;
    // The checks end for good: a ping or pause under way ends at once, so
    // the end waits for neither.
    if (!keepThread)
        ::SetEvent(m_hEnding);
    m_pPingThread->StopTimer();
    if (!keepThread)
        m_pPingThread->PostThreadMessage(WM_QUIT, 0, 0);
}

BOOL CNet_Socket::ParseDeviceAddress(const CString& text, CString& address)
{
    CString trimmed(text);
    trimmed.Trim();
    in_addr parsed{};
    if (trimmed.IsEmpty() || ::inet_pton(AF_INET, trimmed, &parsed) != 1)
        return FALSE;
    address = trimmed;
    return TRUE;
}

BOOL CNet_Socket::IsSameSubnet(const char* adapterIp, const char* mask, const char* deviceIp)
{
    in_addr a{}, m{}, d{};
    if (!adapterIp || !mask || !deviceIp || ::inet_pton(AF_INET, adapterIp, &a) != 1 ||
        ::inet_pton(AF_INET, mask, &m) != 1 || ::inet_pton(AF_INET, deviceIp, &d) != 1)
        return FALSE;
    // Bytes in dotted order (network order).
    const auto* ab = reinterpret_cast<const BYTE*>(&a);
    const auto* mb = reinterpret_cast<const BYTE*>(&m);
    const auto* db = reinterpret_cast<const BYTE*>(&d);
    BOOL compared = FALSE;
    for (int i = 0; i < 4; ++i) {
        if (mb[i] != 255)
            continue;
        if (ab[i] != db[i])
            return FALSE;
        compared = TRUE;
    }
    return compared;
}

BOOL CNet_Socket::IsOnDeviceSubnet()
{
    CString device;
    if (!ParseDeviceAddress(GetDeviceIpAddress(), device)) {
        TRACE("subnet: no valid device address\n");
        return FALSE;
    }
    std::vector<SNetAdapter> adapters;
    if (!m_pAdapters->List(adapters))
        return FALSE;
    for (const SNetAdapter& adapter : adapters) {
        if (IsSameSubnet(adapter.address, adapter.mask, device))
            return TRUE;
    }
    return FALSE;
}

BOOL CNet_Socket::PingDevice(HANDLE stop)
{
    CString text = GetDeviceIpAddress();
    text.Trim();
    if (text.IsEmpty()) {
        TRACE("ping: no address\n");
        return FALSE;
    }
    if (static_cast<int>(std::strlen(kPingCommandPrefix)) + text.GetLength() >= kPingCommandSize) {
        TRACE("ping: address too long\n");
        return FALSE;
    }
    CString address;
    if (!ParseDeviceAddress(text, address)) {
        // Nothing but a dotted address reaches the ping's command line.
        TRACE("ping: not an IPv4 address\n");
        return FALSE;
    }
    std::string output;
    const EProgramResult result = m_pRunner->Run({"ping", "-c", "1", "-W", "3", address.GetString()}, kPingLimitMs,
                                                 output, kPingOutputMax, stop);
    return result == EProgramResult::kEnded && ContainsTtl(output);
}

namespace {

// The pauses of a check: they end early when the checks are stopped, as
// nothing follows them then.
void PauseUnlessStopped(DWORD ms, HANDLE stopped)
{
    if (stopped)
        ::WaitForSingleObject(stopped, ms);
    else
        ::Sleep(ms);
}

}  // namespace

BOOL CNet_Socket::CheckReachable(const std::atomic<int>* timerOn, HANDLE stopped)
{
    if (IsOnDeviceSubnet()) {
        if (!*timerOn)
            return 0;
        int result = m_bReachable;
        if (!result) {
            // Only the program's end cuts a ping short: a stop of the checks
            // waits for it, and its answer is still told.
            result = PingDevice(m_hEnding);
            if (result) {
                // Reachable before the view hears of it, so the connect its
                // notice starts finds the flag set. A stop meanwhile leaves
                // the flag alone (the notice still goes).
                if (*timerOn)
                    m_bReachable = 1;
                if (g_firmwareUploadEnded)
                    PauseUnlessStopped(kAfterUpgradePauseMs, m_hEnding);
                g_firmwareUploadEnded = 0;
                ::PostMessage(g_pMainViewWnd, WM_DEVICE_REACHABLE, 0, 0);
            }
        }
        m_bPingResult = result;
        if (!*timerOn)
            return 0;
        m_bReachable = result;
        PauseUnlessStopped(1000, stopped);
        return m_bReachable;
    }
    if (!*timerOn)
        return 0;
    m_bReachable = 0;
    PauseUnlessStopped(1000, stopped);
    return 0;
}
