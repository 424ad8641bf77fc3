// The system caret: a rectangle inverted on the caret window's surface,
// blinking on the runtime clock, hidden while that window paints.
#include "platform/base/Runtime.h"
#include "platform/gdi/DC.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndState.h"

namespace {

// Serves both as the timer period and as the answer of GetCaretBlinkTime, so the two stay equal.
constexpr UINT kBlinkMs = 530;

// The timer belongs to no window, so the tick looks up the thread's own state and is dropped if
// there is none.
void CALLBACK BlinkProc(HWND, UINT, UINT_PTR, DWORD)
{
    if (CUiThread* ui = CUiThread::Find())
        ui->CaretBlink();
}

void StopBlink(CUiThread& ui)
{
    if (ui.caretTimer) {
        ::KillTimer(nullptr, ui.caretTimer);
        // Zero marks that no timer runs; StartBlink hands this value back to SetTimer as the id.
        ui.caretTimer = 0;
    }
}

void StartBlink(CUiThread& ui)
{
    // With a timer already running, passing its id replaces it instead of adding a second, so the
    // blink interval starts afresh.
    ui.caretTimer = ::SetTimer(nullptr, ui.caretTimer, kBlinkMs, &BlinkProc);
}

void TakeAway(CUiThread& ui)
{
    // Inverting the same pixels twice restores them, so this must run before caretWnd or the caret
    // rectangle changes.
    if (ui.caretDrawn)
        ui.CaretInvert();
}

}  // namespace

void CUiThread::CaretInvert()
{
    CWnd* w = CWnd::FromHandlePermanent(caretWnd);
    if (!w) {
        // The window is gone and its pixels with it, so there is nothing to invert back.
        caretDrawn = false;
        return;
    }
    if (CDC* dc = w->GetDC()) {
        dc->InvertRect(&caret);
        w->ReleaseDC(dc);
    }
    caretDrawn = !caretDrawn;
}

void CUiThread::CaretBlink()
{
    if (!caretWnd || caretHide > 0) {
        StopBlink(*this);
        return;
    }
    CaretInvert();
}

// Takes the caret off when the painted window is the caret's own or an ancestor of it; otherwise
// the later inversion would meet freshly painted pixels and leave a mark.
void CUiThread::CaretHideForPaint(CWnd* painted)
{
    if (!caretDrawn)
        return;
    CWnd* w = CWnd::FromHandlePermanent(caretWnd);
    if (w && painted && (painted == w || painted->IsChild(w)))
        CaretInvert();
}

void CUiThread::CaretRestoreAfterPaint()
{
    if (caretWnd && caretHide == 0 && !caretDrawn && IsWindow(caretWnd))
        CaretInvert();
}

BOOL CreateCaret(HWND hWnd, HBITMAP, int nWidth, int nHeight)
{
    if (!IsWindow(hWnd))
        return FALSE;
    CUiThread& ui = CUiThread::Current();
    TakeAway(ui);
    StopBlink(ui);
    ui.caretWnd = hWnd;
    // A zero or negative size becomes one pixel: a width of 0 gives a caret 1 wide.
    ui.caret = RECT{0, 0, nWidth > 0 ? nWidth : 1, nHeight > 0 ? nHeight : 1};
    ui.caretHide = 1;  // made hidden
    ui.caretDrawn = false;
    return TRUE;
}

BOOL DestroyCaret()
{
    CUiThread& ui = CUiThread::Current();
    TakeAway(ui);
    StopBlink(ui);
    ui.caretWnd = nullptr;
    ui.caretHide = 0;
    return TRUE;
}

BOOL ShowCaret(HWND hWnd)
{
    CUiThread& ui = CUiThread::Current();
    if (!ui.caretWnd || (hWnd && hWnd != ui.caretWnd))
        return FALSE;
    // Hides are counted: after CreateCaret and one HideCaret the count is 2, and the second
    // ShowCaret makes the caret visible. Further calls change nothing.
    if (ui.caretHide > 0 && --ui.caretHide == 0) {
        if (!ui.caretDrawn)
            ui.CaretInvert();
        StartBlink(ui);
    }
    return TRUE;
}

BOOL HideCaret(HWND hWnd)
{
    CUiThread& ui = CUiThread::Current();
    if (!ui.caretWnd || (hWnd && hWnd != ui.caretWnd))
        return FALSE;
    ++ui.caretHide;
    TakeAway(ui);
    StopBlink(ui);
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    CUiThread& ui = CUiThread::Current();
    if (!ui.caretWnd)
        return FALSE;
    // The old rectangle must be inverted back before it is overwritten below.
    TakeAway(ui);
    const int w = ui.caret.right - ui.caret.left;
    const int h = ui.caret.bottom - ui.caret.top;
    ui.caret = RECT{x, y, x + w, y + h};
    if (ui.caretHide == 0) {
        ui.CaretInvert();
        StartBlink(ui);  // a moved caret shows at once
    }
    // The input method places its window at the caret.
    if (CWnd* c = CWnd::FromHandlePermanent(ui.caretWnd)) {
        CWnd* top = c->GetTopLevelParent();
        if (top->State().top && top->State().top->host)
            top->State().top->host->InputMethodChanged();
    }
    return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint)
{
    CUiThread* ui = CUiThread::Find();
    if (!lpPoint || !ui || !ui->caretWnd)
        return FALSE;
    *lpPoint = POINT{ui->caret.left, ui->caret.top};
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    return kBlinkMs;
}
