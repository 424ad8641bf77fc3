#pragma once
// The network services a test's client checks reachability with: only the
// loopback adapter, and a ping that always answers (or one a test holds).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/io/NetAdapters.h"
#include "platform/base/Runtime.h"
#include "platform/io/ProgramRunner.h"

namespace testsupport {

class CLoopbackAdapters : public INetAdapters {
public:
    BOOL List(std::vector<SNetAdapter>& adapters) override
    {
        adapters = {{"lo", "127.0.0.1", "255.0.0.0"}};
        return TRUE;
    }
};

class CAnsweringPing : public IProgramRunner {
public:
    EProgramResult Run(const std::vector<std::string>&, DWORD, std::string& output, std::size_t maxOutput,
                       HANDLE = nullptr) override
    {
        output = std::string("64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.04 ms\n").substr(0, maxOutput);
        return EProgramResult::kEnded;
    }
};

// A ping that answers at once, or, while held, only once the test lets it
// go (answered or unanswered) or its stop is set: the state of a link that
// waits for its ping, for as long as a test looks at it.
class CHeldPing : public IProgramRunner {
public:
    CHeldPing() : m_letGo(::CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}
    ~CHeldPing() override { ::CloseHandle(m_letGo); }
    CHeldPing(const CHeldPing&) = delete;
    CHeldPing& operator=(const CHeldPing&) = delete;

    void Hold()
    {
        ::ResetEvent(m_letGo);
        m_held = true;
    }
    void LetGo(bool answered)
    {
        m_answered = answered;
        m_held = false;
        ::SetEvent(m_letGo);
    }
    // Pings waiting to be let go, and pings that ended by their stop.
    int Waiting() const { return m_waiting; }
    int Stopped() const { return m_stopped; }

    EProgramResult Run(const std::vector<std::string>&, DWORD, std::string& output, std::size_t maxOutput,
                       HANDLE stop = nullptr) override
    {
        if (m_held) {
            ++m_waiting;
            const HANDLE waits[2] = {m_letGo, stop};
            const DWORD woke = ::WaitForMultipleObjects(stop ? 2 : 1, waits, FALSE, INFINITE);
            --m_waiting;
            if (woke != WAIT_OBJECT_0) {
                ++m_stopped;
                return EProgramResult::kStopped;
            }
        }
        if (!m_answered)
            return EProgramResult::kTimedOut;
        output = std::string("64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.04 ms\n").substr(0, maxOutput);
        return EProgramResult::kEnded;
    }

private:
    HANDLE m_letGo;
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_answered{true};
    std::atomic<int> m_waiting{0};
    std::atomic<int> m_stopped{0};
};

// Holds a loopback port without listening on it: a connect to it is
// refused, and no other program (a test running beside this one) can take
// the port and answer meanwhile, as it could once a server had let it go.
class CRefusingPort {
public:
    explicit CRefusingPort(int port) : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        if (m_fd < 0)
            return;
        const int one = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bound = ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~CRefusingPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CRefusingPort(const CRefusingPort&) = delete;
    CRefusingPort& operator=(const CRefusingPort&) = delete;
    bool Bound() const { return m_bound; }

private:
    int m_fd;
    bool m_bound = false;
};

}  // namespace testsupport
