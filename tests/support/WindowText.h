#pragma once
// A window's text as the tests compare it.
#include <string>

#include "platform/ui/Wnd.h"

namespace testsupport {

inline std::string Text(CWnd& w)
{
    CString text;
    w.GetWindowText(text);
    return text.GetString();
}

}  // namespace testsupport
