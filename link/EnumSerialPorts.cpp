/*
 * Turns the entries of a port source into the rows of a port list. EnumSerialPorts asks the source
 * for its entries, takes the port name out of each friendly name, and drops an entry that yields
 * none. The rest goes through FinishSerialPortList, which filters busy ports through the same
 * source and fills empty texts. A failed listing ends early with a text chosen by the failure
 * kind.
 */
#include "link/EnumSerialPorts.h"

#include <algorithm>

#include "platform/io/SerialPortSource.h"
#include "platform/io/SysfsSerialPortSource.h"

namespace {

CString FailureText(ESerialListFailure failure, long error)
{
    CString text;
    // A source that fails without setting a kind leaves kNone from the caller, which is reported
    // as a detail failure.
    switch (failure) {
    case ESerialListFailure::kSystem:
        text.Format("Port list: system version unavailable (err=%lx)", error);
        break;
    case ESerialListFailure::kClassQuery:
        text.Format("Port list: device class query failed (err=%lx)", error);
        break;
    case ESerialListFailure::kWalk:
        text.Format("Port list: interface walk failed (err=%lx)", error);
        break;
    case ESerialListFailure::kDetail:
    case ESerialListFailure::kNone:
        text.Format("Port list: interface detail failed (err=%lx)", error);
        break;
    }
    return text;
}

// The text between the first "(" and the ")" after it; empty when none.
CString PortNameOf(const CString& friendly)
{
    const int open = friendly.Find('(');
    if (open < 0)
        return CString();
    const int close = friendly.Find(')', open + 1);
    if (close < 0)
        return CString();
    // In "USB Serial (ttyUSB0)" open is 11 and close is 19, so 7 characters from index 12 give
    // "ttyUSB0".
    return friendly.Mid(open + 1, close - open - 1);
}

}  // namespace

BOOL EnumSerialPorts(std::vector<SerialPortInfo>& list, BOOL skipBusy, CString* error, ISerialPortSource* source)
{
    list.clear();
    if (error)
        error->Empty();
    ISerialPortSource& from = source ? *source : CSysfsSerialPortSource::Default();
    std::vector<SSerialPortEntry> entries;
    ESerialListFailure failure = ESerialListFailure::kNone;
    long code = 0;
    if (!from.ListPorts(entries, failure, code)) {
        if (error)
            *error = FailureText(failure, code);
        return FALSE;
    }
    for (const SSerialPortEntry& entry : entries) {
        SerialPortInfo info;
        info.strPath = entry.path;
        info.bUsb = entry.location.Find("USB") >= 0;
        if (entry.namesRead) {
            info.strFriendly = entry.friendly;
            info.strDesc = entry.description;
            info.bUsb = entry.friendly.Find("USB") >= 0;
        }
        info.strPort = PortNameOf(info.strFriendly);
        // An entry whose names were not read has an empty friendly name, so it has no port name
        // and is left out here.
        if (!info.strPort.IsEmpty())
            list.push_back(info);
    }
    FinishSerialPortList(list, skipBusy, from);
    return TRUE;
}

void FinishSerialPortList(std::vector<SerialPortInfo>& list, BOOL skipBusy, ISerialPortSource& source)
{
    if (skipBusy) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&source](const SerialPortInfo& p) { return source.IsPortBusy(p.strPath.GetString()); }),
                   list.end());
    }
    for (SerialPortInfo& port : list) {
        if (port.strFriendly.IsEmpty())
            port.strFriendly = port.strPort;
        if (port.strDesc.IsEmpty()) {
            port.strDesc = port.strFriendly;
            const int cut = port.strDesc.Find(" (");
            // The name must end in ")" and have text before the first " (": "USB Serial (ttyUSB0)"
            // becomes "USB Serial", while a name that starts with " (" stays whole instead of
            // becoming empty.
            if (cut > 0 && port.strDesc.GetLength() > 0 && port.strDesc[port.strDesc.GetLength() - 1] == ')')
                port.strDesc = port.strDesc.Left(cut);
        }
    }
}
