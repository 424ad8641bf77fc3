#pragma once
// The network services a test's client checks reachability with: only the
// loopback adapter, and a ping that always answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/io/NetAdapters.h"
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
