#include "link/Ping_Net_Thread.h"

#include <map>
#include <mutex>

#include "link/Net_Socket.h"
#include "platform/base/Runtime.h"

namespace {

// Timer identifier -> the thread its ticks go to. The callback runs on the
// thread that set the timer and finds its thread here.
struct STimerMap {
    std::mutex mutex;
    std::map<UINT_PTR, CPing_Net_Thread*> threads;
};

STimerMap& TimerMap()
{
    static STimerMap map;
    return map;
}

void ForgetThread(CPing_Net_Thread* thread, UINT_PTR id)
{
    STimerMap& map = TimerMap();
    std::lock_guard lock(map.mutex);
    for (auto it = map.threads.begin(); it != map.threads.end();) {
        if (it->first == id || it->second == thread)
            it = map.threads.erase(it);
        else
            ++it;
    }
}

BOOL MapLeadsTo(CPing_Net_Thread* thread)
{
    STimerMap& map = TimerMap();
    std::lock_guard lock(map.mutex);
    for (const auto& entry : map.threads) {
        if (entry.second == thread)
            return TRUE;
    }
    return FALSE;
}

}  // namespace

CPing_Net_Thread::CPing_Net_Thread() = default;

CPing_Net_Thread::~CPing_Net_Thread()
{
    // Destroying a thread whose timer runs is a mistake of the caller; the
    // timer must not tick into a freed object.
    if (m_bTimerOn || MapLeadsTo(this))
        StopTimer();
    ForgetThread(this, 0);
}

BOOL CPing_Net_Thread::InitInstance()
{
    // The timer fields start cleared with the object: clearing them here
    // could wipe a timer the creating thread started before this ran.
    return TRUE;
}

int CPing_Net_Thread::ExitInstance()
{
    return CWinThread::ExitInstance();
}

BOOL CPing_Net_Thread::DispatchThreadMessageEx(MSG* msg)
{
    if (msg->message != WM_TIMER)
        return FALSE;
    OnTimer(msg->wParam);
    return TRUE;
}

UINT_PTR CPing_Net_Thread::StartTimer(UINT elapseMs)
{
    // A second start replaces the running timer: its ticks would only be
    // ignored, and it would tick for ever.
    const UINT_PTR old = m_nTimerId.exchange(0);
    if (old) {
        ::KillTimer(nullptr, old);
        ForgetThread(this, old);
    }
    m_bTimerOn = 1;
    const UINT_PTR id = ::SetTimer(nullptr, 0, elapseMs, &CPing_Net_Thread::TimerProc);
    {
        STimerMap& map = TimerMap();
        std::lock_guard lock(map.mutex);
        m_nTimerId = id;
        map.threads[id] = this;
    }
    return id;
}

void CPing_Net_Thread::TimerProc(HWND, UINT, UINT_PTR id, DWORD time)
{
    STimerMap& map = TimerMap();
    std::lock_guard lock(map.mutex);
    if (map.threads.empty())
        return;
    const auto it = map.threads.find(id);
    if (it != map.threads.end() && !it->second->m_bTickPending.exchange(1))
        it->second->PostThreadMessage(WM_TIMER, id, static_cast<LPARAM>(time));
}

void CPing_Net_Thread::OnTimer(WPARAM id)
{
    // Busy first, then the flag: a stop that clears the flag after this
    // test finds busy set and waits for the check.
    m_bBusy = 1;
    m_bTickPending = 0;
    CNet_Socket* socket = m_pSocket;
    if (id == m_nTimerId && m_bTimerOn && socket)
        socket->CheckReachable(&m_bTimerOn);
    m_bBusy = 0;
}

void CPing_Net_Thread::StopTimer()
{
    if (!m_bTimerOn)
        return;
    m_bTimerOn = 0;
    const UINT_PTR id = m_nTimerId.exchange(0);
    ForgetThread(this, id);
    if (id)
        ::KillTimer(nullptr, id);
    while (m_bBusy)
        ::Sleep(50);
}
