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

// Null (a control that is not there) has no text.
inline std::string Text(CWnd* w)
{
    return w ? Text(*w) : std::string();
}

}  // namespace testsupport
