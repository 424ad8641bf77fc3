// Line B's whole main form, headless, connected to dspsim's USB side on
// loopback (served in-process, the editor's own loopback HID backend): the
// running editor as `scripts/try-dspsim DSP827` runs it.
//
// Transfers, on the simulated clock: the read-back the version check starts
// (device information and the live program, to its notice), the send of
// all programs (to the transfer's end notice) and a link-all equaliser
// reset (to the processor's last restore). dspsim answers at once, so the
// pacing floor is one cycle (the link's 10 ms pause) per frame the
// processor received; each measure starts as a frame arrives, so that the
// frames counted are the cycles the time holds. Counter "ratio": simulated
// time over that floor (goal: at most 1.05 each; the median of three runs,
// each against a freshly started form).
//
// Steps of the user interface, on the real clock with the link polling
// beside them: a fader step of an output linked with two others (model,
// partners re-shown, repainted), and a typed delay committed with Enter
// (edit, position block, pending flag, the output's level group marked,
// repainted). Counter "median_ms" (goal: at most 2 ms each).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "editor/EditorProfile.h"
#include "lineb/DSP827Doc.h"
#include "lineb/KTV_Data.h"
#include "lineb/LinkMessages.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827App.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/QueueLockForTests.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/UiLanguage.h"
#include "platform/base/Runtime.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/SimClock.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"
#include "tests/lineb/ui/DSP827LinkState.h"
#include "tests/support/BoxCapture.h"
#include "tests/support/LoopbackDspSim.h"
#include "tests/support/PumpUntil.h"

namespace {

// Simulated or real time a connect or a transfer may take.
constexpr DWORD kFormBenchWaitMs = 120000;
constexpr UINT kFormBenchResetKey = 2228;
constexpr UINT kFormBenchFaderBase = 8650;

void FormBenchDrain()
{
    while (UiDrainQueue() > 0) {
    }
    QCoreApplication::processEvents();
    while (UiDrainQueue() > 0) {
    }
}

// "DSP827" started in-process against dspsim on loopback and connected
// (its version check accepted, the live program read back). Boxes are
// answered with OK (Yes where asked so).
class CFormBenchSession {
public:
    CFormBenchSession()
    {
        setenv("LANG", "en_US.UTF-8", 1);
        InstallResources();
        InstallEditorProfile(lineb::DSP827EditorProfile());
        m_settings = std::filesystem::temp_directory_path() /
                     ("lineb-form-bench-" + std::to_string(::getpid()) + ".conf");
        CSettingsStore::Default().SetFilePath(m_settings.c_str());
        m_boxes.emplace(CBoxCapture::Answerer(CBoxCapture::YesWhereAsked));
        m_sim.SetInputWatch([this] { OnInput(); });
    }
    ~CFormBenchSession()
    {
        m_sim.SetInputWatch(nullptr);
        if (view)
            view->m_pLink->StopCommThread(TRUE);
        if (m_app) {
            if (CWnd* main = m_app->m_pMainWnd)
                main->DestroyWindow();
            FormBenchDrain();
            m_app->ExitInstance();
            m_app.reset();
        }
        m_boxes.reset();
        m_sim.Stop();
        ResetDsp827LinkState();
        for (int o = 0; o < lineb::kOutputCount; ++o)
            lineb::g_outputLinkGroup[o] = o;
        InstallEditorProfile(SEditorProfile{});
        CSettingsStore::Default().SetFilePath(nullptr);
        std::filesystem::remove(m_settings);
        std::filesystem::remove(m_settings.string() + ".lock");
    }

    // FALSE with the reason in error.
    BOOL Start(std::string& error)
    {
        if (!m_sim.Start()) {
            error = "dspsim could not serve";
            return FALSE;
        }
        char program[] = "DSP827";
        char* argv[] = {program};
        m_app = std::make_unique<lineb::CDSP827App>();
        m_app->SetCommandLine(1, argv);
        const BOOL started = m_app->InitInstance();
        FormBenchDrain();
        if (!started || !(view = lineb::g_pMainView.load())) {
            error = "the editor did not start";
            return FALSE;
        }
        SetChineseUi(false);
        view->ApplyLanguage();
        view->OnConnectButton();
        if (!view->IsConnected() || !WaitIdle()) {
            error = "no connection to dspsim";
            return FALSE;
        }
        return TRUE;
    }
    // Until the live program is read, no transfer runs and the transfer
    // window has gone (it disables the form while it shows).
    bool WaitIdle() { return WaitDsp827LiveRead(*view, kFormBenchWaitMs); }

