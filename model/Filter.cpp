#include "model/Filter.h"

#include <cmath>

#include "model/Conversions.h"
#include "model/FilterSlider.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "platform/base/CheckedCast.h"

CFilter::CFilter() : CFilter(GetFilterProfile()) {}

CFilter::CFilter(const SFilterProfile& profile)
    : m_pProfile(&profile),
      m_bandwidth(profile.defaultBandwidth),
      m_design(profile.defaultDesign),
      m_slope(profile.defaultSlope),
      m_geqMode(profile.defaultGeqMode)
{
}

CFilter* CFilter::CreateObject()
{
    return new CFilter();
}

// Edits made while disconnected (or before the image is in step with the
// device) are never queued on their own.
void CFilter::MarkDirty()
{
    m_dirty = DeviceConnected();
}

int CFilter::DeviceConnected() const
{
    return m_pProfile->deviceConnected ? m_pProfile->deviceConnected->load() : g_deviceConnected.load();
}

bool CFilter::ChineseUi() const
{
    return IsChineseUi();
}

void CFilter::LayOutGeometry() const
{
    m_geometryStale = false;
    if (m_eqBand)
        CalcBandHandle();
    else
        CalcCrossoverHandle();
}

// The device frequency follows at once only within an octave; larger jumps
// are covered one octave per frame by AdvanceDeviceFreq.
void CFilter::SetFreq(int hz, BOOL byUser)
{
    if (m_eqBand) {
        if (byUser) {
            m_freq = hz;
            if (!DeviceConnected())
                m_deviceFreq = hz;
            const int dev = m_deviceFreq == 0 ? 20 : m_deviceFreq;
            if (m_freq >= dev) {
                if (m_freq / dev < 2)
                    m_deviceFreq = m_freq;
            } else if (m_pProfile->deviceFollowsDownAtOnce || static_cast<double>(m_freq) / dev >= 0.5) {
                m_deviceFreq = m_freq;
            }
        } else {
            m_freq = m_deviceFreq = hz;
        }
        LayoutHandle();
    } else {
        if (byUser) {
            m_freq = hz;
            if (m_pSlider)
                m_pSlider->SetFrequency(hz);
            const int dev = m_deviceFreq == 0 ? 20 : m_deviceFreq;
            // A step down is left to the next AdvanceDeviceFreq, unless the
            // line sends it at once.
            if ((m_freq >= dev || m_pProfile->deviceFollowsDownAtOnce) && m_freq / dev < 2)
                m_deviceFreq = m_freq;
            if (!DeviceConnected())
                m_deviceFreq = m_freq;
        } else {
            m_freq = m_deviceFreq = hz;
        }
        LayoutHandle();
    }
    RecalcResponse();
    if (byUser)
        MarkDirty();
}

void CFilter::AdvanceDeviceFreq(int value)
{
    if (m_freq == m_deviceFreq) {
        m_dirty = value;
        return;
    }
    // A device frequency of 0 (loaded from zeroed data) steps as 20 Hz, as
    // SetFreq takes it. A negative set frequency has no octave ladder down
    // to it, so the device takes it at once.
    const int dev = m_deviceFreq > 0 ? m_deviceFreq : 20;
    if (m_freq < 0)
        m_deviceFreq = m_freq;
    else if (m_freq / dev >= 2)
        m_deviceFreq = dev * 2;
    else if (static_cast<double>(m_freq) / dev <= 0.5)
        m_deviceFreq = dev / 2;
    else
        m_deviceFreq = m_freq;
    m_dirty = 1;
}

void CFilter::SetKind(int kind)
{
    m_kind = kind;
    if (kind == kindLowPass)
        m_deviceFreq = 20000;
    RecalcResponse();
    MarkDirty();
}

// Shelves stay on their side of 2 kHz.
void CFilter::ClampShelfFreq()
{
    if (m_kind == kindLowShelf && m_freq > 2000)
        m_freq = 2000;
    else if (m_kind == kindHighShelf && m_freq < 2000)
        m_freq = 2000;
}

void CFilter::SetShelfKind(int kind)
{
    switch (kind) {
    case 0: m_kind = kindPeaking; break;
    case 1: m_kind = kindLowShelf; break;
    case 2: m_kind = kindHighShelf; break;
    default: return;
    }
    ClampShelfFreq();
    LayoutHandle();
    RecalcResponse();
    MarkDirty();
}

void CFilter::SetKindAndShelfSlope(int code)
{
    switch (code) {
    case 0: m_kind = kindPeaking; break;
    case 1: case 2: m_kind = kindLowShelf; m_slope = code - 1; break;
    case 3: case 4: m_kind = kindHighShelf; m_slope = code - 3; break;
    default: return;
    }
    ClampShelfFreq();
    LayoutHandle();
    RecalcResponse();
    MarkDirty();
}

void CFilter::SetLowShelfSlope(int slope)
{
    if (slope != 0 && slope != 1)
        return;
    SetKindAndShelfSlope(1 + slope);
}

