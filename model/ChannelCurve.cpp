#include "model/ChannelCurve.h"

#include "model/Conversions.h"

void CChannelCurve::SetGraphRect(CKTVEQ& eq, const CRect& rect)
{
    m_height = rect.Height();
    m_width = rect.Width();
    const int ox = eq.GetProfile().plotOffsetX;
    for (int i = 0; i < kPoints; ++i) {
        m_points[i] = CPoint(FreqToX(g_freqTable[i], m_width) + ox, m_height / 2);
        m_finePoints[i].X = static_cast<float>(FreqToXF(g_freqTable[i], m_width) + ox);
    }
    eq.SetGraphRect(rect);
}

void CChannelCurve::TakeSumCurves(CKTVEQ& eq)
{
    eq.UpdateSumCurves();
    const CPoint* curve = eq.GetCurve();
    const SCurvePointF* fine = eq.GetFineCurve();
    for (int i = 0; i < kPoints; ++i) {
        m_points[i].y = curve[i].y;
        m_finePoints[i].Y = fine[i].Y;
    }
}

void CChannelCurve::TakeSumFineCurve(CKTVEQ& eq)
{
    eq.UpdateSumFineCurve();
    const SCurvePointF* fine = eq.GetFineCurve();
    for (int i = 0; i < kPoints; ++i)
        m_finePoints[i].Y = fine[i].Y;
}
