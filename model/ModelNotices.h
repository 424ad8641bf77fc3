#pragma once
// Notices the model posts to the main view. The model cannot reach the
// view's window through the link, so the view gives its handle here as well
// when it is created (and clears it when it is destroyed). Notices are
// posted, never sent: the change scan runs on the link worker under the
// model lock.
#include <atomic>

#include "platform/base/Messages.h"

// The preset-name check turned the live preset into the default preset: the
// view shows the default name and asks for the name frame (wParam, lParam 0).
constexpr UINT WM_PRESET_NAME_RESET = WM_USER + 162; // 1186
// A channel name did not fit its device field: the field kept its old bytes
// (and a name frame carried them). The view shows CharLenErrorText()
// (wParam, lParam 0). Posted by the change scan and by the whole-model
// packing before a preset file is written, which have no user to tell.
constexpr UINT WM_NAME_TOO_LONG = WM_USER + 163; // 1187

// Where the model's notices go; null drops them.
extern std::atomic<HWND> g_modelNoticeWnd;

// Posts a notice to g_modelNoticeWnd; FALSE when there is no such window.
BOOL PostModelNotice(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
