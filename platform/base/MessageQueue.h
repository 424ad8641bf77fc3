#pragma once
// One thread's message queue: posted messages, raw input and messages sent
// from other threads, the quit flag, the thread's timers and the doorbell an
// outside event loop listens to. Every runtime wait of a thread blocks on its
// own queue, so anything that may end a wait (a post, a send, a reply, an
// event, a clock step) wakes the thread by poking its queue.
//
// The window layer uses the public part: Current(), SetHook(), ClearDoorbell(),
// HasWork(), NextTimerDueNs(), ServeSentMessages(). The rest is the runtime's.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/Messages.h"
#include "platform/base/QueueHook.h"

class IClock;
struct pollfd;

class CMessageQueue : public std::enable_shared_from_this<CMessageQueue> {
public:
    explicit CMessageQueue(DWORD threadId);
    ~CMessageQueue();
    CMessageQueue(const CMessageQueue&) = delete;
    CMessageQueue& operator=(const CMessageQueue&) = delete;

    // The calling thread's queue, made on first use.
    static std::shared_ptr<CMessageQueue> Current();
    // The same without taking a share of it: lives as long as the thread.
    static CMessageQueue& CurrentRef();
    // TRUE when the calling thread has a queue already (Current makes one).
    static bool HasCurrent();
    // The queue of a live thread, or null.
    static std::shared_ptr<CMessageQueue> Find(DWORD threadId);
    // A thread made by the runtime takes the queue prepared for it; at its
    // end the queue is shut down before the thread counts as ended.
    static void AttachCurrent(std::shared_ptr<CMessageQueue> queue);
    static void DetachCurrent();

    DWORD ThreadId() const { return m_threadId; }

    // Outside event loop (owner thread). Null removes it.
    void SetHook(IQueueHook* hook);
    IQueueHook* Hook() const { return m_hook.load(); }
    void ClearDoorbell() { m_doorbell.store(false); }
    // Rings the hook if the doorbell flag was clear.
    void Ring();

    // TRUE when a retrieval would find something now: a sent or posted
    // message, input, the quit flag or a due timer.
    BOOL HasWork();
    // Earliest timer due time on the runtime clock, -1 when no timer runs.
    LONGLONG NextTimerDueNs();
    // Runs the messages other threads have sent to this thread (owner thread).
    void ServeSentMessages();

    // ---- runtime internals ----
    struct SentRecord {
        HWND hwnd = nullptr;
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        LRESULT result = 0;
        bool done = false;  // guarded by the sender's queue mutex
        std::shared_ptr<CMessageQueue> sender;
    };
    struct Timer {
        HWND hwnd = nullptr;
        UINT_PTR id = 0;
        LONGLONG elapseNs = 0;
        LONGLONG dueNs = 0;
        TIMERPROC proc = nullptr;
        UINT quiet = 0;  // TIMER_AWAKE, TIMER_QUIET or TIMER_QUIET_UNTIL_POINTER
    };

    // Wakes the owner from any runtime wait and rings the doorbell.
    void Poke();
    // Counter a waiter reads before checking its condition; a poke changes it.
    std::uint64_t Seq();
    // Blocks the owner until poked, a sent message arrives or deadlineNs
    // passes on the runtime clock (-1: no deadline); given descriptors, also
    // until one of them turns ready. The owner polls those itself, beside a
    // wake-up descriptor of its queue that a poke writes to, so the data
    // reaches the waiting thread with no other thread in between.
    void BlockUntilPoked(std::uint64_t seen, LONGLONG deadlineNs, std::vector<pollfd>* descriptors = nullptr);
    // Blocks the owner until poked, for a lock it waits for: messages sent to
    // it wait (a lock serves nothing), and the thread is not idle for
    // IsBlocked, though GetWaitState counts it as waiting.
    void BlockForLock(std::uint64_t seen);
    // TRUE while the owner is blocked with no wake-up pending.
    BOOL IsBlocked();
    // The same, with the deadline of the wait (-1: none) and a number that
    // changes with every wait, for a clock that jumps when all threads wait.
    BOOL GetWaitState(LONGLONG* deadlineNs, std::uint64_t* waitSerial);

    // Posted and raw-input lists (mouse moves coalesce); FALSE once the thread
    // has ended. ring = false leaves the doorbell to the caller (who holds a
    // lock the hook must not meet).
    BOOL Post(const MSG& msg, bool ring = true);
    BOOL PostInput(const MSG& msg, bool ring = true);
    void PostQuit(int exitCode);
    // Queues a send record; FALSE once the thread has ended.
    BOOL QueueSend(SentRecord* record);
    static void CompleteSend(SentRecord* record, LRESULT result);
    bool IsSendDone(const SentRecord* record);  // record sent by this queue's thread
    void RemoveWindow(HWND hwnd);  // drops its posted messages and timers

    // Retrieval (owner thread).
    BOOL Peek(MSG* msg, HWND hwndFilter, UINT filterMin, UINT filterMax, UINT removeFlags);
    BOOL Get(MSG* msg, HWND hwndFilter, UINT filterMin, UINT filterMax);
    void WaitForMessage();

