#pragma once
// Where every message box of the editor ends: the application's
// DoMessageBox runs this. It disables the owner and the shown modeless
// windows while the box is open (re-enabling only those it disabled), puts
// 0x30000 + code into the owner's help-context slot (or the application's)
// for a non-zero code, shows CMessageBox with the application's name as its
// caption, and returns the box's own answer.
#include "platform/base/String.h"
#include "platform/ui/UiDefs.h"

int EditorDoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nCode);
