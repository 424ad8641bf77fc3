#include "link/NetCycle.h"

#include <vector>

#include "link/CommLinkState.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "link/Net_Socket.h"
#include "link/SendDataQueue.h"
#include "model/KTV_Data.h"
#include "model/LinkState.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/Runtime.h"
#include "platform/io/TcpSocket.h"

CNetCycle::CNetCycle(CKTVCommand& engine, CNet_Socket& socket, CKTV_Data* model, const std::atomic<int>& linkRunning)
    : m_engine(engine), m_socket(socket), m_pModel(model), m_bLinkRunning(linkRunning)
{
}

void CNetCycle::NetCycle()
{
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    g_linkCycleStart = now.QuadPart;
    if (NetWriteStep())
        NetReadStep();
}

void CNetCycle::FirmwareCycle()
{
    ::Sleep(50);
}

void CNetCycle::Reconnect()
{
    m_socket.Close();
    ::Sleep(kReconnectPauseMs);
    m_socket.Connect();
}

BOOL CNetCycle::NetWriteStep()
{
    std::vector<BYTE> bytes;
    BOOL longCommand = FALSE;
    {
        // The head is used under the queue lock and copied out: the send may
        // wait, and the user-interface thread must not wait with it.
        CSingleLock lock(&g_sendQueueLock, TRUE);
        CSendData* head = m_engine.GetHead();
        if (!head) {
            lock.Unlock();
            if (m_pModel) {
                if (CSendData* frame = m_pModel->BuildNextDirtyFrame())
                    m_engine.Enqueue(frame);
            }
            return FALSE;
        }
        // Firmware frames have their own cycle.
        if (head->GetIapStep() != 0)
            return FALSE;
        const int attempt = head->GetRetryCount() + 1;
        head->SetRetryCount(attempt);
        if (attempt > kMaxAttempts) {
            if (attempt == kMaxAttempts + 1) {
                g_netConnected = 0;
                ::PostMessage(g_pMainViewWnd, WM_LINK_LOST, 0, 0);
            }
            return FALSE;
        }
        head->RewindWrite();
        if (head->GetData() && head->GetLength() > 0)
            bytes.assign(head->GetData(), head->GetData() + head->GetLength());
        longCommand = head->IsLongCommand() ? TRUE : FALSE;
    }
    if (!m_socket.Send(bytes.data(), static_cast<int>(bytes.size()), 0)) {
        Reconnect();
        return FALSE;
    }
    if (longCommand) {
        // The module resets itself and answers nothing: wait it out.
        ::Sleep(kLongCommandWaitMs);
        g_bulkTransferActive = 0;
        ::Sleep(kLongCommandTailMs);
        ::PostMessage(g_pMainViewWnd, WM_WIFI_DEFAULT_DONE, 0, 0);
        return FALSE;
    }
    return TRUE;
}

BOOL CNetCycle::NetReadStep()
{
    for (;;) {
        const int result = m_socket.Receive(&m_nNetRecvCount);
        if (result == WSAETIMEDOUT) {
            if (m_socket.IsOnDeviceSubnet()) {
                Reconnect();
                return FALSE;
            }
            g_netConnected = 0;
            ::PostMessage(g_pMainViewWnd, WM_LINK_LOST, 0, 0);
            return TRUE;
        }
        if (m_engine.OnNetworkData(g_netRecvBuffer, m_nNetRecvCount))
            return TRUE;
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        const LONGLONG frequency = g_perfFrequency.load() > 0 ? g_perfFrequency.load() : 1;
        if ((now.QuadPart - g_linkCycleStart.load()) / frequency <= kReadLimitSeconds)
            continue;
        if (!m_bLinkRunning)
            return FALSE;
        if (m_socket.IsOnDeviceSubnet()) {
            Reconnect();
        } else {
            g_netConnected = 0;
            ::PostMessage(g_pMainViewWnd, WM_LINK_LOST, 0, 2);
        }
        return FALSE;
    }
}
