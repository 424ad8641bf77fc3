#pragma once
// Message boxes: every box of the program and of the class library ends in
// one handler, which the application installs (its own box dialog). Tests
// install a handler that answers by script.
#include <functional>

#include "platform/base/String.h"
#include "platform/ui/UiDefs.h"

// Types: the buttons in the low nibble, an icon in the next one.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;

// The handler: (text, type, help id or code) -> the answer (IDOK ...).
using MessageBoxHandler = std::function<int(const CString& text, UINT type, UINT code)>;
// Installs the handler; the previous one comes back (empty: none).
MessageBoxHandler AfxSetMessageBoxHandler(MessageBoxHandler handler);

// Shows a box through the handler when one is installed, else through the
// application's DoMessageBox (the window layer's standard box unless the
// program has its own). Without either the box cannot be shown: the text
// goes to the trace and the answer is IDOK.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// Asks a window for the address of its help-context slot (a DWORD*).
constexpr UINT WM_HELPPROMPTADDR = 0x0376;