    // The runtime time each frame reached the processor, by its count.
    std::size_t FramesArrived()
    {
        std::lock_guard lock(m_arrivalMutex);
        return m_arrivals.size();
    }
    LONGLONG ArrivalNs(std::size_t frame)
    {
        std::lock_guard lock(m_arrivalMutex);
        return frame > 0 && frame <= m_arrivals.size() ? m_arrivals[frame - 1] : 0;
    }
    // Waits for the next frame's arrival; its count.
    std::size_t NextArrival()
    {
        const std::size_t before = FramesArrived();
        testsupport::PumpUntil([&] { return FramesArrived() > before; }, kFormBenchWaitMs);
        return FramesArrived();
    }
    // Once set, the arrival that makes done true ends the wait of Measure.
    void WatchFor(std::function<bool()> done)
    {
        std::lock_guard lock(m_arrivalMutex);
        m_done = std::move(done);
        m_doneNs = 0;
    }
    LONGLONG DoneNs()
    {
        std::lock_guard lock(m_arrivalMutex);
        return m_doneNs;
    }

    testsupport::CLoopbackDspSim m_sim;
    lineb::CDSP827View* view = nullptr;

private:
    void OnInput()
    {
        const LONGLONG now = RuntimeNowNs();
        const std::size_t n = static_cast<std::size_t>(m_sim.Processor().Stats().framesReceived);
        std::function<bool()> done;
        {
            std::lock_guard lock(m_arrivalMutex);
            while (m_arrivals.size() < n)
                m_arrivals.push_back(now);
            if (m_doneNs == 0)
                done = m_done;
        }
        if (done && done()) {
            std::lock_guard lock(m_arrivalMutex);
            m_doneNs = now;
            m_done = nullptr;
        }
    }