void CFilter::SetHighShelfSlope(int slope)
{
    if (slope != 0 && slope != 1)
        return;
    SetKindAndShelfSlope(3 + slope);
}

void CFilter::SetSlope(int code, BOOL byUser)
{
    m_slope = code;
    // The slowest slope has no Bessel form.
    if (m_pProfile->slopeZeroBesselToButterworth && (m_kind == kindHighPass || m_kind == kindLowPass) &&
        code == 0 && m_design == designBessel)
        m_design = designButterworth;
    RecalcResponse();
    if (byUser)
        MarkDirty();
}

void CFilter::SetDesign(int design, BOOL byUser)
{
    m_design = design;
    RecalcResponse();
    if (byUser)
        MarkDirty();
}

// A gain of exactly 0 dB and the bypass flag go together.
void CFilter::SetGainPos(int pos)
{
    m_gain = pos * 0.1 - 20.0;
    if (m_gain == 0.0) {
        m_bypass = 1;
    } else {
        m_bypass = 0;
        m_forcedBypass = 0;
    }
    if (m_eqBand)
        LayoutHandle();
    RecalcResponse();
    MarkDirty();
}

void CFilter::SetGain(double dB)
{
    m_gain = dB;
    if (m_eqBand)
        LayoutHandle();
    RecalcResponse();
    MarkDirty();
}

void CFilter::SetBandwidthIndex(int index)
{
    SetBandwidth(0.05 + 0.01 * index);
}

void CFilter::SetDraggedBandwidthIndex(int index)
{
    SetBandwidthIndex(index);
}

void CFilter::SetBandwidth(double octaves)
{
    m_bandwidth = octaves;
    if (m_eqBand)
        LayoutHandle();
    RecalcResponse();
    MarkDirty();
}

void CFilter::SetBypass(int bypass)
{
    if (m_forcedBypass) {
        m_forcedBypass = 0;
        if (m_gain == 0.0)
            return;
    } else {
        if (m_bypass == bypass)
            return;
        if (m_gain == 0.0)
            return;
    }
    m_bypass = bypass;
    if (bypass == 0)
        m_forcedBypass = 0;
    LayoutHandle();
    RecalcResponse();
    MarkDirty();
}

void CFilter::SetAllBypass(int on)
{
    if (on) {
        m_savedForcedBypass = m_forcedBypass;
        m_forcedBypass = on;
    } else {
        m_forcedBypass = m_savedForcedBypass;
    }
    if (m_bypass)
        return;  // already flat
    LayoutHandle();
    RecalcResponse();
}

void CFilter::ResetBand(int hz)
{
    if (m_pProfile->resetMakesPeaking) {
        m_kind = kindPeaking;
        m_slope = 0;
    }
    m_freq = m_deviceFreq = hz;
    m_bandwidth = m_pProfile->resetBandwidth;
    m_gain = 0.0;
    m_bypass = 1;
    LayoutHandle();
    RecalcResponse();
}

// The setters' own layout, response and dirty marks are left to SetFreq and
// the step, which set them last.
void CFilter::TakeBandRecord(int hz, int gainPos, int bandwidthIndex, int slope, int kind, BOOL freqByUser)
{
    const double gain = gainPos * 0.1 - 20.0;
    m_gain = gain;
    if (gain == 0.0) {
        m_bypass = 1;
    } else {
        m_bypass = 0;
        m_forcedBypass = 0;
    }
    m_bandwidth = 0.05 + 0.01 * bandwidthIndex;
    // The slope's rule reads the kind the band had before the record.
    const int oldKind = m_kind;
    if (slope == 0 && (oldKind == kindHighPass || oldKind == kindLowPass) && m_design == designBessel &&
        m_pProfile->slopeZeroBesselToButterworth)
        m_design = designButterworth;
    m_slope = slope;
    m_kind = kind;
    if (kind == kindLowPass)
        m_deviceFreq = 20000;
    SetFreq(hz, freqByUser);
    AdvanceDeviceFreq(0);
}

void CFilter::SetGeqMode(int on)
{
    m_geqMode = on;
    LayoutHandle();  // the label rectangle depends on the mode
}

int CFilter::GetGainPos() const
{
    if (m_forcedBypass || m_bypass)
        return 200;
    // Half a step added, then truncated toward zero: below -20 dB (a damaged
    // record) a position thus comes back one step nearer 0 than it was read.
    // A gain that is no number reads as 0 dB, like a bypassed band.
    return CheckedCast<int>((m_gain + 20.0) * 100.0 / 10.0 + 0.5, 200);
}

int CFilter::GetBandwidthIndex() const
{
    // Rounded down with a small allowance for the binary fraction; downwards
    // below 0 too, so a damaged negative index comes back as it was read.
    return CheckedCast<int>(std::floor((m_bandwidth - 0.05) / 0.01 + 0.05));
}

int CFilter::GetKindAndShelfSlope() const
{
    switch (m_kind) {
    case kindLowShelf: return 1 + m_slope;
    case kindHighShelf: return 3 + m_slope;
    default: return 0;
    }
}

