/*
 * Turns pointer messages on a form into moves of the application's main window. Attach installs a
 * filter that feeds Press, Move and Release; the capture taken in Press keeps moves coming when
 * the pointer leaves the form.
 */
#include "frame/MainWindowDrag.h"

#include "platform/ui/UiApi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

void CMainWindowDrag::Attach(CWnd* form, const CRect& area)
{
    m_area = area;
    if (!form)
        return;
    // The filter holds this object and the form by pointer, so both must outlive it.
    form->AddMessageFilter(this, [this, form](UINT message, WPARAM, LPARAM lParam, LRESULT*) {
        // Signed, since a captured pointer can be left of or above the form: 0xFFFB means -5, not
        // 65531.
        const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        if (message == WM_LBUTTONDOWN)
            Press(form, point);
        else if (message == WM_MOUSEMOVE)
            Move(form, point);
        else if (message == WM_LBUTTONUP)
            Release();
        return FALSE;
    });
}

void CMainWindowDrag::Press(CWnd* form, CPoint point)
{
    if (!form || !m_area.PtInRect(point))
        return;
    form->SetCapture();
    m_start = point;
    m_dragging = TRUE;
}

void CMainWindowDrag::Move(CWnd* form, CPoint point)
{
    if (!m_dragging || !form)
        return;
    form->ClientToScreen(&point);
    if (CWnd* main = AfxGetMainWnd())
        main->SetWindowPos(nullptr, point.x - m_start.x, point.y - m_start.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CMainWindowDrag::Release()
{
    if (!m_dragging)
        return;
    m_dragging = FALSE;
    ReleaseCapture();
}

void PostMainWindowCommand(UINT command)
{
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_SYSCOMMAND, command, 0);
}
