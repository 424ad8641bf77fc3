#pragma once
#include <functional>

// The window layer's free functions in the platform's shape, and the entry
// points through which a host (or a test) feeds raw input.
#include "platform/ui/Cursor.h"
#include "platform/ui/UiDefs.h"

class CWnd;
class CWinThread;

// ---- the message loop's steps ----
// PreTranslateMessage: the filter thread's (the application's, which its
// constructor sets) first for the messages of its own thread's loops, then
// the message's window and its parents (owners, for top-level windows).
BOOL UiPreTranslateMessage(MSG* pMsg);
void SetUiMessageFilter(CWinThread* thread);
// Posts the WM_CHAR of a key-down that carries text.
BOOL TranslateMessage(const MSG* pMsg);
// One message: retrieve (waiting), pre-translate, translate, dispatch.
// FALSE on WM_QUIT, which stays queued for the program's own loop.
BOOL AfxPumpMessage();

// ---- focus, capture, keys ----
HWND SetFocus(HWND hWnd);
HWND GetFocus();
HWND SetCapture(HWND hWnd);
HWND GetCapture();
BOOL ReleaseCapture();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hWnd);
// High bit: down; low bit: toggled. Kept as input is retrieved, like the platform.
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int vKey);
UINT GetDoubleClickTime();
// WM_MOUSELEAVE when the pointer leaves the window, WM_MOUSEHOVER when it
// rests on it for the hover time; both once per request.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);
inline BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) { return TrackMouseEvent(lpEventTrack); }

// ---- drop-down lists ----
// A control's list is down: list is the window that takes its keys and is
// sent WM_CANCELMODE when it must close, popup the top-level window it shows
// in, from the control it drops from. Until UiEndDropDown, the popup
// hides, or one of them goes, on this thread: the keys, characters and the wheel go to list, and
// no input passes any PreTranslateMessage (the list owns it, as a menu
// does); the pointer is grabbed, goes its way inside popup, and a press
// anywhere else (elsewhere in the window, in another window of the program,
// on the desktop) goes nowhere, nor its release, but closes the list; so do
// the focus moving off from and popup, another window taking the
// activation, and the program losing it. Closing ends the drop-down and
// sends WM_CANCELMODE to list. Ending it by a press, UiEndDropDown or the
// popup hiding gives the focus back to from when it was in the popup (or
// went with it). The popup is never activated. One at a time: a second
// closes the first.
BOOL UiBeginDropDown(HWND from, HWND list, HWND popup);
// The list went up by itself (a choice, Escape): the drop-down ends,
// nothing is sent.
void UiEndDropDown(HWND list);
// The list of the open drop-down, or null.
HWND UiDropDownList();

// ---- system colours ----
// Changes entries of the colour table, then sends WM_SYSCOLORCHANGE to
// every top-level window of this thread (which passes it to its children).
BOOL SetSysColors(int cElements, const int* lpaElements, const COLORREF* lpaRgbValues);

// ---- windows by handle ----
HWND GetParent(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase);
BOOL UpdateWindow(HWND hWnd);
BOOL DestroyWindow(HWND hWnd);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);

// ---- the caret: one per thread, made hidden, shown when the hide level
// falls to 0, blinking on the runtime clock; the input method places its
// window there ----
BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hWnd);
BOOL HideCaret(HWND hWnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT lpPoint);
UINT GetCaretBlinkTime();

// ---- raw input, as a host feeds it (user-interface thread or any other) ----
// Points are screen coordinates; top is the top-level window under them.
// Mouse messages: WM_MOUSEMOVE, WM_[LRM]BUTTONDOWN/UP (double clicks are
// made here, from the runtime clock), flags MK_*.
BOOL UiPostMouse(HWND top, UINT message, WPARAM flags, POINT screen);
BOOL UiPostWheel(HWND top, int delta, WPARAM flags, POINT screen);
// WM_KEYDOWN/WM_KEYUP/WM_SYSKEYDOWN/WM_SYSKEYUP with a virtual key; text is
// the character the key types (0: none), delivered as WM_CHAR by
// TranslateMessage unless a PreTranslateMessage takes the key.
// wasDown: an automatic repeat of a key that is held.
BOOL UiPostKey(HWND top, UINT message, UINT vk, char32_t text = 0, UINT repeat = 1, bool wasDown = false);
// Committed input-method text: one WM_CHAR per character, to the focus.
BOOL UiPostText(HWND top, const char* utf8);
// The pointer left the top-level window.
BOOL UiPostPointerLeft(HWND top);
// The platform activated or deactivated, moved, or asked to close the window.
BOOL UiPostHostActivated(HWND top, BOOL active);
BOOL UiPostHostMoved(HWND top, POINT screen);
BOOL UiPostHostClose(HWND top);
// The platform minimised or restored the window.
BOOL UiPostHostMinimized(HWND top, BOOL minimized);
// The screen's size changed: WM_DISPLAYCHANGE to the window (any thread).
BOOL UiPostDisplayChange(HWND top, int width, int height, int bitsPerPixel = 32);
// The screen's work area changed: kept for SPI_GETWORKAREA, and
// WM_SETTINGCHANGE (SPI_SETWORKAREA) to the window (any thread).
BOOL UiPostWorkAreaChange(HWND top, const RECT& area);

// What the host's input method asks about the focus window.
BOOL UiFocusTakesText();
BOOL UiCaretRect(LPRECT lpRect);  // screen coordinates

// Without a host, a wait of this thread's message loop (a modal loop's
// GetMessage) with nothing due calls handler(deadline of the next timer on
// the runtime clock, -1: none) instead of blocking: a test harness posts
// input or moves its clock there. TRUE: look at the queue again; FALSE:
// block as usual. An empty handler removes it.
void SetUiIdleHandler(std::function<BOOL(LONGLONG deadlineNs)> handler);

// Runs what is due on this thread's queue without waiting; the number of
// messages dispatched. Tells the hosts what to show afterwards.
int UiDrainQueue(int maxMessages = 100000);

// The disk step runner of a thread with a host (SetDiskStepRunner): step
// runs on a thread of its own while this thread's loop goes on, so its
// windows paint and timers and notices run; input waits as under a modal
// box (the program's shown windows are disabled meanwhile). On any other
// thread the caller runs step. The step's result.
BOOL UiRunDiskStep(const std::function<BOOL()>& step);

// ---- the desktop ----
// The work area (the screen without the task bar) in screen coordinates,
// as the host reports it; tests set their own. SPI_GETWORKAREA fills a RECT.
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_SETWORKAREA = 0x002F;
void SetDesktopWorkArea(const RECT& area);
BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);

// ---- images from files ----
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
// Only bitmap files (IMAGE_BITMAP, 0) with LR_LOADFROMFILE, at their own
// size (cx, cy 0): an HBITMAP the caller frees, or null when the file is
// missing or not a readable bitmap.
void* LoadImage(HINSTANCE hInst, LPCTSTR name, UINT type, int cx, int cy, UINT fuLoad);
