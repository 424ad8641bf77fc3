/*
 * Moves the effect block between its members, the byte area of a preset image, an archive record
 * and display texts. The setters change a member and its dirty word under the model lock, but the
 * image changes only when StoreToImage runs. Loading and storing the image share one offset table,
 * while Serialize keeps a field order of its own. The equaliser holds the bands and the crossover
 * filters, and the curve is taken from it by SetGraphRect and UpdateCurve.
 */
#include "model/Effect_Data.h"

#include <cassert>

#include "model/ChannelRecords.h"
#include "model/Conversions.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"

CEffect_Data::CEffect_Data() : CEffect_Data(GetChannelProfile()) {}

// Keeps the address of the profile, not a copy, and StoreToImage reads through it later, so the
// profile must outlive this object.
CEffect_Data::CEffect_Data(const SChannelProfile& profile)
    : m_pProfile(&profile), m_eq(ChannelFilterProfile(profile))
{
    // Bands at 100, 1000 and 10000 Hz; the crossover in group 8.
    m_eq.BuildEffectEq(2, 8, 20000);
}

CEffect_Data* CEffect_Data::CreateObject()
{
    // The caller owns the new object.
    return new CEffect_Data();
}

// --- Parameters --------------------------------------------------------------

void CEffect_Data::SetParamA0(int v)
{
    CModelLock lock;
    m_paramA0 = v;
    // The word takes the connection flag itself, so an edit made with no device connected leaves
    // the group unmarked. The value is stored as given; it must lie in 0..255 to survive the one
    // byte it gets in the image.
    m_groupADirty = g_deviceConnected;
}

void CEffect_Data::SetParamA1(int v)
{
    CModelLock lock;
    m_paramA1 = v;
    m_groupADirty = g_deviceConnected;
}

void CEffect_Data::SetParamA2(int v)
{
    CModelLock lock;
    m_paramA2 = v;
    m_groupADirty = g_deviceConnected;
}

void CEffect_Data::SetParamA3(int v)
{
    CModelLock lock;
    m_paramA3 = v;
    m_groupADirty = g_deviceConnected;
}

void CEffect_Data::SetParamA6(int v)
{
    CModelLock lock;
    m_paramA6 = v;
    m_groupADirty = g_deviceConnected;
}

void CEffect_Data::SetParamB0(int v)
{
    CModelLock lock;
    m_paramB0 = v;
    m_groupBDirty = g_deviceConnected;
}

void CEffect_Data::SetParamB1(int v)
{
    CModelLock lock;
    m_paramB1 = v;
    m_groupBDirty = g_deviceConnected;
}

void CEffect_Data::SetParamB2(int v)
{
    CModelLock lock;
    m_paramB2 = v;
    m_groupBDirty = g_deviceConnected;
}

void CEffect_Data::SetParamB3(int v)
{
    CModelLock lock;
    m_paramB3 = v;
    m_groupBDirty = g_deviceConnected;
}

void CEffect_Data::SetParamB4(int v)
{
    CModelLock lock;
    m_paramB4 = v;
    m_groupBDirty = g_deviceConnected;
}

void CEffect_Data::SetParamB7(int v)
{
    CModelLock lock;
    m_paramB7 = v;
    m_groupBDirty = g_deviceConnected;
}

void CEffect_Data::SetName(const CString& name)
{
    CModelLock lock;
    m_name = name;
    m_nameDirty = g_deviceConnected;
}

// --- Dirty words -------------------------------------------------------------

void CEffect_Data::SetDirty(int value)
{
    // Unlike the setters, this writes the caller's value whether or not a device is connected.
    CModelLock lock;
    m_nameDirty = value;
    m_groupADirty = value;
    m_groupBDirty = value;
    m_eq.AdvanceAllDeviceFreq(value);
}

BOOL CEffect_Data::TakeCrossoverDirty()
{
    CModelLock lock;
    return m_eq.TakeCrossoverDirty();
}

// --- Equaliser ---------------------------------------------------------------

CFilter* CEffect_Data::GetFilter(int i) const
{
    // Only the assert checks the range, so callers must pass a valid index where asserts are
    // compiled out.
    assert(i >= 0 && i < m_eq.GetSize());
    return m_eq.GetAt(i);
}

