/*
 * Rebuilds a dialog's port list from a fresh enumeration and settles which entry is selected.
 * FillComPortList fills the sorted list first and then chooses by name, since sorting makes
 * enumeration positions useless as list indexes.
 */
#include "link/ComPortList.h"

#include <strings.h>

#include <vector>

#include "link/EnumSerialPorts.h"
#include "platform/base/Trace.h"

namespace {

constexpr const char* kNoPort = "NULL";

// Index of the first entry that begins with prefix (case ignored), or -1.
int FindPrefix(const ISortedStringList& list, const CString& prefix)
{
    // An empty text begins every entry, so without this test an unset port would select the first
    // entry and the USB preference would never be reached.
    if (prefix.IsEmpty())
        return -1;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CString text = list.GetText(i);
        if (text.GetLength() >= prefix.GetLength() &&
            ::strncasecmp(text.GetString(), prefix.GetString(), static_cast<size_t>(prefix.GetLength())) == 0)
            return i;
    }
    return -1;
}

int FindExact(const ISortedStringList& list, const CString& text)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetText(i) == text)
            return i;
    return -1;
}

}  // namespace

void FillComPortList(ISortedStringList& list, CString& storedPort, ISerialPortSource* source)
{
    std::vector<SerialPortInfo> ports;
    CString error;
    if (!EnumSerialPorts(ports, FALSE, &error, source)) {
        TRACE("%s\n", error.GetString());
        ports.clear();
    }
    list.ResetContent();
    for (const SerialPortInfo& port : ports) {
        if (!port.strFriendly.IsEmpty())
            list.AddString(port.strFriendly);
    }
    // The list is counted, not the ports, because ports without a friendly name were left out
    // above.
    if (list.GetCount() == 0) {
        list.SetCurSel(list.AddString(kNoPort));
        storedPort = kNoPort;
        return;
    }
    const int stored = FindPrefix(list, storedPort);
    if (stored >= 0) {
        list.SetCurSel(stored);
        return;
    }
    // Goes in enumeration order, so the first USB port reported wins even if it sorts last.
    for (const SerialPortInfo& port : ports) {
        if (port.bUsb && !port.strFriendly.IsEmpty()) {
            storedPort = port.strFriendly;
            list.SetCurSel(FindExact(list, port.strFriendly));
            return;
        }
    }
    list.SetCurSel(0);
    storedPort = list.GetText(0);
}