    std::filesystem::path m_settings;
    std::optional<CBoxCapture> m_boxes;
    std::unique_ptr<lineb::CDSP827App> m_app;
    std::mutex m_arrivalMutex;
    std::vector<LONGLONG> m_arrivals;
    std::function<bool()> m_done;
    LONGLONG m_doneNs = 0;
};

// One transfer on the simulated clock: started right after a frame arrived
// (start), ended by the notice (a message to the form) or by the arrival
// that makes done true; the floor counts the frames that arrived after the
// start up to the end.
void FormBenchTransfer(benchmark::State& state, UINT notice, const std::function<void(CFormBenchSession&)>& before,
                       const std::function<void(CFormBenchSession&)>& start,
                       const std::function<bool(CFormBenchSession&)>& done)
{
    for (auto _ : state) {
        // The clock goes in before the form's threads and out after them.
        CSimClockScope clock;
        CFormBenchSession s;
        std::string error;
        if (!s.Start(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        if (before)
            before(s);
        LONGLONG noticeNs = 0;
        std::size_t noticeFrames = 0;
        s.view->AddMessageFilter(&noticeNs, [&](UINT message, WPARAM, LPARAM, LRESULT*) {
            if (notice && message == notice && noticeNs == 0) {
                noticeNs = RuntimeNowNs();
                noticeFrames = s.FramesArrived();
            }
            return FALSE;
        });
        s.m_sim.Processor().ClearLog();
        if (done)
            s.WatchFor([&s, &done] { return done(s); });
        const std::size_t startFrame = s.NextArrival();
        const LONGLONG startNs = s.ArrivalNs(startFrame);
        start(s);
        const bool ended = testsupport::PumpUntil(
            [&] { return notice ? noticeNs != 0 : s.DoneNs() != 0; }, kFormBenchWaitMs);
        s.view->RemoveMessageFilter(&noticeNs);
        if (!ended) {
            state.SkipWithError("the transfer did not end");
            break;
        }
        LONGLONG endNs = noticeNs;
        std::size_t endFrame = noticeFrames;
        if (!notice) {
            endNs = s.DoneNs();
            for (endFrame = startFrame; s.ArrivalNs(endFrame + 1) != 0 && s.ArrivalNs(endFrame + 1) <= endNs;)
                ++endFrame;
        }
        const double cycle = lineb::LineBLinkProfile().cyclePauseMs / 1000.0;
        const double frames = static_cast<double>(endFrame - startFrame);
        const double simSeconds = static_cast<double>(endNs - startNs) / 1e9;
        state.counters["frames"] = frames;
        state.counters["sim_s"] = simSeconds;
        state.counters["floor_s"] = frames * cycle;
        state.counters["ratio"] = frames > 0 ? simSeconds / (frames * cycle) : 0;
        s.WaitIdle();
    }
}

void BM_LineBFormReadBack(benchmark::State& state)
{
    FormBenchTransfer(state, lineb::WM_LIVE_PROGRAM_READ, nullptr,
                      [](CFormBenchSession& s) {
                          // As an accepted identity starts it.
                          std::lock_guard lock(SendQueueLockForTests());
                          s.view->QueueDeviceInfoRequests(TRUE);
                          s.view->ReadPresetFromDevice(0);
                      },
                      nullptr);
}
BENCHMARK(BM_LineBFormReadBack)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_LineBFormSendAllPrograms(benchmark::State& state)
{
    FormBenchTransfer(state, lineb::WM_TRANSFER_END, nullptr,
                      [](CFormBenchSession& s) { s.view->SendAllProgramsToDevice(); }, nullptr);
}
BENCHMARK(BM_LineBFormSendAllPrograms)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Six mutes, six blocks, six restores.
constexpr int kFormBenchResetFrames = 18;

void BM_LineBFormLinkAllReset(benchmark::State& state)
{
    FormBenchTransfer(
        state, 0,
        [](CFormBenchSession& s) {
            for (int o = 0; o < lineb::kOutputCount; ++o)
                lineb::g_outputLinkGroup[o] = 0;
            s.view->Mixing().m_btnLink[3].SetState(TRUE);
        },
        [](CFormBenchSession& s) { s.view->SendMessage(WM_COMMAND, kFormBenchResetKey, 0); },
        [](CFormBenchSession& s) {
            int outputFrames = 0;
            for (const auto& r : s.m_sim.Processor().Log())
                outputFrames += r.frame.block == lineb::kBlockOutput ? 1 : 0;
            return outputFrames >= kFormBenchResetFrames;
        });
}
BENCHMARK(BM_LineBFormLinkAllReset)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Steps of the user interface: each iteration one step, timed to its
// repainted form; the counter is the median step.
// took says whether the last step (its round) reached the model.
void FormBenchSteps(benchmark::State& state, const std::function<void(CFormBenchSession&)>& before,
                    const std::function<void(CFormBenchSession&, int)>& step,
                    const std::function<bool(CFormBenchSession&, int)>& took)
{
    CFormBenchSession session;
    std::string error;
    if (!session.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    before(session);
    FormBenchDrain();
    std::vector<double> ms;
    int round = 0;
    for (auto _ : state) {
        const auto from = std::chrono::steady_clock::now();
        step(session, ++round);
        FormBenchDrain();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count());
    }
    if (!took(session, round)) {
        state.SkipWithError("the step did not reach the model");
        return;
    }
    if (!ms.empty()) {
        std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
    }
}

// Up and down over a few dB, as a hand moves it.
int FormBenchFaderPos(int round)
{
    return 40 + round % 20;
}

void BM_LineBFormLinkedFaderStep(benchmark::State& state)
{
    FormBenchSteps(
        state,
        [](CFormBenchSession&) {
            const int groups[lineb::kOutputCount] = {0, 0, 0, 3, 4, 5};
            std::copy(std::begin(groups), std::end(groups), lineb::g_outputLinkGroup);
        },
        [](CFormBenchSession& s, int round) {
            CBitmapSlider& fader = s.view->Strips().m_sliderVolume[0];
            fader.SetInvertedPos(FormBenchFaderPos(round));
            s.view->SendMessage(WM_BITMAPSLIDER_MOVING, kFormBenchFaderBase, 0);
        },
        [](CFormBenchSession& s, int round) {
            // The partners have the gain and show it.
            return lineb::g_outputChannels[2]->GetEffectiveGain() == FormBenchFaderPos(round) &&
                   s.view->Strips().m_spinVolume[2].GetPos() == FormBenchFaderPos(round);
        });
}
BENCHMARK(BM_LineBFormLinkedFaderStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LineBFormTypedDelay(benchmark::State& state)
{
    FormBenchSteps(
        state, [](CFormBenchSession&) {},
        [](CFormBenchSession& s, int round) {
            CNumEdit& edit = s.view->Delays().m_editDelay[2];
            const HWND top = s.view->GetTopLevelParent()->m_hWnd;
            edit.SetFocus();
            FormBenchDrain();
            edit.SetSel(0, -1);
            ::UiPostText(top, round % 2 ? "1.000" : "2.500");
            ::UiPostKey(top, WM_KEYDOWN, VK_RETURN);
            ::UiPostKey(top, WM_KEYUP, VK_RETURN);
        },
        [](CFormBenchSession& s, int round) {
            const int word = round % 2 ? 48 : 120;
            const int p = std::min<int>(lineb::g_positionBlock[lineb::kCurrentPositionByte], 3);
            return lineb::CPositions().Word(p, 2) == word &&
                   s.view->GetDSP827Doc()->GetModel()->GetOutputChannel(2)->GetDelay() == word;
        });
}
BENCHMARK(BM_LineBFormTypedDelay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
