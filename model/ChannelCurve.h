#pragma once
// The response curve a channel shows beside its equaliser: one point per
// grid frequency, laid across the plot by SetGraphRect and given the heights
// of the equaliser's summed response. It takes no lock of its own: the
// channel that owns it calls it under the model lock (ModelLock.h).
#include "model/KTVEQ.h"
#include "platform/base/Point.h"
#include "platform/base/Rect.h"

class CChannelCurve {
public:
    static constexpr int kPoints = CKTVEQ::kCurvePoints;

    // Stores the plot size, places every point at its frequency's column
    // (pixel and sub-pixel) on the middle row, then passes the rect on to
    // the equaliser and its filters. The heights are left to the caller's
    // recalculation.
    void SetGraphRect(CKTVEQ& eq, const CRect& rect);
    // The equaliser's summed curves, pixel and sub-pixel heights.
    void TakeSumCurves(CKTVEQ& eq);
    // The sub-pixel heights alone; the pixel curve keeps its middle row.
    void TakeSumFineCurve(CKTVEQ& eq);

    const CPoint* GetPoints() const { return m_points; }
    const SCurvePointF* GetFinePoints() const { return m_finePoints; }
    int GetHeight() const { return m_height; }
    int GetWidth() const { return m_width; }

private:
    CPoint m_points[kPoints];
    SCurvePointF m_finePoints[kPoints];
    int m_height = 0;
    int m_width = 0;
};
