#pragma once
// Serves a simulated processor over a pseudo-terminal on a thread of its
// own, as a processor on a serial cable does: the server keeps the master
// side, the editor opens the slave side (SlavePath) as its serial port, and
// may close and open it again. The slave is raw (no echo, no line editing)
// and the server holds it open itself, so the terminal stays as set up while
// no editor has it. Waits are runtime waits, so the processor's reply delays
// and the server's polls follow the runtime clock.
//
// Faults: those of the processor (silent, refuse, corrupt, drop, delay), and
// HangUp, which closes the master as a cable that is pulled: the editor's
// port then fails.
#include <termios.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/base/Messages.h"
#include "platform/base/Types.h"
#include "tools/dspsim/SimProcessor.h"

class CWinThread;

namespace dspsim {

class CSimPtyServer {
public:
    explicit CSimPtyServer(CSimProcessor& processor);
    ~CSimPtyServer();
    CSimPtyServer(const CSimPtyServer&) = delete;
    CSimPtyServer& operator=(const CSimPtyServer&) = delete;

    // Makes the pseudo-terminal and starts serving. FALSE with a reason in
    // LastError when the terminal cannot be made.
    BOOL Start();
    // Ends the serving thread and closes both sides.
    void Stop();
    // The path the editor opens; empty before Start.
    const std::string& SlavePath() const { return m_slavePath; }
    // Closes the master side: every later read or write of the editor's
    // port fails.
    void HangUp();
    const std::string& LastError() const { return m_error; }
    // The line settings the editor left on the terminal (read through the
    // server's own hold on it, which an exclusive open does not bar).
    BOOL LineSettings(termios& settings) const;
    // Bytes read from the editor so far. The terminal hands written bytes
    // on to the master side a moment later, outside any runtime wait: a
    // writer that must not let a simulated clock run ahead of the processor
    // waits for this count to reach what it wrote.
    std::uint64_t BytesReceived() const { return m_bytesReceived.load(); }

private:
    static UINT ThreadProc(LPVOID param);
    void Serve();
    void ReceiveFromEditor();
    void SendReleased();
    void CloseMaster();

    CSimProcessor& m_processor;
    CWinThread* m_pThread = nullptr;
    HANDLE m_hWake = nullptr;
    HANDLE m_hMaster = nullptr;  // readable event of the master side
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::string m_error;
    mutable std::mutex m_mutex;
    bool m_stop = false;
    bool m_hangUp = false;
    std::atomic<std::uint64_t> m_bytesReceived{0};
};

}  // namespace dspsim
