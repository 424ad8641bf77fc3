#pragma once
// The objects behind event and thread HANDLEs (runtime internal). All of
// their state is guarded by one process-wide lock, which makes a wait on
// several objects atomic; it is taken before any queue's lock. A descriptor
// object has no state of its own: it is ready while poll says its descriptor
// is (see DescriptorEvent.h).
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/Messages.h"

class CMessageQueue;

class CSyncObject {
public:
    enum class Kind { Event, Thread, Descriptor };

    CSyncObject(Kind kind, bool manualReset, bool signaled) : m_kind(kind), m_manualReset(manualReset), m_signaled(signaled) {}

    // Makes a handle for a new object; the handle table keeps it alive until CloseHandle.
    static HANDLE NewHandle(std::shared_ptr<CSyncObject> object);
    static std::shared_ptr<CSyncObject> FromHandle(HANDLE handle);
    static BOOL Close(HANDLE handle);

    // Signals (events: SetEvent; threads: their end) and wakes the waiters.
    void Signal();
    void Reset();
    void SetThreadEnded(DWORD exitCode);
    // Would end a wait now: signalled, or (descriptors) polled ready.
    // Caller holds Mutex().
    bool IsReadyLocked() const;

    // The lock over every object's state.
    static std::mutex& Mutex();

    Kind m_kind;
    bool m_manualReset;
    bool m_signaled;
    DWORD m_exitCode = STILL_ACTIVE;
    std::shared_ptr<CMessageQueue> m_thread;  // the thread's queue (threads)
    std::vector<std::shared_ptr<CMessageQueue>> m_waiters;
    int m_fd = -1;               // descriptors: the descriptor watched
    short m_pollEvents = 0;      // descriptors: poll events that make it ready
    bool m_closed = false;       // descriptors: the handle is closed, its descriptor no longer polled
};
