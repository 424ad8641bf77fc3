#pragma once
// The response curve a channel shows beside its equaliser: one point per
// grid frequency, laid across the plot by SetGraphRect and given the heights
// of the equaliser's summed response. The heights are summed when the curve
// is first read after a Take call, so that a file load, which takes the sums
// many times over, costs no curve until one is drawn. It takes no lock of its
// own: the channel that owns it calls it, and its readers read it, under the
// model lock (ModelLock.h).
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

    const CPoint* GetPoints() const
    {
        TakePending();
        return m_points;
    }
    const SCurvePointF* GetFinePoints() const
    {
        TakePending();
        return m_finePoints;
    }
    int GetHeight() const { return m_height; }
    int GetWidth() const { return m_width; }

private:
    enum : unsigned { kPendingPixel = 1, kPendingFine = 2 };
    void TakePending() const
    {
        if (m_pending)
            SumPending();
    }
    void SumPending() const;

    mutable CPoint m_points[kPoints];
    mutable SCurvePointF m_finePoints[kPoints];
    int m_height = 0;
    int m_width = 0;
    CKTVEQ* m_pEq = nullptr;  // the equaliser of the pending sum
    mutable unsigned m_pending = 0;
};
