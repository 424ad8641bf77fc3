#pragma once
// The pages' notices and questions: text, type and code reach the
// application's message box through the framework; owner, caption and the
// fifth value are not used.
#include "platform/base/String.h"
#include "platform/ui/UiDefs.h"

class CWnd;
int ShowPromptBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType, UINT nExtra, int nCode);
