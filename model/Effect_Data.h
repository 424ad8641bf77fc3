#pragma once
// The effect block of a preset: eleven effect parameters kept in two device
// groups (A and B), a name, and an equaliser of three parametric bands plus
// a high-pass and a low-pass. The editor stores, loads, serialises and shows
// the block; no frame is built from it, so its dirty words are kept but
// nothing reads them.
#include "model/ChannelCurve.h"
#include "model/ChannelProfile.h"
#include "model/KTVEQ.h"
#include "model/SharedTexts.h"
#include "platform/base/Archive.h"
#include "platform/base/Point.h"
#include "platform/base/Rect.h"
#include "platform/base/String.h"
#include "platform/base/Types.h"

class CEffect_Data {
public:
    static constexpr const char* kClassName = "CEffect_Data";
    static constexpr UINT kSchema = 1;
    static constexpr int kCurvePoints = CKTVEQ::kCurvePoints;
    static constexpr int kNameFieldBytes = 8;

    // Byte positions in the 152-byte effect area.
    enum : int {
        kAreaCrossover = 120,
        kAreaA0 = 128,
        kAreaA1 = 129,
        kAreaA2 = 130,
        kAreaA3 = 131,
        kAreaA6 = 134,
        kAreaB0 = 136,
        kAreaB1 = 137,
        kAreaB2 = 138,
        kAreaB3 = 139,
        kAreaB4 = 140,
        kAreaB7 = 143,
        kAreaName = 144,
    };

    CEffect_Data();
    explicit CEffect_Data(const SChannelProfile& profile);
    virtual ~CEffect_Data() = default;
    CEffect_Data(const CEffect_Data&) = delete;
    CEffect_Data& operator=(const CEffect_Data&) = delete;

    static CEffect_Data* CreateObject();

    // --- Parameters (group A: A0, A1, A2, A3, A6; group B: B0..B4, B7) ----------
    void SetParamA0(int v);
    void SetParamA1(int v);
    void SetParamA2(int v);
    void SetParamA3(int v);
    void SetParamA6(int v);
    void SetParamB0(int v);
    void SetParamB1(int v);
    void SetParamB2(int v);
    void SetParamB3(int v);
    void SetParamB4(int v);
    void SetParamB7(int v);
    int GetParamA0() const { return m_paramA0; }
    int GetParamA1() const { return m_paramA1; }
    int GetParamA2() const { return m_paramA2; }
    int GetParamA3() const { return m_paramA3; }
    int GetParamA6() const { return m_paramA6; }
    int GetParamB0() const { return m_paramB0; }
    int GetParamB1() const { return m_paramB1; }
    int GetParamB2() const { return m_paramB2; }
    int GetParamB3() const { return m_paramB3; }
    int GetParamB4() const { return m_paramB4; }
    int GetParamB7() const { return m_paramB7; }
    void SetName(const CString& name);
    CString GetName() const { return m_name; }

    // --- Group numbers and set-up ---------------------------------------------
    void SetNameGroup(int g) { m_nameGroup = g; }
    void SetGroupA(int g) { m_groupA = g; }
    void SetGroupB(int g) { m_groupB = g; }
    int GetNameGroup() const { return m_nameGroup; }
    int GetGroupA() const { return m_groupA; }
    int GetGroupB() const { return m_groupB; }
    void SetChannel(int channel) { m_channel = channel & 0xFF; }
    int GetChannel() const { return m_channel; }
    void SetHandleColor(COLORREF color) { m_handleColor = color; }
    void SetCurveColor(const SArgbColor& color) { m_curveColor = color; }
    COLORREF GetHandleColor() const { return m_handleColor; }
    SArgbColor GetCurveColor() const { return m_curveColor; }
    int GetSpareValue() const { return m_spareValue; }
    void SetSpareFlag(int v) { m_spareFlag = v; }
    int GetSpareFlag() const { return m_spareFlag; }

