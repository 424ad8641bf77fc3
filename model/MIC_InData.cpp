/*
 * Keeps the settings of one MIC input and carries them between its members, its block in the
 * preset image and an archive. A setter stores its value and copies the device connection state
 * into the dirty word of the value's group; the packer of that group writes the live block and,
 * when asked, returns a frame. Loading goes the other way and works the mute out from the gain.
 * Setters, loading and packing hold the model lock and call each other while holding it, so the
 * lock has to allow nesting.
 */
#include "model/MIC_InData.h"

#include <cassert>
#include <cstring>
#include <string>

#include "model/ChannelRecords.h"
#include "model/ChannelTexts.h"
#include "model/Conversions.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "platform/base/Gbk.h"

namespace {

constexpr int kMicLevel = kMicLevelGroup * kGroupSize;
constexpr int kMicCrossover = kMicCrossoverGroup * kGroupSize;
constexpr int kGate = kMicGateGroup * kGroupSize;
constexpr int kDynamics = kMicDynamicsGroup * kGroupSize;
constexpr int kMicName = kMicNameGroup * kGroupSize;

// The first count bytes of a GBK text that end on a character boundary,
// zero-filled to the field's size.
void CopyNameBytes(BYTE* field, const std::string& gbk)
{
    // With an 8-byte field, three ASCII letters and three two-byte characters (9 bytes) are cut to
    // 7, so no half character is left at the end.
    const size_t n = GbkPrefixLength(gbk, CMIC_InData::kNameBytes);
    std::memset(field, 0, CMIC_InData::kNameBytes);
    std::memcpy(field, gbk.data(), n);
}

size_t NameLength(const BYTE* name)
{
    size_t n = 0;
    // The bound is tested before the byte, so a full field without a zero is not read past its end
    // and gives kNameBytes.
    while (n < CMIC_InData::kNameBytes && name[n] != 0)
        ++n;
    return n;
}

} // namespace

CMIC_InData::CMIC_InData() : CMIC_InData(GetChannelProfile()) {}

// Only the profile's address is kept, so the profile has to outlive the channel.
CMIC_InData::CMIC_InData(const SChannelProfile& profile)
    : m_pProfile(&profile), m_eq(ChannelFilterProfile(profile)), m_gain(profile.mic.defaultGain)
{
}

CMIC_InData* CMIC_InData::CreateObject()
{
    return new CMIC_InData();
}

void CMIC_InData::BuildEq(int n, int group)
{
    CModelLock lock;
    m_eq.BuildMicEq(n, group, 20000);
}

BOOL CMIC_InData::SetName(const CString& name)
{
    CModelLock lock;
    std::string gbk;
    // A text that can't be converted leaves the name and its dirty word as they were. A long one
    // is not refused here but cut by CopyNameBytes; PackName is where a name without room for a
    // terminator is turned down.
    if (!Utf8ToGbk(name.Str(), gbk))
        return FALSE;
    CopyNameBytes(m_name, gbk);
    m_nameDirty = ChannelDeviceConnected(*m_pProfile);
    return TRUE;
}

CString CMIC_InData::GetName() const
{
    return GbkFieldToString(m_name, kNameBytes);
}

// --- Parameters --------------------------------------------------------------

