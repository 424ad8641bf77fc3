#pragma once
// One output channel of the processor: on switch, polarity, gain with its
// mute, delay, GEQ mode, speaker role with the crossover it implies,
// compressor, limiter, input mix, name, curve colours and an equaliser of
// 31 bands followed by the crossover high-pass and low-pass.
//
// Every setter stores its value with the member's width and copies
// g_deviceConnected into the dirty word of the value's device group, so an
// edit made while no device is connected and in step is never sent. Some
// setters copy the change to the outputs linked with this one (equal
// g_outputLinkGroup ids); the link targets never propagate further and call
// nothing back, so the model lock each setter holds (ModelLock.h) covers
// everything it touches.
//
// The packers write this output's block of the live image and, asked to,
// return the write frame of that group (the caller owns and queues it).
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

class CKTV_OutData {
public:
    static constexpr const char* kClassName = "CKTV_OutData";
    static constexpr UINT kSchema = 1;
    static constexpr int kCurvePoints = CKTVEQ::kCurvePoints;
    static constexpr int kCompressorBytes = 8;
    static constexpr int kCrossoverRecordBytes = 8;
    static constexpr int kNameFieldBytes = 8;

    // Defaults of the channel profile in force.
    CKTV_OutData();
    explicit CKTV_OutData(const SChannelProfile& profile);
    virtual ~CKTV_OutData() = default;
    CKTV_OutData(const CKTV_OutData&) = delete;
    CKTV_OutData& operator=(const CKTV_OutData&) = delete;

    static CKTV_OutData* CreateObject();
    const SChannelProfile& GetProfile() const { return *m_pProfile; }

    // --- Set-up -------------------------------------------------------------
    void BuildEq(int bandCount, int group, int highPassDragRule, int highPassHz, int lowPassHz);
    // Also opens the output's own input (profile rule); marks nothing.
    void SetChannelIndex(int index);
    void SetCurveColor(COLORREF color) { m_curveColor = color; }
    void SetCurveGdiColor(const SArgbColor& color) { m_curveGdiColor = color; }

    // --- Setters --------------------------------------------------------------
    void SetName(const CString& name);
    void SetGain(int code);
    void SetMutedByGain(int muted);
    void SetDelay(int code);
    void SetChannelOn(int on);
    void SetPolarity(int polarity);
    void SetGeqMode(int mode);
    // Stores the role and sets the crossover the role implies.
    void SetSpeakerRole(int role);
    // Stores the role and sets the crossover from an 8-byte crossover record.
    void SetSpeakerRoleAndCrossover(int role, const BYTE* record);
    // Stores the role and the high-pass drag rule it implies.
    void SetRoleAndDragRule(int role);
    // Stores the role and marks the level group (whatever the link state).
    void SetRoleAndMarkLevel(int role);
    // The threshold setters do nothing when the value is already stored.
    void SetCompressorThreshold(int value);
    void SetCompressorAttack(int value);
    void SetCompressorRelease(int value);
    void SetCompressorRatio(int value);
    void SetLimiterThreshold(int value);
    void SetLimiterAttack(int value);
    void SetLimiterRelease(int value);
    void SetInputLeftLevel(int level);
    void SetInputRightLevel(int level);
    // Source-mix levels 1 and 2 of line B are the input levels.
    void SetMixLevel1(int level);
    void SetMixLevel2(int level);
    void SetMixLevel3(int level);
    void SetMixLevel4(int level);
    void SetMixLevel5(int level);
    void SetBalance(int balance);
    void SetSwitchBits(int bits);
    void SetInputLeftOff(int off);
    void SetInputRightOff(int off);
    void SetMixLevel3Off(int off);
    void SetMixLevel4Off(int off);
    void SetMixLevel5Off(int off);

    // Crossover preset of a speaker role (codes 0..24; any other code leaves
    // the crossover and drag rule as they are).
    void PresetCrossoverForRole(int role);

    // --- Link targets (called by a linked output's setters) -----------------
    void ApplyLinkedLevel(int on, int polarity, int gain, int delay, int geqMode, int role);
    void ApplyLinkedCompressor(const BYTE* record);
    void ApplyLinkedLimiter(int threshold, int attack, int release);
    void ApplyLinkedMix(int inputLeft, int inputRight, int mixLevel3);
    void ApplyLinkedMixSwitches(int inputLeftOff, int inputRightOff, int mixLevel3Off);

