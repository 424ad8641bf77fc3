#pragma once
// One filter of a channel's equaliser: a peaking band, a low or high shelf,
// or the channel's crossover high-pass or low-pass. Holds what the user set,
// the value codes sent to the device, the frequency the device is running
// (it follows the set frequency at most one octave per frame), the dirty
// word of the change scan, and the filter's own picture in the response
// graph: its 241-point response, curve polygon, handles and label.
#include <cstdint>
#include <memory>

#include "model/FilterProfile.h"
#include "platform/base/Archive.h"
#include "platform/base/Point.h"
#include "platform/base/Rect.h"
#include "platform/base/String.h"
#include "platform/base/Types.h"

class CFilterSlider;

class CFilter {
public:
    enum Kind { kindPeaking = 0, kindLowShelf = 1, kindHighShelf = 2, kindHighPass = 3, kindLowPass = 4 };
    enum Design { designLinkwitzRiley = 0, designBessel = 1, designButterworth = 2 };
    static constexpr int kResponsePoints = 241;
    static constexpr int kPolygonPoints = kResponsePoints + 2;
    static constexpr int kRecordBytes = 48;  // what Serialize stores

    // A filter with the defaults of the profile in force.
    CFilter();
    explicit CFilter(const SFilterProfile& profile);
    virtual ~CFilter() = default;
    CFilter(const CFilter&) = delete;
    CFilter& operator=(const CFilter&) = delete;

    // Serialisation factory.
    static CFilter* CreateObject();
    static constexpr const char* kClassName = "CFilter";
    static constexpr UINT kSchema = 1;

    const SFilterProfile& GetProfile() const { return *m_pProfile; }

    // --- Setters ----------------------------------------------------------
    void SetFreq(int hz, BOOL byUser);
    void SetDeviceFreq(int hz) { m_deviceFreq = hz; }
    void SetKind(int kind);
    void SetShelfKind(int kind);
    void SetKindAndShelfSlope(int code);
    void SetLowShelfSlope(int slope);
    void SetHighShelfSlope(int slope);
    void SetSlope(int code, BOOL byUser);
    void SetDesign(int design, BOOL byUser);
    void SetGainPos(int pos);
    void SetGain(double dB);
    void SetBandwidthIndex(int index);
    void SetDraggedBandwidthIndex(int index);
    void SetBandwidth(double octaves);
    void SetBypass(int bypass);
    void SetAllBypass(int on);
    void ResetBand(int hz);
    void SetGeqMode(int on);
    // A band record's values in one step: what SetGainPos, SetBandwidthIndex,
    // SetSlope (by the user), SetKind and SetFreq, in that order, followed by
    // AdvanceDeviceFreq(0), leave behind. A file load takes every band of
    // every channel this way.
    void TakeBandRecord(int hz, int gainPos, int bandwidthIndex, int slope, int kind, BOOL freqByUser);
    void SetEqBand(int eqBand) { m_eqBand = eqBand; }
    void SetSlopeSet(int set) { m_slopeSet = set; }
    void SetGroupIndex(int group) { m_groupIndex = group; }
    void SetDragRule(int rule) { m_dragRule = rule; }
    void SetSlider(CFilterSlider* slider) { m_pSlider = slider; }
    // The profile's crossover cap in Hz for this filter (drag rule 5), 0 for
    // none or off.
    int CrossoverCapHz() const;
    // Moves the device frequency one octave toward the set frequency; when
    // they are already equal, stores value in the dirty word.
    void AdvanceDeviceFreq(int value);

