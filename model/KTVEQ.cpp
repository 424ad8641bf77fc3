/*
 * Keeps one channel's filters in a single owned list, bands first and the crossover pair last, and
 * turns them into device records and graph curves. A builder empties the list and fills it anew;
 * packing, bypass and copying then address filters by their place, so the order must hold. For
 * drawing, SetGraphRect sets the plot size first, after which the update calls add up the filters'
 * decibels and convert them to heights. Each sum is remembered with the response versions it came
 * from, so repeating an update with nothing changed skips the summing.
 */
#include "model/KTVEQ.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "model/Conversions.h"

CKTVEQ::CKTVEQ() : CKTVEQ(GetFilterProfile()) {}

// Only the profile's address is kept, so the profile must outlive the set.
CKTVEQ::CKTVEQ(const SFilterProfile& profile) : m_pProfile(&profile) {}

CKTVEQ::~CKTVEQ()
{
    DeleteAll();
}

CKTVEQ* CKTVEQ::CreateObject()
{
    return new CKTVEQ();
}

void CKTVEQ::DeleteAll()
{
    for (CFilter* f : m_filters)
        delete f;
    // The deleted pointers must leave the list, or the next DeleteAll, at the latest in the
    // destructor, would delete them again.
    m_filters.clear();
}

// --- Builders ----------------------------------------------------------------
// The builders use the by-the-user setters, so a set built while connected
// starts dirty and one built while disconnected starts clean.

CFilter* CKTVEQ::AddBand(int i, int hz)
{
    auto* f = new CFilter(*m_pProfile);
    f->SetFreq(hz, TRUE);
    f->SetGroupIndex(i);
    // The set owns the filter from here on; the returned pointer only lets the caller adjust it.
    m_filters.push_back(f);
    return f;
}

// A mic or music crossover filter: Butterworth, first slope, slope set 1.
void CKTVEQ::AddCrossover(int kind, int group, int hz)
{
    auto* f = new CFilter(*m_pProfile);
    f->SetKind(kind);
    f->SetSlope(0, TRUE);
    f->SetDesign(CFilter::designButterworth, TRUE);
    f->SetEqBand(0);
    f->SetFreq(hz, TRUE);
    f->SetGroupIndex(group);
    f->SetSlopeSet(1);
    m_filters.push_back(f);
}

// The outer bands of a set are shelves at their table frequencies.
void CKTVEQ::AddBands(const int* hz, int count, int n, BOOL outerShelves)
{
    // n is the last band's index, not a count: with a table of 10, n = 12 is cut to 9 and gives
    // ten bands. A negative n gives none.
    n = std::min(n, count - 1);
    for (int i = 0; i <= n; ++i) {
        CFilter* f = AddBand(i, hz[i]);
        if (!outerShelves)
            continue;
        if (i == 0) {
            f->SetSlope(0, TRUE);
            f->SetKind(CFilter::kindLowShelf);
        }
        // With n = 0 the single band passes both tests and ends as the high shelf, which is set
        // last.
        if (i == n) {
            f->SetSlope(0, TRUE);
            f->SetKind(CFilter::kindHighShelf);
        }
    }
}

void CKTVEQ::BuildMicEq(int n, int group, int lowPassHz)
{
    DeleteAll();
    const SEqBuilderData& data = *m_pProfile->builders;
    AddBands(data.micBandHz, data.micBandCount, n, TRUE);
    // High-pass before low-pass, because GetHighPass and GetLowPass go by place: n = 9 puts the
    // bands at 0 to 9, the high-pass at 10 and the low-pass at 11.
    AddCrossover(CFilter::kindHighPass, group, 20);
    AddCrossover(CFilter::kindLowPass, group, lowPassHz);
}

void CKTVEQ::BuildMusicEq(int n, int group, int lowPassHz)
{
    DeleteAll();
    const SEqBuilderData& data = *m_pProfile->builders;
    AddBands(data.musicBandHz, data.musicBandCount, n, data.musicOuterShelves);
    AddCrossover(CFilter::kindHighPass, group, 20);
    AddCrossover(CFilter::kindLowPass, group, lowPassHz);
}

