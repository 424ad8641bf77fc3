#pragma once
// The real HID backend: hidapi over hidraw. hidraw hands out input reports of
// devices without numbered reports without their id byte; the backend puts
// the 0 back so that every report starts with its id. An exclusive open is
// an advisory lock on the device node: two editors
// (or two links of one editor) never share a processor, while tools that do
// not take the lock are not kept out.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/io/HidDevice.h"

class CHidapiBackend : public IHidBackend {
public:
    CHidapiBackend();
    ~CHidapiBackend() override;

    std::vector<SHidDeviceInfo> Enumerate() override;
    std::unique_ptr<IHidDevice> OpenExclusive(const char* path) override;
    std::unique_ptr<IHidDevice> OpenShared(const char* path, EHidAccess access) override;
    // Watches by comparing the interface list every half second.
    void Watch(ChangeListener listener, void* context) override;

    static CHidapiBackend& Instance();

private:
    // Opens path under an advisory lock of lockKind (LOCK_EX or LOCK_SH).
    std::unique_ptr<IHidDevice> OpenLocked(const char* path, int lockKind);
    void StopWatching();
    void WatchLoop();

    std::mutex m_watchMutex;
    std::condition_variable m_wake;
    std::thread m_watcher;
    std::atomic<bool> m_stopWatch{false};
    ChangeListener m_listener = nullptr;
    void* m_context = nullptr;
};