    // --- Getters ----------------------------------------------------------
    int GetKind() const { return m_kind; }
    int GetFreq() const { return m_freq; }
    int GetFrequency() const { return m_freq; }
    int GetDeviceFreq() const { return m_deviceFreq; }
    double GetGain() const { return m_gain; }
    double GetBandwidth() const { return m_bandwidth; }
    int GetDesign() const { return m_design; }
    int GetSlope() const { return m_slope; }
    int GetSlopeSet() const { return m_slopeSet; }
    int GetGroupIndex() const { return m_groupIndex; }
    int GetDragRule() const { return m_dragRule; }
    int GetGeqMode() const { return m_geqMode; }
    int GetEqBand() const { return m_eqBand; }
    int IsDirty() const { return m_dirty; }
    int IsBypassed() const { return m_forcedBypass ? m_forcedBypass : m_bypass; }
    int GetBypassFlag() const { return m_bypass; }
    int GetForcedBypass() const { return m_forcedBypass; }
    int GetGainPos() const;
    int GetBandwidthIndex() const;
    int GetKindAndShelfSlope() const;
    BYTE GetSlopeByte() const { return static_cast<BYTE>(m_slope & 0xFF); }
    BYTE GetKindByte() const { return static_cast<BYTE>(m_kind & 0xFF); }
    BYTE GetDesignByte() const { return static_cast<BYTE>(m_design & 0xFF); }
    BYTE GetGroupByte() const { return static_cast<BYTE>(m_groupIndex & 0xFF); }
    CFilterSlider* GetSlider() const { return m_pSlider; }

    // --- Texts ------------------------------------------------------------
    CString FormatFreqText() const;
    CString FormatGainText() const;
    CString FormatBandwidthText() const;
    CString FormatQText() const;
    CString FormatKindText() const;
    CString FormatDesignText() const;
    CString FormatShelfSlopeText() const;
    CString FormatSlopeText() const;
    // Rebuilds the handle label and returns a copy.
    CString FormatLabel();

    // --- Serialisation and copy -------------------------------------------
    virtual void Serialize(CArchive& ar);
    void CopyFrom(const CFilter& other);

    // --- Response ---------------------------------------------------------
    // Marks the response (and the polygon's heights) for recalculation: it
    // is computed when next read, so a file load that sets every band value
    // by value costs no curve until one is drawn.
    void RecalcResponse() { m_responseStale = true; }
    void CalcPeakResponse() const;
    void CalcShelfResponse() const;
    void CalcHighPassResponse() const;
    void CalcLowPassResponse() const;
    static double CalcLog10(double v);
    const double* GetResponse() const
    {
        EnsureResponse();
        return m_curve->response;
    }
    // Changes whenever the response may have changed, to a value no filter
    // had before: a sum taken from responses of the same versions is the
    // same sum. Read after GetResponse.
    std::uint64_t GetResponseVersion() const { return m_responseVersion; }

    // --- Graph geometry ---------------------------------------------------
    // The handle, edge and label rectangles follow the filter's values and
    // plot size. The setters only mark them; they are laid out when next
    // read (a band by CalcBandHandle, which ends with CalcBandwidthEdges; a
    // crossover by CalcCrossoverHandle), so a load that sets every band value
    // by value lays out each filter once, when it is drawn.
    void SetGraphRect(const CRect& rect);
    void CalcBandHandle() const;
    void CalcCrossoverHandle() const;
    void CalcBandwidthEdges() const;
    int GetGraphWidth() const { return m_graphWidth; }
    int GetGraphHeight() const { return m_graphHeight; }
    const CRect& GetHandleRect() const
    {
        EnsureGeometry();
        return m_rcHandle;
    }
    const CRect& GetLeftEdgeRect() const
    {
        EnsureGeometry();
        return m_rcLeftEdge;
    }
    const CRect& GetRightEdgeRect() const
    {
        EnsureGeometry();
        return m_rcRightEdge;
    }
    const CRect& GetLabelRect() const
    {
        EnsureGeometry();
        return m_rcLabel;
    }
    const CPoint* GetPolygon() const
    {
        EnsureResponse();
        return m_curve->polygon;
    }
    const CString& GetLabel() const { return m_label; }
    CPoint GetDragOffset() const { return m_dragOffset; }

