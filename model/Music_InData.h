#pragma once
// One music input channel: on switch, polarity, input gain, delay, GEQ mode,
// noise gate, a dynamics block of three values, a name and an equaliser of
// 31 bands plus a high-pass and a low-pass. The pages edit it; the change
// scan sends its level and gate groups and its bands, the per-input
// transfer its whole block.
//
// Setters store the value and copy g_deviceConnected into the dirty word of
// the value's group under the model lock (ModelLock.h); they call nothing
// but the channel's own filters.
#include "model/ChannelCurve.h"
#include "model/ChannelProfile.h"
#include "model/KTVEQ.h"
#include "model/SharedTexts.h"
#include "platform/base/Archive.h"
#include "platform/base/Point.h"
#include "platform/base/Rect.h"
#include "platform/base/String.h"
#include "platform/base/Types.h"

class CSendData;

class CMusic_InData {
public:
    static constexpr const char* kClassName = "CMusic_InData";
    static constexpr UINT kSchema = 1;
    static constexpr int kCurvePoints = CKTVEQ::kCurvePoints;
    static constexpr int kNameFieldBytes = 8;

    CMusic_InData();
    explicit CMusic_InData(const SChannelProfile& profile);
    virtual ~CMusic_InData() = default;
    CMusic_InData(const CMusic_InData&) = delete;
    CMusic_InData& operator=(const CMusic_InData&) = delete;

    static CMusic_InData* CreateObject();

    // --- Set-up -----------------------------------------------------------------
    // Bands 0..n, then the high-pass and low-pass in group g (low-pass at
    // 20000 Hz).
    void BuildEq(int n, int group);
    // Any length; only 7 characters fit the block.
    void SetName(const CString& name);
    CString GetName() const { return m_name; }
    void SetChannelIndex(int index) { m_channelIndex = index; }
    int GetChannelIndex() const { return m_channelIndex; }
    void SetCurveColor(COLORREF color) { m_curveColor = color; }
    void SetCurveGdiColor(const SArgbColor& color) { m_curveGdiColor = color; }
    COLORREF GetCurveColor() const { return m_curveColor; }
    SArgbColor GetCurveGdiColor() const { return m_curveGdiColor; }

    // --- Parameters ---------------------------------------------------------------
    // Stores the gain only: the muted flag is left as it is.
    void SetGain(int v);
    void SetChannelOn(int v);
    void SetPolarity(int v);
    void SetDelay(int v);
    // Also applied to the bands (not the crossover).
    void SetGeqMode(int mode);
    void SetNoiseGate(int v);
    void SetDynamicsLevel(int v);
    void SetDynamicsParam2(int v);
    void SetDynamicsParam3(int v);
    int GetGain() const { return m_gain; }
    BOOL IsMuted() const { return m_muted; }
    // 0 while muted, else the gain.
    int GetEffectiveGain() const { return m_muted ? 0 : m_gain; }
    int IsChannelOn() const { return m_on; }
    int GetPolarity() const { return m_polarity; }
    int GetDelay() const { return m_delay; }
    int GetGeqMode() const { return m_geqMode; }
    int GetNoiseGate() const { return m_noiseGate; }
    int GetDynamicsLevel() const { return m_dynamicsLevel; }
    int GetDynamicsParam2() const { return m_dynamicsParam2; }
    int GetDynamicsParam3() const { return m_dynamicsParam3; }

    void SetNameGroup(int g) { m_nameGroup = static_cast<BYTE>(g); }
    void SetLevelGroup(int g) { m_levelGroup = g & 0xFF; }
    void SetGateGroup(int g) { m_gateGroup = g & 0xFF; }
    void SetDynamicsGroup(int g) { m_dynamicsGroup = g & 0xFF; }
    int GetNameGroup() const { return m_nameGroup; }
    int GetLevelGroup() const { return m_levelGroup; }
    int GetGateGroup() const { return m_gateGroup; }
    int GetDynamicsGroup() const { return m_dynamicsGroup; }

