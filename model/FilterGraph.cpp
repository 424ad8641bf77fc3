// A filter's handles and label in the response graph, and the mouse drags
// that turn into parameter changes. Coordinates are the graph window's: the
// plot sits at the profile's offsets (40, 10) inside it.
#include <algorithm>
#include <cmath>

#include "model/Conversions.h"
#include "model/Filter.h"
#include "model/FilterSlider.h"
#include "model/SharedTexts.h"
#include "platform/base/CheckedCast.h"

// Rows far off the plot (a damaged level, a deep cut) are held a long way
// out, where they still clip as before but offsets cannot overflow.
int CFilter::PlotGainToY(double dB) const
{
    constexpr int kFarRows = 1 << 20;
    return std::clamp(GainToY(dB, m_graphHeight, m_pProfile->graphTopDb), -kFarRows, kFarRows);
}

double CFilter::PlotYToGain(int y) const
{
    return YToGain(y, m_graphHeight, m_pProfile->graphTopDb);
}

void CFilter::SetGraphRect(const CRect& rect)
{
    m_graphHeight = rect.Height();
    m_graphWidth = rect.Width();
    m_graphPlaced = true;
    LayoutHandle();
    RecalcResponse();
}

void CFilter::CalcBandHandle() const
{
    const int W = m_graphWidth, H = m_graphHeight;
    const int ox = m_pProfile->plotOffsetX, oy = m_pProfile->plotOffsetY;
    const double g = (m_forcedBypass || m_bypass) ? 0.0 : m_gain;
    int x = FreqToX(PlotFreq(m_freq), W) - 8;
    int y = PlotGainToY(g) - 8;
    x = std::max(x, -8);
    y = std::max(y, 0);
    // The lowest bands may stick out a little to the left of the plot.
    if (x <= 0 && m_groupIndex >= 9)
        x = 0;
    int right = x + 16, bottom = y + 16;
    if (right > W) {
        right = W;
        x = W - 16;
    }
    if (bottom > H) {
        bottom = H;
        y = H - 16;
    }
    m_rcHandle.SetRect(x + ox, y + oy, right + ox, bottom + oy);
    const int L = m_rcHandle.left, T = m_rcHandle.top, R = m_rcHandle.right, B = m_rcHandle.bottom;
    const int plotRight = W + ox;

    m_rcLabel.top = T + 25;
    m_rcLabel.bottom = B + 25;
    const SLabelPlacement& place = m_kind != kindPeaking ? m_pProfile->labelShelf
                                   : m_geqMode           ? m_pProfile->labelPeakingGeq
                                                         : m_pProfile->labelPeakingPeq;
    if (R + place.rightReach > plotRight) {
        m_rcLabel.left = plotRight - place.rightSpan;
        m_rcLabel.right = plotRight;
    } else if (place.leftReach >= 0 && L - place.leftReach < ox) {
        m_rcLabel.left = ox;
        m_rcLabel.right = ox + place.leftSpan;
    } else {
        m_rcLabel.left = L - place.leftGrow;
        m_rcLabel.right = R + place.rightGrow;
    }
    // Near the plot's bottom the label goes above the handle.
    if (B >= H - 15) {
        m_rcLabel.top = T - 25;
        m_rcLabel.bottom = B - 25;
    }
    CalcBandwidthEdges();
}

// The crossover handles ride on fixed level lines below 0 dB.
void CFilter::CalcCrossoverHandle() const
{
    const int W = m_graphWidth;
    const int ox = m_pProfile->plotOffsetX, oy = m_pProfile->plotOffsetY;
    int x = FreqToX(PlotFreq(m_freq), W) - 8;
    const int y = PlotGainToY(m_kind == kindHighPass ? m_pProfile->highPassHandleDb : m_pProfile->lowPassHandleDb);
    x = std::max(x, -8);
    int right = x + 16;
    const int bottom = y + 16;
    if (right > W + 8) {
        right = W + 8;
        x = W - 8;
    }
    m_rcHandle.SetRect(x + ox, y + oy, right + ox, bottom + oy);
    const int L = m_rcHandle.left, T = m_rcHandle.top, R = m_rcHandle.right, B = m_rcHandle.bottom;
    const int plotRight = W + ox;
    m_rcLabel.top = m_kind == kindHighPass ? T + m_pProfile->highPassLabelTop : T - 15;
    if (R + 50 > plotRight) {
        m_rcLabel.left = plotRight - 66;
        m_rcLabel.right = plotRight;
    } else {
        m_rcLabel.left = L;
        m_rcLabel.right = R + 50;
    }
    m_rcLabel.bottom = m_kind == kindHighPass ? B + 25 : B + 20;
}

