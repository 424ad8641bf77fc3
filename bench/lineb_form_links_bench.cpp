// Line B's whole main form: linking all six outputs and storing a program
// from the program list, each against the simulated line-B processor on
// the fake HID device and the simulated clock, and one sound-mixing toggle
// until its key is repainted.
//
// The link cannot beat its pacing floor: one data cycle per frame the
// processor took, each with its 10 ms pause. The counter `ratio` is the
// simulated time from the call to the processor's receipt of the
// operation's last frame over that floor (goal: at most 1.05). The toggle's
// goal is a 2 ms median.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "editor/EditorProfile.h"
#include "lineb/ImageDefaults.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827App.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "lineb/ui/ProgramDlg.h"
#include "platform/base/Runtime.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"
#include "tests/lineb/ui/DSP827LinkState.h"
#include "tests/support/PumpUntil.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimProfile.h"

namespace {

constexpr const char* kFormBenchPath = "/dev/hidraw-lineb-form-bench";
constexpr double kFormBenchCycleSeconds = 0.010;

// Notes the simulated time at which the processor's log first satisfies the
// armed condition (checked after every report written).
class CFormBenchDevice : public dspsim::CSimHidDevice {
public:
    using Done = std::function<bool(const std::vector<dspsim::SFrameRecord>&)>;

    CFormBenchDevice() : CSimHidDevice(kFormBenchPath, 0x0483, 0x5750, 0x0200, dspsim::LineBProfile()) {}

    void Arm(Done done)
    {
        std::lock_guard lock(m_mutex);
        m_done = std::move(done);
        m_doneNs = 0;
    }
    LONGLONG DoneNs() const { return m_doneNs.load(); }
    int OnWrite(const BYTE* report, int size) override
    {
        const int n = CSimHidDevice::OnWrite(report, size);
        std::lock_guard lock(m_mutex);
        if (m_done && m_doneNs == 0 && m_done(Processor().Log()))
            m_doneNs = RuntimeNowNs();
        return n;
    }

private:
    std::mutex m_mutex;
    Done m_done;
    std::atomic<LONGLONG> m_doneNs{0};
};

// The editor's application in this process with its form; with a device,
// plugged and connected, the live program read.
class CFormBenchRun {
public:
    explicit CFormBenchRun(CFormBenchDevice* device) : m_device(device)
    {
        InstallResources();
        InstallEditorProfile(lineb::DSP827EditorProfile());
        m_settings = std::filesystem::temp_directory_path() /
                     ("lineb-form-bench-" + std::to_string(::getpid()) + ".conf");
        CSettingsStore::Default().SetFilePath(m_settings.c_str());
        lineb::ResetParameterImage();
        static char program[] = "DSP827";
        char* argv[] = {program};
        m_app.SetCommandLine(1, argv);
        m_app.InitInstance();
        UiDrainQueue();
        view = lineb::g_pMainView.load();
        if (!view || !m_device)
            return;
        m_backend.Backend().AddDevice(m_device->Info(), m_device, TRUE);
        view->OnConnectButton();
        testsupport::PumpUntil([&] { return LiveReadDone(); }, 60000);
    }
    ~CFormBenchRun()
    {
        if (view)
            view->m_pLink->StopCommThread(TRUE);
        if (CWnd* main = m_app.m_pMainWnd)
            main->DestroyWindow();
        UiDrainQueue();
        m_app.ExitInstance();
        MSG quit;
        PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        if (m_device)
            m_backend.Backend().RemoveDevice(kFormBenchPath);
        ResetDsp827LinkState();
        InstallEditorProfile(SEditorProfile{});
        CSettingsStore::Default().SetFilePath(nullptr);
        std::filesystem::remove(m_settings);
        std::filesystem::remove(m_settings.string() + ".lock");
    }

