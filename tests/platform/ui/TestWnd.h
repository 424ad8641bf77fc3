/*
 * Gives the window tests a stand-alone window whose handlers turn events into strings such as
 * "frame:ldown 121,76". Several windows can write to one log, so a single vector shows the order
 * of events across them. Tests steer a window through public members: flags silence paint and move
 * entries, a colour and a callback decide what is drawn, and another callback can take messages
 * before they are dispatched. A free function beside the class measures a caption area by probing
 * hit tests.
 */
#pragma once
// A window that writes what happens to it into a shared log, and paints a
// fill colour when told to.
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"

using Log = std::vector<std::string>;

class CTestWnd : public CWnd {
public:
    // The log is borrowed, so it must outlive the messages this window handles. A null log makes
    // Note do nothing.
    CTestWnd(std::string name, Log* log) : m_name(std::move(name)), m_log(log) {}

    // A child at rect (parent client coordinates), visible.
    BOOL CreateChild(CWnd* parent, const CRect& rect, UINT id, DWORD style = 0, DWORD exStyle = 0,
                     LPCTSTR cls = nullptr)
    {
        return CreateEx(exStyle, cls, m_name.c_str(), WS_CHILD | WS_VISIBLE | style, rect, parent, id);
    }
    // A frameless top-level window at rect (screen coordinates), visible.
    BOOL CreateTop(const CRect& rect, DWORD style = 0, DWORD exStyle = 0, CWnd* owner = nullptr)
    {
        return CreateEx(exStyle, nullptr, m_name.c_str(), WS_POPUP | WS_VISIBLE | style, rect, owner, 0);
    }

    void Note(const std::string& s)
    {
        if (m_log)
            m_log->push_back(m_name + ":" + s);
    }

    COLORREF m_fill = CLR_NONE;  // painted over the whole client area when set
    bool m_logPaint = true;
    bool m_logMouse = true;
    std::function<void(CDC&)> m_paintExtra;
    std::function<BOOL(MSG*)> m_preTranslate;
    std::vector<UINT_PTR> m_timers;
    std::vector<CPoint> m_points;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN)
            Note("pre-key " + std::to_string(pMsg->wParam));
        // The callback's answer is final: TRUE keeps the message from being dispatched. The key
        // note above is written first, so a key the callback takes is still logged.
        return m_preTranslate ? m_preTranslate(pMsg) : FALSE;
    }
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        if (m_logPaint)
            Note("erase");
        return CWnd::OnEraseBkgnd(pDC);
    }
    void OnPaint() override
    {
        // Constructed even when nothing is drawn: it begins the paint and so validates the update
        // region. Without it the window would be asked to paint again and again.
        CPaintDC dc(this);
        if (m_logPaint)
            Note("paint");
        if (m_fill != CLR_NONE) {
            CRect rc;
            GetClientRect(&rc);
            dc.FillSolidRect(&rc, m_fill);
        }
        // Runs after the fill, so the callback draws on top of m_fill.
        if (m_paintExtra)
            m_paintExtra(dc);
    }
    // From here to OnCaptureChanged the handlers record the event and don't call CWnd; the wheel
    // with m_passWheel set is the exception.
    void OnSetFocus(CWnd* pOld) override
    {
        Note(std::string("setfocus from ") + NameOf(pOld));
    }
    void OnKillFocus(CWnd* pNew) override
    {
        Note(std::string("killfocus to ") + NameOf(pNew));
    }
    void OnKeyDown(UINT nChar, UINT, UINT) override { Note("keydown " + std::to_string(nChar)); }
    void OnChar(UINT nChar, UINT, UINT) override { Note("char " + std::to_string(nChar)); }
    void OnLButtonDown(UINT, CPoint p) override { Mouse("ldown", p); }
    void OnLButtonUp(UINT, CPoint p) override { Mouse("lup", p); }
    void OnLButtonDblClk(UINT, CPoint p) override { Mouse("ldbl", p); }
    void OnMouseMove(UINT, CPoint p) override
    {
        // With m_logMouse off, a move is left out of m_points as well as the log; button events
        // are still recorded.
        if (m_logMouse)
            Mouse("move", p);
    }
    void OnMouseHover(UINT, CPoint) override { Note("hover"); }
    void OnMouseLeave() override { Note("leave"); }
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override
    {
        Note("wheel " + std::to_string(zDelta));
        if (m_passWheel)
            return CWnd::OnMouseWheel(nFlags, zDelta, pt);
        return TRUE;
    }
    void OnTimer(UINT_PTR id) override
    {
        m_timers.push_back(id);
        Note("timer " + std::to_string(id));
    }
    void OnCaptureChanged(CWnd*) override { Note("capturechanged"); }

    bool m_passWheel = false;
    std::string m_name;

private:
    // "none" stands for no window, "control" for a window that is not a CTestWnd.
    static std::string NameOf(CWnd* w)
    {
        if (!w)
            return "none";
        auto* t = dynamic_cast<CTestWnd*>(w);
        return t ? t->m_name : "control";
    }
    void Mouse(const char* what, CPoint p)
    {
        m_points.push_back(p);
        Note(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    Log* m_log;
};

// The extent of the caption row's points whose hit test answers `hit`, in
// w's client coordinates (above the client area, so y is negative); empty
// when no point answers it.
inline CRect CaptionHitBox(CWnd* w, LRESULT hit)
{
    CRect wr, cr;
    w->GetWindowRect(&wr);
    w->GetClientRect(&cr);
    w->ClientToScreen(&cr);
    CRect box;
    bool found = false;
    for (int y = wr.top; y < cr.top; ++y)
        for (int x = wr.left; x < wr.right; ++x) {
            // Separate areas with the same answer end up in one box that spans them.
            if (w->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)) != hit)
                continue;
            // One pixel wide and high, so the right and bottom edges lie one past the last hit:
            // hits at x 150 to 165 give a width of 16.
            const CRect px(x, y, x + 1, y + 1);
            box = found ? (box | px) : px;
            found = true;
        }
    // Without a hit the empty box is shifted too, so test the result for emptiness instead of
    // comparing it with a zero rectangle.
    box.OffsetRect(-cr.left, -cr.top);
    return box;
}
