#pragma once
// What a window handle leads to: the object that handles the window's
// messages. The window layer's CWnd implements it; the runtime calls it on
// the window's own thread only (dispatch, and sends served by that thread).
#include "platform/base/Messages.h"

class CWnd;

class IMessageTarget {
public:
    virtual ~IMessageTarget() = default;
    virtual LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The window layer's object when this target is one (a handle's window
    // without a cast through the type information), else null.
    virtual CWnd* AsWindow() { return nullptr; }
};
