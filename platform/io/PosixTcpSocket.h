#pragma once
// The TCP client on POSIX sockets. The descriptor is non-blocking; every
// wait (connect, a full send buffer, a receive) is a runtime wait on a
// descriptor event, so time-outs follow the runtime clock.
#include "platform/base/Messages.h"
#include "platform/io/TcpSocket.h"

class CPosixTcpSocket : public ITcpSocket {
public:
    CPosixTcpSocket() = default;
    ~CPosixTcpSocket() override;
    CPosixTcpSocket(const CPosixTcpSocket&) = delete;
    CPosixTcpSocket& operator=(const CPosixTcpSocket&) = delete;

    BOOL Create() override;
    BOOL SetSendTimeout(DWORD ms) override;
    BOOL SetRecvTimeout(DWORD ms) override;
    BOOL Connect(const char* address, int port, DWORD timeoutMs) override;
    BOOL Send(const BYTE* data, int count) override;
    int Receive(BYTE* buffer, int max) override;
    int LastError() const override { return m_nLastError; }
    void Close() override;
    BOOL IsOpen() const override { return m_fd >= 0; }
    void SetStopEvent(HANDLE stop) override { m_hStop = stop; }

    // The socket error code of an errno value.
    static int MapErrno(int error);

private:
    BOOL Fail(int code);
    // TRUE, with WSAEINTR, when the stop event ended the wait.
    BOOL Stopped(DWORD woke);
    // WAIT_OBJECT_0 when the descriptor got ready within the time,
    // WAIT_OBJECT_0 + 1 when the stop event ended the wait first.
    DWORD WaitFor(HANDLE event, DWORD ms);

    int m_fd = -1;
    HANDLE m_hReadable = nullptr;
    HANDLE m_hWritable = nullptr;
    HANDLE m_hStop = nullptr;
    DWORD m_nSendTimeout = 1000;
    DWORD m_nRecvTimeout = 1000;
    int m_nLastError = 0;
    // The peer closed or reset the connection: the result later receives repeat.
    BOOL m_bGone = FALSE;
    int m_nGoneResult = 0;
};