// The Q table covers indexes 0..295; a damaged bandwidth reads the nearest end.
int CFilter::QTableIndex() const
{
    const int i = GetBandwidthIndex();
    return i < 0 ? 0 : (i >= kQTableSize ? kQTableSize - 1 : i);
}

// --- Texts -----------------------------------------------------------------

CString CFilter::FormatFreqText() const
{
    CString s;
    s.Format("%dHz", m_freq);
    return s;
}

CString CFilter::FormatGainText() const
{
    if (m_forcedBypass || m_bypass)
        return CString("0.0dB");
    CString s;
    s.Format("%0.1fdB", m_gain);
    return s;
}

CString CFilter::FormatBandwidthText() const
{
    CString s;
    s.Format("%0.2fOct", m_bandwidth);
    return s;
}

CString CFilter::FormatQText() const
{
    const double q = g_qTable[QTableIndex()];
    CString s;
    if (q > 10.0)
        s.Format("%0.2f", q);
    else
        s.Format("%0.3f", q);
    return s;
}

CString CFilter::FormatKindText() const
{
    const bool cn = ChineseUi();
    switch (m_kind) {
    case kindPeaking:
        if (m_pProfile->labelsNameEqMode && m_geqMode)
            return cn ? CString("图示均衡") : CString("GEQ");
        return cn ? CString("参量均衡") : CString("PEQ");
    case kindLowShelf: return cn ? CString("低架") : CString("Lo_Shf");
    case kindHighShelf: return cn ? CString("高架") : CString("Hi_Shf");
    default: return CString();
    }
}

CString CFilter::FormatDesignText() const
{
    const bool cn = ChineseUi();
    switch (m_design) {
    case designLinkwitzRiley: return cn ? CString("宁克") : CString("Link_Ril");
    case designBessel: return cn ? CString("贝塞尔") : CString("Bessel");
    case designButterworth: return cn ? CString("巴特沃斯") : CString("Butter_W");
    default: return CString();
    }
}

CString CFilter::FormatShelfSlopeText() const
{
    if (m_slope < 0 || m_slope >= 4 || !m_pProfile->shelfSlopeTexts[m_slope])
        return CString();
    return CString(m_pProfile->shelfSlopeTexts[m_slope]);
}

CString CFilter::FormatSlopeText() const
{
    if (m_slopeSet < 0 || m_slopeSet > 1 || m_slope < 0 || m_slope >= 16)
        return CString();
    const char* text = m_pProfile->slopeTexts[m_slopeSet][m_slope];
    return text ? CString(text) : CString();
}

// --- Serialisation and copy ------------------------------------------------

int CFilter::CrossoverCapHz() const
{
    if (m_dragRule != 5 || !m_pProfile->crossoverCapHz)
        return 0;
    return m_pProfile->crossoverCapHz();
}

void CFilter::Serialize(CArchive& ar)
{
    LONG kind = m_kind, freq = m_freq, deviceFreq = m_deviceFreq;
    LONG forced = m_forcedBypass, bypass = m_bypass, design = m_design, slope = m_slope, group = m_groupIndex;
    double gain = m_gain, bandwidth = m_bandwidth;
    if (ar.IsStoring()) {
        ar << kind << freq << deviceFreq << gain << forced << bypass << bandwidth << design << slope << group;
    } else {
        ar >> kind >> freq >> deviceFreq >> gain >> forced >> bypass >> bandwidth >> design >> slope >> group;
        // A short or damaged archive leaves the filter as it was.
        if (!ar.IsFailed()) {
            m_kind = kind;
            m_freq = freq;
            m_deviceFreq = deviceFreq;
            m_gain = gain;
            m_forcedBypass = forced;
            m_bypass = bypass;
            m_bandwidth = bandwidth;
            m_design = design;
            m_slope = slope;
            m_groupIndex = group;
            // A capped filter never holds more than the cap, on the device
            // either.
            const int cap = CrossoverCapHz();
            if (cap > 0 && m_freq > cap)
                m_freq = m_deviceFreq = cap;
        }
    }
    LayoutHandle();
    RecalcResponse();
}

void CFilter::CopyFrom(const CFilter& other)
{
    m_kind = other.m_kind;
    if (m_dragRule == 5 && m_pProfile->crossoverCapHz) {
        // A capped filter keeps its frequencies, unless the source is above
        // the cap in force: then it takes the cap, and the device frequency
        // the source's, to be stepped down by the sends.
        const int cap = CrossoverCapHz();
        if (cap > 0 && other.m_freq > cap) {
            m_freq = cap;
            m_deviceFreq = other.m_freq;
        }
    } else {
        m_freq = other.m_freq;
        m_deviceFreq = other.m_freq;
    }
    m_gain = other.m_gain;
    m_bypass = other.m_bypass;
    m_forcedBypass = other.m_forcedBypass;
    m_bandwidth = other.m_bandwidth;
    m_design = other.m_design;
    m_slope = other.m_slope;
    LayoutHandle();
    RecalcResponse();
}
