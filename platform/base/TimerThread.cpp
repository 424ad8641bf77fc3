#include "platform/base/TimerThread.h"

#include <map>
#include <mutex>

namespace {

// Timer identifier -> the thread its ticks go to. The callback runs on the
// thread that set the timer and finds its thread here.
struct STimerMap {
    std::mutex mutex;
    std::map<UINT_PTR, CTimerThread*> threads;
};

STimerMap& TimerMap()
{
    static STimerMap map;
    return map;
}

void ForgetThread(CTimerThread* thread, UINT_PTR id)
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

BOOL MapLeadsTo(CTimerThread* thread)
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

CTimerThread::~CTimerThread()
{
    if (m_bTimerOn || MapLeadsTo(this))
        CTimerThread::StopTimer();
    ForgetThread(this, 0);
}

BOOL CTimerThread::DispatchThreadMessageEx(MSG* msg)
{
    if (msg->message != WM_TIMER)
        return FALSE;
    OnTimer(msg->wParam);
    return TRUE;
}

UINT_PTR CTimerThread::StartTimer(UINT elapseMs)
{
    // A second start replaces the running timer: its ticks would only be
    // ignored, and it would tick for ever.
    const UINT_PTR old = m_nTimerId.exchange(0);
    if (old) {
        ::KillTimer(nullptr, old);
        ForgetThread(this, old);
    }
    m_bTimerOn = 1;
    const UINT_PTR id = ::SetTimer(nullptr, 0, elapseMs, &CTimerThread::TimerProc);
    {
        STimerMap& map = TimerMap();
        std::lock_guard lock(map.mutex);
        m_nTimerId = id;
        map.threads[id] = this;
    }
    return id;
}

void CTimerThread::TimerProc(HWND, UINT, UINT_PTR id, DWORD time)
{
    STimerMap& map = TimerMap();
    std::lock_guard lock(map.mutex);
    if (map.threads.empty())
        return;
    const auto it = map.threads.find(id);
    if (it != map.threads.end() && !it->second->m_bTickPending.exchange(1))
        it->second->PostThreadMessage(WM_TIMER, id, static_cast<LPARAM>(time));
}

void CTimerThread::StopTimer()
{
    m_bTimerOn = 0;
    const UINT_PTR id = m_nTimerId.exchange(0);
    ForgetThread(this, id);
    if (id)
        ::KillTimer(nullptr, id);
}