    // --- Dirty words ----------------------------------------------------------
    void SetNameDirty(int v) { m_nameDirty = v; }
    void SetGroupADirty(int v) { m_groupADirty = v; }
    void SetGroupBDirty(int v) { m_groupBDirty = v; }
    int GetNameDirty() const { return m_nameDirty; }
    int GetGroupADirty() const { return m_groupADirty; }
    int GetGroupBDirty() const { return m_groupBDirty; }
    // All three words := value, then every filter's AdvanceDeviceFreq (value).
    void SetDirty(int value);
    BOOL TakeCrossoverDirty();

    // --- Equaliser ------------------------------------------------------------
    CKTVEQ& GetEQ() { return m_eq; }
    const CKTVEQ& GetEQ() const { return m_eq; }
    int GetFilterCount() const { return m_eq.GetSize(); }
    CFilter* GetFilter(int i) const;
    CFilter* GetHighPass() const;
    CFilter* GetLowPass() const;
    // Forced bypass of all five filters on (saved) or off (restored).
    void SetAllBypass(int on);
    // AND of all five filters' bypass states, the crossover included.
    BOOL UpdateAllBypassed();
    BOOL IsAllBypassed() const { return m_allBypassed; }

    // --- Image ----------------------------------------------------------------
    // Loads from a 152-byte effect area; FALSE for no area.
    BOOL LoadFromImage(const BYTE* area);
    // The crossover from an 8-byte record; slope codes are taken as they are.
    void LoadCrossoverFromImage(const BYTE* group);
    // Writes into the live image's effect area. FALSE when the name is too
    // long for its field (its bytes stay; the rest is written): the caller
    // shows CharLenErrorText().
    BOOL StoreToImage();

    // --- Curve and serialisation ----------------------------------------------
    void SetGraphRect(const CRect& rect);
    void UpdateCurve();
    const CPoint* GetCurve() const { return m_curve.GetPoints(); }
    const SCurvePointF* GetFineCurve() const { return m_curve.GetFinePoints(); }
    int GetGraphHeight() const { return m_curve.GetHeight(); }
    int GetGraphWidth() const { return m_curve.GetWidth(); }
    // A short or damaged archive leaves the parameters as they were.
    virtual void Serialize(CArchive& ar);

    // --- Texts ----------------------------------------------------------------
    CString FormatParamA0Text() const;
    CString FormatParamA1Text() const;
    CString FormatParamA2Text() const;
    CString FormatParamA3Text() const;
    CString FormatParamA6Text() const;
    CString FormatParamB0Text() const;
    CString FormatParamB1Text() const;
    CString FormatParamB2Text() const;
    CString FormatParamB3Text() const;
    CString FormatParamB4Text() const;
    CString FormatParamB7Text() const;

private:
    struct SAreaParam {
        int at;
        int CEffect_Data::*member;
    };
    static const SAreaParam kAreaParams[11];

    const SChannelProfile* m_pProfile;
    CString m_name = "Effect";
    int m_nameGroup = 11;
    int m_paramA0 = 20;
    int m_paramA1 = 84;
    int m_paramA3 = 68;
    int m_paramA6 = 0;
    int m_paramA2 = 50;
    int m_groupA = 9;
    int m_paramB4 = 50;
    int m_paramB0 = 18;
    int m_paramB1 = 50;
    int m_paramB2 = 0;
    int m_paramB3 = 40;
    int m_paramB7 = 0;
    int m_groupB = 10;
    CKTVEQ m_eq;
    CChannelCurve m_curve;
    int m_spareValue = 0;
    int m_channel = 0;
    COLORREF m_handleColor = 255;
    SArgbColor m_curveColor = g_colorEffect;
    BOOL m_allBypassed = FALSE;
    int m_spareFlag = 1;
    int m_nameDirty = 0;
    int m_groupADirty = 0;
    int m_groupBDirty = 0;
};
