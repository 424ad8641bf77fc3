#pragma once
// A TCP client connection as the network link uses it: connect with a time
// limit, whole sends, receives with a time-out, and the socket error codes
// the link reads. Behind an interface so tests can count or refuse what the
// link asks of it.
#include "platform/base/Messages.h"
#include "platform/base/Types.h"

// The socket error codes the link distinguishes.
constexpr int WSAEINTR = 10004;         // a wait was cut short by the stop event
constexpr int WSAEWOULDBLOCK = 10035;   // nothing to receive without waiting
constexpr int WSAENOTSOCK = 10038;      // no socket open
constexpr int WSAECONNABORTED = 10053;  // the connection was ended on this side or broke
constexpr int WSAECONNRESET = 10054;    // the peer reset the connection
constexpr int WSAENOTCONN = 10057;      // not connected
constexpr int WSAETIMEDOUT = 10060;     // a time-out ran out
constexpr int WSAECONNREFUSED = 10061;  // nobody listens at the address
constexpr int WSAEINVAL = 10022;        // bad address or argument

class ITcpSocket {
public:
    virtual ~ITcpSocket() = default;

    // A new IPv4 stream socket (an open one is closed first).
    virtual BOOL Create() = 0;
    // Time-outs of later sends and receives, on the runtime clock.
    virtual BOOL SetSendTimeout(DWORD ms) = 0;
    virtual BOOL SetRecvTimeout(DWORD ms) = 0;
    // Connects to a dotted IPv4 address, giving up after timeoutMs.
    virtual BOOL Connect(const char* address, int port, DWORD timeoutMs) = 0;
    // Sends every byte or fails; never raises SIGPIPE.
    virtual BOOL Send(const BYTE* data, int count) = 0;
    // At most max bytes: the count (> 0), 0 when the peer has closed the
    // connection, -1 on an error (LastError: WSAETIMEDOUT when nothing came
    // within the receive time-out). Once the connection is gone, every later
    // receive waits out the receive time-out before it says so again.
    virtual int Receive(BYTE* buffer, int max) = 0;
    virtual int LastError() const = 0;
    // Closes the socket and forgets its descriptor.
    virtual void Close() = 0;
    // An event (null: none) whose signal ends a wait of a connect, a send or
    // a receive at once, which then fails with WSAEINTR.
    virtual void SetStopEvent(HANDLE stop) { (void)stop; }
    virtual BOOL IsOpen() const = 0;
};
