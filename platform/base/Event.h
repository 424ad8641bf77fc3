#pragma once
// An event object as the class library wraps it: auto-reset unless asked
// otherwise, not signalled unless asked otherwise.
#include "platform/base/Runtime.h"

class CEvent {
public:
    explicit CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCSTR name = nullptr, void* security = nullptr)
        : m_hObject(CreateEvent(security, manualReset, initiallyOwn, name))
    {
    }
    ~CEvent() { ::CloseHandle(m_hObject); }
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    BOOL SetEvent() { return ::SetEvent(m_hObject); }
    BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
    // TRUE when the event was signalled within the time.
    BOOL Lock(DWORD timeoutMs = INFINITE) { return ::WaitForSingleObject(m_hObject, timeoutMs) == WAIT_OBJECT_0; }
    BOOL Unlock() { return TRUE; }
    operator HANDLE() const { return m_hObject; }

    HANDLE m_hObject;
};
