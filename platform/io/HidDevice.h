#pragma once
// USB HID as the link sees it: list the present HID interfaces with their
// identity, open one exclusively (or shared, for reading or writing), write a report, read one with a time-out,
// drop what is pending, close. The real backend sits on hidapi's hidraw
// flavour; tests install an in-process fake (FakeHidBackend.h). Line B's link
// uses the same interface.
#include <memory>
#include <vector>

#include "platform/base/Messages.h"
#include "platform/base/String.h"
#include "platform/base/Types.h"

struct SHidDeviceInfo {
    CString path;       // interface path, what OpenExclusive takes
    WORD vendorId = 0;
    WORD productId = 0;
    WORD release = 0;   // the device's release number (bcdDevice)
};

// One open device. Every report carries the report id in byte 0 (0 for
// devices without numbered reports), the layout the link's reports use.
class IHidDevice {
public:
    virtual ~IHidDevice() = default;
    // Bytes written, or -1 when the device refused or is gone.
    virtual int Write(const BYTE* report, int size) = 0;
    // Waits up to timeoutMs (on the runtime clock for fakes) for one input
    // report. Bytes read, 0 on time-out, -1 when the device failed or is gone.
    // stop (may be null): an event whose signal ends the wait as the time-out
    // would, whether it came before the read or while it waits.
    virtual int Read(BYTE* report, int size, DWORD timeoutMs, HANDLE stop = nullptr) = 0;
    // Drops input reports already received and not yet read.
    virtual void Drain() = 0;
    // Closes the device: a read waiting in another thread returns -1 at once.
    // The destructor closes too.
    virtual void Close() = 0;
};

// What a shared open is for.
enum class EHidAccess { kRead, kWrite };

class IHidBackend {
public:
    virtual ~IHidBackend() = default;
    // Every present HID interface, in the system's order.
    virtual std::vector<SHidDeviceInfo> Enumerate() = 0;
    // Opens the path for reading and writing, held by this process alone.
    // Null when it is missing, held by another opener, or not permitted.
    virtual std::unique_ptr<IHidDevice> OpenExclusive(const char* path) = 0;
    // Opens the path for reading or for writing beside other shared opens
    // of it, by this process or another: while any is held an exclusive
    // open fails, and while an exclusive one is held these fail. Purging a
    // shared handle is Drain.
    virtual std::unique_ptr<IHidDevice> OpenShared(const char* path, EHidAccess access) = 0;
    // Arrival and removal of interfaces, for the device-change watcher. The
    // listener may be called from any thread; null stops watching.
    using ChangeListener = void (*)(BOOL arrived, const char* path, void* context);
    virtual void Watch(ChangeListener listener, void* context) = 0;
};

// The backend the process uses: the hidapi one (with a simulated processor
// beside its devices when DSP_USB_SIM names one, LoopbackHidBackend.h)
// unless a test installed another. SetHidBackend returns the previous one
// (null: back to that).
IHidBackend* GetHidBackend();
IHidBackend* SetHidBackend(IHidBackend* backend);