    // Timers. SetTimer returns the id used; KillTimer waits while the timer's
    // tick runs on the owner when called from another thread.
    UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, DWORD elapseMs, TIMERPROC proc);
    BOOL KillTimer(HWND hwnd, UINT_PTR id);
    BOOL IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc);
    // A quiet timer keeps its period and phase but neither fires nor wakes
    // the thread (under a manual clock it still counts as due, so a test's
    // steps stay the same); woken, it fires again from its next tick.
    BOOL QuietTimer(HWND hwnd, UINT_PTR id, UINT how);
    // The pointer moved: wakes the timers quiet until it does.
    void WakePointerTimers();
    void EndTick();  // the tick handed out by the last retrieval has been handled

    // Suspension and stop requests.
    void AddSuspend();                 // another thread asks this one to stop at its next runtime call
    DWORD Resume();                     // previous count; a resume of a running thread is kept for its next self-suspend
    DWORD SuspendSelf();                // owner only
    void HonourSuspend();               // owner: parks while suspended
    DWORD SuspendCount();
    void RequestStop();
    BOOL StopRequested();

    // The thread has ended: sends to it complete with 0, posts fail.
    void Shutdown();
    BOOL IsDead();

private:
    // Raw input waits unresolved. An entry is resolved once, when it is
    // taken; one taken and then not wanted by the peek that took it goes
    // back resolved, so its effects are never applied twice. Serials give the
    // entries' order, which holds while the hook runs without the lock.
    struct InputEntry {
        MSG msg{};
        std::uint64_t serial = 0;
        bool resolved = false;
    };

    // A retrieval's filter. A window filter matches the window and its
    // descendants, whose handles are gathered from the hook before any lock
    // is taken (the window tree is not the runtime's to walk under its locks).
    struct Filter {
        HWND hwnd = nullptr;      // null: any; (HWND)-1: thread messages only
        std::vector<HWND> family;  // window filter: the window and its descendants, sorted
        UINT min = 0;
        UINT max = 0;
        bool MatchesWindow(HWND h) const;
        bool Matches(const MSG& msg) const;
        bool MatchesRange(UINT message) const;
    };
    static Filter MakeFilter(HWND hwndFilter, UINT filterMin, UINT filterMax, IQueueHook* hook);

    BOOL PeekInput(MSG* msg, const Filter& filter, BOOL remove, IQueueHook* hook);
    bool NextInputLocked(std::uint64_t after, InputEntry& entry) const;
    bool TakeInputLocked(std::uint64_t serial, InputEntry& entry);
    void PutBackInputLocked(const InputEntry& entry);
    BOOL PeekTimerLocked(MSG* msg, const Filter& filter, BOOL remove, LONGLONG now);
    LONGLONG NextDueLocked(const Filter& filter) const;
    // The ticks a quiet timer let pass by now count as taken, as an awake
    // timer's would have been while the thread waited.
    void PassQuietTicks();
    bool WakeLocked();  // bumps the counter; TRUE when the owner must be notified
    void Notify(bool notify);
    void ClearRunningTick();
    void WaitSuspendedLocked(std::unique_lock<std::mutex>& lock);  // one wait of a suspended owner
    // Tells the clock the owner counts as waiting now, with the lock let go
    // meanwhile (the clock may look at every queue, this one included).
    void AnnounceWaitLocked(std::unique_lock<std::mutex>& lock);
    // One poll of the descriptors and the wake-up descriptor until a poke or
    // the deadline; the lock is let go meanwhile.
    void PollLocked(std::unique_lock<std::mutex>& lock, std::vector<pollfd>& descriptors, LONGLONG deadlineNs,
                    IClock* clock);

    const DWORD m_threadId;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::uint64_t m_seq = 0;
    bool m_waiting = false;
    // The owner's wake-up descriptor (made on its first descriptor wait),
    // written by a poke while the owner polls, and read again after.
    int m_wakeFd = -1;
    bool m_polling = false;
    bool m_wakeWritten = false;
    LONGLONG m_waitDeadlineNs = -1;
    std::uint64_t m_waitSerial = 0;
    bool m_lockWait = false;  // the wait is BlockForLock's
    bool m_dead = false;
    std::deque<MSG> m_posted;
    std::deque<InputEntry> m_input;
    std::uint64_t m_inputSerial = 0;
    std::deque<SentRecord*> m_sent;
    bool m_quit = false;
    int m_quitCode = 0;
    std::vector<Timer> m_timers;
    bool m_tickRunning = false;
    HWND m_tickHwnd = nullptr;
    UINT_PTR m_tickId = 0;
    std::vector<std::shared_ptr<CMessageQueue>> m_tickWaiters;
    int m_suspendCount = 0;
    bool m_resumePending = false;
    bool m_stopRequested = false;
    std::atomic<bool> m_doorbell{false};
    std::atomic<IQueueHook*> m_hook{nullptr};
};
