#pragma once
// The microphone input channel: level, on switch, polarity, mode byte, input
// gain with its mute, delay, noise gate, a dynamics block of three values,
// an eight-byte name and an equaliser of nine bands plus a high-pass and a
// low-pass. No page edits it and no scan sends it: it mirrors the mic block
// of the image, and packs itself back before a preset is written.
//
// Setters store the value and copy g_deviceConnected into the dirty word of
// the value's group under the model lock (ModelLock.h); they call nothing
// else.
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

class CMIC_InData {
public:
    static constexpr const char* kClassName = "CMIC_InData";
    static constexpr UINT kSchema = 1;
    static constexpr int kCurvePoints = CKTVEQ::kCurvePoints;
    static constexpr int kNameBytes = 8;

    CMIC_InData();
    explicit CMIC_InData(const SChannelProfile& profile);
    virtual ~CMIC_InData() = default;
    CMIC_InData(const CMIC_InData&) = delete;
    CMIC_InData& operator=(const CMIC_InData&) = delete;

    static CMIC_InData* CreateObject();

    // --- Set-up -----------------------------------------------------------------
    // Bands 0..n, then the high-pass and low-pass in group g (low-pass at
    // 20000 Hz).
    void BuildEq(int n, int group);
    // Keeps at most 8 GBK bytes of the text, cut on a character boundary (a
    // text of 8 bytes fills the field without terminator). FALSE, changing
    // nothing, when the text has no GBK form.
    BOOL SetName(const CString& name);
    CString GetName() const;
    // The raw name field.
    const BYTE* GetNameBytes() const { return m_name; }
    void SetChannelIndex(int index) { m_channelIndex = index; }
    int GetChannelIndex() const { return m_channelIndex; }
    void SetCurveColor(COLORREF color) { m_curveColor = color; }
    void SetCurveGdiColor(const SArgbColor& color) { m_curveGdiColor = color; }
    COLORREF GetCurveColor() const { return m_curveColor; }
    SArgbColor GetCurveGdiColor() const { return m_curveGdiColor; }

    // --- Parameters ---------------------------------------------------------------
    void SetLevel(int v);
    void SetGain(int v);
    void SetMuted(int v);
    void SetDelay(int v);
    void SetChannelOn(int v);
    void SetPolarity(int v);
    void SetMode(int v);
    void SetNoiseGate(int v);
    void SetDynamicsLevel(int v);
    void SetDynamicsParam2(int v);
    void SetDynamicsParam3(int v);
    int GetLevel() const { return m_level; }
    int GetGain() const { return m_gain; }
    BOOL IsMuted() const { return m_muted; }
    // 0 while muted, else the gain.
    int GetEffectiveGain() const { return m_muted ? 0 : m_gain; }
    int GetDelay() const { return m_delay; }
    int IsChannelOn() const { return m_on; }
    int GetPolarity() const { return m_polarity; }
    int GetMode() const { return m_mode; }
    int GetNoiseGate() const { return m_noiseGate; }
    int GetDynamicsLevel() const { return m_dynamicsLevel; }
    int GetDynamicsParam2() const { return m_dynamicsParam2; }
    int GetDynamicsParam3() const { return m_dynamicsParam3; }

    // Group numbers the frames carry; the level, gate and dynamics setters
    // keep the low byte.
    void SetNameGroup(int g) { m_nameGroup = g; }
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
    // Filter i, 0 <= i < filter count (a programming error otherwise: null).
    CFilter* GetBand(int i) const;
    CFilter* GetHighPass() const;
    CFilter* GetLowPass() const;
    BOOL IsAllBypassed() const { return m_allBypassed; }

    // --- Texts ----------------------------------------------------------------------
    CString FormatLevel() const;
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
    // Loads every member from a 112-byte mic block; FALSE for no block.
    BOOL LoadFromImage(const BYTE* block);
    // Writes the whole block of the live image. FALSE when the name fills its
    // field and is refused (its bytes stay, the rest is written): the caller
    // shows CharLenErrorText().
    BOOL PackAllToImage();
    CSendData* BuildBlockFrame(int preset, BOOL* nameFits = nullptr);
    // Group packers; with frame non-zero they return the group's write frame.
    CSendData* PackLevelGroup(int frame);
    CSendData* PackCrossoverGroup(int frame);
    CSendData* PackGateGroup(int frame);
    CSendData* PackDynamicsGroup(int frame);
    // Name group; a refused name leaves the group (and the frame) as it was
    // and sets *nameFits (when given) to FALSE.
    CSendData* BuildNameFrame(int frame, BOOL* nameFits = nullptr);

private:
    BYTE* LiveGroup(int group) const;
    CSendData* GroupFrame(int frame, int group) const;
    BOOL PackName(BYTE* field) const;

    const SChannelProfile* m_pProfile;
    CChannelCurve m_curve;
    CKTVEQ m_eq;
    BYTE m_name[kNameBytes] = {'M', 'i', 'c', ' ', '1', 0, 0, 0};
    int m_nameGroup = 13;
    int m_level = 0;
    int m_on = 1;
    int m_mode = 1;
    int m_polarity = 0;
    int m_delay = 0;
    int m_gain;
    BOOL m_muted = FALSE;
    int m_levelGroup = 9;
    int m_noiseGate = 40;
    int m_gateGroup = 11;
    SHORT m_dynamicsLevel = 500;
    int m_dynamicsParam2 = 0;
    int m_dynamicsParam3 = 0;
    int m_dynamicsGroup = 12;
    int m_channelIndex = 0;
    COLORREF m_curveColor = 0x3380FF;
    SArgbColor m_curveGdiColor = {255, 0, 0, 0};
    int m_levelDirty = 0;
    int m_nameDirty = 0;
    int m_gateDirty = 0;
    int m_dynamicsDirty = 0;
    BOOL m_allBypassed = FALSE;
};
