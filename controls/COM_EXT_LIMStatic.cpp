/*
 * Draws a limiter curve and lets its threshold be dragged. CalcLayout sets the rectangles,
 * SetMode(3) derives the scales from them, and SelectChannel then copies the output's limiter into
 * m_limiter and draws; that order matters, as each step uses the one before. DrawCurve turns
 * m_limiter[0] into the handle's position, which the pointer handlers test against. A drag runs
 * back the other way: DragThreshold turns the pointer into a level, passes it to the bound
 * controls and the channel, and draws again.
 */
#include "controls/COM_EXT_LIMStatic.h"

#include <cmath>

#include "controls/MemDC.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/SharedTexts.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/Pen.h"
#include "platform/ui/UiApi.h"

namespace {

constexpr COLORREF kLabelColour = RGB(200, 200, 200);
constexpr COLORREF kFrameColour = RGB(0, 180, 0);
constexpr COLORREF kGridColour = RGB(21, 100, 21);
// These two are ARGB, the top byte being full opacity; the COLORREF values above have no alpha.
constexpr DWORD kDashColour = 0xFFC3C3C3;
constexpr DWORD kHandleColour = 0xFFFFFF00;
constexpr float kCurveWidth = 2.0f;

}  // namespace

CCOM_EXT_LIMStatic::CCOM_EXT_LIMStatic()
{
    m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    // The diagonal sizing shape is a standard one, always at hand: no
    // fallback is looked for.
    OutputDebugString("hand cursor: system\n");
    m_hCursor = LoadCursor(nullptr, IDC_SIZENESW);
}

CCOM_EXT_LIMStatic::~CCOM_EXT_LIMStatic()
{
    m_font.DeleteObject();
}

void CCOM_EXT_LIMStatic::CalcLayout()
{
    GetClientRect(&m_clientRect);
    m_plotRect = m_clientRect;
    // The margins leave room for the labels: a client area of 240 by 230 gives a plot from (20, 5)
    // to (230, 215), 210 pixels each way.
    m_plotRect.left += 20;
    m_plotRect.top += 5;
    m_plotRect.right -= 10;
    m_plotRect.bottom -= 15;
    m_start2 = SPointF{static_cast<float>(m_plotRect.left), static_cast<float>(m_plotRect.bottom - 2)};
}

void CCOM_EXT_LIMStatic::SetMode(int mode)
{
    m_mode = mode;
    if (mode == kModeShown) {
        // Pixels per step: a plot 210 high gives 0.5. Only this call derives the scales, so a new
        // layout needs SetMode again.
        m_yScale = m_plotRect.Height() / static_cast<double>(kThresholdSteps);
        m_xScale = m_plotRect.Width() / static_cast<double>(kThresholdSteps);
    }
}

void CCOM_EXT_LIMStatic::SetThresholdControls(CNumSpin* pSpin, CNumEdit* pEdit)
{
    m_pSpin = pSpin;
    m_pEdit = pEdit;
}

void CCOM_EXT_LIMStatic::SetThresholdControls2(CNumSpin* pSpin, CNumEdit* pEdit)
{
    m_pSpin2 = pSpin;
    m_pEdit2 = pEdit;
}

void CCOM_EXT_LIMStatic::CopyLimiter()
{
    if (!m_pChannel)
        return;
    // Held for the copy only; drawing works from m_limiter without the lock.
    CModelLock lock;
    m_pChannel->GetLimiter(m_limiter);
}

void CCOM_EXT_LIMStatic::SelectChannel(int i)
{
    // The colour table has eight entries: an index beyond it names no output.
    if (i < 0 || i > 7) {
        TRACE("limiter curve: output %d does not exist, nothing changed\n", i);
        return;
    }
    m_selected = i;
    m_pChannel = m_pModel ? m_pModel->GetOutputChannel(i) : nullptr;
    CopyLimiter();
    m_start = SPointF{static_cast<float>(m_plotRect.left), static_cast<float>(m_plotRect.bottom - 2)};
    m_curveColor = g_colorOutput[i].ToArgb();
    Draw();
}

