#pragma once
// The progress bar: a range, a position and a step, drawn as blocks (or
// smooth with PBS_SMOOTH). Every call is a message, so a worker thread's
// SetPos waits for the window's own thread like the platform's does.
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Wnd.h"

class CProgressCtrl : public CWnd {
public:
    CProgressCtrl() = default;

    using CWnd::Create;  // the general form stays callable
    void TakeClassData(CWnd& previous) override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const;
    int SetPos(int nPos);
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    int StepIt();
    COLORREF SetBarColor(COLORREF clrBar);
    COLORREF SetBkColor(COLORREF clrNew);
    // The colour behind the bar (the system's button face unless set).
    COLORREF GetBkColor() const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    int Clamp(int pos) const;
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
    int m_step = 10;
    COLORREF m_bar = CLR_DEFAULT;
    COLORREF m_bk = CLR_DEFAULT;
};
