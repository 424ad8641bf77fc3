#pragma once
// The serial ports of the PC as the port lists of the dialogs show them.
#include <vector>

#include "platform/base/String.h"
#include "platform/base/Types.h"

class ISerialPortSource;

// One port of an enumeration.
struct SerialPortInfo {
    CString strPath;      // opens the port
    CString strPort;      // the short name, between the friendly name's parentheses
    CString strFriendly;  // the full name shown
    BOOL bUsb = FALSE;    // provided by a USB adapter
    CString strDesc;      // the friendly name without the port name
};

// Fills list with the ports source reports (the system's when null), in its
// order: only those whose friendly name holds a port name in parentheses;
// with skipBusy, only those that can be opened exclusively now. FALSE, with
// the list empty and the reason in error ("Port list: ..."), when the
// listing fails.
BOOL EnumSerialPorts(std::vector<SerialPortInfo>& list, BOOL skipBusy, CString* error = nullptr,
                     ISerialPortSource* source = nullptr);

// The last step of an enumeration: busy ports left out on request, an empty
// friendly name becomes the port name, an empty description the friendly
// name without its " (port)" end.
void FinishSerialPortList(std::vector<SerialPortInfo>& list, BOOL skipBusy, ISerialPortSource& source);
