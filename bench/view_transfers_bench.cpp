// The main view's two largest transfers over the fake USB device on the
// simulated clock: all presets written, all stored presets read. The link
// cannot beat its pacing floor: for every frame the processor logged, 20 ms
// after each 65-byte report written and the 5 ms pause of its cycle. The
// counter `ratio` is the simulated time from the call to the transfer's end
// notice over that floor (goal: at most 1.05 each).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "link/QueueLockForTests.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/QE305Doc.h"
#include "platform/base/Runtime.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "shell/QE305View.h"
#include "tests/support/FixedPathChooser.h"
#include "tools/dspsim/SimHidDevice.h"

namespace {

// The same path names the simulated device, is published to the link through g_usbDevicePath and
// removes the device at the end, so the three uses must agree.
constexpr const char* kPath = "/dev/hidraw-bench-view";

// Builds a whole application, document, view and device inside the loop, runs one transfer and
// pumps this thread's messages until the view is told that it has ended. The process-wide settings
// path and file chooser are set once around the loop and put back after it.
void BM_ViewTransfer(benchmark::State& state, bool write)
{
    InstallResources();
    // The process id in the name keeps two runs at the same time from sharing a settings file.
    const std::filesystem::path settings =
        std::filesystem::temp_directory_path() / ("view-transfers-bench-" + std::to_string(::getpid()) + ".conf");
    CSettingsStore::Default().SetFilePath(settings.c_str());
    // The read asks for the file it ends in first.
    const std::filesystem::path allFile =
        std::filesystem::temp_directory_path() / ("view-transfers-bench-" + std::to_string(::getpid()) + ".pfda");
    // A fixed answer stands in for the file dialog, which would otherwise wait for a user.
    CFixedPathChooser files(allFile.string());
    SetFileChooser(&files);
    for (auto _ : state) {
        ResetParameterImage();
        g_connectionMode = 1;
        g_deviceConnected = 0;
        g_bulkTransferActive = 0;
        CSimClockScope clock;
        CFakeHidBackendScope backend;
        CQE305App app;
        app.InitApplication();
        CQE305Doc doc;
        CWnd parent;
        parent.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0);
        app.m_pMainWnd = &parent;
        auto* view = new CQE305View;  // deletes itself with its window
        view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), &parent, 1);
        view->SetUpEngine(doc.GetModel());
        {
            // Done while the worker is not yet running, so that edits left over from the set-up do
            // not go out as extra frames beside the transfer.
            CModelLock lock;
            doc.GetModel()->ClearDirtyFlags(0);
        }
        dspsim::CSimHidDevice device(kPath);
        backend.Backend().AddDevice(device.Info(), &device);
        {
            // OpenHidPath takes no argument, so the path has to be in the global, and the device
            // in the backend, before it is called.
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath = kPath;
        }
        view->m_link.m_worker.OpenHidPath();
        view->m_link.m_worker.RunCommThread();

        // Zero means that the transfer is still running; the filter, the message loop and the
        // result all read it that way.
        LONGLONG endNs = 0;
        std::size_t framesAtEnd = 0;
        std::size_t reportsAtEnd = 0;
        // The frame and report counts are taken at the notice itself, because the worker keeps
        // running until StopCommThread and may add more. The filter captures locals by reference
        // and must be removed before they go.
        view->AddMessageFilter(&endNs, [&](UINT message, WPARAM, LPARAM, LRESULT*) {
            if (message == WM_TRANSFER_END && endNs == 0) {
                endNs = RuntimeNowNs();
                framesAtEnd = device.Processor().Log().size();
                reportsAtEnd = device.Written().size();
            }
            return FALSE;
        });
        // Whatever the worker sent since it was started is dropped here, so the counts and the
        // clock begin together.
        device.Processor().ClearLog();
        device.ClearWritten();
        const LONGLONG start = RuntimeNowNs();
        if (write) {
            // The worker is already running, so the queue is filled under its lock.
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            view->SendAllPresets();
        } else {
            view->ReadAllPresetsFromDevice();
        }
        MSG msg;
        // The notice arrives as a window message, so without this loop the filter would not see
        // it. WM_QUIT ends the loop too.
        while (endNs == 0 && GetMessage(&msg, nullptr, 0, 0))
            DispatchMessage(&msg);
        // The worker stops first: the steps below take away its queue, its handles and the view
        // that holds it.
        view->m_link.m_worker.StopCommThread(TRUE);
        view->RemoveMessageFilter(&endNs);
        {
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            view->m_link.m_command.ClearQueue();
        }
        view->m_link.m_worker.CloseUsbHandles();
        view->DestroyWindow();
        parent.DestroyWindow();
        app.m_pMainWnd = nullptr;
        backend.Backend().RemoveDevice(kPath);
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath.Empty();
            g_usbDevicePaths.clear();
        }
        g_usbOpen = 0;
        g_connectionMode = 0;
        g_bulkTransferActive = 0;

        const double simSeconds = static_cast<double>(endNs - start) / 1e9;
        // For example, 100 reports and 100 frames give 2.0 s + 0.5 s = 2.5 s, and a transfer of
        // 2.6 s then has a ratio of 1.04.
        const double floorSeconds =
            static_cast<double>(reportsAtEnd) * 0.020 + static_cast<double>(framesAtEnd) * 0.005;
        state.counters["frames"] = static_cast<double>(framesAtEnd);
        state.counters["reports"] = static_cast<double>(reportsAtEnd);
        state.counters["sim_s"] = simSeconds;
        state.counters["floor_s"] = floorSeconds;
        state.counters["ratio"] = floorSeconds > 0 ? simSeconds / floorSeconds : 0;
    }
    // The chooser is a local of this function, so the global pointer must not outlive it.
    SetFileChooser(nullptr);
    CSettingsStore::Default().SetFilePath(nullptr);
    std::filesystem::remove(allFile);
    std::filesystem::remove(settings);
    std::filesystem::remove(settings.string() + ".lock");
}

void BM_SendAllPresets(benchmark::State& state) { BM_ViewTransfer(state, true); }
void BM_ReadAllPresetsFromDevice(benchmark::State& state) { BM_ViewTransfer(state, false); }

// One iteration is enough, as the result lies in the simulated-time counters and not in the
// measured wall time.
BENCHMARK(BM_SendAllPresets)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllPresetsFromDevice)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
