/*
 * Keeps event and thread handles and runs the waits on them. A handle is a number that a
 * process-wide table maps to a shared object, and the public calls look the object up there before
 * they act on it. All waits and non-zero sleeps end in one loop, which puts the calling thread's
 * message queue on each object's waiter list, blocks, and tests the objects again after waking.
 * Signalling sets a flag and pokes the listed queues; the woken thread itself decides whether its
 * wait is over. The table, the flags and the waiter lists share one mutex, which is not held while
 * a thread blocks or is poked.
 */
#include "platform/base/SyncObject.h"

#include <poll.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/base/DescriptorEvent.h"
#include "platform/base/MessageQueue.h"
#include "platform/base/Runtime.h"

namespace {

std::mutex& SyncMutex()
{
    return CSyncObject::Mutex();
}

// The counter moves up by 4 before each use, so the first handle is 0x20004 and a closed handle's
// number is not given to the next object.
struct HandleMap {
    std::unordered_map<std::uintptr_t, std::shared_ptr<CSyncObject>> objects;
    std::uintptr_t next = 0x20000;
};

HandleMap& SyncHandles()
{
    // Never freed, so threads still running while the process exits can go on using the table.
    static HandleMap* map = new HandleMap;
    return *map;
}

// Takes a copy of a waiter list made under the lock. The shared pointers in it keep each queue
// alive even if its thread stops waiting in the meantime.
void PokeAll(const std::vector<std::shared_ptr<CMessageQueue>>& waiters)
{
    for (const auto& waiter : waiters)
        waiter->Poke();
}

// Needed when a wait ends without taking an object: a queue left on the lists would be poked by
// later signals and kept alive by them.
void Unregister(const std::vector<std::shared_ptr<CSyncObject>>& objects, const std::shared_ptr<CMessageQueue>& me)
{
    std::lock_guard lock(SyncMutex());
    for (const auto& object : objects) {
        auto& w = object->m_waiters;
        w.erase(std::remove(w.begin(), w.end(), me), w.end());
    }
}

// The one wait loop behind every blocking call: serves sent messages, takes
// the objects when they are signalled, ends at the deadline (runtime clock)
// or, for a sleep, at a stop request.
DWORD WaitCore(const std::vector<std::shared_ptr<CSyncObject>>& objects, bool waitAll, DWORD timeoutMs, bool stopCutsShort)
{
    const auto me = CMessageQueue::Current();
    // -1 means no deadline. The product is 64-bit because 5000 ms is already 5,000,000,000 ns,
    // more than a DWORD holds.
    const LONGLONG deadline =
        timeoutMs == INFINITE ? -1 : RuntimeNowNs() + static_cast<LONGLONG>(timeoutMs) * 1000000LL;
    // The descriptors not ready yet, which this thread polls while it waits.
    std::vector<pollfd> descriptors;
    for (;;) {
        // Done before the lock is taken: a message served here may lead to SetEvent or another
        // wait, and the mutex is not recursive.
        me->ServeSentMessages();
        me->HonourSuspend();
        std::uint64_t seen;
        descriptors.clear();
        {
            std::lock_guard lock(SyncMutex());
            if (!objects.empty()) {
                if (waitAll) {
                    // Nothing is taken until all objects are ready together. With two auto-reset
                    // events and just the first one set, that one stays set and other threads can
                    // still take it.
                    const bool all = std::all_of(objects.begin(), objects.end(),
                                                 [](const auto& o) { return o->IsReadyLocked(); });
                    if (all) {
                        for (const auto& o : objects) {
                            // An auto-reset event is used up by the wait it ends. Clearing it
                            // under the same lock as the test keeps two threads from both taking
                            // one signal.
                            if (o->m_kind == CSyncObject::Kind::Event && !o->m_manualReset)
                                o->m_signaled = false;
                            auto& w = o->m_waiters;
                            w.erase(std::remove(w.begin(), w.end(), me), w.end());
                        }
                        return WAIT_OBJECT_0;
                    }
                } else {
                    // The lowest ready index wins: if objects 1 and 2 of three are ready, the
                    // result is WAIT_OBJECT_0 + 1 and object 2 keeps its signal.
                    for (size_t i = 0; i < objects.size(); ++i) {
                        if (objects[i]->IsReadyLocked()) {
                            if (objects[i]->m_kind == CSyncObject::Kind::Event && !objects[i]->m_manualReset)
                                objects[i]->m_signaled = false;
                            for (const auto& o : objects) {
                                auto& w = o->m_waiters;
                                w.erase(std::remove(w.begin(), w.end(), me), w.end());
                            }
                            return WAIT_OBJECT_0 + static_cast<DWORD>(i);
                        }
                    }
                }
                // Joining the lists under the lock that covered the failed test means no signal
                // can slip in between unnoticed. The search keeps a queue from being listed twice
                // when the loop comes round again or a handle is repeated.
                for (const auto& o : objects) {
                    if (std::find(o->m_waiters.begin(), o->m_waiters.end(), me) == o->m_waiters.end())
                        o->m_waiters.push_back(me);
                    // (A wait for any object found none ready above.)
                    if (o->m_kind == CSyncObject::Kind::Descriptor && (!waitAll || !o->IsReadyLocked()))
                        AddDescriptorPollLocked(*o, descriptors);
                }
            }
            // Read before the lock is released, so a signal that arrives before the thread blocks
            // comes later than the number passed to BlockUntilPoked.
            seen = me->Seq();
        }
        // Tested after the objects, so a timeout of 0 still checks them once and takes what is
        // ready.
        if ((stopCutsShort && me->StopRequested()) || (deadline >= 0 && RuntimeNowNs() >= deadline)) {
            Unregister(objects, me);
            return WAIT_TIMEOUT;
        }
        me->BlockUntilPoked(seen, deadline, &descriptors);
    }
}

}  // namespace