CFilter* CEffect_Data::GetHighPass() const
{
    // The three parametric bands fill slots 0..2, which puts the high-pass at 3 and the low-pass
    // at 4; loading and storing the crossover rely on the same slots.
    CFilter* f = m_eq.GetAt(3);
    assert(f && f->GetKind() == CFilter::kindHighPass);
    return f;
}

CFilter* CEffect_Data::GetLowPass() const
{
    CFilter* f = m_eq.GetAt(4);
    assert(f && f->GetKind() == CFilter::kindLowPass);
    return f;
}

void CEffect_Data::SetAllBypass(int on)
{
    CModelLock lock;
    m_eq.SetAllBypass(m_eq.GetSize(), on);
}

BOOL CEffect_Data::UpdateAllBypassed()
{
    CModelLock lock;
    // IsAllBypassed returns this stored result, and SetAllBypass does not refresh it, so call this
    // after bypass changes before relying on it.
    m_allBypassed = m_eq.AreAllBypassed(m_eq.GetSize());
    return m_allBypassed;
}

// --- Image -------------------------------------------------------------------

// Each parameter's byte in the effect area, one table for loading and storing.
const CEffect_Data::SAreaParam CEffect_Data::kAreaParams[] = {
    {kAreaA0, &CEffect_Data::m_paramA0}, {kAreaA1, &CEffect_Data::m_paramA1}, {kAreaA2, &CEffect_Data::m_paramA2},
    {kAreaA3, &CEffect_Data::m_paramA3}, {kAreaA6, &CEffect_Data::m_paramA6}, {kAreaB0, &CEffect_Data::m_paramB0},
    {kAreaB1, &CEffect_Data::m_paramB1}, {kAreaB2, &CEffect_Data::m_paramB2}, {kAreaB3, &CEffect_Data::m_paramB3},
    {kAreaB4, &CEffect_Data::m_paramB4}, {kAreaB7, &CEffect_Data::m_paramB7},
};

BOOL CEffect_Data::LoadFromImage(const BYTE* area)
{
    CModelLock lock;
    if (!area)
        return FALSE;
    // The members are written directly, so the name and group dirty words stay as they were, and
    // UpdateCurve is left to the caller.
    m_name = FieldToText(area + kAreaName, kNameFieldBytes);
    for (const SAreaParam& p : kAreaParams)
        this->*p.member = area[p.at];
    // LoadCrossoverFromImage takes the model lock again while it is held here, so the lock has to
    // be re-entrant.
    LoadCrossoverFromImage(area + kAreaCrossover);
    // The crossover's place is passed as a group number, its byte offset divided by the group
    // size.
    m_eq.UnpackBands(area, kAreaCrossover / kGroupSize);
    return TRUE;
}

void CEffect_Data::LoadCrossoverFromImage(const BYTE* group)
{
    CModelLock lock;
    if (!group)
        return;
    LoadCrossoverRecord(group, m_eq.GetAt(3), m_eq.GetAt(4));
}

BOOL CEffect_Data::StoreToImage()
{
    CModelLock lock;
    const SChannelImageAccess& image = *m_pProfile->image;
    BYTE* area = image.liveBlock(kBlockEffect, 0);
    // A missing or too small block also gives FALSE, but then nothing at all has been written.
    if (!area || image.blockSize(kBlockEffect) < kEffectAreaSize)
        return FALSE;
    // The last of the eight bytes stays 0, so a name has seven GBK bytes at most: "Effect" takes
    // six and fits, four Chinese characters take eight and do not. The result is kept until the
    // end so that a long name does not stop the rest from being stored.
    const BOOL nameFits = TextToField(area + kAreaName, kNameFieldBytes, m_name);
    for (const SAreaParam& p : kAreaParams)
        area[p.at] = static_cast<BYTE>(this->*p.member);
    m_eq.PackBands(area, kAreaCrossover / kGroupSize);
    PackCrossoverRecord(area + kAreaCrossover, m_eq.GetAt(3), m_eq.GetAt(4));
    return nameFits;
}

