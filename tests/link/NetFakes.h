#pragma once
// Fakes of the network services the link runs on (adapter list, running the
// ping), a counting socket around the real one, a thread that runs one call
// while a test steps the fake clock, and the fixture of the network link
// tests: the simulated processor served over loopback on a thread of its
// own, a connected client, and the cycle.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "link/NetCycle.h"
#include "link/Net_Socket.h"
#include "model/KTV_Data.h"
#include "platform/base/DescriptorEvent.h"
#include "platform/base/FakeClock.h"
#include "platform/base/WinThread.h"
#include "platform/io/NetAdapters.h"
#include "platform/io/PosixTcpSocket.h"
#include "platform/io/ProgramRunner.h"
#include "tools/dspsim/SimTcpServerThread.h"

namespace nettest {

class CFakeNetAdapters : public INetAdapters {
public:
    BOOL List(std::vector<SNetAdapter>& adapters) override
    {
        std::lock_guard lock(m_mutex);
        ++m_calls;
        adapters = m_adapters;
        return m_ok;
    }
    void Set(std::vector<SNetAdapter> adapters)
    {
        std::lock_guard lock(m_mutex);
        m_adapters = std::move(adapters);
    }
    int Calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    std::mutex m_mutex;
    std::vector<SNetAdapter> m_adapters{{"lo", "127.0.0.1", "255.0.0.0"}};
    BOOL m_ok = TRUE;
    int m_calls = 0;
};

// Answers every run with the scripted result and text; a held runner waits
// (runtime wait) until released, as a slow ping does, or until the run's
// stop event is set (kStopped then).
class CFakeProgramRunner : public IProgramRunner {
public:
    static constexpr const char* kAnswer = "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.04 ms\n";

    CFakeProgramRunner() : m_hRelease(CreateEvent(nullptr, TRUE, TRUE, nullptr)) {}
    ~CFakeProgramRunner() override { CloseHandle(m_hRelease); }

    EProgramResult Run(const std::vector<std::string>& argv, DWORD limitMs, std::string& output,
                       std::size_t maxOutput, HANDLE stop = nullptr) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_argv.push_back(argv);
            m_limits.push_back(limitMs);
            m_threads.push_back(GetCurrentThreadId());
        }
        m_running = true;
        const HANDLE ends[2] = {m_hRelease, stop};
        const DWORD woke = WaitForMultipleObjects(stop ? 2 : 1, ends, FALSE, INFINITE);
        m_running = false;
        if (woke == WAIT_OBJECT_0 + 1)
            return EProgramResult::kStopped;
        std::lock_guard lock(m_mutex);
        output = m_output.substr(0, maxOutput);
        return m_result;
    }
    void Script(EProgramResult result, std::string output)
    {
        std::lock_guard lock(m_mutex);
        m_result = result;
        m_output = std::move(output);
    }
    void Hold() { ResetEvent(m_hRelease); }
    void Release() { SetEvent(m_hRelease); }
    int Runs()
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_argv.size());
    }
    std::vector<std::string> LastArgv()
    {
        std::lock_guard lock(m_mutex);
        return m_argv.empty() ? std::vector<std::string>{} : m_argv.back();
    }
    DWORD LastLimit()
    {
        std::lock_guard lock(m_mutex);
        return m_limits.empty() ? 0 : m_limits.back();
    }
    DWORD LastThread()
    {
        std::lock_guard lock(m_mutex);
        return m_threads.empty() ? 0 : m_threads.back();
    }
    std::atomic<bool> m_running{false};

private:
    std::mutex m_mutex;
    HANDLE m_hRelease;
    EProgramResult m_result = EProgramResult::kEnded;
    std::string m_output = kAnswer;
    std::vector<std::vector<std::string>> m_argv;
    std::vector<DWORD> m_limits;
    std::vector<DWORD> m_threads;
};

// The real socket, counting the sockets made.
class CCountingSocket : public CPosixTcpSocket {
public:
    explicit CCountingSocket(std::atomic<int>& creates) : m_creates(creates) {}
    BOOL Create() override
    {
        ++m_creates;
        return CPosixTcpSocket::Create();
    }

private:
    std::atomic<int>& m_creates;
};

