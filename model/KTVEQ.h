#pragma once
// One channel's equaliser: its bands followed by the crossover high-pass and
// low-pass filters, in that fixed order (band i is device group i of the
// channel's block; the crossover filters are found by their place). Builds
// the set for each kind of channel, converts a band to and from its 8-byte
// device record, sums the filters into the channel's curve, and serialises.
#include <cstdint>
#include <vector>

#include "model/Filter.h"
#include "model/FilterProfile.h"
#include "platform/base/Archive.h"
#include "platform/base/Point.h"
#include "platform/base/Rect.h"
#include "platform/base/Types.h"

// A curve point with sub-pixel position, for anti-aliased drawing.
struct SCurvePointF {
    float X = 0.0f;
    float Y = 0.0f;
};

class CKTVEQ {
public:
    static constexpr int kCurvePoints = CFilter::kResponsePoints;
    static constexpr int kBandRecordBytes = 8;
    static constexpr const char* kClassName = "CKTVEQ";
    static constexpr UINT kSchema = 1;

    // An empty set whose filters will take the profile in force.
    CKTVEQ();
    explicit CKTVEQ(const SFilterProfile& profile);
    virtual ~CKTVEQ();
    CKTVEQ(const CKTVEQ&) = delete;
    CKTVEQ& operator=(const CKTVEQ&) = delete;

    static CKTVEQ* CreateObject();
    void DeleteAll();

    // Builders: bands 0..n from the channel's frequency table, then the
    // high-pass and the low-pass. A count beyond the table builds the bands
    // the table holds. Any filters already present are deleted first.
    void BuildMicEq(int n, int group, int lowPassHz);
    void BuildMusicEq(int n, int group, int lowPassHz);
    void BuildEffectEq(int n, int group, int lowPassHz);
    // The crossover pair takes dragRule (a line may give the low-pass its own).
    void BuildOutputEq(int n, int group, int dragRule, int highPassHz, int lowPassHz);

    // Band record of filter i: device frequency, gain code (600 bypassed,
    // else gain position + 400), bandwidth index (16-bit little-endian
    // each), slope, kind. The returned buffer is reused by the next call;
    // nullptr for an index outside the set.
    const BYTE* PackBand(int i);
    // Sets filter i from a band record; FALSE (nothing changed) for an
    // index outside the set or no record.
    BOOL UnpackBand(const BYTE* record, int i);
    // Every band's record into (from) the 8-byte groups of a block, band i
    // in group i, as many bands as come before group firstOther.
    void PackBands(BYTE* block, int firstOther);
    void UnpackBands(const BYTE* block, int firstOther);

    // Filter count - 2 (none without a crossover).
    int GetBandCount() const { return GetSize() >= 2 ? GetSize() - 2 : 0; }
    // CFilter::SetGeqMode on every band, not the crossover.
    void SetBandsGeqMode(int mode);
    // CFilter::AdvanceDeviceFreq (value) on every filter.
    void AdvanceAllDeviceFreq(int value);
    // TRUE when the high-pass or low-pass has a pending change; each that
    // has steps its device frequency once.
    BOOL TakeCrossoverDirty();
    // Forced bypass of filters 0..count-1 on (saved) or off (restored).
    void SetAllBypass(int count, int on);
    // AND of the bypass states of filters 0..count-1; FALSE for none.
    BOOL AreAllBypassed(int count) const;

    void SetGraphRect(const CRect& rect);
    void UpdateSumCurves();
    void UpdateSumFineCurve();
    void UpdateSumCurve();
    void UpdateFilterCurve(int i);

    // CFilter::CopyFrom on every filter present in both sets.
    void CopyFrom(const CKTVEQ& other);
    // The filters' records in index order, nothing else (48 bytes a filter).
    // Loading needs a set already built with the same filters.
    virtual void Serialize(CArchive& ar);

    CFilter* GetHighPass() const;
    CFilter* GetLowPass() const;
    BYTE GetBandGroupByte(int i) const;

    // Element access.
    int GetSize() const { return static_cast<int>(m_filters.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    CFilter* GetAt(int i) const { return (i >= 0 && i < GetSize()) ? m_filters[static_cast<size_t>(i)] : nullptr; }
    CFilter* operator[](int i) const { return GetAt(i); }

    const CPoint* GetCurve() const { return m_curve; }
    const SCurvePointF* GetFineCurve() const { return m_fineCurve; }
    int GetGraphHeight() const { return m_graphHeight; }
    int GetGraphWidth() const { return m_graphWidth; }
    const SFilterProfile& GetProfile() const { return *m_pProfile; }

private:
    CFilter* AddBand(int i, int hz);
    void AddBands(const int* hz, int count, int n, BOOL outerShelves);
    void AddCrossover(int kind, int group, int hz);
    void SumResponses(double* sum) const;
    // The summed response into the pixel curve, the sub-pixel curve or both;
    // a curve that already holds the sum of the same responses on the same
    // scale is left as it is.
    void UpdateSums(bool pixel, bool fine);
    // Whether the filters, their responses and the scale are the ones of
    // the last sum; takes them as the last sum's when not.
    bool SameAsSummed();

    const SFilterProfile* m_pProfile;
    std::vector<CFilter*> m_filters;
    CPoint m_curve[kCurvePoints];
    SCurvePointF m_fineCurve[kCurvePoints];
    int m_graphHeight = 0;
    int m_graphWidth = 0;
    BYTE m_bandRecord[kBandRecordBytes] = {};
    // What the last sum was taken from: each filter with its response's
    // version, the plot height and the level scale; and whether the pixel
    // and the sub-pixel curve hold that sum.
    struct SSummed {
        const CFilter* filter;
        std::uint64_t version;
    };
    std::vector<SSummed> m_summed;
    int m_summedHeight = 0;
    double m_summedTopDb = 0.0;
    int m_summedOffsetY = 0;
    bool m_pixelSummed = false;
    bool m_fineSummed = false;
};
