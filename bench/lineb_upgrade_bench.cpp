// Line B's firmware upgrade of a DSP and an MCU image: the shared worker
// with line B's engine, timings and update profile against the simulated
// line-B processor's HID device, which restarts after the apply step, on
// the simulated clock. The upgrade's floor is its pacing: a second of
// keep-alive, the 2 s pause after it and the 3 s wait for the restarted
// processor; each frame is one report exchange, which the simulated
// processor answers at once. Counter: the simulated time over that floor
// (goal: at most 1.05).
#include <benchmark/benchmark.h>

#include <mutex>
#include <string>

#include "lineb/ImageDefaults.h"
#include "lineb/KTVCommand.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "link/CommLinkState.h"
#include "link/EditorLink.h"
#include "link/LinkGlobals.h"
#include "model/LinkState.h"
#include "platform/base/File.h"
#include "platform/base/Runtime.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimProfile.h"

namespace {

constexpr const char* kUpgradeBenchPath = "/dev/hidraw-lineb-upgrade-bench";

// Signals once the processor has taken the end step.
class CUpgradeEndDevice : public dspsim::CSimHidDevice {
public:
    explicit CUpgradeEndDevice(HANDLE done)
        : CSimHidDevice(kUpgradeBenchPath, 0x0483, 0x5750, 0x0200, dspsim::LineBProfile()), m_done(done)
    {
    }
    int OnWrite(const BYTE* report, int size) override
    {
        const int n = CSimHidDevice::OnWrite(report, size);
        if (Processor().Firmware().Finished())
            SetEvent(m_done);
        return n;
    }

private:
    HANDLE m_done;
};

class CUpgradeBenchForm : public ILinkForm {
public:
    void OnConnectButton() override {}
    void ShowPromptBox(const CString&, int, const CString&) override {}
};

std::string UpgradeBenchFile()
{
    std::string f = "WDSP";
    for (int i = 0; i < 65535; ++i)
        f.push_back(static_cast<char>(i * 13));
    f.resize(0x40004, '\0');
    f += "WMCU";
    for (int i = 0; i < 4 + 4000; ++i)
        f.push_back(static_cast<char>(i * 7));
    return f;
}

void BM_LineBUpgradeDspAndMcu(benchmark::State& state)
{
    const std::string bytes = UpgradeBenchFile();
    for (auto _ : state) {
        lineb::ResetParameterImage();
        CSimClockScope clock;
        CFakeHidBackendScope backend;
        lineb::CKTVCommand engine;
        CUpgradeBenchForm form;
        HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        CUpgradeEndDevice device(done);
        device.SetRestart(2000);
        device.AttachTo(backend.Backend());
        {
            CEditorLink link(&form, CNet_Socket::SServices(), lineb::LineBLinkProfile(), &engine);
            link.m_worker.SetNetSocket(nullptr);
            CMemFile file(bytes);
            if (link.m_firmware.Load(file) != CFirmwareUpload::kLoaded) {
                state.SkipWithError("the update file was refused");
                break;
            }
            ::g_connectionMode = 1;
            const LONGLONG start = RuntimeNowNs();
            if (!link.ConnectUsbForUpgrade(kUpgradeBenchPath)) {
                state.SkipWithError("no processor to upgrade");
                break;
            }
            WaitForSingleObject(done, INFINITE);
            const double simSeconds = static_cast<double>(RuntimeNowNs() - start) / 1e9;
            link.StopWorker();
            link.m_worker.CloseUsbHandles();
            const double floorSeconds = 1.0 + 2.0 + 3.0;
            state.counters["sim_s"] = simSeconds;
            state.counters["ratio"] = simSeconds / floorSeconds;
        }
        backend.Backend().RemoveDevice(device.Path().GetString());
        CloseHandle(done);
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath.Empty();
        }
        ::g_connectionMode = 0;
        ::g_upgradeInProgress = 0;
        ::g_usbOpen = 0;
    }
}
BENCHMARK(BM_LineBUpgradeDspAndMcu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
