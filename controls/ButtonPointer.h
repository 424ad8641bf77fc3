#pragma once
// The pointer handling the skinned bitmap buttons (CBitButton, CBtnPng)
// share: a press shows at once; hover and leave notices are asked for on
// every move; a press that ends elsewhere (a box took the pointer, the
// button was hidden or disabled) ends as a release would, without a click;
// the pointer is the hand where the button asks for it.
#include "platform/ui/Wnd.h"

// Marks the button pressed and repaints it whole.
void ShowButtonPressed(CWnd& button, BOOL& pressed);
// Asks for the hover notice after hoverMs and the leave notice.
void TrackButtonHover(CWnd& button, DWORD hoverMs);
// The capture went to newCapture: a press still shown ends there.
void EndPressOnCaptureLoss(CWnd& button, BOOL& pressed, CWnd* newCapture);
// The hand when asked for and loaded, else the arrow. TRUE: the cursor is set.
BOOL SetButtonCursor(BOOL useHand, HCURSOR hand);
