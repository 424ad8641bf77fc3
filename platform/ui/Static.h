#pragma once
// The static control: text, rectangles, frames, etched lines, a bitmap or
// an icon (drawn over the background the parent gives).
// It asks its parent for colours (WM_CTLCOLORSTATIC, which the parent may
// pass back to the control through reflection); a null brush leaves the
// background as the parent painted it. Transparent to the mouse unless it
// has SS_NOTIFY, then it reports clicks. A bitmap static whose text names a
// bitmap resource ("#5084") takes that picture when it is created, keeping
// its template size, and again when another object takes the window over.
#include "platform/gdi/Bitmap.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Wnd.h"

class CStatic : public CWnd {
public:
    CStatic() = default;

    using CWnd::Create;  // the general form stays callable
    void TakeClassData(CWnd& previous) override;
    virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const { return m_hIcon; }

    // SS_OWNERDRAW: the reflected WM_DRAWITEM comes here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    LRESULT OnNcHitTest(CPoint point) override;
    UINT OnGetDlgCode() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnEnable(BOOL bEnable) override;
    void PreSubclassWindow() override;

private:
    void Notify(UINT code);
    // The picture named by the text, when this is a bitmap static without one.
    void TakeNamedImage(const CString& text);
    void DrawIcon(CDC& dc, const CRect& rc, HBRUSH background);
    HBITMAP m_hBitmap = nullptr;
    HICON m_hIcon = nullptr;
    CBitmap m_namedImage;  // loaded from the text's resource name, owned
};