// Runs a call on a runtime thread.
class CCallThread {
public:
    explicit CCallThread(std::function<void()> call) : m_call(std::move(call))
    {
        m_thread = AfxBeginThread(&CCallThread::Proc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        m_thread->m_bAutoDelete = FALSE;
        m_thread->ResumeThread();
    }
    ~CCallThread()
    {
        WaitForSingleObject(m_thread->m_hThread, INFINITE);
        delete m_thread;
    }
    DWORD Id() const { return m_thread->m_nThreadID; }
    bool Done() const { return m_done; }
    void Join() { WaitForSingleObject(m_thread->m_hThread, INFINITE); }

private:
    static UINT Proc(LPVOID p)
    {
        auto* self = static_cast<CCallThread*>(p);
        self->m_call();
        self->m_done = true;
        return 0;
    }
    std::function<void()> m_call;
    CWinThread* m_thread = nullptr;
    std::atomic<bool> m_done{false};
};

// Waits (real time) until every named thread is blocked with nothing to do
// and no descriptor that a thread waits on is ready, twice with a short
// pause between: loopback delivery may lag behind the send a little, and
// the fake clock must not overtake bytes in flight.
inline void Settle(std::initializer_list<DWORD> threads)
{
    int quiet = 0;
    for (int round = 0; round < 20000 && quiet < 2; ++round) {
        for (DWORD id : threads) {
            if (id) {
                ASSERT_TRUE(WaitUntilThreadBlocked(id));
            }
        }
        if (IsAnyWaitedDescriptorReady()) {
            quiet = 0;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        if (++quiet < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(quiet, 2) << "threads never settled";
}

// The network link with the simulated processor on 127.0.0.1.
class NetLinkTest : public enginetest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        g_connectionMode = 2;
        g_usbOpen = 0;
        g_netConnected = 1;
        g_bulkTransferActive = 0;
        ASSERT_TRUE(m_server.Start(0));
        SetDeviceIpAddress("127.0.0.1");
        g_devicePort = m_server.Port();
        m_model = std::make_unique<CKTV_Data>();
        m_model->ClearDirtyFlags(0);  // as a connect does
        m_socket = std::make_unique<CNet_Socket>(Services());
        m_cycle = std::make_unique<CNetCycle>(m_engine, *m_socket, m_model.get(), m_linkRunning);
    }
    void TearDown() override
    {
        m_cycle.reset();
        m_socket.reset();
        m_server.Stop();
        m_model.reset();
        SetDeviceIpAddress(g_defaultDeviceIpAddress);
        g_devicePort = kDefaultDevicePort;
        g_netConnected = 0;
        g_deviceConnected = 0;
        EngineTest::TearDown();
    }
    CNet_Socket::SServices Services()
    {
        CNet_Socket::SServices s;
        s.socket = std::make_unique<CCountingSocket>(m_creates);
        s.adapters = &m_adapters;
        s.runner = &m_runner;
        return s;
    }
    BOOL ConnectNow()
    {
        m_socket->m_bReachable = 1;
        return m_socket->Connect();
    }
    // Runs work on a link thread, stepping the clock by stepMs whenever
    // everything waits, until the work is done. Returns the fake time it took.
    // onStep runs whenever everything waits, with the fake time so far.
    LONGLONG RunStepping(std::function<void()> work, DWORD stepMs = 100, int maxSteps = 2000,
                         std::function<void(LONGLONG)> onStep = {})
    {
        const LONGLONG start = m_clock.Clock().NowNs();
        CCallThread worker(std::move(work));
        for (int step = 0; step < maxSteps && !worker.Done(); ++step) {
            Settle({worker.Id(), m_server.ThreadId()});
            if (worker.Done())
                break;
            if (onStep) {
                onStep((m_clock.Clock().NowNs() - start) / 1000000);
                Settle({worker.Id(), m_server.ThreadId()});
                if (worker.Done())
                    break;
            }
            m_clock.Advance(stepMs);
        }
        EXPECT_TRUE(worker.Done()) << "the link thread did not finish";
        worker.Join();
        return (m_clock.Clock().NowNs() - start) / 1000000;
    }
    std::vector<dspsim::SFrameRecord> SimLog() { return m_sim.Log(); }
    std::vector<enginetest::SNotice> Notices() { return m_view.Take(); }

    CFakeClockScope m_clock;
    dspsim::CSimProcessor m_sim{dspsim::BlankProfile()};  // mirrors the editor's defaults
    dspsim::CSimTcpServerThread m_server{m_sim};
    CFakeNetAdapters m_adapters;
    CFakeProgramRunner m_runner;
    std::atomic<int> m_creates{0};
    std::atomic<int> m_linkRunning{1};
    std::unique_ptr<CKTV_Data> m_model;
    std::unique_ptr<CNet_Socket> m_socket;
    std::unique_ptr<CNetCycle> m_cycle;
};

}  // namespace nettest
