#pragma once
// The system's serial ports from sysfs: every /sys/class/tty entry with a
// device behind it, in name order, leaving out the placeholder ports of the
// 8250 driver that have no UART. A port on a USB adapter is described by the
// adapter's product name (said to be USB) and located on USB; other ports are
// "Communications Port". The friendly name is "Description (ttyXXX)".
#include "platform/io/SerialPortSource.h"

class CSysfsSerialPortSource : public ISerialPortSource {
public:
    // root: the sysfs class folder to list (another one for tests).
    explicit CSysfsSerialPortSource(const char* root = "/sys/class/tty", const char* devRoot = "/dev");

    BOOL ListPorts(std::vector<SSerialPortEntry>& out, ESerialListFailure& failure, long& error) override;
    BOOL IsPortBusy(const char* path) override;

    // The process's source.
    static CSysfsSerialPortSource& Default();

private:
    CString m_root;
    CString m_devRoot;
};