void CMIC_InData::SetLevel(int v)
{
    CModelLock lock;
    m_level = v;
    // The dirty word takes the connection state, so an edit made without a device is stored but
    // not marked for sending.
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMIC_InData::SetGain(int v)
{
    CModelLock lock;
    m_gain = v;
    // Setting a gain also decides the mute: 0 mutes, and any other value ends a mute set by
    // SetMuted.
    m_muted = v == 0;
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMIC_InData::SetMuted(int v)
{
    CModelLock lock;
    // m_gain is left alone, so ending the mute brings the old gain back; PackLevelGroup sends the
    // effective gain.
    m_muted = v;
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMIC_InData::SetDelay(int v)
{
    CModelLock lock;
    m_delay = v;
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMIC_InData::SetChannelOn(int v)
{
    CModelLock lock;
    m_on = v;
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMIC_InData::SetPolarity(int v)
{
    CModelLock lock;
    m_polarity = v;
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMIC_InData::SetMode(int v)
{
    CModelLock lock;
    m_mode = v;
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMIC_InData::SetNoiseGate(int v)
{
    CModelLock lock;
    m_noiseGate = v;
    m_gateDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMIC_InData::SetDynamicsLevel(int v)
{
    CModelLock lock;
    m_dynamicsLevel = static_cast<SHORT>(v);
    m_dynamicsDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMIC_InData::SetDynamicsParam2(int v)
{
    CModelLock lock;
    m_dynamicsParam2 = v;
    m_dynamicsDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMIC_InData::SetDynamicsParam3(int v)
{
    CModelLock lock;
    m_dynamicsParam3 = v;
    m_dynamicsDirty = ChannelDeviceConnected(*m_pProfile);
}

// Unlike the output's version, this also sets the name's word.
void CMIC_InData::SetAllDirty(int value)
{
    CModelLock lock;
    m_levelDirty = value;
    m_nameDirty = value;
    m_gateDirty = value;
    m_dynamicsDirty = value;
    m_eq.AdvanceAllDeviceFreq(value);
}

// --- Equaliser ---------------------------------------------------------------

CFilter* CMIC_InData::GetBand(int i) const
{
    assert(i >= 0 && i < m_eq.GetSize());
    return m_eq.GetAt(i);
}

CFilter* CMIC_InData::GetHighPass() const
{
    return m_eq.GetHighPass();
}

CFilter* CMIC_InData::GetLowPass() const
{
    return m_eq.GetLowPass();
}

// --- Texts -------------------------------------------------------------------

CString CMIC_InData::FormatLevel() const
{
    CString text;
    // Level 0 is shown as off; level 3 reads 3Level when the interface is not Chinese.
    if (m_level == 0)
        text = g_chineseUi ? " 关 " : " OFF ";
    else
        text.Format(g_chineseUi ? " %d级" : " %dLevel", m_level);
    return text;
}

CString CMIC_InData::FormatPolarity() const
{
    return FormatPolarityText(m_polarity);
}

CString CMIC_InData::FormatChannelOn() const
{
    return FormatOnOffText(m_on);
}

CString CMIC_InData::FormatDelay() const
{
    return FormatDelayCodeText(m_delay);
}

CString CMIC_InData::FormatDynamicsLevel() const
{
    return FormatDynamicsLevelText(m_dynamicsLevel);
}

CString CMIC_InData::FormatNoiseGate() const
{
    return FormatNoiseGateText(m_noiseGate);
}

CString CMIC_InData::FormatGain() const
{
    // Shows the stored gain, even while muted.
    return FormatInputGainText(m_gain);
}

// --- Curve and serialisation -------------------------------------------------

void CMIC_InData::SetGraphRect(const CRect& rect)
{
    CModelLock lock;
    m_curve.SetGraphRect(m_eq, rect);
    RecalcResponseCurve();
}

void CMIC_InData::RecalcResponseCurve()
{
    CModelLock lock;
    m_curve.TakeSumCurves(m_eq);
}

void CMIC_InData::Serialize(CArchive& ar)
{
    CModelLock lock;
    if (ar.IsStoring()) {
        // The name's bytes as they are, up to the first zero.
        ar.WriteCountedBytes(std::string_view(reinterpret_cast<const char*>(m_name), NameLength(m_name)));
        // This order is the archive format: name, seven LONGs, one SHORT, three LONGs, then the
        // filters. The reading half below must change with it.
        for (int v : {m_level, m_on, m_polarity, m_mode, m_gain, m_delay, m_noiseGate})
            ar << static_cast<LONG>(v);
        ar << m_dynamicsLevel;
        for (int v : {m_dynamicsParam2, m_dynamicsParam3, static_cast<int>(m_allBypassed)})
            ar << static_cast<LONG>(v);
        m_eq.Serialize(ar);
        return;
    }
    std::string name;
    LONG v[7] = {};
    SHORT dynamicsLevel = 0;
    LONG tail[3] = {};
    ar.ReadCountedBytes(name);
    for (LONG& x : v)
        ar >> x;
    ar >> dynamicsLevel;
    for (LONG& x : tail)
        ar >> x;
    // Nothing has been stored up to here, so an archive that fails early leaves the members as
    // they were.
    if (ar.IsFailed())
        return;
    CopyNameBytes(m_name, name);
    m_level = v[0];
    m_on = v[1];
    m_polarity = v[2];
    m_mode = v[3];
    m_gain = v[4];
    m_delay = v[5];
    m_noiseGate = v[6];
    m_dynamicsLevel = dynamicsLevel;
    m_dynamicsParam2 = tail[0];
    m_dynamicsParam3 = tail[1];
    m_allBypassed = tail[2];
    // The archive holds the gain but no mute, so the mute follows from it: gain 0 loads muted, any
    // other gain unmuted.
    m_muted = m_gain == 0;
    m_eq.Serialize(ar);
}

// --- Image and frames --------------------------------------------------------

BYTE* CMIC_InData::LiveGroup(int group) const
{
    return ChannelLiveGroup(*m_pProfile->image, kBlockMic, m_channelIndex, group);
}

CSendData* CMIC_InData::GroupFrame(int frame, int group) const
{
    // Zero writes the group without making a frame, which is how PackAllToImage uses the packers.
    if (!frame)
        return nullptr;
    return m_pProfile->image->groupFrame(kBlockMic, m_channelIndex, group);
}

BOOL CMIC_InData::LoadFromImage(const BYTE* block)
{
    CModelLock lock;
    if (!block)
        return FALSE;
    m_eq.UnpackBands(block, kMicLevelGroup);
    const size_t n = NameLength(block + kMicName);
    std::memset(m_name, 0, sizeof m_name);
    std::memcpy(m_name, block + kMicName, n);
    m_level = block[kMicLevel + 0];
    // Bytes 0 to 3 are level, polarity, mode and on, then delay and gain as words at 4 and 6.
    // PackLevelGroup writes the same layout.
    m_polarity = block[kMicLevel + 1];
    m_on = block[kMicLevel + 3];
    m_mode = block[kMicLevel + 2];
    m_delay = ReadImageWord(block + kMicLevel + 4);
    m_gain = ReadImageWord(block + kMicLevel + 6);
    m_muted = m_gain == 0;
    m_noiseGate = block[kGate];
    const SDynamicsRecord dynamics = LoadDynamicsRecord(block + kDynamics);
    m_dynamicsLevel = static_cast<SHORT>(dynamics.level);
    m_dynamicsParam2 = dynamics.param2;
    m_dynamicsParam3 = dynamics.param3;
    CFilter* filters[2] = {GetHighPass(), GetLowPass()};
    for (int k = 0; k < 2; ++k) {
        CFilter* f = filters[k];
        if (!f)
            continue;
        // Four bytes for each filter, high-pass first: frequency word, design, slope. The low-pass
        // starts at 4 and has its design at 6.
        const BYTE* p = block + kMicCrossover + 4 * k;
        const int hz = ReadImageWord(p);
        f->SetFreq(hz, TRUE);
        // Set together with the frequency, or the filter would look as if it still had a change to
        // send.
        f->SetDeviceFreq(hz);
        f->SetDesign(p[2], TRUE);
        f->SetSlope(p[3], TRUE);
        // Frequency and device frequency agree, so this leaves it clean.
        f->AdvanceDeviceFreq(0);
    }
    return TRUE;
}

// Eight name bytes leave no room for the terminator the device expects.
BOOL CMIC_InData::PackName(BYTE* field) const
{
    const size_t n = NameLength(m_name);
    // Returns before the field is touched: a 7-byte name fits, an 8-byte one leaves the old bytes
    // in place.
    if (n >= kNameBytes)
        return FALSE;
    std::memset(field, 0, kNameBytes);
    std::memcpy(field, m_name, n);
    return TRUE;
}

CSendData* CMIC_InData::PackLevelGroup(int frame)
{
    CModelLock lock;
    BYTE* g = LiveGroup(kMicLevelGroup);
    if (!g)
        return nullptr;
    g[0] = static_cast<BYTE>(m_level);
    g[1] = static_cast<BYTE>(m_polarity);
    g[2] = static_cast<BYTE>(m_mode);
    g[3] = static_cast<BYTE>(m_on);
    WriteImageWord(g + 4, m_delay);
    WriteImageWord(g + 6, GetEffectiveGain());
    return GroupFrame(frame, m_levelGroup);
}

CSendData* CMIC_InData::PackCrossoverGroup(int frame)
{
    CModelLock lock;
    BYTE* g = LiveGroup(kMicCrossoverGroup);
    if (!g)
        return nullptr;
    PackCrossoverRecord(g, GetHighPass(), GetLowPass());
    return GroupFrame(frame, kMicCrossoverGroup);
}

CSendData* CMIC_InData::PackGateGroup(int frame)
{
    CModelLock lock;
    BYTE* g = LiveGroup(kMicGateGroup);
    if (!g)
        return nullptr;
    // Byte 0 alone is written; the rest of the group keeps what the image holds.
    g[0] = static_cast<BYTE>(m_noiseGate);
    return GroupFrame(frame, m_gateGroup);
}

CSendData* CMIC_InData::PackDynamicsGroup(int frame)
{
    CModelLock lock;
    BYTE* g = LiveGroup(kMicDynamicsGroup);
    if (!g)
        return nullptr;
    // The values go in as level, param2, param3, the fields LoadFromImage takes back out of the
    // record.
    PackDynamicsRecord(g, {m_dynamicsLevel, m_dynamicsParam2, m_dynamicsParam3});
    return GroupFrame(frame, m_dynamicsGroup);
}

CSendData* CMIC_InData::BuildNameFrame(int frame, BOOL* nameFits)
{
    CModelLock lock;
    BYTE* g = LiveGroup(kMicNameGroup);
    // A refused name leaves the group's old bytes in place and a frame can still be returned, so
    // the caller has to look at nameFits.
    const BOOL fits = g ? PackName(g) : FALSE;
    if (nameFits)
        *nameFits = fits;
    if (!g)
        return nullptr;
    return GroupFrame(frame, m_nameGroup);
}

BOOL CMIC_InData::PackAllToImage()
{
    CModelLock lock;
    BYTE* block = LiveGroup(0);
    if (!block)
        return FALSE;
    m_eq.PackBands(block, kMicLevelGroup);
    const BOOL nameFits = PackName(block + kMicName);
    PackLevelGroup(0);
    PackCrossoverGroup(0);
    PackDynamicsGroup(0);
    PackGateGroup(0);
    return nameFits;
}

CSendData* CMIC_InData::BuildBlockFrame(int preset, BOOL* nameFits)
{
    CModelLock lock;
    const BOOL fits = PackAllToImage();
    if (nameFits)
        *nameFits = fits;
    // PackAllToImage returns FALSE both for a refused name and for no block; this test separates
    // them, as a refused name still gives a frame.
    if (!LiveGroup(0))
        return nullptr;
    return m_pProfile->image->blockFrame(preset, kBlockMic, m_channelIndex);
}
