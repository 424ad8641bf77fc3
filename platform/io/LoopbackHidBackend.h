#pragma once
// USB HID through simulated processors on loopback, for trying an editor
// without hardware: DSP_USB_SIM=127.0.0.1:PORT names the port where
// `dspsim --usb` serves its report side, and several such addresses
// separated by commas name several processors. Each is listed beside the
// other backend's devices, in the variable's order, as one HID interface
// (0483:5750, release 0200); opening it connects, and the socket then
// carries 65-byte reports each way, report id first. dspsim serves one
// editor at a time and greets the one it serves: a connection without the
// greeting is no open. dspsim gone (its end of the connection closed) is the
// device gone: handles fail and the watcher hears of its removal.
//
// Shared handles (one for reading, one for writing, as many as wanted) go
// over one connection of this process: the first connects, the others use
// it, and it ends with the last of them. Exclusive and shared opens of one
// processor exclude each other, as on a real device.
//
// Only 127.0.0.1 is served; any other address (or an empty or repeated
// one) refuses the whole variable with a trace line and nothing is tried
// (the process's HID stays the other backend alone).
#include <memory>
#include <mutex>
#include <vector>

#include "platform/io/HidDevice.h"

constexpr const char* kLoopbackHidVariable = "DSP_USB_SIM";
// What dspsim sends first to the editor it serves.
constexpr BYTE kLoopbackHidGreeting[4] = {'D', 'S', 'P', 'U'};
constexpr int kLoopbackHidReportSize = 65;

class CLoopbackHidBackend : public IHidBackend {
public:
    static constexpr WORD kVendorId = 0x0483;
    static constexpr WORD kProductId = 0x5750;
    static constexpr WORD kRelease = 0x0200;
    // How long an open waits for the greeting.
    static constexpr DWORD kGreetingWaitMs = 3000;

    // Lists its processors after others' devices (null: none), one per
    // port in the given order.
    CLoopbackHidBackend(std::vector<int> ports, IHidBackend* others);
    CLoopbackHidBackend(int port, IHidBackend* others);
    ~CLoopbackHidBackend() override;

    // The port of "127.0.0.1:PORT" (1..65535), 0 for anything else.
    static int ParseAddress(const char* text);
    // The ports of the variable's comma-separated addresses, in order; none
    // when any of them is refused or repeated.
    static std::vector<int> ParseAddresses(const char* text);
    // The backend the environment asks for: this one over hidapi when the
    // variable names a loopback port, else hidapi alone (traced when the
    // variable was refused). Made once.
    static IHidBackend& FromEnvironment(IHidBackend& hidapi);

    // The path of the processor at index (in the order of the ports).
    const CString& DevicePath(std::size_t index = 0) const;

    std::vector<SHidDeviceInfo> Enumerate() override;
    // Connects and waits for the greeting; null when nothing serves the
    // port, another editor is served, or this process holds it already.
    std::unique_ptr<IHidDevice> OpenExclusive(const char* path) override;
    // A handle for reading or for writing only, over the connection this
    // process's shared handles of the processor have (the first makes it as
    // an exclusive open does); null while it is held exclusively, when its
    // connection is gone, or when it cannot be made.
    std::unique_ptr<IHidDevice> OpenShared(const char* path, EHidAccess access) override;
    void Watch(ChangeListener listener, void* context) override;

    // What the handles share with the backend (they may outlive a watch).
    struct SShared {
        std::mutex mutex;
        ChangeListener listener = nullptr;
        void* context = nullptr;
    };
    // One simulated processor and what this process holds of it.
    struct SDevice;

private:
    std::shared_ptr<SDevice> Find(const char* path) const;

    IHidBackend* m_pOthers;
    std::shared_ptr<SShared> m_shared;
    std::vector<std::shared_ptr<SDevice>> m_devices;
};
