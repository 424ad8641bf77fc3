#pragma once
// Serves a simulated processor on a TCP port, as the processor's network
// module does: one connection at a time, frames in, replies out, no framing
// beyond the frames themselves. Single-threaded: the owner calls RunOnce in
// a loop (each call is one poll of the processor), so tests can drive it
// step by step.
#include <cstdint>
#include <string>

#include "platform/base/Types.h"
#include "tools/dspsim/SimProcessor.h"

namespace dspsim {

class CSimTcpServer {
public:
    static constexpr int kDefaultPort = 8899;

    explicit CSimTcpServer(CSimProcessor& processor) : m_processor(processor) {}
    ~CSimTcpServer();
    CSimTcpServer(const CSimTcpServer&) = delete;
    CSimTcpServer& operator=(const CSimTcpServer&) = delete;

    // Listens on address:port (port 0 picks a free one). FALSE with a reason
    // in LastError when the socket cannot be set up.
    BOOL Open(int port = kDefaultPort, const std::string& address = "127.0.0.1");
    void Close();
    int Port() const { return m_port; }
    BOOL HasClient() const { return m_client >= 0; }
    const std::string& LastError() const { return m_error; }

    // Waits at most timeoutMs for something to do: takes a new connection
    // (a second one while the first is open is closed at once), feeds what
    // the client sent, and sends what the processor has released. Returns
    // the number of bytes received.
    int RunOnce(int timeoutMs);
    // Drops the current connection, as a processor that loses its network does.
    void Disconnect();

private:
    void SendReleased();

    CSimProcessor& m_processor;
    int m_listener = -1;
    int m_client = -1;
    int m_port = 0;
    std::string m_error;
};

}  // namespace dspsim
