#include "platform/base/MessageQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/base/Clock.h"
#include "platform/base/HandleTable.h"
#include "platform/base/MessageTarget.h"
#include "platform/base/Runtime.h"

namespace {

// Timers shorter than this fire at this pace: the window layer's timers
// never run faster.
constexpr LONGLONG kMinTimerNs = 10LL * 1000000LL;

struct CurrentQueue {
    std::shared_ptr<CMessageQueue> queue;
    ~CurrentQueue()
    {
        if (queue) {
            queue->Shutdown();
            CHandleTable::Instance().UnregisterThread(queue->ThreadId());
        }
    }
};
thread_local CurrentQueue t_current;

bool IsThreadFilter(HWND hwndFilter)
{
    return hwndFilter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
}

}  // namespace

CMessageQueue::CMessageQueue(DWORD threadId) : m_threadId(threadId) {}

CMessageQueue::~CMessageQueue()
{
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

std::shared_ptr<CMessageQueue> CMessageQueue::Current()
{
    CurrentRef();
    return t_current.queue;
}

CMessageQueue& CMessageQueue::CurrentRef()
{
    if (!t_current.queue) {
        auto queue = std::make_shared<CMessageQueue>(CHandleTable::Instance().NewThreadId());
        CHandleTable::Instance().RegisterThread(queue);
        t_current.queue = std::move(queue);
    }
    return *t_current.queue;
}

bool CMessageQueue::HasCurrent()
{
    return t_current.queue != nullptr;
}

std::shared_ptr<CMessageQueue> CMessageQueue::Find(DWORD threadId)
{
    return CHandleTable::Instance().FindThread(threadId);
}

void CMessageQueue::AttachCurrent(std::shared_ptr<CMessageQueue> queue)
{
    t_current.queue = std::move(queue);
}

void CMessageQueue::DetachCurrent()
{
    if (t_current.queue) {
        t_current.queue->Shutdown();
        CHandleTable::Instance().UnregisterThread(t_current.queue->ThreadId());
        t_current.queue.reset();
    }
}

void CMessageQueue::SetHook(IQueueHook* hook)
{
    m_hook.store(hook);
    m_doorbell.store(false);
}

void CMessageQueue::Ring()
{
    IQueueHook* hook = m_hook.load();
    if (hook && !m_doorbell.exchange(true))
        hook->Ring();
}

bool CMessageQueue::WakeLocked()
{
    ++m_seq;
    const bool notify = m_waiting;
    m_waiting = false;
    if (m_polling) {
        m_polling = false;
        m_wakeWritten = true;
        ::eventfd_write(m_wakeFd, 1);
    }
    return notify;
}

void CMessageQueue::Notify(bool notify)
{
    if (notify)
        m_cv.notify_all();
    Ring();
}

void CMessageQueue::Poke()
{
    bool notify;
    {
        std::lock_guard lock(m_mutex);
        notify = WakeLocked();
    }
    Notify(notify);
}

std::uint64_t CMessageQueue::Seq()
{
    std::lock_guard lock(m_mutex);
    return m_seq;
}

void CMessageQueue::BlockUntilPoked(std::uint64_t seen, LONGLONG deadlineNs, std::vector<pollfd>* descriptors)
{
    std::unique_lock lock(m_mutex);
    const auto woken = [&] { return m_seq != seen || !m_sent.empty(); };
    if (woken())
        return;
    IClock* clock = GetRuntimeClock();
    if (deadlineNs >= 0 && clock->NowNs() >= deadlineNs)
        return;
    m_waiting = true;
    m_waitDeadlineNs = deadlineNs;
    ++m_waitSerial;
    AnnounceWaitLocked(lock);
    if (woken()) {
        m_waiting = false;
        return;
    }
    if (descriptors && !descriptors->empty()) {
        PollLocked(lock, *descriptors, deadlineNs, clock);
    } else if (deadlineNs < 0 || clock->IsManual()) {
        // A manual clock pokes every queue when it moves.
        m_cv.wait(lock, woken);
    } else {
        // The clock's own scale may be offset from the steady clock's (a
        // simulated clock pokes every queue when it jumps).
        const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(deadlineNs - clock->NowNs());
        m_cv.wait_until(lock, until, woken);
    }
    m_waiting = false;
}

void CMessageQueue::AnnounceWaitLocked(std::unique_lock<std::mutex>& lock)
{
    // The system clock hears nothing: its waits keep the lock to the end.
    if (!IsTestClockInstalled())
        return;
    // A poke meanwhile finds the thread counted as waiting, clears the
    // flag and bumps the counter, which the caller looks at again. The
    // clock is read again here, as late as can be: one that is being
    // replaced may be on its way out.
    lock.unlock();
    GetRuntimeClock()->OnThreadWaiting();
    lock.lock();
}

void CMessageQueue::PollLocked(std::unique_lock<std::mutex>& lock, std::vector<pollfd>& descriptors,
                               LONGLONG deadlineNs, IClock* clock)
{
    if (m_wakeFd < 0)
        m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // A manual clock pokes every queue when it moves; any other one runs
    // with the steady clock until it jumps, and a jump pokes too.
    LONGLONG waitNs = deadlineNs < 0 || clock->IsManual() ? -1 : std::max<LONGLONG>(0, deadlineNs - clock->NowNs());
    if (m_wakeFd < 0) {
        // No wake-up descriptor to be had: pokes are seen at the next look.
        constexpr LONGLONG kLookNs = 1000000;
        waitNs = waitNs < 0 ? kLookNs : std::min(waitNs, kLookNs);
    } else {
        descriptors.push_back({m_wakeFd, POLLIN, 0});
        m_polling = true;
    }
    timespec timeout{static_cast<time_t>(waitNs / 1000000000LL), static_cast<long>(waitNs % 1000000000LL)};
    lock.unlock();
    ::ppoll(descriptors.data(), descriptors.size(), waitNs < 0 ? nullptr : &timeout, nullptr);
    lock.lock();
    if (m_wakeFd >= 0)
        descriptors.pop_back();
    m_polling = false;
    if (m_wakeWritten) {
        eventfd_t drained;
        ::eventfd_read(m_wakeFd, &drained);
        m_wakeWritten = false;
    }
}

void CMessageQueue::BlockForLock(std::uint64_t seen)
{
    std::unique_lock lock(m_mutex);
    const auto woken = [&] { return m_seq != seen; };
    if (woken())
        return;
    m_waiting = true;
    m_lockWait = true;
    m_waitDeadlineNs = -1;
    ++m_waitSerial;
    AnnounceWaitLocked(lock);
    m_cv.wait(lock, woken);
    m_waiting = false;
    m_lockWait = false;
}

BOOL CMessageQueue::IsBlocked()
{
    std::lock_guard lock(m_mutex);
    return m_waiting && !m_lockWait && m_sent.empty();
}

BOOL CMessageQueue::GetWaitState(LONGLONG* deadlineNs, std::uint64_t* waitSerial)
{
    std::lock_guard lock(m_mutex);
    *deadlineNs = m_waitDeadlineNs;
    *waitSerial = m_waitSerial;
    // A thread waiting for a lock answers what is sent to it only once it has
    // the lock: it waits as much as the others.
    return m_waiting && (m_lockWait || m_sent.empty()) && !m_dead;
}

BOOL CMessageQueue::Post(const MSG& msg, bool ring)
{
    bool notify;
    {
        std::lock_guard lock(m_mutex);
        if (m_dead)
            return FALSE;
        m_posted.push_back(msg);
        notify = WakeLocked();
    }
    if (notify)
        m_cv.notify_all();
    if (ring)
        Ring();
    return TRUE;
}

BOOL CMessageQueue::PostInput(const MSG& msg, bool ring)
{
    bool notify;
    {
        std::lock_guard lock(m_mutex);
        if (m_dead)
            return FALSE;
        // A move that was not yet retrieved is only history: keep the newest.
        // The newest takes a new serial, so a peek resolving the older one
        // meanwhile cannot take the newer by mistake.
        const InputEntry entry{msg, ++m_inputSerial, false};
        if (msg.message == WM_MOUSEMOVE && !m_input.empty() && !m_input.back().resolved &&
            m_input.back().msg.message == WM_MOUSEMOVE && m_input.back().msg.hwnd == msg.hwnd &&
            m_input.back().msg.wParam == msg.wParam)
            m_input.back() = entry;
        else
            m_input.push_back(entry);
        notify = WakeLocked();
    }
    if (notify)
        m_cv.notify_all();
    if (ring)
        Ring();
    return TRUE;
}

void CMessageQueue::PostQuit(int exitCode)
{
    bool notify;
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_quitCode = exitCode;
        notify = WakeLocked();
    }
    Notify(notify);
}

