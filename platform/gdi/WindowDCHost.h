#pragma once
// How window device contexts come to be. The window layer knows windows,
// surfaces and visible regions; it installs one host, and CClientDC,
// CWindowDC and CPaintDC ask it for their context.
#include "platform/gdi/GdiDefs.h"

class CDC;
class CWnd;

enum class EWindowDCKind {
    Client, // the client area, clipped to what is visible of it
    Window, // the whole window, frame included
    Paint,  // the client area during painting: BeginPaint / EndPaint
};

class CWindowDCHost {
public:
    virtual ~CWindowDCHost() = default;
    // Makes dc a context for the window (CDC::CreateSurfaceDC or Attach);
    // for Paint also fills ps (hdc, rcPaint, fErase). FALSE leaves dc empty,
    // and drawing through it then does nothing.
    virtual BOOL Acquire(CWnd* pWnd, EWindowDCKind kind, CDC& dc, PAINTSTRUCT* ps) = 0;
    // Ends the context (EndPaint for Paint). The host deletes or detaches
    // the handle; dc's handle is cleared afterwards either way.
    virtual void Release(CWnd* pWnd, EWindowDCKind kind, CDC& dc, PAINTSTRUCT* ps) = 0;
};

// The installed host, or null (then window contexts stay empty).
void SetWindowDCHost(CWindowDCHost* host);
CWindowDCHost* GetWindowDCHost();
