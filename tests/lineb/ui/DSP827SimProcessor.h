#pragma once
// The simulated line-B processor as a USB device of the fake HID backend,
// for tests of the main form's link: plugged when the test says so, the
// form connected to it up to the end of the live read; at the end (once
// the form's worker has stopped) unplugged, with the link's process-wide
// state as at start.
#include <gtest/gtest.h>

#include "tests/lineb/ui/DSP827LinkState.h"
#include "platform/io/FakeHidBackend.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimProfile.h"

class CDsp827SimProcessor {
public:
    explicit CDsp827SimProcessor(const char* path, const dspsim::SSimProfile& profile = dspsim::LineBProfile())
        : m_device{path, 0x0483, 0x5750, 0x0200, profile}
    {
    }

    void Plug() { m_backend.Backend().AddDevice(m_device.Info(), &m_device, TRUE); }
    void Unplug()
    {
        m_backend.Backend().RemoveDevice(m_device.Path().GetString());
        ResetDsp827LinkState();
    }
    // Plugs the processor, presses the form's connect key and waits until
    // the live read the accepted identity starts is done.
    void Connect(lineb::CDSP827View& view)
    {
        Plug();
        view.OnConnectButton();
        ASSERT_TRUE(view.IsConnected());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_device.Processor().Log().empty(); }, 5000));
        ASSERT_TRUE(WaitDsp827LiveRead(view))
            << lineb::g_deviceConnected.load() << lineb::g_bulkTransferActive.load()
            << view.TransferWindow()->IsWindowVisible() << view.IsConnected() << m_device.Processor().Log().size();
    }

    CFakeHidBackendScope m_backend;
    mutable dspsim::CSimHidDevice m_device;
};
