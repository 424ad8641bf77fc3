/*
 * Small helpers that act on the caller's window and pressed flag and keep no state themselves.
 */
#include "controls/ButtonPointer.h"

#include "platform/ui/Cursor.h"
#include "platform/ui/UiApi.h"

void ShowButtonPressed(CWnd& button, BOOL& pressed)
{
    pressed = TRUE;
    button.InvalidateRect(nullptr, TRUE);
}

void TrackButtonHover(CWnd& button, DWORD hoverMs)
{
    // A request is spent once its notice arrives, so callers repeat it.
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, button.m_hWnd, hoverMs};
    _TrackMouseEvent(&tme);
}

void EndPressOnCaptureLoss(CWnd& button, BOOL& pressed, CWnd* newCapture)
{
    if (pressed && newCapture != &button) {
        pressed = FALSE;
        // The flag clears even when no window is left to repaint.
        if (button.m_hWnd)
            button.InvalidateRect(nullptr, FALSE);
    }
}

BOOL SetButtonCursor(BOOL useHand, HCURSOR hand)
{
    ::SetCursor(useHand && hand ? hand : LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}
