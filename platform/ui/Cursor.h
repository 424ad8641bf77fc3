#pragma once
// Mouse cursors: the standard shapes by id, and pictures with a hot spot
// (cursor resources). Handles belong to the layer and are never freed.
#include <QImage>
#include <functional>

#include "platform/ui/UiDefs.h"

struct SCursorObj {
    int shape = 0;     // Qt::CursorShape, or -1 for a picture
    QImage image;      // a picture cursor
    POINT hotSpot{0, 0};
    UINT id = 0;       // standard id (IDC_*) or resource id
};

// Standard ids with a null instance; other ids go to the loader the
// resources install (null when there is none or it has no such cursor).
HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName);
HCURSOR LoadCursor(HINSTANCE hInstance, UINT nIDResource);
using CursorLoader = HCURSOR (*)(UINT id);
void SetCursorLoader(CursorLoader loader);
HCURSOR CreateCursorFromImage(const QImage& image, int hotX, int hotY, UINT id = 0);
BOOL DestroyCursor(HCURSOR hCursor);
// Cursors are never freed, so a copy is the cursor itself.
HCURSOR CopyIcon(HCURSOR hCursor);
inline HCURSOR CopyCursor(HCURSOR hCursor) { return CopyIcon(hCursor); }

// The cursor shown while the pointer is over this thread's windows.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
BOOL GetCursorPos(LPPOINT lpPoint);
// Moving the pointer belongs to the host (a desktop may refuse it; tests
// record the request). The mover answers TRUE when the pointer moved; then
// GetCursorPos reports the new point. No mover, or a refusal: nothing moves
// and SetCursorPos returns FALSE. An empty mover removes it.
using CursorMover = std::function<BOOL(int x, int y)>;
void SetCursorMover(CursorMover mover);
BOOL SetCursorPos(int x, int y);

// Nothing on this desktop confines the pointer: clipping is accepted and
// ignored, and freeing it (a null rectangle) is always done.
BOOL ClipCursor(const RECT* lpRect);

// Shows the wait cursor while it lives (a long step on the user-interface
// thread); the cursor shown before comes back when it goes.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    HCURSOR m_hPrevious;
};
