#pragma once
// The limiter's transfer curve of one output: input level across, output
// level up, both on the threshold scale of 0..420 steps of 0.1 dB (-30 to
// +12 dBu). The curve rises 1:1 from the bottom-left corner to the
// threshold point and runs flat to the right edge; a yellow handle marks
// the threshold, dragged up and down to set it. Up to two spin/field pairs
// can be bound: they follow a drag, and only then does the drag reach the
// model. Nothing is posted to the owner.
#include "platform/gdi/Font.h"
#include "platform/gdi/PointF.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Static.h"

class CDC;
class CKTV_Data;
class CKTV_OutData;
class CNumEdit;
class CNumSpin;

class CCOM_EXT_LIMStatic : public CStatic {
public:
    static constexpr int kModeShown = 3;
    static constexpr int kThresholdSteps = 420;

    CCOM_EXT_LIMStatic();
    ~CCOM_EXT_LIMStatic() override;

    // Client and plot rectangles from the window's size: call before
    // SetMode(3).
    void CalcLayout();
    // 3 shows the curve and takes the pointer; any other mode draws nothing.
    void SetMode(int mode);
    void SetThresholdControls(CNumSpin* pSpin, CNumEdit* pEdit);
    void SetThresholdControls2(CNumSpin* pSpin, CNumEdit* pEdit);
    void SetChannelArray(CKTV_Data* pModel) { m_pModel = pModel; }
    // Shows output i (0..7) in its colour and draws; any other index changes
    // nothing.
    void SelectChannel(int i);
    // Takes the channel's limiter again and draws.
    void Refresh();

    // State the owners and tests read.
    int GetMode() const { return m_mode; }
    int GetThreshold() const { return m_limiter[0]; }
    int GetSelectedIndex() const { return m_selected; }
    CKTV_OutData* GetChannel() const { return m_pChannel; }
    DWORD GetCurveColor() const { return m_curveColor; }
    const CRect& GetPlotRect() const { return m_plotRect; }
    // The handle's box as the last drawing left it (x, y, 6, 6).
    CRect GetHandleRect() const { return CRect(m_handleX, m_handleY, m_handleX + kHandleSize, m_handleY + kHandleSize); }
    double GetXScale() const { return m_xScale; }
    double GetYScale() const { return m_yScale; }
    BOOL IsDragging() const { return m_dragging; }
    BOOL IsPointerOverHandle() const { return m_pointerOver; }
    // How many whole pictures it has drawn.
    int GetDrawCount() const { return m_drawCount; }

    void OnPaint() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    static constexpr int kHandleSize = 6;

    void Draw();
    void DrawLabels(CDC* pDC);
    void DrawCurve(CDC* pDC);
    void CopyLimiter();
    void DragThreshold(CPoint point);

    CKTV_Data* m_pModel = nullptr;
    CKTV_OutData* m_pChannel = nullptr;
    // Threshold, attack, release.
    SHORT m_limiter[3] = {0, 0, 0};
    SPointF m_start{};
    SPointF m_threshold{};
    SPointF m_end{};
    SPointF m_start2{};
    double m_yScale = 0.0;
    double m_xScale = 0.0;
    CRect m_clientRect;
    CRect m_plotRect;
    int m_handleX = 0;
    int m_handleY = 0;
    int m_mode = 0;
    int m_selected = 0;
    CFont m_font;
    HCURSOR m_hCursor = nullptr;
    BOOL m_dragging = FALSE;
    BOOL m_pointerOver = FALSE;
    CNumSpin* m_pSpin = nullptr;
    CNumSpin* m_pSpin2 = nullptr;
    CNumEdit* m_pEdit = nullptr;
    CNumEdit* m_pEdit2 = nullptr;
    DWORD m_curveColor = 0xFF000000;
    int m_drawCount = 0;
};
