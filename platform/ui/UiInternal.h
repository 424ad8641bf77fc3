#pragma once
// Message numbers the layer uses between its own parts (below WM_USER,
// where no editor message lies). Internal to the layer.
#include <functional>

#include "platform/base/Messages.h"
#include "platform/gdi/GdiDefs.h"

class CWnd;

namespace ui_detail {
constexpr UINT kUiInvalidate = 0x03E0;       // wParam (left, top), lParam (right, bottom), no erase
constexpr UINT kUiInvalidateErase = 0x03E1;  // the same, with erase
constexpr UINT kUiInvalidateAll = 0x03E2;    // wParam: erase
constexpr UINT kUiCall = 0x03E3;             // lParam: std::function<LRESULT()>* run on the window's thread
constexpr UINT kUiHostActivate = 0x03E4;     // the host window got (wParam 1) or lost (0) the focus
constexpr UINT kUiHostMoved = 0x03E5;        // the platform moved the host window to (wParam, lParam)
constexpr UINT kUiHostClose = 0x03E6;        // the platform asks the window to close
constexpr UINT kUiHostState = 0x03E7;        // the platform minimised (wParam 1) or restored (0) the window
constexpr UINT kUiPostedCall = 0x03E8;       // lParam: new std::function<void()>, run and deleted on the window's thread
constexpr UINT kUiDropDownFocus = 0x03E9;    // a drop-down from this control went up; lParam: its popup

// Minimises, maximises or restores w (SW_MINIMIZE, SW_SHOWMAXIMIZED,
// SW_RESTORE), telling its host unless the host made the change.
void ChangeWindowState(CWnd* w, int nCmdShow, bool fromHost);
// The WM_SIZE type of w's state.
UINT SizeType(const CWnd* w);

// TRUE on w's own thread, or when w has none yet.
bool OnOwnerThread(const CWnd* w);
// TRUE for no brush or a hollow one: nothing to fill with.
bool IsNullBrush(HBRUSH b);

// Runs fn on the window's thread (directly when already there).
LRESULT CallOnWindowThread(HWND hwnd, DWORD ownerThread, const std::function<LRESULT()>& fn);
}  // namespace ui_detail
