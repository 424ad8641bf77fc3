#pragma once
// A tooltip: a small top-level popup that shows a tool's text after the
// pointer has rested on the tool for a while (on the runtime clock) and
// hides on a button press, on leaving the tool and when deactivated. The
// owner relays its mouse messages (RelayEvent).
#include <vector>

#include "platform/gdi/Font.h"
#include "platform/ui/Wnd.h"

class CToolTipCtrl : public CWnd {
public:
    CToolTipCtrl() = default;
    ~CToolTipCtrl() override;

    static constexpr UINT kInitialDelayMs = 500;

    using CWnd::Create;  // the general form stays callable
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // A tool: a window, or a rectangle of it (client coordinates) with an id.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    void Activate(BOOL bActivate);
    BOOL IsActive() const { return m_active; }
    void SetTipTextColor(COLORREF clr) { m_textColor = clr; }
    void SetTipBkColor(COLORREF clr) { m_bkColor = clr; }
    COLORREF GetTipTextColor() const { return m_textColor; }
    COLORREF GetTipBkColor() const { return m_bkColor; }
    // Mouse messages of the tools' windows (point in the window's client area).
    void RelayEvent(LPMSG lpMsg);
    // Hides the tip now.
    void Pop();
    BOOL IsShown() const;

    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    LRESULT OnNcHitTest(CPoint point) override;

private:
    struct STool {
        HWND hwnd;
        UINT_PTR id;
        CRect rect;
        bool wholeWindow;
        CString text;
    };
    STool* Find(HWND hwnd, UINT_PTR id);
    const STool* Find(HWND hwnd, UINT_PTR id) const;
    STool* ToolAt(HWND hwnd, CPoint client);
    void Show(const STool& tool);

    std::vector<STool> m_tools;
    bool m_active = true;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 225);
    HWND m_pendingWnd = nullptr;
    UINT_PTR m_pendingId = 0;
    CPoint m_lastScreen{-1, -1};
    CFont m_font;
};
