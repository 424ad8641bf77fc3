#pragma once
// The up-down control: two arrow buttons that step a 32-bit position within
// a range. Every step asks the parent first (UDN_DELTAPOS through WM_NOTIFY,
// also at a range end; a non-zero answer cancels it), then moves the
// position and sends WM_VSCROLL (WM_HSCROLL with UDS_HORZ). A press on an
// arrow takes the capture, steps at once, then repeats on the runtime clock,
// faster the longer it is held; release or the loss of the capture ends it.
// With UDS_ARROWKEYS the Up and Down keys typed in the buddy step it (a
// message filter on the buddy, so it works whichever object subclasses the
// buddy); UDS_ALIGNRIGHT places it at the buddy's right edge.
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Wnd.h"

class CSpinButtonCtrl : public CWnd {
public:
    CSpinButtonCtrl() = default;
    ~CSpinButtonCtrl() override;

    using CWnd::Create;  // the general form stays callable
    void TakeClassData(CWnd& previous) override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    void GetRange32(int& nLower, int& nUpper) const;
    int SetPos(int nPos) { return SetPos32(nPos); }
    int GetPos() const { return GetPos32(); }
    int SetPos32(int nPos);
    int GetPos32(BOOL* lpbError = nullptr) const;

    // The press's arrow: +1 up (right), -1 down (left), 0 none.
    int GetPressedArrow() const { return m_pressed; }

    // Timer ids of the control itself, clear of a subclass's own.
    static constexpr UINT_PTR kRepeatTimer = 0x7E10;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnEnable(BOOL bEnable) override;
    void OnDestroy() override;

private:
    // One step by delta, as the platform does it; FALSE when cancelled.
    bool Step(int delta);
    void EndPress();
    void Unfilter();
    bool Horizontal() const { return (GetStyle() & UDS_HORZ) != 0; }

    HWND m_buddy = nullptr;
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
    int m_pressed = 0;
    LONGLONG m_pressStartMs = 0;
};