// The edge handles stand 10 pixels outside the true band edges, below the
// handle for a boost and above it for a cut. An edge past either end of the
// plot (a wide band near it, or a damaged bandwidth) is drawn at that end.
void CFilter::CalcBandwidthEdges() const
{
    const int W = m_graphWidth;
    const int ox = m_pProfile->plotOffsetX;
    const auto EdgeX = [W](double hz) { return std::clamp(FreqToX(hz, W), 0, std::max(W, 0)); };
    const CPoint c = m_rcHandle.CenterPoint();
    const int cy = m_gain >= 0.0 ? c.y + 10 : c.y - 10;
    const double f = PlotFreq(m_freq);
    const double half = std::pow(2.0, m_bandwidth * m_pProfile->edgeSpan);
    const double fU = m_pProfile->upperEdgeWholeHz ? PlotFreq(CheckedCast<int>(f * half)) : f * half;
    const int xU = EdgeX(fU) + ox + 10;
    m_rcRightEdge.SetRect(xU - 4, cy - 4, xU + 4, cy + 4);
    const double fL = f / half;
    const int xL = EdgeX(PlotFreq(fL)) + ox - 10;
    m_rcLeftEdge.SetRect(xL - 4, cy - 4, xL + 4, cy + 4);
}

CString CFilter::FormatLabel()
{
    CString g;
    if (m_forcedBypass || m_bypass)
        g = "0.0";
    else
        g.Format("%.1f", m_gain);
    switch (m_kind) {
    case kindPeaking:
        if (m_geqMode && !m_pProfile->labelsNameEqMode) {
            m_label = g + "dB";
        } else {
            const double q = g_qTable[QTableIndex()];
            CString text;
            text.Format(q > 10.0 ? "%dHz %.2fQ " : "%dHz %.3fQ ", m_freq, q);
            if (m_pProfile->labelsNameEqMode)
                text = CString(m_geqMode ? "GEQ " : "PEQ ") + text;
            m_label = text + g + "dB";
        }
        break;
    case kindLowShelf:
    case kindHighShelf: {
        CString text;
        text.Format("%s%dHz ", m_kind == kindLowShelf ? "Lo " : "Hi ", m_freq);
        m_label = text + FormatShelfSlopeText() + " " + g + "dB";
        break;
    }
    case kindHighPass:
    case kindLowPass:
        if (m_slope == m_pProfile->slopeOffCode && !m_pProfile->crossoverLabelWhenOff) {
            m_label = ChineseUi() ? "关闭" : "OFF";
        } else {
            m_label.Format("%dHz ", m_freq);
        }
        break;
    default:
        break;
    }
    return m_label;
}

// --- Mouse -----------------------------------------------------------------

void CFilter::BeginPointDrag(CPoint point)
{
    m_dragOffset = point - GetHandleRect().CenterPoint();
}

void CFilter::BeginEdgeDrag(int /*x*/)
{
}

int CFilter::DragBandPoint(CPoint point)
{
    if (m_kind == kindHighPass || m_kind == kindLowPass)
        return 0;
    const int W = m_graphWidth, H = m_graphHeight;
    if (W < 3 || H <= 0)
        return 0;  // no plot yet
    const CPoint p = point - m_dragOffset;
    const int x = std::clamp(static_cast<int>(p.x) - m_pProfile->plotOffsetX, 0, W);
    const int y = std::clamp(static_cast<int>(p.y) - m_pProfile->plotOffsetY, 0, H);

    const int oldFreq = m_freq;
    const int oldPos = GetGainPos();
    if (!m_geqMode)
        m_freq = XToFreq(x, W);
    const double limit = m_pProfile->graphTopDb;
    m_gain = std::clamp(PlotYToGain(y), -limit, limit);
    if (m_gain == 0.0) {
        m_bypass = 1;
    } else {
        m_bypass = 0;
        m_forcedBypass = 0;
    }
    // Holding the pointer at or above the top keeps reporting a change.
    const int changed = (m_freq != oldFreq || GetGainPos() != oldPos || y == 0) ? 1 : 0;
    if (changed)
        SetFreq(m_freq, TRUE);
    if ((m_kind == kindLowShelf && m_freq > 2000) || (m_kind == kindHighShelf && m_freq < 2000))
        SetFreq(2000, TRUE);
    // The gain moves in the 0.1 dB steps the device keeps.
    m_gain = GetGainPos() * 0.1 - 20.0;
    if (m_pSlider)
        m_pSlider->SetInvertedPos(GetGainPos());
    LayoutHandle();
    RecalcResponse();
    return changed;
}