    // --- Dirty words ----------------------------------------------------------
    void SetNameDirty(int v) { m_nameDirty = v; }
    void SetMixDirty(int v) { m_mixDirty = v; }
    void SetLevelDirty(int v) { m_levelDirty = v; }
    void SetLimiterDirty(int v) { m_limiterDirty = v; }
    void SetCompressorDirty(int v) { m_compressorDirty = v; }
    int GetNameDirty() const { return m_nameDirty; }
    int GetMixDirty() const { return m_mixDirty; }
    int GetLevelDirty() const { return m_levelDirty; }
    int GetLimiterDirty() const { return m_limiterDirty; }
    int GetCompressorDirty() const { return m_compressorDirty; }
    // Mix, level, limiter and compressor words := value (not the name's),
    // then every filter's AdvanceDeviceFreq (value).
    void SetAllDirty(int value);
    // TRUE when the high-pass or low-pass has a pending change; each that
    // has steps its device frequency once.
    BOOL TakeCrossoverDirty();

    // --- Getters --------------------------------------------------------------
    CString GetName() const { return m_name; }
    int GetChannelIndex() const { return m_channelIndex; }
    int GetNameGroup() const { return m_nameGroup; }
    int GetLevelGroup() const { return m_levelGroup; }
    int GetLimiterGroup() const { return m_limiterGroup; }
    int GetCompressorGroup() const { return m_compressorGroup; }
    int GetGain() const { return m_gain; }
    BOOL IsMutedByGain() const { return m_mutedByGain; }
    // 0 while muted, else the gain code.
    int GetEffectiveGain() const { return m_mutedByGain ? 0 : m_gain; }
    int GetDelay() const { return m_delay; }
    int IsChannelOn() const { return m_on; }
    int GetPolarity() const { return m_polarity; }
    int GetGeqMode() const { return m_geqMode; }
    int GetSpeakerRole() const { return m_speakerRole; }
    int GetLimiterThreshold() const { return m_limiterThreshold; }
    int GetLimiterAttack() const { return m_limiterAttack; }
    int GetLimiterRelease() const { return m_limiterRelease; }
    // Threshold, attack, release.
    void GetLimiter(SHORT* out3) const;
    int GetCompressorThreshold() const;
    int GetCompressorAttack() const;
    int GetCompressorRelease() const;
    int GetCompressorRatio() const { return m_compressor[6]; }
    // The 8-byte compressor record.
    void GetCompressor(BYTE* out8) const;
    int GetInputLeftLevel() const { return m_inputLeftLevel; }
    int GetInputRightLevel() const { return m_inputRightLevel; }
    int GetMixLevel1() const { return m_inputLeftLevel; }
    int GetMixLevel2() const { return m_inputRightLevel; }
    int GetMixLevel3() const { return m_mixLevel3; }
    int GetMixLevel4() const { return m_mixLevel4; }
    int GetMixLevel5() const { return m_mixLevel5; }
    int GetBalance() const { return m_balance; }
    int GetSwitchBits() const { return m_switchBits; }
    BOOL IsInputLeftOff() const { return m_inputLeftOff; }
    BOOL IsInputRightOff() const { return m_inputRightOff; }
    BOOL IsMixLevel3Off() const { return m_mixLevel3Off; }
    BOOL IsMixLevel4Off() const { return m_mixLevel4Off; }
    BOOL IsMixLevel5Off() const { return m_mixLevel5Off; }
    COLORREF GetCurveColor() const { return m_curveColor; }
    SArgbColor GetCurveGdiColor() const { return m_curveGdiColor; }
    BOOL IsAllBypassed() const { return m_allBypassed; }

    // --- Equaliser ------------------------------------------------------------
    CKTVEQ& GetEq() { return m_eq; }
    const CKTVEQ& GetEq() const { return m_eq; }
    // Filter i, 0 <= i < filter count (a programming error otherwise: null).
    CFilter* GetBand(int i) const;
    // Bands the output page edits (profile; 10 here).
    int GetBandCount() const;
    CFilter* GetHighPass() const;
    CFilter* GetLowPass() const;
    int GetHighPassIndex() const;
    int GetLowPassIndex() const;
    BYTE GetCrossoverGroup() const;
    // Forced bypass of the edited bands on (saved) or off (restored).
    void BypassBands(int on);
    // AND of the edited bands' bypass states, also kept in the output.
    BOOL UpdateAllBandsBypassed();

    // --- Copies, serialisation, curve -----------------------------------------
    // Filters, gain with mute, GEQ mode, compressor and limiter; then the curve.
    void CopyLinkedSettingsFrom(const CKTV_OutData& other);
    // By the profile: name, on, polarity, gain, mute, delay, role, limiter,
    // input L/R and mix level 3 with their off flags, balance and the
    // filters; or the linked set (filters, polarity, gain, mute, delay, GEQ
    // mode, role byte, limiter), then the curve.
    void CopyFrom(const CKTV_OutData& other);
    // A short or damaged archive leaves this output's own values as they were.
    virtual void Serialize(CArchive& ar);
    void SetGraphRect(const CRect& rect);
    void RecalcResponseCurve();
    const CPoint* GetCurve() const { return m_curve.GetPoints(); }
    const SCurvePointF* GetFineCurve() const { return m_curve.GetFinePoints(); }
    int GetCurveOffset() const { return m_curveOffset; }
    int GetGraphHeight() const { return m_curve.GetHeight(); }
    int GetGraphWidth() const { return m_curve.GetWidth(); }

