#pragma once
// A serial port as the serial link uses it: exclusive open, line settings
// applied raw, RTS, purge, the input count, whole writes and one-byte reads,
// and the port event a runtime wait can wait on beside other events (so the
// link's reply time-outs run on the runtime clock). Behind an interface so
// tests can watch or break what the link asks of a port.
#include "platform/base/Messages.h"
#include "platform/base/String.h"
#include "platform/base/Types.h"

// What a port event reports (TakeEvents).
constexpr DWORD EV_RXCHAR = 0x0001;  // a character arrived
constexpr DWORD EV_CTS = 0x0008;     // clear-to-send changed
constexpr DWORD EV_DSR = 0x0010;     // data-set-ready changed

// Line settings: baud rate, parity ('N', 'E', 'O', 'M', 'S'), data bits
// (5..8), stop bits (1 or 2), RTS on or off.
struct SSerialSettings {
    int baud = 9600;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
    BOOL rts = FALSE;
};

// Reads a settings text "baud=57600 parity=N data=8 stop=1" (keys in any
// order and case, each optional) into settings, keeping what it does not
// name. FALSE, changing nothing, for an unknown key or a value out of range.
BOOL ParseSerialSettings(const char* text, SSerialSettings& settings);

class ISerialDevice {
public:
    virtual ~ISerialDevice() = default;

    // Opens the port node for reading and writing, no controlling terminal,
    // exclusive against every other opener (an advisory lock on the node,
    // which also holds for root, and the terminal's exclusive mode). FALSE
    // (LastError: the errno value) when it is missing, no terminal or busy.
    virtual BOOL Open(const char* path) = 0;
    // Closes the port; nothing when closed.
    virtual void Close() = 0;
    virtual BOOL IsOpen() const = 0;

    // The settings as the port has them now.
    virtual BOOL GetSettings(SSerialSettings& settings) = 0;
    // Applies settings in raw mode (no echo, no line editing, no translation,
    // reads return what is there). FALSE for a rate or form the port cannot take.
    virtual BOOL ApplySettings(const SSerialSettings& settings) = 0;
    // Discards what waits in both directions.
    virtual BOOL Purge() = 0;
    // Bytes waiting to be read; -1 on an error.
    virtual int InputCount() = 0;
    // Writes every byte in one call where the driver takes them at once,
    // waiting at most timeoutMs (runtime clock) for room otherwise.
    virtual BOOL Write(const BYTE* data, int count, DWORD timeoutMs) = 0;
    // Reads one byte, waiting at most timeoutMs for it: 1 with the byte, 0
    // when none came, -1 on an error (the port is gone).
    virtual int ReadByte(BYTE* byte, DWORD timeoutMs) = 0;

    // Ready while input waits, and for good once the port has hung up or
    // failed. Valid while the port is open.
    virtual HANDLE PortEvent() const = 0;
    // What happened since the last call: EV_RXCHAR while input waits, EV_CTS
    // and EV_DSR when those lines changed (where the port has modem lines).
    virtual DWORD TakeEvents() = 0;
    // TRUE once the other end hung up or the port failed.
    virtual BOOL IsHungUp() = 0;

    virtual int LastError() const = 0;
};

// The system's text for an errno value.
CString SystemErrorText(int error);
