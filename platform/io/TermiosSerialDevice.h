#pragma once
// A serial port over termios. The descriptor is non-blocking; every wait (a
// full output buffer, a byte to come) is a runtime wait on a descriptor
// event, so time-outs follow the runtime clock. A pseudo-terminal works
// like a port without modem lines.
#include "platform/io/SerialDevice.h"

class CTermiosSerialDevice : public ISerialDevice {
public:
    CTermiosSerialDevice() = default;
    ~CTermiosSerialDevice() override;
    CTermiosSerialDevice(const CTermiosSerialDevice&) = delete;
    CTermiosSerialDevice& operator=(const CTermiosSerialDevice&) = delete;

    BOOL Open(const char* path) override;
    void Close() override;
    BOOL IsOpen() const override { return m_fd >= 0; }
    BOOL GetSettings(SSerialSettings& settings) override;
    BOOL ApplySettings(const SSerialSettings& settings) override;
    BOOL Purge() override;
    int InputCount() override;
    BOOL Write(const BYTE* data, int count, DWORD timeoutMs) override;
    int ReadByte(BYTE* byte, DWORD timeoutMs) override;
    HANDLE PortEvent() const override { return m_hReadable; }
    DWORD TakeEvents() override;
    BOOL IsHungUp() override;
    int LastError() const override { return m_nLastError; }

    // TRUE when the port at path can be opened exclusively now (it is
    // closed again at once).
    static BOOL CanOpenExclusive(const char* path);

private:
    BOOL Fail(int error);
    // The modem lines, or -1 where the port has none.
    int ModemLines() const;

    int m_fd = -1;
    HANDLE m_hReadable = nullptr;
    HANDLE m_hWritable = nullptr;
    int m_nLastError = 0;
    int m_nLastLines = -1;
};