BOOL CMessageQueue::QueueSend(SentRecord* record)
{
    bool notify;
    {
        std::lock_guard lock(m_mutex);
        if (m_dead)
            return FALSE;
        m_sent.push_back(record);
        notify = WakeLocked();
    }
    Notify(notify);
    return TRUE;
}

void CMessageQueue::CompleteSend(SentRecord* record, LRESULT result)
{
    // The record lives on the sender's stack: once done is set it may vanish.
    const std::shared_ptr<CMessageQueue> sender = record->sender;
    bool notify;
    {
        std::lock_guard lock(sender->m_mutex);
        record->result = result;
        record->done = true;
        notify = sender->WakeLocked();
    }
    if (notify)
        sender->m_cv.notify_all();
}

bool CMessageQueue::IsSendDone(const SentRecord* record)
{
    std::lock_guard lock(m_mutex);
    return record->done;
}

void CMessageQueue::ServeSentMessages()
{
    for (;;) {
        SentRecord* record;
        {
            std::lock_guard lock(m_mutex);
            if (m_sent.empty())
                return;
            record = m_sent.front();
            m_sent.pop_front();
        }
        LRESULT result = 0;
        CHandleTable::Entry entry;
        if (CHandleTable::Instance().Lookup(record->hwnd, entry) && entry.owner.get() == this && entry.target)
            result = entry.target->OnMessage(record->hwnd, record->message, record->wParam, record->lParam);
        CompleteSend(record, result);
    }
}