void CCOM_EXT_LIMStatic::Refresh()
{
    CopyLimiter();
    Draw();
}

// ---------------------------------------------------------------- drawing

void CCOM_EXT_LIMStatic::OnPaint()
{
    {
        CPaintDC dc(this);  // only validates: the drawing uses its own context
    }
    if (m_mode == kModeShown)
        Draw();
}

void CCOM_EXT_LIMStatic::Draw()
{
    if (m_mode != kModeShown || !GetSafeHwnd())
        return;
    CDC* dc = GetDC();
    if (!dc)
        return;
    ++m_drawCount;
    {
        CMemDC mem(dc, &m_clientRect, FALSE);
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush blackBrush(RGB(0, 0, 0));
        // Only these first results are kept: selecting the frame and grid pens later returns pens
        // made here, not the original.
        CPen* oldPen = mem.SelectObject(&black);
        CBrush* oldBrush = mem.SelectObject(&blackBrush);
        CFont* oldFont = mem.SelectObject(&m_font);
        mem.Rectangle(&m_clientRect);

        DrawLabels(&mem);

        CPen frame(PS_SOLID, 1, kFrameColour);
        mem.SelectObject(&frame);
        // Filled with the black brush still selected, so it has to come before the grid lines.
        mem.Rectangle(&m_plotRect);

        CPen grid(PS_SOLID, 1, kGridColour);
        mem.SelectObject(&grid);
        for (int k : {120, 220, 320}) {
            const int y = m_plotRect.top + static_cast<int>(m_yScale * k);
            mem.MoveTo(m_plotRect.left, y);
            mem.LineTo(m_plotRect.right - 1, y);
        }
        for (int k : {100, 200, 300}) {
            const int x = m_plotRect.left + static_cast<int>(m_xScale * k);
            mem.MoveTo(x, m_plotRect.bottom - 1);
            mem.LineTo(x, m_plotRect.top);
        }

        if (m_pChannel)
            DrawCurve(&mem);

        // The originals go back before the local pens and brush are destroyed, and Flush runs
        // while dc is still held.
        mem.SelectObject(oldPen);
        mem.SelectObject(oldFont);
        mem.SelectObject(oldBrush);
        mem.Flush();
    }
    ReleaseDC(dc);
}

void CCOM_EXT_LIMStatic::DrawLabels(CDC* pDC)
{
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SetTextColor(kLabelColour);
    const int top = m_plotRect.top;
    // Half the font's height of 14 centres a label on its line: at 0.5 pixels per step, label 120
    // starts 53 pixels below the plot's top.
    const auto y = [&](int k) { return top + static_cast<int>(m_yScale * k - 7); };
    pDC->TextOut(2, top - 5, CString(" 12"));
    pDC->TextOut(2, y(120), CString("  0"));
    pDC->TextOut(2, y(220), CString("-10"));
    pDC->TextOut(2, y(320), CString("-20"));
    pDC->TextOut(2, y(420), CString("-30"));

    const int left = m_plotRect.left;
    const int row = top + static_cast<int>(m_yScale * 420);
    const auto x = [&](int k) { return left + static_cast<int>(m_xScale * k); };
    pDC->TextOut(x(100) - 8, row, CString("-20"));
    pDC->TextOut(x(200) - 8, row, CString("-10"));
    pDC->TextOut(x(300) - 3, row, CString("0"));
    pDC->TextOut(x(420) - 7, row, CString("12"));
}

