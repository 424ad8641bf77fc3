// Magnitude responses of a filter at the 241 grid frequencies, for display
// only: the device receives the parameters, never coefficients.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "model/Conversions.h"
#include "model/Filter.h"

namespace {

constexpr double kSampleRate = 96000.0;
constexpr double kTwoPi = 6.2831852;
// 2 pi / 96000 to seven digits: the design angle per Hz.
constexpr double kDesignAnglePerHz = 6.544985e-05;
// Levels the display can still place; a section that cuts to nothing (or a
// damaged parameter that overflows) is held here instead of +-infinity.
constexpr double kLevelFloor = -200.0;
constexpr double kLevelCeiling = 200.0;

// cos and sin of the evaluation angle at every grid frequency.
struct SGridAngles {
    double cw[CFilter::kResponsePoints];
    double sw[CFilter::kResponsePoints];
    SGridAngles()
    {
        for (int i = 0; i < CFilter::kResponsePoints; ++i) {
            const double w = kTwoPi * g_freqTable[i] / kSampleRate;
            cw[i] = std::cos(w);
            sw[i] = std::sin(w);
        }
    }
};

const SGridAngles& GridAngles()
{
    static const SGridAngles angles;
    return angles;
}

struct SSection {
    double b0, b1, b2, a0, a1, a2;
};

// Adds the level of (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2) on
// the unit circle to every point of out.
void AddSectionLevels(SSection s, double* out)
{
    s.b0 /= s.a0;
    s.b1 /= s.a0;
    s.b2 /= s.a0;
    s.a1 /= s.a0;
    s.a2 /= s.a0;
    const SGridAngles& g = GridAngles();
    for (int i = 0; i < CFilter::kResponsePoints; ++i) {
        const double nr = (s.b0 + s.b2) * g.cw[i] + s.b1;
        const double ni = (s.b0 - s.b2) * g.sw[i];
        const double dr = (1.0 + s.a2) * g.cw[i] + s.a1;
        const double di = (1.0 - s.a2) * g.sw[i];
        double level = 20.0 * CFilter::CalcLog10(std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di)));
        if (std::isnan(level))
            level = 0.0;
        else if (level < kLevelFloor)
            level = kLevelFloor;
        else if (level > kLevelCeiling)
            level = kLevelCeiling;
        out[i] += level;
    }
}

double GuardA0(double a0)
{
    return a0 == 0.0 ? 1e-10 : a0;
}

} // namespace

double CFilter::CalcLog10(double v)
{
    return std::log10(v);
}

namespace {

// Response versions are never reused, across all filters: a filter made
// where a deleted one was cannot pass for it.
std::atomic<std::uint64_t> g_responseVersions{0};

}  // namespace

double* CFilter::Response() const
{
    if (!m_curve)
        m_curve = std::make_unique<SCurve>();
    m_responseVersion = g_responseVersions.fetch_add(1, std::memory_order_relaxed) + 1;
    return m_curve->response;
}

void CFilter::FillFlat() const
{
    std::fill_n(Response(), kResponsePoints, 0.0);
}

bool CFilter::HasDefinedResponse() const
{
    if (m_kind < kindPeaking || m_kind > kindLowPass)
        return false;
    // A crossover at 0 Hz is the filter's limit there (all passed or all
    // cut); a band has none.
    if (m_kind >= kindHighPass)
        return true;
    const int index = GetBandwidthIndex();
    return m_freq > 0 && index >= 0 && index < kQTableSize;
}

void CFilter::ComputeResponse() const
{
    m_responseStale = false;
    const int off = m_pProfile->slopeOffCode;
    if (!HasDefinedResponse()) {
        FillFlat();
        SetPolygon();
        return;
    }
    switch (m_kind) {
    case kindPeaking:
        if (m_forcedBypass || m_bypass)
            FillFlat();
        else
            CalcPeakResponse();
        break;
    case kindLowShelf:
    case kindHighShelf:
        if (m_forcedBypass || m_bypass)
            FillFlat();
        else
            CalcShelfResponse();
        break;
    case kindHighPass:
        if (m_freq == 20 || m_slope == off)
            FillFlat();
        else
            CalcHighPassResponse();
        break;
    case kindLowPass:
        if (m_freq == 20000 || m_slope == off)
            FillFlat();
        else
            CalcLowPassResponse();
        break;
    default:
        break;
    }
    SetPolygon();
}

void CFilter::SetPolygon() const
{
    const double* response = Response();
    CPoint* polygon = m_curve->polygon;
    const int oy = m_pProfile->plotOffsetY;
    if (!m_graphPlaced) {
        // No plot yet: the ends and the columns lie at the origin.
        polygon[0] = CPoint();
        polygon[kPolygonPoints - 1] = CPoint();
        for (int i = 0; i < kResponsePoints; ++i)
            polygon[i + 1] = CPoint(0, PlotGainToY(response[i]) + oy);
        return;
    }
    const int ox = m_pProfile->plotOffsetX;
    const int y0 = PlotGainToY(0.0) + oy;
    polygon[0] = CPoint(ox, y0);
    polygon[kPolygonPoints - 1] = CPoint(m_graphWidth + ox, y0);
    const CFreqColumns columns(m_graphWidth);
    for (int i = 0; i < kResponsePoints; ++i)
        polygon[i + 1] = CPoint(columns.X(i) + ox, PlotGainToY(response[i]) + oy);
}

