#pragma once
// Where the serial port list comes from: the system's serial devices in
// order, each with the path that opens it, its names and where it sits, and
// whether a port is free to open. Behind an interface so tests can hand the
// list in as a table.
#include <vector>

#include "platform/base/String.h"
#include "platform/base/Types.h"

struct SSerialPortEntry {
    CString path;         // opens the port: "/dev/ttyUSB0"
    CString friendly;     // "USB Serial Port (ttyUSB0)"
    CString description;  // "USB Serial Port"
    CString location;     // where it sits; names "USB" for an adapter on USB
    // Both names could be read (when FALSE they may be empty or partial).
    BOOL namesRead = TRUE;
};

// The step at which a listing failed.
enum class ESerialListFailure {
    kNone,
    kSystem,      // the system could not be identified
    kClassQuery,  // the serial devices could not be listed
    kWalk,        // the listing broke off
    kDetail,      // a device's details could not be read
};

class ISerialPortSource {
public:
    virtual ~ISerialPortSource() = default;
    // Fills out with the serial ports in the system's order. FALSE with the
    // failed step and its error code when the listing fails.
    virtual BOOL ListPorts(std::vector<SSerialPortEntry>& out, ESerialListFailure& failure, long& error) = 0;
    // TRUE when the port cannot be opened exclusively now.
    virtual BOOL IsPortBusy(const char* path) = 0;
};