    // --- Image and frames -------------------------------------------------------
    // Loads the whole output from a 296-byte output block. The crossover
    // slope limit is written back into the block. FALSE for no block.
    BOOL LoadFromImage(BYTE* block);
    void UnpackLevelGroup(const BYTE* group);
    // Clamps the slope bytes of the record passed in (profile limit).
    void UnpackCrossoverGroup(BYTE* group);
    void UnpackLimiterGroup(const BYTE* group);
    void UnpackMixGroup(const BYTE* group);

    // Group packers; with frame non-zero they return the group's write frame.
    CSendData* PackLevelGroup(int frame);
    CSendData* PackCrossoverGroup(int frame);
    CSendData* PackCompressorGroup(int frame);
    CSendData* PackLimiterGroup(int frame);
    // Group 33: nothing written and no frame in this editor (profile).
    CSendData* PackMixGroup(int frame);
    // Name into group 36 and its frame. A name too long for the field is
    // refused: the group keeps its bytes, the frame carries them, and
    // *nameFits (when given) is FALSE so the caller can show
    // CharLenErrorText().
    CSendData* BuildNameFrame(BOOL* nameFits = nullptr);
    // Band i into group i and a frame addressed to the given group; null
    // when i is not a band.
    CSendData* BuildBandFrame(int band, int group);
    // Crossover group from the set frequencies, which the device frequencies
    // then take at once (no octave steps); always returns the frame.
    CSendData* PackCrossoverGroupAtTarget();
    // The whole block, then its block frame carrying the preset index.
    CSendData* BuildBlockFrame(int preset, BOOL* nameFits = nullptr);
    // The whole block without a frame; FALSE when the name was refused (the
    // rest is written).
    BOOL PackAllToImage();
    // High-pass device frequency, design, slope, then the low-pass's.
    void GetCrossoverRecord(BYTE* out8) const;

    // --- Texts ------------------------------------------------------------------
    CString FormatGain() const;
    CString FormatPolarity() const;
    CString FormatChannelOn() const;
    CString FormatDelay() const;
    CString FormatLimiterThreshold() const;
    CString FormatLimiterAttack() const;
    CString FormatLimiterRelease() const;
    CString FormatInputLeftLevel() const;
    CString FormatInputRightLevel() const;
    CString FormatMixLevel3() const;
    // "balance%:(100 - balance)%".
    CString FormatBalance() const;
    CString FormatBlank1() const { return CString(); }
    CString FormatBlank2() const { return CString(); }

private:
    enum class Link { level, compressor, limiter, mix, mixSwitches };
    void Propagate(Link what);
    void ApplyGeqModeToBands();
    int BandFilterCount() const;
    // Group g of this output's live block, null when outside it.
    BYTE* LiveGroup(int group) const;
    CSendData* GroupFrame(int frame, int group) const;
    void SetCompressorWord(int offset, int value);
    void SetLimiterValue(SHORT& member, int value);

    const SChannelProfile* m_pProfile;
    CChannelCurve m_curve;
    int m_curveOffset = 0;
    CString m_name;
    BYTE m_nameGroup = 36;
    CKTVEQ m_eq;
    BYTE m_polarity = 0;
    BYTE m_on;
    SHORT m_gain;
    BOOL m_mutedByGain = FALSE;
    SHORT m_delay;
    BYTE m_geqMode;
    BYTE m_speakerRole = 0;
    BYTE m_levelGroup = 31;
    SHORT m_limiterThreshold;
    SHORT m_limiterAttack;
    SHORT m_limiterRelease;
    BYTE m_limiterGroup = 35;
    BYTE m_compressor[kCompressorBytes];
    BYTE m_compressorGroup = 34;
    BYTE m_inputLeftLevel;
    BYTE m_inputRightLevel;
    BYTE m_mixLevel5;
    BYTE m_mixLevel4;
    BYTE m_mixLevel3;
    BYTE m_balance;
    BYTE m_switchBits;
    BOOL m_inputLeftOff;
    BOOL m_inputRightOff;
    BOOL m_mixLevel5Off = FALSE;
    BOOL m_mixLevel4Off = FALSE;
    BOOL m_mixLevel3Off = FALSE;
    int m_nameDirty = 0;
    int m_mixDirty = 0;
    int m_levelDirty = 0;
    int m_limiterDirty = 0;
    int m_compressorDirty = 0;
    BYTE m_channelIndex = 0;
    COLORREF m_curveColor = 0;
    SArgbColor m_curveGdiColor = {255, 0, 0, 0};
    BOOL m_allBypassed = FALSE;
};