// The centre snaps to the nearest grid frequency so the peak always falls
// on a curve point.
void CFilter::CalcPeakResponse() const
{
    const double f0 = g_freqTable[FindFreqIndex(m_freq)];
    const double A = std::pow(10.0, m_gain / 40.0);
    const double w0 = kDesignAnglePerHz * f0;
    const double s0 = std::sin(w0);
    const double c0 = std::cos(w0);
    const double alpha = s0 * std::sinh(m_pProfile->peakBandwidthFactor * m_bandwidth * w0 / s0);
    FillFlat();
    AddSectionLevels({1.0 + alpha * A, -2.0 * c0, 1.0 - alpha * A, GuardA0(1.0 + alpha / A), -2.0 * c0, 1.0 - alpha / A},
                     Response());
}

void CFilter::CalcShelfResponse() const
{
    FillFlat();
    if (m_gain == 0.0)
        return;
    // Shelf codes other than the two defined ones are drawn as the steep one.
    const bool steep = m_slope != 0;
    const bool low = m_kind == kindLowShelf;
    double m, S;
    if (low) {
        m = steep ? 1.2727272727 : 2.0;
        S = steep ? 1.3 : 0.5;
    } else {
        m = steep ? 0.76923076923 : 0.4545454546;
        S = steep ? 1.3 : 0.5;
    }
    // A frequency of 0 (zeroed data) is computed as it is: the formulas
    // stay finite there, and only the handles place it at 20 Hz.
    const double w0 = kDesignAnglePerHz * static_cast<double>(m_freq) * m;
    const double c = std::cos(w0);
    const double A = std::pow(10.0, m_gain / 40.0);
    const double alpha = std::sin(w0) / 2.0 * std::sqrt((A + 1.0 / A) * (1.0 / S - 1.0) + 2.0);
    const double beta = 2.0 * std::sqrt(A) * alpha;
    SSection s;
    if (low) {
        s.a0 = (A + 1) + (A - 1) * c + beta;
        s.a1 = -2 * ((A - 1) + (A + 1) * c);
        s.a2 = (A + 1) + (A - 1) * c - beta;
        s.b0 = A * ((A + 1) - (A - 1) * c + beta);
        s.b1 = 2 * A * ((A - 1) - (A + 1) * c);
        s.b2 = A * ((A + 1) - (A - 1) * c - beta);
    } else {
        s.a0 = (A + 1) - (A - 1) * c + beta;
        s.a1 = 2 * ((A - 1) - (A + 1) * c);
        s.a2 = (A + 1) - (A - 1) * c - beta;
        s.b0 = A * ((A + 1) + (A - 1) * c + beta);
        s.b1 = -2 * A * ((A - 1) + (A + 1) * c);
        s.b2 = A * ((A + 1) + (A - 1) * c - beta);
    }
    s.a0 = GuardA0(s.a0);
    AddSectionLevels(s, Response());
}

void CFilter::CalcHighPassResponse() const
{
    CalcCrossoverResponse(true);
}

void CFilter::CalcLowPassResponse() const
{
    CalcCrossoverResponse(false);
}

// A cascade of up to four sections chosen by the slope code and design.
// Codes or designs without defined values give a flat response.
void CFilter::CalcCrossoverResponse(bool highPass) const
{
    FillFlat();
    const SFilterProfile& p = *m_pProfile;
    const SCrossoverTables& tab = *p.crossoverTables;
    if (m_slope < 0 || m_slope >= 16 || m_design < designLinkwitzRiley || m_design > designButterworth)
        return;
    int order = p.slopeOrder[m_slopeSet == 1 ? 1 : 0][m_slope];
    if (m_design == designBessel && order > 0 && order <= 8) {
        const int mapped = highPass ? p.besselHighOrderMap[order] : p.besselLowOrderMap[order];
        if (mapped > 0)
            order = mapped;
    }
    if (order < 1 || order > 8)
        return;
    const int row = order < 2 ? 0 : order - 2;
    const bool firstOrder = (order % 2) != 0;
    // At 0 Hz (zeroed data) a high-pass passes everything and a low-pass
    // cuts everything; the level floor keeps the cut drawable.
    double f = static_cast<double>(m_freq);

    if (m_design == designBessel && !highPass) {
        // Factors of the Bessel polynomial through the bilinear transform.
        f /= tab.besselLowDivisor[row];
        const double t = std::tan(kDesignAnglePerHz * f / 2.0);
        const double T = t * t;
        for (int k = 0; k < 4; ++k) {
            const double pk = tab.besselLowP[row][k];
            const double qk = tab.besselLowQ[row][k];
            if (pk == 0.0)
                continue;
            AddSectionLevels({T, 2 * T, T, pk * t + T + qk, 2 * T - 2 * qk, T - pk * t + qk}, Response());
        }
        return;
    }

    const double* d;
    if (m_design == designLinkwitzRiley) {
        d = tab.linkwitzRiley[row];
    } else if (m_design == designButterworth) {
        d = highPass ? tab.butterworthHigh[row] : tab.butterworthLow[row];
    } else {
        d = tab.besselHigh[row];
        f /= tab.besselHighDivisor[row];
    }
    const double w0 = kDesignAnglePerHz * f;
    const double c0 = std::cos(w0);
    const double s0 = std::sin(w0);
    const double t = std::tan(w0 / 2.0);
    for (int k = 0; k < 4; ++k) {
        const double dk = d[k];
        if (dk == 0.0)
            continue;
        SSection s;
        if (k == 0 && firstOrder) {
            if (highPass)
                s = {1.0, -1.0, 0.0, GuardA0(dk * t + 1.0), dk * t - 1.0, 0.0};
            else
                s = {t, t, 0.0, GuardA0(t + dk), t - dk, 0.0};
        } else {
            const double alpha = s0 * dk;
            const double b = highPass ? (1.0 + c0) / 2.0 : (1.0 - c0) / 2.0;
            s = {b, highPass ? -(1.0 + c0) : 1.0 - c0, b, GuardA0(1.0 + alpha), -2.0 * c0, 1.0 - alpha};
        }
        AddSectionLevels(s, Response());
    }
}