// --- Curve and serialisation -------------------------------------------------

void CEffect_Data::SetGraphRect(const CRect& rect)
{
    CModelLock lock;
    // The new rectangle goes in first so that the points taken by UpdateCurve belong to it.
    m_curve.SetGraphRect(m_eq, rect);
    UpdateCurve();
}

void CEffect_Data::UpdateCurve()
{
    CModelLock lock;
    m_curve.TakeSumCurves(m_eq);
}

void CEffect_Data::Serialize(CArchive& ar)
{
    CModelLock lock;
    if (ar.IsStoring()) {
        ar << m_name;
        // This order is the record format and must match targets in the loading half: A0 is first
        // and B7 tenth.
        for (int v : {m_paramA0, m_paramA1, m_paramA2, m_paramA3, m_paramA6, m_paramB0, m_paramB1, m_paramB2,
                      m_paramB3, m_paramB7})
            ar << static_cast<LONG>(v);
        ar << static_cast<LONG>(m_allBypassed);
        m_eq.Serialize(ar);
        return;
    }
    // B4 has no place in the record: it keeps its value.
    CString name;
    // Everything up to the bypass word is read into locals, so a failure before that point leaves
    // the members untouched.
    LONG v[10] = {};
    LONG allBypassed = 0;
    ar >> name;
    for (LONG& x : v)
        ar >> x;
    ar >> allBypassed;
    if (ar.IsFailed())
        return;
    m_name = name;
    int* targets[10] = {&m_paramA0, &m_paramA1, &m_paramA2, &m_paramA3, &m_paramA6,
                        &m_paramB0, &m_paramB1, &m_paramB2, &m_paramB3, &m_paramB7};
    for (int i = 0; i < 10; ++i)
        *targets[i] = v[i];
    m_allBypassed = allBypassed;
    // The equaliser's data follows the bypass word in the archive, so it can be read only after
    // the values above.
    m_eq.Serialize(ar);
}

// --- Texts -------------------------------------------------------------------

namespace {
CString Percent(int v)
{
    CString text;
    text.Format("%d%%", v);
    return text;
}
CString Plain(int v)
{
    CString text;
    text.Format("%d", v);
    return text;
}
} // namespace

// Below 100 the share of the right side, 100 off, above it the left side.
CString CEffect_Data::FormatParamA0Text() const
{
    CString text;
    // For example, 20 gives "R_80%", 150 gives "L_50%" and 195 gives "L_95%"; a value above 195
    // gives an empty text.
    if (m_paramA0 <= 99)
        text.Format("R_%d%%", 100 - m_paramA0);
    else if (m_paramA0 == 100)
        text = "OFF";
    else if (m_paramA0 <= 195)
        text.Format("L_%d%%", m_paramA0 - 100);
    return text;
}

CString CEffect_Data::FormatParamA1Text() const
{
    CString text;
    // One step is 2 ms, so the default 84 shows as "168ms".
    text.Format("%dms", m_paramA1 * 2);
    return text;
}

CString CEffect_Data::FormatParamA2Text() const
{
    return Percent(m_paramA2);
}

CString CEffect_Data::FormatParamA3Text() const
{
    return Percent(m_paramA3);
}

CString CEffect_Data::FormatParamA6Text() const
{
    return Plain(m_paramA6);
}

CString CEffect_Data::FormatParamB0Text() const
{
    CString text;
    // One step is a tenth of a second, so the default 18 shows as "1.8s".
    text.Format("%0.1fs", m_paramB0 * 0.1);
    return text;
}

CString CEffect_Data::FormatParamB1Text() const
{
    return Percent(m_paramB1);
}

CString CEffect_Data::FormatParamB2Text() const
{
    return Plain(m_paramB2);
}

CString CEffect_Data::FormatParamB3Text() const
{
    return Percent(m_paramB3);
}

CString CEffect_Data::FormatParamB4Text() const
{
    return Percent(m_paramB4);
}

CString CEffect_Data::FormatParamB7Text() const
{
    CString text;
    // Here the value is already in milliseconds, unlike A1 with its steps of two.
    text.Format("%dms", m_paramB7);
    return text;
}