std::mutex& CSyncObject::Mutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

bool CSyncObject::IsReadyLocked() const
{
    return m_kind == Kind::Descriptor ? IsDescriptorReady(m_fd, m_pollEvents) : m_signaled;
}

HANDLE CSyncObject::NewHandle(std::shared_ptr<CSyncObject> object)
{
    std::lock_guard lock(SyncMutex());
    auto& map = SyncHandles();
    map.next += 4;
    map.objects[map.next] = std::move(object);
    return reinterpret_cast<HANDLE>(map.next);
}

// The caller gets its own reference, so the object outlives a CloseHandle made by another thread
// meanwhile. Unknown and closed handles give null.
std::shared_ptr<CSyncObject> CSyncObject::FromHandle(HANDLE handle)
{
    std::lock_guard lock(SyncMutex());
    const auto& objects = SyncHandles().objects;
    const auto it = objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == objects.end() ? nullptr : it->second;
}

// Removes just the table's reference. A thread already waiting on the object holds its own and
// goes on waiting.
BOOL CSyncObject::Close(HANDLE handle)
{
    std::shared_ptr<CSyncObject> dropped;  // released outside the lock
    std::lock_guard lock(SyncMutex());
    auto& objects = SyncHandles().objects;
    const auto it = objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == objects.end())
        return FALSE;
    dropped = std::move(it->second);
    objects.erase(it);
    if (dropped && dropped->m_kind == Kind::Descriptor)
        ForgetDescriptorLocked(*dropped);
    return TRUE;
}

// Pokes all waiters even for an auto-reset event: the first to get the lock clears the flag, and
// the others find it clear and block again. With no waiter the flag stays set for the next wait.
void CSyncObject::Signal()
{
    std::vector<std::shared_ptr<CMessageQueue>> waiters;
    {
        std::lock_guard lock(SyncMutex());
        m_signaled = true;
        waiters = m_waiters;
    }
    PokeAll(waiters);
}

void CSyncObject::Reset()
{
    std::lock_guard lock(SyncMutex());
    m_signaled = false;
}

void CSyncObject::SetThreadEnded(DWORD exitCode)
{
    std::vector<std::shared_ptr<CMessageQueue>> waiters;
    {
        std::lock_guard lock(SyncMutex());
        // Stored under the same lock as the flag, so a thread released by this end reads the final
        // code.
        m_exitCode = exitCode;
        m_signaled = true;
        waiters = m_waiters;
    }
    PokeAll(waiters);
}

// The first and last arguments are ignored, so two calls with the same name make two separate
// events.
HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, LPCSTR)
{
    return CSyncObject::NewHandle(
        std::make_shared<CSyncObject>(CSyncObject::Kind::Event, manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event)
{
    const auto object = CSyncObject::FromHandle(event);
    // The kind test keeps a thread handle from being marked as ended through SetEvent.
    if (!object || object->m_kind != CSyncObject::Kind::Event)
        return FALSE;
    object->Signal();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    const auto object = CSyncObject::FromHandle(event);
    if (!object || object->m_kind != CSyncObject::Kind::Event)
        return FALSE;
    object->Reset();
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    return CSyncObject::Close(handle);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs)
{
    return WaitForMultipleObjects(1, &handle, FALSE, timeoutMs);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles)
        return WAIT_FAILED;
    std::vector<std::shared_ptr<CSyncObject>> objects;
    objects.reserve(count);
    // One unknown handle fails the whole call before any object is taken or any waiter list
    // changed.
    for (DWORD i = 0; i < count; ++i) {
        auto object = CSyncObject::FromHandle(handles[i]);
        if (!object)
            return WAIT_FAILED;
        objects.push_back(std::move(object));
    }
    return WaitCore(objects, waitAll != FALSE, timeoutMs, false);
}

void Sleep(DWORD ms)
{
    if (ms == 0) {
        ServeSentMessages();
        return;
    }
    // With no objects to wait for, just the deadline or a stop request ends the loop.
    WaitCore({}, false, ms, true);
}

DWORD ResumeThread(HANDLE thread)
{
    const auto object = CSyncObject::FromHandle(thread);
    if (!object || object->m_kind != CSyncObject::Kind::Thread || !object->m_thread)
        return static_cast<DWORD>(-1);
    return object->m_thread->Resume();
}

DWORD SuspendThread(HANDLE thread)
{
    const auto object = CSyncObject::FromHandle(thread);
    if (!object || object->m_kind != CSyncObject::Kind::Thread || !object->m_thread || object->m_thread->IsDead())
        return static_cast<DWORD>(-1);
    // A thread suspending itself has to block here, inside the call; for another thread the count
    // is raised and this call returns.
    if (object->m_thread == CMessageQueue::Current())
        return object->m_thread->SuspendSelf();
    const DWORD previous = object->m_thread->SuspendCount();
    object->m_thread->AddSuspend();
    return previous;
}

// Gives STILL_ACTIVE until SetThreadEnded stores the real code.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    const auto object = CSyncObject::FromHandle(thread);
    if (!object || object->m_kind != CSyncObject::Kind::Thread || !exitCode)
        return FALSE;
    std::lock_guard lock(SyncMutex());
    *exitCode = object->m_exitCode;
    return TRUE;
}

DWORD GetThreadId(HANDLE thread)
{
    const auto object = CSyncObject::FromHandle(thread);
    if (!object || object->m_kind != CSyncObject::Kind::Thread || !object->m_thread)
        return 0;
    return object->m_thread->ThreadId();
}
