#pragma once
// What the link needs of a status line: the firmware dialog's status static
// implements it. Safe to call from the link threads (the control forwards
// the call to its own thread).
#include "platform/base/Types.h"

class IStatusText {
public:
    virtual ~IStatusText() = default;
    virtual void SetWindowText(LPCTSTR text) = 0;
};