void CMessageQueue::RemoveWindow(HWND hwnd)
{
    std::lock_guard lock(m_mutex);
    m_posted.erase(std::remove_if(m_posted.begin(), m_posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                   m_posted.end());
    m_input.erase(
        std::remove_if(m_input.begin(), m_input.end(), [&](const InputEntry& e) { return e.msg.hwnd == hwnd; }),
        m_input.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                   m_timers.end());
}

CMessageQueue::Filter CMessageQueue::MakeFilter(HWND hwndFilter, UINT filterMin, UINT filterMax, IQueueHook* hook)
{
    Filter filter;
    filter.hwnd = hwndFilter;
    filter.min = filterMin;
    filter.max = filterMax;
    if (hwndFilter && !IsThreadFilter(hwndFilter)) {
        filter.family.push_back(hwndFilter);
        if (hook)
            hook->AddDescendants(hwndFilter, filter.family);
        std::sort(filter.family.begin(), filter.family.end());
    }
    return filter;
}

bool CMessageQueue::Filter::MatchesWindow(HWND h) const
{
    if (!hwnd)
        return true;
    if (IsThreadFilter(hwnd))
        return h == nullptr;
    return h && std::binary_search(family.begin(), family.end(), h);
}

bool CMessageQueue::Filter::MatchesRange(UINT message) const
{
    if (min == 0 && max == 0)
        return true;
    return message >= min && message <= max;
}

bool CMessageQueue::Filter::Matches(const MSG& msg) const
{
    return MatchesWindow(msg.hwnd) && MatchesRange(msg.message);
}

void CMessageQueue::ClearRunningTick()
{
    std::vector<std::shared_ptr<CMessageQueue>> waiters;
    {
        std::lock_guard lock(m_mutex);
        if (!m_tickRunning)
            return;
        m_tickRunning = false;
        waiters.swap(m_tickWaiters);
    }
    for (const auto& waiter : waiters)
        waiter->Poke();
}

void CMessageQueue::EndTick()
{
    ClearRunningTick();
}

BOOL CMessageQueue::PeekTimerLocked(MSG* msg, const Filter& filter, BOOL remove, LONGLONG now)
{
    if (!filter.MatchesRange(WM_TIMER))
        return FALSE;
    Timer* best = nullptr;
    for (;;) {
        best = nullptr;
        for (Timer& t : m_timers) {
            if (t.dueNs <= now && filter.MatchesWindow(t.hwnd) && (!best || t.dueNs < best->dueNs))
                best = &t;
        }
        if (!best)
            return FALSE;
        if (!best->quiet)
            break;
        // A quiet timer's tick passes where it would have been handled.
        best->dueNs += best->elapseNs * ((now - best->dueNs) / best->elapseNs + 1);
    }
    *msg = MSG{};
    msg->hwnd = best->hwnd;
    msg->message = WM_TIMER;
    msg->wParam = best->id;
    msg->lParam = reinterpret_cast<LPARAM>(best->proc);
    msg->time = static_cast<DWORD>(now / 1000000LL);
    if (remove) {
        // Ticks missed while the thread was busy collapse into this one; the
        // next keeps the timer's phase.
        best->dueNs += best->elapseNs * ((now - best->dueNs) / best->elapseNs + 1);
        m_tickRunning = true;
        m_tickHwnd = best->hwnd;
        m_tickId = best->id;
    }
    return TRUE;
}

LONGLONG CMessageQueue::NextDueLocked(const Filter& filter) const
{
    if (!filter.MatchesRange(WM_TIMER))
        return -1;
    // Quiet timers wake nobody; a manual clock's steps still meet them.
    const bool skipQuiet = !GetRuntimeClock()->IsManual();
    LONGLONG due = -1;
    for (const Timer& t : m_timers) {
        if (t.quiet && skipQuiet)
            continue;
        if (filter.MatchesWindow(t.hwnd) && (due < 0 || t.dueNs < due))
            due = t.dueNs;
    }
    return due;
}

void CMessageQueue::PassQuietTicks()
{
    if (GetRuntimeClock()->IsManual())
        return;  // its steps meet the quiet ticks where the awake ones are handled
    const LONGLONG now = RuntimeNowNs();
    std::lock_guard lock(m_mutex);
    for (Timer& t : m_timers) {
        if (t.quiet && t.dueNs <= now)
            t.dueNs += t.elapseNs * ((now - t.dueNs) / t.elapseNs + 1);
    }
}

LONGLONG CMessageQueue::NextTimerDueNs()
{
    std::lock_guard lock(m_mutex);
    return NextDueLocked(Filter{});
}

BOOL CMessageQueue::HasWork()
{
    const LONGLONG now = RuntimeNowNs();
    std::lock_guard lock(m_mutex);
    if (!m_sent.empty() || !m_posted.empty() || !m_input.empty() || m_quit)
        return TRUE;
    const LONGLONG due = NextDueLocked(Filter{});
    return due >= 0 && due <= now;
}

bool CMessageQueue::NextInputLocked(std::uint64_t after, InputEntry& entry) const
{
    for (const InputEntry& e : m_input) {
        if (e.serial > after) {
            entry = e;
            return true;
        }
    }
    return false;
}

bool CMessageQueue::TakeInputLocked(std::uint64_t serial, InputEntry& entry)
{
    const auto it = std::find_if(m_input.begin(), m_input.end(), [&](const InputEntry& e) { return e.serial == serial; });
    if (it == m_input.end())
        return false;  // its window went, or a newer move replaced it
    entry = *it;
    m_input.erase(it);
    return true;
}

void CMessageQueue::PutBackInputLocked(const InputEntry& entry)
{
    if (m_dead)
        return;
    const auto it = std::find_if(m_input.begin(), m_input.end(),
                                 [&](const InputEntry& e) { return e.serial > entry.serial; });
    m_input.insert(it, entry);
}

BOOL CMessageQueue::PeekInput(MSG* msg, const Filter& filter, BOOL remove, IQueueHook* hook)
{
    // The hook consults the window tree and may send messages, so it runs
    // without the lock; the scan goes by serials, which hold whatever is
    // posted, coalesced or dropped meanwhile.
    const bool anyMessage = !filter.hwnd && filter.min == 0 && filter.max == 0;
    std::uint64_t after = 0;
    for (;;) {
        InputEntry entry;
        {
            std::lock_guard lock(m_mutex);
            if (!NextInputLocked(after, entry))
                return FALSE;
        }
        after = entry.serial;
        if (entry.resolved || !hook) {
            std::lock_guard lock(m_mutex);
            if (!filter.Matches(entry.msg))
                continue;
            if (remove && !TakeInputLocked(entry.serial, entry))
                continue;
            *msg = entry.msg;
            return TRUE;
        }
        // Look first, without effects: a peek must not resolve for real
        // (activate, count a click, move key state) input it leaves queued.
        // A removing peek that takes whatever comes has nothing to test.
        if (!(remove && anyMessage)) {
            MSG look = entry.msg;
            const BOOL goes = hook->ResolveInput(look, FALSE);
            if (goes && !filter.Matches(look))
                continue;
            if (goes && !remove) {
                *msg = look;
                return TRUE;
            }
            // Wanted and removed, or going nowhere (then it is taken, and
            // its effects applied, whatever the peek's flags).
        }
        {
            std::lock_guard lock(m_mutex);
            if (!TakeInputLocked(entry.serial, entry))
                continue;
        }
        MSG taken = entry.msg;
        if (!hook->ResolveInput(taken, TRUE))
            continue;  // consumed where it was resolved
        const bool wanted = filter.Matches(taken);
        if (!(wanted && remove)) {
            // Resolved for real yet left queued: it waits where it was, as
            // resolved, and is not resolved again.
            std::lock_guard lock(m_mutex);
            PutBackInputLocked(InputEntry{taken, entry.serial, true});
        }
        if (wanted) {
            *msg = taken;
            return TRUE;
        }
    }
}

BOOL CMessageQueue::Peek(MSG* msg, HWND hwndFilter, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    ServeSentMessages();
    HonourSuspend();
    ClearRunningTick();
    const BOOL remove = (removeFlags & PM_REMOVE) ? TRUE : FALSE;
    IQueueHook* hook = Hook();
    // Gathered before the lock: the hook looks windows up.
    const Filter filter = MakeFilter(hwndFilter, filterMin, filterMax, hook);

    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_posted.begin(); it != m_posted.end(); ++it) {
            if (filter.Matches(*it)) {
                *msg = *it;
                if (remove)
                    m_posted.erase(it);
                return TRUE;
            }
        }
    }

    if (PeekInput(msg, filter, remove, hook))
        return TRUE;

    {
        std::lock_guard lock(m_mutex);
        if (m_quit) {
            // WM_QUIT comes whatever the filter.
            *msg = MSG{};
            msg->message = WM_QUIT;
            msg->wParam = static_cast<WPARAM>(m_quitCode);
            if (remove)
                m_quit = false;
            return TRUE;
        }
    }

    if (hook && hook->PeekGenerated(*msg, hwndFilter, filterMin, filterMax, remove))
        return TRUE;

    const LONGLONG now = RuntimeNowNs();
    std::lock_guard lock(m_mutex);
    return PeekTimerLocked(msg, filter, remove, now);
}

