#pragma once
// The objects behind event and thread HANDLEs (runtime internal). All of
// their state is guarded by one process-wide lock, which makes a wait on
// several objects atomic; it is taken before any queue's lock.
#include <memory>
#include <vector>

#include "platform/base/Messages.h"

class CMessageQueue;

class CSyncObject {
public:
    enum class Kind { Event, Thread };

    CSyncObject(Kind kind, bool manualReset, bool signaled) : m_kind(kind), m_manualReset(manualReset), m_signaled(signaled) {}

    // Makes a handle for a new object; the handle table keeps it alive until CloseHandle.
    static HANDLE NewHandle(std::shared_ptr<CSyncObject> object);
    static std::shared_ptr<CSyncObject> FromHandle(HANDLE handle);
    static BOOL Close(HANDLE handle);

    // Signals (events: SetEvent; threads: their end) and wakes the waiters.
    void Signal();
    void Reset();
    void SetThreadEnded(DWORD exitCode);

    Kind m_kind;
    bool m_manualReset;
    bool m_signaled;
    DWORD m_exitCode = STILL_ACTIVE;
    std::shared_ptr<CMessageQueue> m_thread;  // the thread's queue (threads)
    std::vector<std::shared_ptr<CMessageQueue>> m_waiters;
};
