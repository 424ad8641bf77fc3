#pragma once
// Ending the program from outside (SIGTERM, SIGINT) whatever modal loops are
// running: the program ends as closing its main window ends it when none
// runs, so its own end (the settings it keeps, the link it stops) runs the
// same way.
//
// UiRequestEnd, on the user-interface thread (never in a signal handler):
// - every modal loop running above the main window's own ends with the
//   answer Escape gives it (the dialog's Cancel; a loop that refuses it ends
//   with IDCANCEL), and so does every modal loop that starts from then on;
// - the host's own modal dialogs (the desktop's file and print dialogs, any
//   box it shows) are cancelled, those shown later too;
// - a tracking loop (an open popup menu, a dragged scroll bar) loses the
//   capture and ends;
// - the main window then gets the close request the platform sends. While a
//   modal loop still runs or the main window is disabled, the request is held
//   and sent again when that ends.
// Without a main window the thread's loops end with WM_QUIT.
#include "platform/base/Types.h"

void UiRequestEnd();
// Whether an end was requested (it is not taken back).
bool UiEndRequested();

// ---- for the window layer's modal loops and the host ----
// A modal loop of hwnd starts or ends (CWnd::RunModalLoop).
void UiModalLoopEntered(HWND hwnd);
void UiModalLoopLeft(HWND hwnd);
// Whether the modal loop of hwnd must end now: an end was requested and hwnd
// is not the main window (whose loop ends through its close).
bool UiModalLoopMustEnd(HWND hwnd);
// The platform asks top to close: TRUE when the request is held (see above).
bool UiHoldHostClose(HWND top);
// Something that held a close request ended (a window was enabled, a host
// dialog went): sends a held request again.
void UiResumeHeldClose();

// Test hook: called whenever a modal loop of the layer starts (null: none).
using UiModalLoopObserver = void (*)(HWND hwnd);
void SetUiModalLoopObserver(UiModalLoopObserver observer);
