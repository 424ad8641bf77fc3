#pragma once
// dspsim's USB report side served in-process on a loopback port, as
// `dspsim --usb` serves it, with the editors' backend for it
// (DSP_USB_SIM's) installed as the process's HID backend for the object's
// life: an editor's whole link, sockets included, against the simulated
// processor, which restarts after a firmware apply step by closing its
// port for the restart time. The server's waits follow the runtime clock,
// so a simulated clock installed first drives it as it drives the editor.
#include <functional>
#include <memory>
#include <mutex>

#include "platform/io/HidDevice.h"
#include "platform/io/LoopbackHidBackend.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimProfile.h"
#include "tools/dspsim/SimTcpServerThread.h"
#include "tools/dspsim/SimUsbStream.h"

namespace testsupport {

class CLoopbackDspSim {
public:
    explicit CLoopbackDspSim(const dspsim::SSimProfile& profile = dspsim::LineBProfile())
        : m_device("dspsim", CLoopbackHidBackend::kVendorId, CLoopbackHidBackend::kProductId,
                   CLoopbackHidBackend::kRelease, profile)
    {
    }
    ~CLoopbackDspSim() { Stop(); }
    CLoopbackDspSim(const CLoopbackDspSim&) = delete;
    CLoopbackDspSim& operator=(const CLoopbackDspSim&) = delete;

    // Serves on a free port and installs the backend; FALSE when no port.
    BOOL Start()
    {
        if (!m_server.Start(0))
            return FALSE;
        m_backend = std::make_unique<CLoopbackHidBackend>(m_server.Port(), nullptr);
        m_previous = SetHidBackend(m_backend.get());
        return TRUE;
    }
    // Puts the former backend back and ends the server.
    void Stop()
    {
        if (m_backend) {
            SetHidBackend(m_previous);
            m_backend.reset();
        }
        m_server.Stop();
    }

    dspsim::CSimHidDevice& Device() { return m_device; }
    dspsim::CSimProcessor& Processor() { return m_device.Processor(); }
    // The path the editor lists the processor under.
    const CString& Path() const { return m_backend->DevicePath(); }
    int Restarts()
    {
        int n = 0;
        m_server.Call([&n](dspsim::CSimTcpServer& s) { n = s.Restarts(); });
        return n;
    }
    // Runs on the serving thread each time an editor's input has reached
    // the processor (null: nothing).
    void SetInputWatch(std::function<void()> watch) { m_stream.SetWatch(std::move(watch)); }

private:
    class CWatchedStream : public dspsim::CSimUsbStream {
    public:
        using CSimUsbStream::CSimUsbStream;
        void SetWatch(std::function<void()> watch)
        {
            std::lock_guard lock(m_watchMutex);
            m_watch = std::move(watch);
        }
        void Feed(const BYTE* data, std::size_t n) override
        {
            CSimUsbStream::Feed(data, n);
            std::lock_guard lock(m_watchMutex);
            if (m_watch)
                m_watch();
        }

    private:
        std::mutex m_watchMutex;
        std::function<void()> m_watch;
    };

    dspsim::CSimHidDevice m_device;
    CWatchedStream m_stream{m_device};
    dspsim::CSimTcpServerThread m_server{m_device.Processor(), &m_stream};
    std::unique_ptr<CLoopbackHidBackend> m_backend;
    IHidBackend* m_previous = nullptr;
};

}  // namespace testsupport
