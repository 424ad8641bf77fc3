#pragma once
// The kind an owner-drawn button class takes from its control's type (the
// style's low byte): both lowest bits set is a check box, bits 0 and 3 a
// radio button, anything else a push button.
#include "platform/base/Types.h"

enum EButtonKind { kButtonPush = 0, kButtonCheck = 2, kButtonRadio = 4 };

inline int ButtonKindOf(DWORD style)
{
    const DWORD type = style & 0xFF;
    if ((type & 0x03) == 0x03)
        return kButtonCheck;
    if ((type & 0x09) == 0x09)
        return kButtonRadio;
    return kButtonPush;
}
