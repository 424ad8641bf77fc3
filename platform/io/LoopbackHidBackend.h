#pragma once
// USB HID through a simulated processor on loopback, for trying an editor
// without hardware: DSP_USB_SIM=127.0.0.1:PORT names the port where
// `dspsim --usb` serves its report side. The processor is listed beside the
// other backend's devices as one HID interface (0483:5750, release 0200);
// opening it connects, and the socket then carries 65-byte reports each way,
// report id first. dspsim serves one editor at a time and greets the one it
// serves: a connection without the greeting is no open. dspsim gone (its
// end of the connection closed) is the device gone: handles fail and the
// watcher hears of its removal.
//
// Only 127.0.0.1 is served; any other address is refused with a trace line
// and nothing is tried (the process's HID stays the other backend alone).
#include <memory>
#include <mutex>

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

    // Lists its processor after others' devices (null: none).
    CLoopbackHidBackend(int port, IHidBackend* others);
    ~CLoopbackHidBackend() override;

    // The port of "127.0.0.1:PORT" (1..65535), 0 for anything else.
    static int ParseAddress(const char* text);
    // The backend the environment asks for: this one over hidapi when the
    // variable names a loopback port, else hidapi alone (traced when the
    // variable was refused). Made once.
    static IHidBackend& FromEnvironment(IHidBackend& hidapi);

    const CString& DevicePath() const { return m_path; }

    std::vector<SHidDeviceInfo> Enumerate() override;
    // Connects and waits for the greeting; null when nothing serves the
    // port, another editor is served, or this process holds it already.
    std::unique_ptr<IHidDevice> OpenExclusive(const char* path) override;
    // Shared handles are not served for the simulated processor.
    std::unique_ptr<IHidDevice> OpenShared(const char* path, EHidAccess access) override;
    void Watch(ChangeListener listener, void* context) override;

    // What the handles share with the backend (they may outlive a watch).
    struct SShared {
        std::mutex mutex;
        ChangeListener listener = nullptr;
        void* context = nullptr;
        bool held = false;  // a handle of this process is open
    };

private:
    int m_port;
    IHidBackend* m_pOthers;
    CString m_path;
    std::shared_ptr<SShared> m_shared;
};
