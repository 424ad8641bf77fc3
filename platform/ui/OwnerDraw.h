#pragma once
// The owner-drawn controls' answer to WM_DRAWITEM and WM_MEASUREITEM that
// their parent hands back to them: their own DrawItem and MeasureItem.
// FALSE for any other message.
#include "platform/ui/UiDefs.h"

template <class TControl>
BOOL ReflectOwnerDrawMessage(TControl* control, UINT message, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM)
        control->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else if (message == WM_MEASUREITEM)
        control->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    else
        return FALSE;
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}
