#pragma once
// Serves a simulated processor on a TCP port, as the processor's network
// module does: one connection at a time, frames in, replies out, no framing
// beyond the frames themselves. Single-threaded: the owner calls RunOnce in
// a loop (each call is one poll of the processor), so tests can drive it
// step by step; CSimTcpServerThread serves it on a thread of its own.
//
// Faults of its own (SimFault.h), armed on the processor: a connection
// reset (the frame carried out, its answer lost, the connection closed with
// a reset) and refused connections (the same, and the port closed for the
// fault's outage time, then listening again on it).
//
// A stream's device that restarts (ISimServedStream::TakeRestartMs) is gone
// as a device that restarts is: its last answer sent, the connection closed
// and the port closed for the restart time, then listening again.
//
// Its waits are runtime waits on descriptor events, so they follow the
// runtime clock (fake or simulated in tests) like the editor's own.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Messages.h"
#include "platform/base/Types.h"
#include "tools/dspsim/SimProcessor.h"

namespace dspsim {

// What a connection carries, when not the processor's own byte stream
// (dspsim's USB report side, SimUsbStream.h).
class ISimServedStream {
public:
    virtual ~ISimServedStream() = default;
    // A new client is served: forget a former client's unfinished input and
    // return what the new one is sent first.
    virtual std::vector<BYTE> Greeting() = 0;
    virtual void Feed(const BYTE* data, std::size_t n) = 0;
    // What the processor has released, in the stream's form.
    virtual std::vector<BYTE> Take() = 0;
    // The device restarts after what Take returned (a firmware upgrade's
    // apply step): the time it is away, else -1. Asked once after each Take.
    virtual std::int64_t TakeRestartMs() { return -1; }
};

class CSimTcpServer {
public:
    static constexpr int kDefaultPort = 8899;

    // Becomes the processor's fault listener. A stream, when given, carries
    // the connection in the processor's place (it must outlive the server).
    explicit CSimTcpServer(CSimProcessor& processor, ISimServedStream* stream = nullptr);
    ~CSimTcpServer();
    CSimTcpServer(const CSimTcpServer&) = delete;
    CSimTcpServer& operator=(const CSimTcpServer&) = delete;

    // Listens on address:port (port 0 picks a free one). FALSE with a reason
    // in LastError when the socket cannot be set up.
    BOOL Open(int port = kDefaultPort, const std::string& address = "127.0.0.1");
    // Stops listening and drops the connection; Port() forgets the port.
    void Close();
    // Stops listening and drops the connection, as a module that leaves the
    // network does; Reopen listens again on the same address and port.
    void StopListening();
    BOOL Reopen();
    BOOL IsListening() const { return m_listener >= 0; }
    int Port() const { return m_port; }
    BOOL HasClient() const { return m_client >= 0; }
    const std::string& LastError() const { return m_error; }
    // Bytes received from clients so far.
    std::int64_t BytesReceived() const { return m_bytesReceived; }
    // Restarts of a stream's device carried out so far.
    int Restarts() const { return m_restarts; }

    // An event that ends RunOnce's wait early (the owner's own work).
    void SetWakeEvent(HANDLE event) { m_hWake = event; }

    // Waits at most timeoutMs (runtime clock; negative: with no time limit
    // beyond the processor's delayed replies and a closed port's reopening)
    // for something to do: takes a
    // new connection (a second one while the first is open is closed at
    // once), feeds what the client sent, and sends what the processor has
    // released. Returns the number of bytes received.
    int RunOnce(int timeoutMs);
    // Drops the current connection, as a processor that loses its network does.
    void Disconnect();

private:
    void SendReleased();
    void TakeConnection();
    void ReceiveFromClient(int& received);
    // Carries out the faults fired while the client's bytes were fed.
    void ActOnFaults();
    void ResetClient();
    std::vector<BYTE> TakeOutput();

    CSimProcessor& m_processor;
    ISimServedStream* m_pStream;
    int m_listener = -1;
    int m_client = -1;
    HANDLE m_hListener = nullptr;
    HANDLE m_hClient = nullptr;
    HANDLE m_hWake = nullptr;
    int m_port = 0;
    int m_lastPort = 0;
    std::string m_address = "127.0.0.1";
    std::string m_error;
    // Set by the fault listener (on this server's own thread).
    std::int64_t m_bytesReceived = 0;
    BOOL m_resetPending = FALSE;
    std::int64_t m_outageMs = -1;
    LONGLONG m_reopenAtNs = 0;  // runtime clock; 0: no outage
    int m_restarts = 0;
};

}  // namespace dspsim