void CKTVEQ::BuildEffectEq(int n, int group, int lowPassHz)
{
    DeleteAll();
    const SEqBuilderData& data = *m_pProfile->builders;
    AddBands(data.effectBandHz, data.effectBandCount, n, FALSE);
    for (int kind : {CFilter::kindHighPass, CFilter::kindLowPass}) {
        auto* f = new CFilter(*m_pProfile);
        f->SetKind(kind);
        f->SetSlope(0, TRUE);
        f->SetEqBand(0);
        f->SetDesign(CFilter::designButterworth, TRUE);
        f->SetFreq(kind == CFilter::kindHighPass ? 20 : lowPassHz, TRUE);
        f->SetGroupIndex(group);
        // Here the slope set and the drag rule come from the profile, whereas AddCrossover fixes
        // slope set 1 and sets no drag rule.
        f->SetSlopeSet(data.effectCrossoverSlopeSet);
        f->SetDragRule(data.effectCrossoverDragRule);
        m_filters.push_back(f);
    }
}

void CKTVEQ::BuildOutputEq(int n, int group, int dragRule, int highPassHz, int lowPassHz)
{
    DeleteAll();
    const SEqBuilderData& data = *m_pProfile->builders;
    AddBands(data.outputBandHz, data.outputBandCount, n, FALSE);
    // The output may set its crossover from the speaker role afterwards.
    for (int kind : {CFilter::kindHighPass, CFilter::kindLowPass}) {
        auto* f = new CFilter(*m_pProfile);
        f->SetKind(kind);
        f->SetEqBand(0);
        // FALSE: unlike in the other builders, this frequency does not count as a user's edit.
        // Slope and design are not set either, so they stay as a new filter has them.
        f->SetFreq(kind == CFilter::kindHighPass ? highPassHz : lowPassHz, FALSE);
        f->SetGroupIndex(group);
        // A negative profile value means the low-pass has no rule of its own and shares dragRule
        // with the high-pass.
        const bool ownLowPassRule = kind == CFilter::kindLowPass && data.outputLowPassDragRule >= 0;
        f->SetDragRule(ownLowPassRule ? data.outputLowPassDragRule : dragRule);
        m_filters.push_back(f);
    }
}

// --- Band records ------------------------------------------------------------

namespace {
// A value past 16 bits (a damaged band) is stored as the nearest end.
void PutShort(BYTE* p, long long v)
{
    // 40000 is stored as 32767; a bare cast would wrap it to -25536.
    const auto w = static_cast<WORD>(static_cast<SHORT>(std::clamp<long long>(v, -32768, 32767)));
    p[0] = LOBYTE(w);
    p[1] = HIBYTE(w);
}
int GetShort(const BYTE* p)
{
    // The cast to SHORT brings the sign back: bytes 38 FF make FF38, which is -200.
    return static_cast<SHORT>(MAKEWORD(p[0], p[1]));
}
// A band's record into record (8 bytes). A bypassed band carries no gain: its
// gain position reads 200, and 600 is position 200, 0 dB.
void PackBandRecord(const CFilter& f, BYTE* record)
{
    PutShort(record + 0, f.GetDeviceFreq());
    // The LL makes the sum 64 bits wide, so a huge gain position cannot overflow before PutShort
    // limits it.
    PutShort(record + 2, f.GetGainPos() + 400LL);
    PutShort(record + 4, f.GetBandwidthIndex());
    record[6] = f.GetSlopeByte();
    record[7] = f.GetKindByte();
}
} // namespace

const BYTE* CKTVEQ::PackBand(int i)
{
    const CFilter* f = GetAt(i);
    if (!f)
        return nullptr;
    PackBandRecord(*f, m_bandRecord);
    return m_bandRecord;
}

// Taken as set (both frequencies agree, so the step leaves the band clean),
// or, where the line marks it, as a user edit whose device frequency the step
// moves on by the usual rule.
BOOL CKTVEQ::UnpackBand(const BYTE* record, int i)
{
    CFilter* f = GetAt(i);
    if (!f || !record)
        return FALSE;
    // Subtracting 400 undoes the offset of PackBandRecord: a stored 650 is gain position 250.
    f->TakeBandRecord(GetShort(record + 0), GetShort(record + 2) - 400, GetShort(record + 4), record[6], record[7],
                      m_pProfile->unpackBandFreqByUser);
    return TRUE;
}