    // --- Dirty words --------------------------------------------------------------
    void SetLevelDirty(int v) { m_levelDirty = v; }
    void SetNameDirty(int v) { m_nameDirty = v; }
    void SetGateDirty(int v) { m_gateDirty = v; }
    void SetDynamicsDirty(int v) { m_dynamicsDirty = v; }
    int GetLevelDirty() const { return m_levelDirty; }
    int GetNameDirty() const { return m_nameDirty; }
    int GetGateDirty() const { return m_gateDirty; }
    int GetDynamicsDirty() const { return m_dynamicsDirty; }
    // The four words := value, then every filter's AdvanceDeviceFreq (value).
    void SetAllDirty(int value);

    // --- Equaliser ----------------------------------------------------------------
    CKTVEQ& GetEq() { return m_eq; }
    const CKTVEQ& GetEq() const { return m_eq; }
    // Filter count - 2: the bands.
    int GetBandCount() const;
    // Filter i, 0 <= i < filter count (a programming error otherwise: null).
    CFilter* GetBand(int i) const;
    CFilter* GetHighPass() const;
    CFilter* GetLowPass() const;
    // Forced bypass of the bands on (saved) or off (restored); the crossover
    // is not touched.
    void SetAllBandsBypass(int on);
    // AND of the bands' bypass states, also kept in the channel.
    BOOL UpdateAllBandsBypassed();
    BOOL IsAllBypassed() const { return m_allBypassed; }

    // --- Texts ----------------------------------------------------------------------
    CString FormatPolarity() const;
    CString FormatChannelOn() const;
    CString FormatDelay() const;
    CString FormatDynamicsLevel() const;
    CString FormatNoiseGate() const;
    // Gain - 80 as "%ddB".
    CString FormatGain() const;

    // --- Curve and serialisation ---------------------------------------------------
    void SetGraphRect(const CRect& rect);
    // The equaliser's sum alone: the channel gain does not move the curve.
    void RecalcResponseCurve();
    const CPoint* GetCurve() const { return m_curve.GetPoints(); }
    const SCurvePointF* GetFineCurve() const { return m_curve.GetFinePoints(); }
    int GetGraphHeight() const { return m_curve.GetHeight(); }
    int GetGraphWidth() const { return m_curve.GetWidth(); }
    // A short or damaged archive leaves the channel's own values as they were.
    virtual void Serialize(CArchive& ar);

    // --- Image and frames --------------------------------------------------------
    // Loads from a 288-byte music block (the muted flag keeps its value);
    // FALSE for no block.
    BOOL LoadFromImage(const BYTE* block);
    void UnpackLevelGroup(const BYTE* group);
    // Writes the whole block of the live image. FALSE when the name is too
    // long for its field (its bytes stay, the rest is written): the caller
    // shows CharLenErrorText().
    BOOL PackAllToImage();
    CSendData* BuildBlockFrame(int preset, BOOL* nameFits = nullptr);
    // Group packers; with frame non-zero they return the group's write frame.
    CSendData* PackLevelGroup(int frame);
    CSendData* PackCrossoverGroup(int frame);
    CSendData* PackGateGroup(int frame);
    CSendData* PackDynamicsGroup(int frame);
    // Band i into group i and a frame addressed to the given group; null
    // when i is not a band.
    CSendData* BuildBandFrame(int band, int group);

private:
    BYTE* LiveGroup(int group) const;
    CSendData* GroupFrame(int frame, int group) const;
    void ApplyGeqModeToBands();

    const SChannelProfile* m_pProfile;
    CChannelCurve m_curve;
    CKTVEQ m_eq;
    CString m_name = "Music 1";
    BYTE m_nameGroup;
    int m_on;
    int m_polarity = 0;
    int m_gain;
    int m_geqMode;
    BOOL m_muted = FALSE;
    int m_delay = 0;
    int m_levelGroup;
    int m_noiseGate = 40;
    int m_gateGroup;
    int m_dynamicsLevel = 500;
    int m_dynamicsParam2 = 0;
    int m_dynamicsParam3 = 0;
    int m_dynamicsGroup;
    int m_levelDirty = 0;
    int m_nameDirty = 0;
    int m_gateDirty = 0;
    int m_dynamicsDirty = 0;
    int m_channelIndex = 0;
    COLORREF m_curveColor = 0;
    SArgbColor m_curveGdiColor = {255, 0, 0, 0};
    BOOL m_allBypassed = FALSE;
};
