#pragma once
// A CSimTcpServer served on a runtime thread of its own, as a processor's
// network module serves whatever the editor does meanwhile. Everything the
// owner wants of the server (drop the connection, stop and resume
// listening) runs on the serving thread through Call, so the server's
// state stays single-threaded. The processor's reply delays read the
// runtime clock.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/base/Messages.h"
#include "tools/dspsim/SimTcpServer.h"

class CWinThread;

namespace dspsim {

class CSimTcpServerThread {
public:
    // A stream, when given, carries the connection (CSimTcpServer).
    explicit CSimTcpServerThread(CSimProcessor& processor, ISimServedStream* stream = nullptr);
    ~CSimTcpServerThread();
    CSimTcpServerThread(const CSimTcpServerThread&) = delete;
    CSimTcpServerThread& operator=(const CSimTcpServerThread&) = delete;

    // Listens on 127.0.0.1:port (0: a free port) and starts serving.
    BOOL Start(int port = 0);
    // Ends the serving thread and closes the server.
    void Stop();
    int Port() const { return m_port; }
    DWORD ThreadId() const;

    // Runs fn on the serving thread and returns once it has run.
    void Call(const std::function<void(CSimTcpServer&)>& fn);
    void Disconnect() { Call([](CSimTcpServer& s) { s.Disconnect(); }); }
    void StopListening() { Call([](CSimTcpServer& s) { s.StopListening(); }); }
    BOOL Reopen();
    std::int64_t BytesReceived();

private:
    static UINT ThreadProc(LPVOID param);
    void Serve();

    CSimProcessor& m_processor;
    CSimTcpServer m_server;
    CWinThread* m_pThread = nullptr;
    HANDLE m_hWake = nullptr;
    int m_port = 0;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_calls;
    bool m_stop = false;
};

}  // namespace dspsim
