#pragma once
// Hands the HID backend's arrivals and removals to the windows registered
// for them, as posted WM_DEVICECHANGE messages (DeviceNotify.h).
#include <mutex>
#include <vector>

#include "platform/io/DeviceNotify.h"
#include "platform/io/HidDevice.h"

class CHidWatcher {
public:
    static CHidWatcher& Instance();

    HDEVNOTIFY Register(HWND hwnd);
    BOOL Unregister(HDEVNOTIFY handle);

private:
    CHidWatcher() = default;
    static void OnChange(BOOL arrived, const char* path, void* context);
    void Post(BOOL arrived, const char* path);

    struct SRegistration {
        HWND hwnd;
        unsigned id;
    };
    std::mutex m_mutex;
    std::vector<SRegistration> m_windows;
    unsigned m_nextId = 0;
    IHidBackend* m_watched = nullptr;
};
