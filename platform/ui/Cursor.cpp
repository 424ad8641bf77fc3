/*
 * Hands out cursor objects and tracks which one the user-interface thread shows. Stock shapes are
 * made on first request and kept in a table; other ids go to the installed loader. The current
 * cursor, the capture and the last pointer position live in CUiThread, which SetCursor, GetCursor
 * and GetCursorPos share. The table is guarded by a mutex and the loader is atomic.
 */
#include "platform/ui/Cursor.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/ui/UiThread.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndState.h"

namespace {

std::atomic<CursorLoader> g_cursorLoader{nullptr};
std::mutex g_mutex;
CursorMover g_mover;  // user-interface thread only

int ShapeFor(UINT id)
{
    switch (id) {
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::SizeAllCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    case 32651: return Qt::WhatsThisCursor;
    case 32512: return Qt::ArrowCursor;
    // Not -1, which marks a picture cursor, nor 0, which is Qt's arrow.
    default: return -2;
    }
}

HCURSOR Stock(UINT id)
{
    const int shape = ShapeFor(id);
    if (shape == -2)
        return nullptr;
    std::lock_guard lock(g_mutex);
    static std::map<UINT, std::unique_ptr<SCursorObj>> stock;
    // One object per id, so repeated loads give the same handle and SetCursor can compare handles.
    auto& slot = stock[id];
    if (!slot) {
        slot = std::make_unique<SCursorObj>();
        slot->shape = shape;
        slot->id = id;
    }
    return slot.get();
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName)
{
    if (!IS_INTRESOURCE(lpCursorName))
        return nullptr;
    return LoadCursor(hInstance, static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpCursorName)));
}

HCURSOR LoadCursor(HINSTANCE hInstance, UINT nIDResource)
{
    // An id that is not a stock one falls through to the loader even with a null instance.
    if (!hInstance) {
        if (HCURSOR c = Stock(nIDResource))
            return c;
    }
    // Read once, so the pointer tested is the one called even if the loader is replaced meanwhile.
    const CursorLoader loader = g_cursorLoader.load();
    return loader ? loader(nIDResource) : nullptr;
}

void SetCursorLoader(CursorLoader loader)
{
    g_cursorLoader = loader;
}

HCURSOR CreateCursorFromImage(const QImage& image, int hotX, int hotY, UINT id)
{
    if (image.isNull())
        return nullptr;
    // Cursors live as long as the program, like the resources they come from.
    auto* c = new SCursorObj;
    c->shape = -1;
    c->image = image;
    c->hotSpot = POINT{hotX, hotY};
    c->id = id;
    return c;
}

BOOL DestroyCursor(HCURSOR hCursor)
{
    return hCursor ? TRUE : FALSE;
}

HCURSOR CopyIcon(HCURSOR hCursor)
{
    return hCursor;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    CUiThread& ui = CUiThread::Current();
    const HCURSOR old = ui.cursor;
    if (hCursor == old)
        return old;
    // Recorded before the host is looked up, so GetCursor reports it even when no window can show
    // it.
    ui.cursor = hCursor;
    // The top-level window under the pointer shows it.
    if (CWnd* w = CWnd::FromHandlePermanent(ui.capture ? ui.capture : ui.lastMouseWnd)) {
        // The window holding the capture takes precedence over the one last under the pointer.
        CWnd* top = w->GetTopLevelParent();
        if (top->State().top && top->State().top->host)
            top->State().top->host->SetCursor(hCursor);
    }
    return old;
}

HCURSOR GetCursor()
{
    CUiThread* ui = CUiThread::Find();
    return ui ? ui->cursor : nullptr;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    CUiThread* ui = CUiThread::Find();
    *lpPoint = ui ? ui->lastMouseScreen : POINT{0, 0};
    return TRUE;
}

void SetCursorMover(CursorMover mover)
{
    g_mover = std::move(mover);
}

BOOL SetCursorPos(int x, int y)
{
    if (!g_mover || !g_mover(x, y))
        return FALSE;
    // Only after the mover agrees is the new point passed on; a refusal leaves the known position
    // alone.
    if (CUiThread* ui = CUiThread::Find())
        ui->PointerAt(POINT{x, y});
    return TRUE;
}

BOOL ClipCursor(const RECT*)
{
    return TRUE;
}

// Nested objects work because they end in reverse order: the inner one restores the wait cursor,
// the outer one the cursor from before.
CWaitCursor::CWaitCursor() : m_hPrevious(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}

CWaitCursor::~CWaitCursor()
{
    SetCursor(m_hPrevious);
}
