#pragma once
// The simulated line-B processor as a USB device of the fake HID backend,
// for tests of the main form's link: plugged when the test says so; at the
// end (once the form's worker has stopped) unplugged, with the link's
// process-wide state as at start.
#include <mutex>

#include "lineb/ProgramImage.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "model/LinkState.h"
#include "platform/io/FakeHidBackend.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimProfile.h"

// The link's process-wide state as at start: no USB device chosen or open,
// no upgrade step, nothing read from a processor.
inline void ResetDsp827LinkState()
{
    {
        std::lock_guard lock(g_usbDeviceLock);
        g_usbDevicePath.Empty();
        g_usbDevicePaths.clear();
    }
    ::g_connectionMode = 0;
    ::g_usbOpen = 0;
    g_curIapStep = 0;
    lineb::g_deviceConnected = 0;
}

class CDsp827SimProcessor {
public:
    explicit CDsp827SimProcessor(const char* path) : m_device{path, 0x0483, 0x5750, 0x0200, dspsim::LineBProfile()} {}

    void Plug() { m_backend.Backend().AddDevice(m_device.Info(), &m_device, TRUE); }
    void Unplug()
    {
        m_backend.Backend().RemoveDevice(m_device.Path().GetString());
        ResetDsp827LinkState();
    }

    CFakeHidBackendScope m_backend;
    mutable dspsim::CSimHidDevice m_device;
};