int CFilter::DragBandwidthEdge(CPoint point)
{
    const int W = m_graphWidth;
    if (W < 3)
        return 0;  // no plot yet
    double bw;
    const double f = PlotFreq(m_freq);
    if (m_leftEdgeDragOn) {
        const int fE = XToFreq(point.x - m_pProfile->plotOffsetX, W);
        bw = std::log2(f / fE) / m_pProfile->edgeSpan;
    } else if (m_rightEdgeDragOn) {
        const int fE = XToFreq(point.x - m_pProfile->plotOffsetX, W);
        bw = std::log2(fE / f) / m_pProfile->edgeSpan;
    } else {
        return 1;
    }
    if (bw > 3.0)
        bw = 3.0;
    if (!(bw >= 0.05))
        bw = 0.05;  // also a value that is no number
    m_bandwidth = bw;
    SetDraggedBandwidthIndex(GetBandwidthIndex());
    return 1;
}

int CFilter::DragCrossover(CPoint point, int partnerHz)
{
    const ECrossoverDrag variant =
        m_dragRule >= 0 && m_dragRule < 16 ? m_pProfile->crossoverDrag[m_dragRule] : ECrossoverDrag::standard;
    // A held filter stays; the partner frequency tells the caller to redraw.
    if (variant == ECrossoverDrag::hold)
        return partnerHz;
    return DragCrossoverVariant(point, partnerHz, variant);
}

int CFilter::DragCrossoverRule9(CPoint point, int partnerHz)
{
    return DragCrossoverVariant(point, partnerHz, ECrossoverDrag::standard);
}

int CFilter::DragCrossoverRule10(CPoint point, int partnerHz)
{
    return DragCrossoverVariant(point, partnerHz, ECrossoverDrag::rule10);
}

int CFilter::DragCrossoverTweeter(CPoint point, int partnerHz)
{
    return DragCrossoverVariant(point, partnerHz, ECrossoverDrag::tweeter);
}

int CFilter::DragCrossoverFullRange(CPoint point, int partnerHz)
{
    return DragCrossoverVariant(point, partnerHz, ECrossoverDrag::fullRange);
}

int CFilter::DragCrossoverWide(CPoint point, int partnerHz)
{
    return DragCrossoverVariant(point, partnerHz, ECrossoverDrag::wide);
}

// The high-pass stays at or below its low-pass partner and the low-pass at
// or above its high-pass partner; the variants move the limits.
int CFilter::DragCrossoverVariant(CPoint point, int partnerHz, ECrossoverDrag variant)
{
    const int W = m_graphWidth;
    if (W < 3)
        return 0;  // no plot yet
    const CPoint p = point - m_dragOffset;
    int x = p.x - m_pProfile->plotOffsetX;
    const bool offAtLeftEnd = variant == ECrossoverDrag::standard || variant == ECrossoverDrag::wide;
    if (offAtLeftEnd && x <= 0) {
        x = 0;
        if (m_kind == kindHighPass) {
            SetFreq(20, TRUE);  // at 20 Hz the high-pass is off: flat
            return 1;
        }
    }
    x = std::min(x, W);
    int f = XToFreq(x, W);
    if (f == m_freq)
        return 0;

    if (m_kind == kindHighPass) {
        switch (variant) {
        case ECrossoverDrag::tweeter:
        case ECrossoverDrag::fullRange:
            if (variant == ECrossoverDrag::tweeter)
                f = std::max(f, 1000);
            if (f > partnerHz)
                f = f == 20000 ? 20000 : partnerHz;
            break;
        case ECrossoverDrag::wide:
            f = std::min(f, 1000);
            if (f > partnerHz)
                f = f >= 1000 ? 1000 : partnerHz;
            break;
        default:
            if (f > partnerHz)
                f = partnerHz;
            break;
        }
    } else if (m_kind == kindLowPass) {
        switch (variant) {
        case ECrossoverDrag::tweeter:
        case ECrossoverDrag::fullRange:
            if (variant == ECrossoverDrag::tweeter)
                f = std::max(f, 1000);
            if (f < partnerHz)
                f = partnerHz;
            break;
        case ECrossoverDrag::wide:
            f = std::max(f, 5000);
            if (f < partnerHz)
                f = f <= 5000 ? 5000 : partnerHz;
            break;
        default:
            if (f < partnerHz)
                f = partnerHz;
            break;
        }
    } else {
        return 0;
    }
    SetFreq(f, TRUE);
    return 1;
}
