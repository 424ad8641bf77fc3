#pragma once
// The port list of a dialog: every port's friendly name in a sorted list,
// the stored port kept when it is still there, else the first USB adapter,
// else the first entry; "NULL" when there is no port (or the ports cannot
// be listed, which goes to the trace). The dialog binds the list to its
// list box.
#include "platform/base/String.h"
#include "platform/base/Types.h"

class ISerialPortSource;

// A list box with the sort style: entries kept in order regardless of case.
class ISortedStringList {
public:
    virtual ~ISortedStringList() = default;
    virtual void ResetContent() = 0;
    // Inserts text at its sorted place; returns its index.
    virtual int AddString(const CString& text) = 0;
    virtual int GetCount() const = 0;
    virtual CString GetText(int index) const = 0;
    virtual void SetCurSel(int index) = 0;
};

// Fills list from the ports source reports (the system's when null);
// storedPort is the dialog's port text, matched at the start of an entry
// without regard to case, and is set to the entry chosen.
void FillComPortList(ISortedStringList& list, CString& storedPort, ISerialPortSource* source = nullptr);
