#pragma once
// An in-process HID backend for tests and the simulator: devices with a
// path and identity of the test's choosing, plugged in and pulled out at
// will (the watcher hears of it), opened exclusively or shared, with opens that can be
// made to fail. What a device does with reports is its endpoint's business
// (the simulated processor provides one).
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/io/HidDevice.h"

// The device side of a fake HID device.
class IFakeHidEndpoint {
public:
    virtual ~IFakeHidEndpoint() = default;
    // A report from the host; bytes taken or -1.
    virtual int OnWrite(const BYTE* report, int size) = 0;
    // As IHidDevice::Read. The wait must end with -1 as soon as gone is set
    // (WakeReaders is called then), and with 0 once stop (may be null) is.
    virtual int OnRead(BYTE* report, int size, DWORD timeoutMs, const std::atomic<bool>& gone, HANDLE stop) = 0;
    virtual void OnDrain() = 0;
    // Ends the waits of OnRead so that they look at gone again.
    virtual void WakeReaders() = 0;
};

class CFakeHidBackend : public IHidBackend {
public:
    CFakeHidBackend();
    ~CFakeHidBackend() override;

    // Adds a device, plugged in unless told otherwise; the endpoint must
    // outlive the backend's use of it (remove the device first). A path
    // holds one device: FALSE, and nothing changed, while one is listed
    // under it (plugged in or not; paths compare without case).
    BOOL AddDevice(const SHidDeviceInfo& info, IFakeHidEndpoint* endpoint, BOOL plugged = TRUE);
    // Pulls the device out (if in) and forgets it.
    void RemoveDevice(const char* path);
    // Plug and unplug announce the change to the watcher. Unplugging fails
    // every handle open on the device at once.
    void Plug(const char* path);
    void Unplug(const char* path);
    // Another program holds the device: exclusive opens fail.
    void SetHeldElsewhere(const char* path, BOOL held);
    // The next count opens of the path fail, after the first `after` that
    // succeed.
    void FailNextOpens(const char* path, int count, int after = 0);

    // Handles open now (all devices), and opens made so far.
    int OpenHandles() const { return m_openHandles.load(); }
    int OpensMade() const { return m_opensMade.load(); }

    std::vector<SHidDeviceInfo> Enumerate() override;
    std::unique_ptr<IHidDevice> OpenExclusive(const char* path) override;
    // A read handle refuses writes and a write handle reads.
    std::unique_ptr<IHidDevice> OpenShared(const char* path, EHidAccess access) override;
    void Watch(ChangeListener listener, void* context) override;

    struct SDevice;

private:
    std::shared_ptr<SDevice> FindLocked(const char* path) const;
    void Announce(BOOL arrived, const char* path);
    void SetPlugged(const char* path, BOOL plugged, BOOL forget);
    // shared: -1 exclusive, else the access of a shared open.
    std::unique_ptr<IHidDevice> Open(const char* path, int shared);

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<SDevice>> m_devices;
    ChangeListener m_listener = nullptr;
    void* m_context = nullptr;
    std::atomic<int> m_openHandles{0};
    std::atomic<int> m_opensMade{0};

    friend class CFakeHidHandle;
};

// Installs a fake backend for a scope and puts the previous one back.
class CFakeHidBackendScope {
public:
    CFakeHidBackendScope() : m_previous(SetHidBackend(&m_backend)) {}
    ~CFakeHidBackendScope() { SetHidBackend(m_previous); }
    CFakeHidBackendScope(const CFakeHidBackendScope&) = delete;
    CFakeHidBackendScope& operator=(const CFakeHidBackendScope&) = delete;
    CFakeHidBackend& Backend() { return m_backend; }

private:
    CFakeHidBackend m_backend;
    IHidBackend* m_previous;
};