void CCOM_EXT_LIMStatic::DrawCurve(CDC* pDC)
{
    const int oldRop = pDC->SetROP2(R2_COPYPEN);
    {
        // Scoped so that this object is gone before plain GDI uses the context again.
        CGraphics g(pDC);
        g.SetPageUnit(CGraphics::UnitPixel);
        g.SetSmoothingMode(CGraphics::SmoothingModeAntiAlias);
        g.SetClip(m_clientRect);

        const int t = m_limiter[0];
        // With the plot from (20, 5) to (230, 215) and both scales 0.5, a threshold of 300 lands
        // at (170, 65).
        m_threshold = SPointF{static_cast<float>(m_plotRect.left + t * m_xScale),
                              static_cast<float>(m_plotRect.bottom - t * m_yScale)};
        m_end = SPointF{static_cast<float>(m_plotRect.right), m_threshold.Y};

        CGraphicsPen dash(kDashColour, kCurveWidth);
        dash.SetDashStyle(CGraphicsPen::DashStyleDash);
        g.DrawLine(dash, m_start2, m_threshold);
        const CGraphicsPen curve(m_curveColor, kCurveWidth);
        g.DrawLine(curve, m_start, m_threshold);
        g.DrawLine(curve, m_threshold, m_threshold);
        g.DrawLine(curve, m_threshold, m_end);

        // Three pixels back centres the 6-pixel handle: (170, 65) gives a box from (167, 62).
        m_handleX = static_cast<int>(m_threshold.X - 3);
        m_handleY = static_cast<int>(m_threshold.Y - 3);
        g.DrawEllipse(CGraphicsPen(kHandleColour, 2.0f), m_handleX, m_handleY, kHandleSize, kHandleSize);
        g.FillEllipse(kHandleColour, m_handleX, m_handleY, kHandleSize, kHandleSize);
    }
    pDC->SetROP2(oldRop);
}

// ---------------------------------------------------------------- pointer

BOOL CCOM_EXT_LIMStatic::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_mode != kModeShown)
        return CStatic::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(m_pointerOver && m_hCursor ? m_hCursor : LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CCOM_EXT_LIMStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_mode == kModeShown) {
        // The flag is frozen during a drag: the pointer may leave the handle and the drag goes on,
        // and OnLButtonUp still finds it set and ends the drag.
        if (!m_dragging)
            m_pointerOver = GetHandleRect().PtInRect(point);
        else if (m_pointerOver)
            DragThreshold(point);
    }
    CStatic::OnMouseMove(nFlags, point);
}

void CCOM_EXT_LIMStatic::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_mode == kModeShown) {
        SetFocus();
        // Capture keeps the moves and the release coming when the pointer leaves the window.
        SetCapture();
        if (m_pointerOver)
            m_dragging = TRUE;
    }
    CStatic::OnLButtonDown(nFlags, point);
}

void CCOM_EXT_LIMStatic::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_mode == kModeShown) {
        ReleaseCapture();
        if (m_pointerOver)
            m_dragging = FALSE;
    }
    CStatic::OnLButtonUp(nFlags, point);
}

void CCOM_EXT_LIMStatic::DragThreshold(CPoint point)
{
    // A plot with no height (laid out after SetMode, or too small a window)
    // has no scale to turn the pointer into a level.
    if (m_yScale <= 0.0 || m_xScale <= 0.0)
        return;
    const double steps = (m_plotRect.bottom - point.y) / m_yScale;
    // Clamped before the cast, so a pointer far outside the plot gives 0 or 420. Within it
    // fractions are dropped: with bottom 215 and scale 0.5, y 65 gives 300.
    int v = steps >= kThresholdSteps ? kThresholdSteps : steps <= 0.0 ? 0 : static_cast<int>(steps);
    // Sideways moves and moves within one step end here, without a redraw.
    if (v == m_limiter[0])
        return;
    m_limiter[0] = static_cast<SHORT>(v);
    // Without the first spin the level stays in the local copy: neither channel nor drawing
    // follows.
    if (!m_pSpin)
        return;
    m_pSpin->SetPos(v);
    if (m_pSpin2)
        m_pSpin2->SetPos(v);
    if (m_pEdit)
        m_pEdit->SetHighlight(TRUE);
    if (m_pEdit2)
        m_pEdit2->SetHighlight(TRUE);
    if (m_pChannel)
        m_pChannel->SetLimiterThreshold(v);
    Draw();
}