BOOL CMessageQueue::Get(MSG* msg, HWND hwndFilter, UINT filterMin, UINT filterMax)
{
    if (!msg)
        return FALSE;
    for (;;) {
        const std::uint64_t seen = Seq();
        IQueueHook* hook = Hook();
        if (hook)
            ClearDoorbell();
        if (Peek(msg, hwndFilter, filterMin, filterMax, PM_REMOVE))
            return msg->message != WM_QUIT;
        const Filter filter = MakeFilter(hwndFilter, filterMin, filterMax, hook);
        LONGLONG due;
        {
            std::lock_guard lock(m_mutex);
            due = NextDueLocked(filter);
        }
        if (hook && hook->WaitForWork(due)) {
            PassQuietTicks();
            continue;
        }
        BlockUntilPoked(seen, due);
        PassQuietTicks();
    }
}

void CMessageQueue::WaitForMessage()
{
    ServeSentMessages();
    const std::uint64_t seen = Seq();
    if (HasWork())
        return;
    IQueueHook* hook = Hook();
    const LONGLONG due = NextTimerDueNs();
    if (!(hook && hook->WaitForWork(due)))
        BlockUntilPoked(seen, due);
    PassQuietTicks();
}

UINT_PTR CMessageQueue::SetTimer(HWND hwnd, UINT_PTR id, DWORD elapseMs, TIMERPROC proc)
{
    const LONGLONG elapse = std::max<LONGLONG>(kMinTimerNs, static_cast<LONGLONG>(elapseMs) * 1000000LL);
    const LONGLONG now = RuntimeNowNs();
    bool notify;
    {
        std::lock_guard lock(m_mutex);
        if (m_dead)
            return 0;
        Timer* timer = nullptr;
        if (hwnd || id) {
            for (Timer& t : m_timers) {
                if (t.hwnd == hwnd && t.id == id)
                    timer = &t;
            }
        }
        if (!timer) {
            if (!hwnd) {
                // Thread timers get process-wide identifiers, so a callback
                // can look the timer up in a map of its own.
                id = CHandleTable::Instance().NewTimerId();
                CHandleTable::Instance().SetTimerOwner(id, shared_from_this());
            }
            m_timers.push_back(Timer{hwnd, id, elapse, now + elapse, proc});
        } else {
            timer->elapseNs = elapse;
            timer->dueNs = now + elapse;
            timer->proc = proc;
            timer->quiet = TIMER_AWAKE;
        }
        notify = WakeLocked();
    }
    Notify(notify);
    return hwnd && id == 0 ? 1 : id;
}