void CKTVEQ::PackBands(BYTE* block, int firstOther)
{
    // Stops before the first group that holds something else: with 10 bands and firstOther 8, only
    // bands 0 to 7 are written, and groups 8 and 9 keep their bytes.
    const int n = std::min(GetBandCount(), firstOther);
    for (int i = 0; i < n; ++i)
        PackBandRecord(*m_filters[static_cast<size_t>(i)], block + kBandRecordBytes * i);
}

void CKTVEQ::UnpackBands(const BYTE* block, int firstOther)
{
    // The same limit as in PackBands, so bytes of other groups are never read as a band.
    const int n = std::min(GetBandCount(), firstOther);
    const BOOL byUser = m_pProfile->unpackBandFreqByUser;
    for (int i = 0; i < n; ++i) {
        const BYTE* record = block + kBandRecordBytes * i;
        m_filters[static_cast<size_t>(i)]->TakeBandRecord(GetShort(record + 0), GetShort(record + 2) - 400,
                                                          GetShort(record + 4), record[6], record[7], byUser);
    }
}

// --- Whole-set operations ----------------------------------------------------

void CKTVEQ::SetBandsGeqMode(int mode)
{
    const int n = GetBandCount();
    for (int i = 0; i < n; ++i)
        m_filters[static_cast<size_t>(i)]->SetGeqMode(mode);
}

void CKTVEQ::AdvanceAllDeviceFreq(int value)
{
    for (CFilter* f : m_filters)
        f->AdvanceDeviceFreq(value);
}

BOOL CKTVEQ::TakeCrossoverDirty()
{
    BOOL dirty = FALSE;
    // Both filters are visited even when the first is dirty, so one call steps each of them.
    for (CFilter* f : {GetHighPass(), GetLowPass()}) {
        if (f && f->IsDirty()) {
            f->AdvanceDeviceFreq(0);
            dirty = TRUE;
        }
    }
    return dirty;
}

void CKTVEQ::SetAllBypass(int count, int on)
{
    // The limit is the whole set, not the band count: with 10 bands, a count of 12 reaches the
    // crossover pair as well.
    const int n = std::min(count, GetSize());
    for (int i = 0; i < n; ++i)
        m_filters[static_cast<size_t>(i)]->SetAllBypass(on);
}

BOOL CKTVEQ::AreAllBypassed(int count) const
{
    const int n = std::min(count, GetSize());
    // Starting from n > 0 makes an empty range answer FALSE; the loop ends at the first filter
    // that is not bypassed.
    BOOL all = n > 0;
    for (int i = 0; i < n && all; ++i)
        all = m_filters[static_cast<size_t>(i)]->IsBypassed() ? TRUE : FALSE;
    return all;
}

// --- Curves ------------------------------------------------------------------

void CKTVEQ::SetGraphRect(const CRect& rect)
{
    m_pixelSummed = false;  // back on the middle row
    m_graphHeight = rect.Height();
    m_graphWidth = rect.Width();
    const int ox = m_pProfile->plotOffsetX;
    const CFreqColumns columns(m_graphWidth);
    // The x positions are set only here; the update calls change y alone, so a new plot width
    // needs this call.
    for (int i = 0; i < kCurvePoints; ++i)
        m_curve[i] = CPoint(columns.X(i) + ox, m_graphHeight / 2);
    for (CFilter* f : m_filters)
        f->SetGraphRect(rect);
}

// The filters form a cascade: their decibels add.
void CKTVEQ::SumResponses(double* sum) const
{
    std::fill(sum, sum + kCurvePoints, 0.0);
    for (const CFilter* f : m_filters) {
        const double* r = f->GetResponse();
        // A +6 dB band and a -2 dB band at the same point give +4 dB.
        for (int i = 0; i < kCurvePoints; ++i)
            sum[i] += r[i];
    }
}

