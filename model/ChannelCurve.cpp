/*
 * Keeps a copy of an equaliser's summed response and refreshes it lazily. The Take calls only note
 * the equaliser and which heights are due; SumPending does the sum and the copy when a reader
 * asks. Only a pointer is kept, so the equaliser must live until then.
 */
#include "model/ChannelCurve.h"

#include "model/Conversions.h"

void CChannelCurve::SetGraphRect(CKTVEQ& eq, const CRect& rect)
{
    TakePending();  // heights summed on the old rect are replaced as they always were
    m_height = rect.Height();
    m_width = rect.Width();
    const int ox = eq.GetProfile().plotOffsetX;
    const CFreqColumns columns(m_width);
    for (int i = 0; i < kPoints; ++i) {
        m_points[i] = CPoint(columns.X(i) + ox, m_height / 2);
        m_finePoints[i].X = static_cast<float>(columns.XF(i) + ox);
    }
    eq.SetGraphRect(rect);
}

void CChannelCurve::TakeSumCurves(CKTVEQ& eq)
{
    // There is room for one pending equaliser, so a sum due from another is finished before the
    // pointer changes.
    if (m_pEq != &eq)
        TakePending();
    m_pEq = &eq;
    m_pending |= kPendingPixel | kPendingFine;
}

void CChannelCurve::TakeSumFineCurve(CKTVEQ& eq)
{
    if (m_pEq != &eq)
        TakePending();
    m_pEq = &eq;
    // Or-ed in, so that a pixel sum already due is not lost.
    m_pending |= kPendingFine;
}

void CChannelCurve::SumPending() const
{
    const unsigned pending = m_pending;
    m_pending = 0;
    if (pending & kPendingPixel) {
        m_pEq->UpdateSumCurves();
        const CPoint* curve = m_pEq->GetCurve();
        for (int i = 0; i < kPoints; ++i)
            m_points[i].y = curve[i].y;
    } else {
        m_pEq->UpdateSumFineCurve();
    }
    // TakeSumCurves sets both bits, so the sub-pixel heights are due in either branch.
    const SCurvePointF* fine = m_pEq->GetFineCurve();
    for (int i = 0; i < kPoints; ++i)
        m_finePoints[i].Y = fine[i].Y;
}
