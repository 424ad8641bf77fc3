#pragma once
// The state of one window, kept apart from its object so that subclassing
// can hand the window to another object whole. Internal to the layer.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QRegion>

#include "platform/base/Rect.h"
#include "platform/base/String.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/HostWindow.h"
#include "platform/ui/UiDefs.h"

class CDC;
class CWnd;

// A top-level window's surface and the host window that shows it.
struct STopLevel {
    STopLevel(int width, int height) : surface(width, height) {}
    CSurface surface;
    std::unique_ptr<IHostWindow> host;
    bool hostShown = false;       // what the host was last told
    bool hostShowPending = false; // show once the first paint is done
    int showWaits = 0;            // flushes the show waited for painting
};

// A window's own scroll bar (WS_HSCROLL / WS_VSCROLL).
struct SScrollBarState {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    UINT disabled = ESB_ENABLE_BOTH;
    bool keepWhenUnneeded = false;  // SIF_DISABLENOSCROLL
    int pressedPart = 0;            // drawn pressed while tracking
};

struct SWndState {
    DWORD ownerThread = 0;
    CWnd* parent = nullptr;           // children only
    CWnd* owner = nullptr;            // top-level windows only
    HWND childOwner = nullptr;        // a child's own owner (its notices go there), none: the parent
    std::vector<CWnd*> children;      // bottom to top
    std::vector<CWnd*> owned;         // top-level windows this one owns
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    CString text;
    CRect rect;                       // parent's client coordinates (child) or screen
    UINT classStyle = 0;
    HCURSOR classCursor = nullptr;
    HBRUSH classBackground = nullptr;
    CString className;
    std::optional<QRegion> region;    // window coordinates
    QRegion update;                   // client coordinates
    bool erasePending = false;
    bool ncPaintPending = false;
    bool redrawOff = false;           // WM_SETREDRAW FALSE
    int captionBoxPressed = 0;        // the caption box held down (HTCLOSE ...), 0: none
    HFONT font = nullptr;
    LONG_PTR userData = 0;
    std::unique_ptr<STopLevel> top;
    CDC* paintDC = nullptr;           // BeginPaint's context
    bool painting = false;            // inside BeginPaint/EndPaint
    bool destroying = false;
    bool created = false;
    SScrollBarState scroll[2];        // SB_HORZ, SB_VERT
    CRect restoreRect;                // where a minimised or maximised window goes back to
    bool restoreKnown = false;
    HMENU menu = nullptr;             // a frame's menu (no menu bar is drawn)
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    bool modalRunning = false;
    bool modalEnd = false;
    int modalResult = -1;
    // Message filters by owner, run before the window's own WindowProc.
    std::vector<std::pair<const void*, std::function<BOOL(UINT, WPARAM, LPARAM, LRESULT*)>>> filters;
};
