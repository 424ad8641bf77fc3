#pragma once
// What a command-state handler is given: the command's id, and where it
// says whether the command can be used now.
#include "platform/ui/UiDefs.h"

class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE) { m_bEnabled = bOn; }

    UINT m_nID = 0;
    BOOL m_bEnabled = TRUE;
};