    bool LiveReadDone() const
    {
        return lineb::g_deviceConnected.load() == 1 && lineb::g_bulkTransferActive.load() == 0 &&
               !view->TransferWindow()->IsWindowVisible();
    }
    // Runs op, waits for the processor to have its last frame, and reports
    // the simulated time over the floor of the frames it took meanwhile.
    void Measure(benchmark::State& state, const std::function<void()>& op, CFormBenchDevice::Done done)
    {
        const std::size_t from = m_device->Processor().Log().size();
        m_device->Arm([from, done](const std::vector<dspsim::SFrameRecord>& log) {
            return log.size() > from &&
                   done(std::vector<dspsim::SFrameRecord>(log.begin() + static_cast<long>(from), log.end()));
        });
        const LONGLONG start = RuntimeNowNs();
        op();
        testsupport::PumpUntil([&] { return m_device->DoneNs() != 0; }, 60000);
        const LONGLONG end = m_device->DoneNs();
        // Frames up to the last one of the operation.
        std::size_t frames = 0;
        const auto log = m_device->Processor().Log();
        for (std::size_t n = from + 1; n <= log.size(); ++n) {
            if (done(std::vector<dspsim::SFrameRecord>(log.begin() + static_cast<long>(from),
                                                       log.begin() + static_cast<long>(n)))) {
                frames = n - from;
                break;
            }
        }
        m_device->Arm(nullptr);
        testsupport::PumpUntil([&] { return LiveReadDone(); }, 60000);
        const double sim = end > start ? static_cast<double>(end - start) / 1e9 : 0.0;
        const double floor = static_cast<double>(frames) * kFormBenchCycleSeconds;
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["sim_s"] = sim;
        state.counters["floor_s"] = floor;
        state.counters["ratio"] = floor > 0 ? sim / floor : 0;
    }

    lineb::CDSP827View* view = nullptr;

private:
    CFormBenchDevice* m_device;
    CFakeHidBackendScope m_backend;
    lineb::CDSP827App m_app;
    std::filesystem::path m_settings;
};

// The form connected to the processor on the simulated clock (made first).
struct SFormBenchConnected {
    CSimClockScope clock;
    CFormBenchDevice device;
    CFormBenchRun run{&device};

    bool Ready(benchmark::State& state)
    {
        if (run.view && run.LiveReadDone())
            return true;
        state.SkipWithError("no connection");
        return false;
    }
};

std::size_t FormBenchOutputWrites(const std::vector<dspsim::SFrameRecord>& log)
{
    std::size_t n = 0;
    for (const auto& r : log)
        if (r.frame.block == lineb::kBlockOutput && r.fate == dspsim::EFrameFate::kAccepted)
            ++n;
    return n;
}

void BM_LineBLinkAllAtTheProcessor(benchmark::State& state)
{
    for (auto _ : state) {
        SFormBenchConnected form;
        if (!form.Ready(state))
            break;
        CFormBenchRun& run = form.run;
        run.view->Mixing().ClearOutputLinks();
        // Six mutes, six blocks, six restores.
        run.Measure(
            state, [&] { run.view->Mixing().LinkAllOutputs(3); },
            [](const std::vector<dspsim::SFrameRecord>& log) {
                return FormBenchOutputWrites(log) >= 3 * lineb::kOutputCount;
            });
    }
}
BENCHMARK(BM_LineBLinkAllAtTheProcessor)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LineBProgramStoreFromTheList(benchmark::State& state)
{
    constexpr int kProgram = 3;
    for (auto _ : state) {
        SFormBenchConnected form;
        if (!form.Ready(state))
            break;
        CFormBenchRun& run = form.run;
        lineb::CProgramDlg list(run.view);
        list.m_pView = run.view;
        list.m_nLinkOpen = 1;
        list.Create(lineb::CProgramDlg::IDD, run.view);
        UiDrainQueue();
        list.m_nCurrent = kProgram;
        list.m_editName.SetWindowText("Bench");
        // The name, the music block and the six output blocks of program 3.
        run.Measure(
            state,
            [&] {
                list.SendMessage(WM_COMMAND, MAKEWPARAM(lineb::CProgramDlg::kStoreButton, BN_CLICKED), 0);
            },
            [](const std::vector<dspsim::SFrameRecord>& log) {
                for (const auto& r : log)
                    if (r.frame.preset == kProgram && r.frame.block == lineb::kBlockOutput &&
                        r.frame.item == lineb::kOutputCount - 1 && r.fate == dspsim::EFrameFate::kAccepted)
                        return true;
                return false;
            });
        list.DestroyWindow();
    }
}
BENCHMARK(BM_LineBProgramStoreFromTheList)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LineBMixToggleToRepaintedKey(benchmark::State& state)
{
    CFormBenchRun run(nullptr);
    if (!run.view) {
        state.SkipWithError("no form");
        return;
    }
    CXPButton& key = run.view->Mixing().m_btnSourceMix[1][2];
    const UINT id = lineb::CDSP827View::kMixToggleBase + lineb::kOutputCount + 2;
    UiDrainQueue();
    for (auto _ : state) {
        run.view->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(key.m_hWnd));
        UiDrainQueue();
    }
}
BENCHMARK(BM_LineBMixToggleToRepaintedKey)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