BOOL CMessageQueue::KillTimer(HWND hwnd, UINT_PTR id)
{
    bool found = false;
    {
        std::lock_guard lock(m_mutex);
        const auto it = std::find_if(m_timers.begin(), m_timers.end(),
                                     [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
        if (it != m_timers.end()) {
            m_timers.erase(it);
            found = true;
        }
    }
    if (!hwnd)
        CHandleTable::Instance().RemoveTimerOwner(id);
    if (!found)
        return FALSE;

    const std::shared_ptr<CMessageQueue> me = Current();
    if (me.get() == this)
        return TRUE;  // killed from its own tick handler: nothing to wait for
    // Another thread: a tick already handed out must finish first, so the
    // caller may free what the tick uses once this returns.
    for (;;) {
        me->ServeSentMessages();
        const std::uint64_t seen = me->Seq();
        {
            std::lock_guard lock(m_mutex);
            if (m_dead || !m_tickRunning || m_tickHwnd != hwnd || m_tickId != id)
                break;
            m_tickWaiters.push_back(me);
        }
        me->BlockUntilPoked(seen, -1);
    }
    return TRUE;
}

BOOL CMessageQueue::QuietTimer(HWND hwnd, UINT_PTR id, UINT how)
{
    bool notify = false;
    bool waking = false;
    {
        std::lock_guard lock(m_mutex);
        const auto it = std::find_if(m_timers.begin(), m_timers.end(),
                                     [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
        if (it == m_timers.end())
            return FALSE;
        waking = it->quiet && how == TIMER_AWAKE;
        it->quiet = how;
        // A wait that left this timer out must take its next tick in.
        if (waking)
            notify = WakeLocked();
    }
    if (waking)
        Notify(notify);
    return TRUE;
}

void CMessageQueue::WakePointerTimers()
{
    bool notify = false;
    bool waking = false;
    {
        std::lock_guard lock(m_mutex);
        for (Timer& t : m_timers) {
            if (t.quiet == TIMER_QUIET_UNTIL_POINTER) {
                t.quiet = TIMER_AWAKE;
                waking = true;
            }
        }
        if (waking)
            notify = WakeLocked();
    }
    if (waking)
        Notify(notify);
}

BOOL CMessageQueue::IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc)
{
    std::lock_guard lock(m_mutex);
    for (const Timer& t : m_timers) {
        if (t.hwnd == hwnd && t.id == id)
            return t.proc == proc && proc != nullptr;
    }
    // A tick handed out just before its timer was killed still runs its proc.
    return m_tickRunning && m_tickHwnd == hwnd && m_tickId == id && proc != nullptr;
}

void CMessageQueue::AddSuspend()
{
    std::lock_guard lock(m_mutex);
    ++m_suspendCount;
}

DWORD CMessageQueue::Resume()
{
    bool notify;
    DWORD previous;
    {
        std::lock_guard lock(m_mutex);
        previous = static_cast<DWORD>(m_suspendCount);
        if (m_suspendCount > 0)
            --m_suspendCount;
        else
            m_resumePending = true;  // the thread is about to suspend itself: don't lose this
        notify = WakeLocked();
    }
    if (notify)
        m_cv.notify_all();
    return previous;
}

DWORD CMessageQueue::SuspendSelf()
{
    std::unique_lock lock(m_mutex);
    if (m_resumePending) {
        m_resumePending = false;
        return 0;
    }
    const DWORD previous = static_cast<DWORD>(m_suspendCount++);
    while (m_suspendCount > 0) {
        WaitSuspendedLocked(lock);
    }
    m_waiting = false;
    return previous;
}

void CMessageQueue::HonourSuspend()
{
    std::unique_lock lock(m_mutex);
    while (m_suspendCount > 0) {
        WaitSuspendedLocked(lock);
    }
    m_waiting = false;
}

void CMessageQueue::WaitSuspendedLocked(std::unique_lock<std::mutex>& lock)
{
    // A suspended thread waits without a deadline: a simulated clock must
    // not take the deadline of its last timed wait for a live one.
    m_waiting = true;
    m_waitDeadlineNs = -1;
    ++m_waitSerial;
    const std::uint64_t seen = m_seq;
    AnnounceWaitLocked(lock);
    // Resumed or poked meanwhile: the caller looks again.
    if (m_seq == seen)
        m_cv.wait(lock);
}

DWORD CMessageQueue::SuspendCount()
{
    std::lock_guard lock(m_mutex);
    return static_cast<DWORD>(m_suspendCount);
}

void CMessageQueue::RequestStop()
{
    bool notify;
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
        notify = WakeLocked();
    }
    Notify(notify);
}

BOOL CMessageQueue::StopRequested()
{
    std::lock_guard lock(m_mutex);
    return m_stopRequested;
}

void CMessageQueue::Shutdown()
{
    std::deque<SentRecord*> sent;
    std::vector<UINT_PTR> threadTimers;
    std::vector<std::shared_ptr<CMessageQueue>> waiters;
    {
        std::lock_guard lock(m_mutex);
        m_dead = true;
        sent.swap(m_sent);
        for (const Timer& t : m_timers) {
            if (!t.hwnd)
                threadTimers.push_back(t.id);
        }
        m_timers.clear();
        m_posted.clear();
        m_input.clear();
        m_tickRunning = false;
        waiters.swap(m_tickWaiters);
    }
    for (SentRecord* record : sent)
        CompleteSend(record, 0);
    for (UINT_PTR id : threadTimers)
        CHandleTable::Instance().RemoveTimerOwner(id);
    for (const auto& waiter : waiters)
        waiter->Poke();
}

BOOL CMessageQueue::IsDead()
{
    std::lock_guard lock(m_mutex);
    return m_dead;
}