    // --- Mouse (the response graph calls these) ---------------------------
    // Each drag returns non-zero when the filter changed and the graph must
    // redraw; DragCrossover of a held filter (rule 5 in line B) answers the
    // partner frequency.
    void BeginPointDrag(CPoint point);
    void BeginEdgeDrag(int x);
    int DragBandPoint(CPoint point);
    int DragBandwidthEdge(CPoint point);
    int DragCrossover(CPoint point, int partnerHz);
    int DragCrossoverRule9(CPoint point, int partnerHz);
    int DragCrossoverRule10(CPoint point, int partnerHz);
    int DragCrossoverTweeter(CPoint point, int partnerHz);
    int DragCrossoverFullRange(CPoint point, int partnerHz);
    int DragCrossoverWide(CPoint point, int partnerHz);

    // Interaction flags, set and cleared by the response graph's hit tests;
    // DragBandwidthEdge reads the two edge-drag flags.
    int m_handleHit = 0;
    int m_leftEdgeHit = 0;
    int m_rightEdgeHit = 0;
    int m_handleDragOn = 0;
    int m_leftEdgeDragOn = 0;
    int m_rightEdgeDragOn = 0;

private:
    int DragCrossoverVariant(CPoint point, int partnerHz, ECrossoverDrag variant);
    // Responses are defined for kinds 0..4 and, for bands, a positive
    // frequency and a bandwidth index of the Q table; anything else (damaged
    // data) draws flat. Undefined slopes and designs of a crossover draw flat
    // in its own response.
    bool HasDefinedResponse() const;
    // The polygon from the response and the plot size.
    void SetPolygon() const;
    void EnsureResponse() const
    {
        if (m_responseStale)
            ComputeResponse();
    }
    void ComputeResponse() const;
    void MarkDirty();
    // The profile's line flags.
    int DeviceConnected() const;
    bool ChineseUi() const;
    // Marks the rectangles for layout when next read.
    void LayoutHandle() { m_geometryStale = true; }
    void EnsureGeometry() const
    {
        if (m_geometryStale)
            LayOutGeometry();
    }
    void LayOutGeometry() const;
    void ClampShelfFreq();
    void FillFlat() const;
    void CalcCrossoverResponse(bool highPass) const;
    // Graph mapping on this profile's level scale and plot offsets.
    int PlotGainToY(double dB) const;
    double PlotYToGain(int y) const;
    // The frequency the handles and edges are placed at: a frequency of 0
    // (or a damaged negative one) sits at 20 Hz there; the stored value stays.
    static double PlotFreq(double hz) { return hz > 0.0 ? hz : 20.0; }
    int QTableIndex() const;

    const SFilterProfile* m_pProfile;

    // The response and its polygon, about 4 KB: most filters of a document
    // are never drawn, so the block is allocated when first read.
    struct SCurve {
        double response[kResponsePoints];
        CPoint polygon[kPolygonPoints];
    };
    double* Response() const;

    // Computed on demand (callers hold the model lock).
    mutable std::unique_ptr<SCurve> m_curve;
    mutable bool m_responseStale = true;
    // Taken anew by every write access to the response (Response()).
    mutable std::uint64_t m_responseVersion = 0;
    // Whether the graph gave its rectangle: the polygon stays at the origin
    // until it does.
    bool m_graphPlaced = false;
    mutable bool m_geometryStale = true;
    CPoint m_dragOffset;
    mutable CRect m_rcHandle;
    mutable CRect m_rcLeftEdge;
    mutable CRect m_rcRightEdge;
    CFilterSlider* m_pSlider = nullptr;
    int m_kind = kindPeaking;
    int m_freq = 1000;
    int m_deviceFreq = 20;
    int m_dragRule = 0;
    double m_gain = 0.0;
    int m_bypass = 1;
    int m_forcedBypass = 0;
    int m_savedForcedBypass = 0;
    double m_bandwidth;
    int m_design;
    int m_slope;
    int m_groupIndex = 0;
    // Plot size; 0 until the graph gives its rectangle.
    int m_graphWidth = 0;
    int m_graphHeight = 0;
    int m_eqBand = 1;
    int m_dirty = 0;
    int m_slopeSet = 0;
    int m_geqMode;
    mutable CRect m_rcLabel;
    CString m_label;
};