bool CKTVEQ::SameAsSummed()
{
    const double top = m_pProfile->graphTopDb;
    const int oy = m_pProfile->plotOffsetY;
    // The sizes are compared before the resize below, which would make them equal in any case.
    bool same = m_summed.size() == m_filters.size() && m_summedHeight == m_graphHeight && m_summedTopDb == top &&
                m_summedOffsetY == oy;
    m_summed.resize(m_filters.size());
    for (size_t i = 0; i < m_filters.size(); ++i) {
        const CFilter* f = m_filters[i];
        f->GetResponse();  // computed now if it is due
        const SSummed now{f, f->GetResponseVersion()};
        // No early exit on a difference: the loop must go on to record every filter, or the next
        // comparison would run against old entries.
        if (same && (m_summed[i].filter != now.filter || m_summed[i].version != now.version))
            same = false;
        m_summed[i] = now;
    }
    m_summedHeight = m_graphHeight;
    m_summedTopDb = top;
    m_summedOffsetY = oy;
    return same;
}

void CKTVEQ::UpdateSums(bool pixel, bool fine)
{
    // A change in any response or in the scale outdates both curves, even if only one is asked for
    // now.
    if (!SameAsSummed())
        m_pixelSummed = m_fineSummed = false;
    // Returns only if each requested curve already holds the sum. After UpdateSumFineCurve, a
    // first UpdateSumCurve still computes, because the pixel curve was not filled.
    if ((!pixel || m_pixelSummed) && (!fine || m_fineSummed))
        return;
    // Or-ed with the old flag, so filling one curve does not forget that the other is still
    // current.
    m_pixelSummed = m_pixelSummed || pixel;
    m_fineSummed = m_fineSummed || fine;
    double sum[kCurvePoints];
    SumResponses(sum);
    const double top = m_pProfile->graphTopDb;
    const int oy = m_pProfile->plotOffsetY;
    for (int i = 0; i < kCurvePoints; ++i) {
        if (pixel)
            m_curve[i].y = GainToY(sum[i], m_graphHeight, top) + oy;
        if (fine)
            m_fineCurve[i].Y = static_cast<float>(GainToYF(sum[i], m_graphHeight, top) + oy);
    }
}

void CKTVEQ::UpdateSumCurves()
{
    UpdateSums(true, true);
}

void CKTVEQ::UpdateSumFineCurve()
{
    UpdateSums(false, true);
}

void CKTVEQ::UpdateSumCurve()
{
    UpdateSums(true, false);
}

void CKTVEQ::UpdateFilterCurve(int i)
{
    const CFilter* f = GetAt(i);
    if (!f)
        return;
    // Lowering the flag makes the next UpdateSumCurve write the sum again even if no filter has
    // changed. The sub-pixel curve is not touched here and keeps its own flag.
    m_pixelSummed = false;  // one filter's curve instead
    const double* r = f->GetResponse();
    const int oy = m_pProfile->plotOffsetY;
    for (int k = 0; k < kCurvePoints; ++k)
        m_curve[k].y = GainToY(r[k], m_graphHeight, m_pProfile->graphTopDb) + oy;
}

// --- Copy and serialisation --------------------------------------------------

void CKTVEQ::CopyFrom(const CKTVEQ& other)
{
    // Filters pair by index, so the crossover filters meet their counterparts only when both sets
    // have the same size.
    const int n = std::min(GetSize(), other.GetSize());
    for (int i = 0; i < n; ++i)
        m_filters[static_cast<size_t>(i)]->CopyFrom(*other.m_filters[static_cast<size_t>(i)]);
}

void CKTVEQ::Serialize(CArchive& ar)
{
    for (CFilter* f : m_filters)
        f->Serialize(ar);
}

CFilter* CKTVEQ::GetHighPass() const
{
    // With fewer than two filters the index is negative and GetAt gives null, so callers must test
    // the result, as TakeCrossoverDirty does.
    CFilter* f = GetAt(GetSize() - 2);
    assert(!f || f->GetKind() == CFilter::kindHighPass);
    return f;
}

CFilter* CKTVEQ::GetLowPass() const
{
    CFilter* f = GetAt(GetSize() - 1);
    assert(!f || f->GetKind() == CFilter::kindLowPass);
    return f;
}

BYTE CKTVEQ::GetBandGroupByte(int i) const
{
    // An index outside the set gives 0.
    const CFilter* f = GetAt(i);
    return f ? f->GetGroupByte() : 0;
}
