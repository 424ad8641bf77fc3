#pragma once
// What the window layer asks of the program that shows its top-level
// windows on a real screen (platform/host, Qt Widgets). Without a host the
// layer runs headless: surfaces are painted and can be read back, nothing is
// shown, and messages are pumped by whoever calls the message loop.
#include <QRegion>

#include "platform/base/Rect.h"
#include "platform/base/String.h"
#include "platform/ui/UiDefs.h"

class CSurface;
class CWnd;

// One shown top-level window. Called on the user-interface thread only.
class IHostWindow {
public:
    virtual ~IHostWindow() = default;
    // Screen rectangle (96-dpi pixels).
    virtual void SetGeometry(const CRect& screenRect) = 0;
    virtual void Show(bool show, bool activate) = 0;
    // Part of the surface changed: blit it.
    virtual void Update(const CRect& surfaceRect) = 0;
    // The window's shape in window coordinates; null: rectangular.
    virtual void SetMask(const QRegion* region) = 0;
    virtual void SetTopmost(bool topmost) = 0;
    virtual void SetTitle(const CString& title) = 0;
    virtual void SetCursor(HCURSOR cursor) = 0;
    // Pointer capture without a held button.
    virtual void GrabMouse(bool grab) = 0;
    // The platform's own window move; FALSE where it offers none.
    virtual bool StartSystemMove() = 0;
    virtual void Minimize() = 0;
    // Back from minimised.
    virtual void Restore() {}
    // The picture the desktop shows for the window (null: none).
    virtual void SetIcon(HICON /*icon*/, bool /*big*/) {}
    virtual void Activate() = 0;
    // Focus or caret changed: the input method asks again.
    virtual void InputMethodChanged() = 0;
};

class IHost {
public:
    virtual ~IHost() = default;
    // A host window for a new top-level window; its surface lives as long as
    // the host window.
    virtual IHostWindow* CreateHostWindow(CWnd* pWnd, CSurface& surface, IHostWindow* ownerHost) = 0;
    // Doorbell of the user-interface thread's queue (any thread): schedule
    // a drain in the host's event loop.
    virtual void Ring() = 0;
    // The queue has nothing due: wait in the host's event loop until rung or
    // until deadlineNs on the runtime clock (-1: none). FALSE: not possible.
    virtual bool WaitForWork(LONGLONG deadlineNs) = 0;
    // Lets the host's event loop run what is pending, without waiting: a
    // PeekMessage loop on the user-interface thread keeps input and the
    // screen alive through it.
    virtual void ProcessEvents() = 0;
    // The program is ending: cancel the host's own modal dialogs, and those
    // it shows until the end is done (see ProgramEnd.h).
    virtual void EndModalDialogs() {}
    // Whether a modal dialog of the host's own is up.
    virtual bool ModalDialogUp() const { return false; }
};

// Installs the host for the calling (user-interface) thread; null removes it.
void SetUiHost(IHost* host);
IHost* GetUiHost();
