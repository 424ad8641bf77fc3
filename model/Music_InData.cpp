/*
 * Keeps one music input channel's settings in memory and moves them to and from an image made of
 * fixed-size groups. Loading unpacks a block into members and filters, an edit changes a member
 * and marks its group, and packing writes the members into the live image and, on request, returns
 * a frame. The channel profile says where each group lies, and the channel index picks the block.
 * Public methods here that change or pack state hold the recursive model lock, so they may call
 * one another.
 */
#include "model/ModelLock.h"
#include "model/Music_InData.h"

#include <cassert>
#include <cstring>

#include "model/ChannelRecords.h"
#include "model/ChannelTexts.h"
#include "model/Conversions.h"
#include "model/PresetImage.h"

CMusic_InData::CMusic_InData() : CMusic_InData(GetChannelProfile()) {}

// Keeps the profile's address, so the profile must outlive the channel. The group numbers copied
// here are the ones frames are requested with; the packers still place their bytes by the
// profile's own numbers.
CMusic_InData::CMusic_InData(const SChannelProfile& profile)
    : m_pProfile(&profile),
      m_eq(ChannelFilterProfile(profile)),
      m_nameGroup(static_cast<BYTE>(profile.music.nameGroup)),
      m_on(profile.music.defaultOn),
      m_gain(profile.music.defaultGain),
      m_geqMode(profile.music.defaultGeqMode),
      m_levelGroup(profile.music.levelGroup),
      m_gateGroup(profile.music.gateGroup),
      m_dynamicsGroup(profile.music.dynamicsGroup)
{
}

CMusic_InData* CMusic_InData::CreateObject()
{
    // The caller owns the new channel.
    return new CMusic_InData();
}

void CMusic_InData::BuildEq(int n, int group)
{
    CModelLock lock;
    m_eq.BuildMusicEq(n, group, 20000);
}

void CMusic_InData::SetName(const CString& name)
{
    CModelLock lock;
    m_name = name;
    m_nameDirty = ChannelDeviceConnected(*m_pProfile);
}

// --- Parameters --------------------------------------------------------------

void CMusic_InData::SetGain(int v)
{
    CModelLock lock;
    m_gain = v;
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMusic_InData::SetChannelOn(int v)
{
    CModelLock lock;
    m_on = v;
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMusic_InData::SetPolarity(int v)
{
    CModelLock lock;
    m_polarity = v;
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMusic_InData::SetDelay(int v)
{
    CModelLock lock;
    m_delay = v;
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMusic_InData::SetGeqMode(int mode)
{
    CModelLock lock;
    // Stored first, because ApplyGeqModeToBands reads the member.
    m_geqMode = mode;
    ApplyGeqModeToBands();
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMusic_InData::SetNoiseGate(int v)
{
    CModelLock lock;
    m_noiseGate = v;
    m_gateDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMusic_InData::SetDynamicsLevel(int v)
{
    CModelLock lock;
    m_dynamicsLevel = v;
    m_dynamicsDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMusic_InData::SetDynamicsParam2(int v)
{
    CModelLock lock;
    m_dynamicsParam2 = v;
    m_dynamicsDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMusic_InData::SetDynamicsParam3(int v)
{
    CModelLock lock;
    m_dynamicsParam3 = v;
    m_dynamicsDirty = ChannelDeviceConnected(*m_pProfile);
}

void CMusic_InData::SetAllDirty(int value)
{
    CModelLock lock;
    m_levelDirty = value;
    m_nameDirty = value;
    m_gateDirty = value;
    m_dynamicsDirty = value;
    m_eq.AdvanceAllDeviceFreq(value);
}

// --- Equaliser ---------------------------------------------------------------

int CMusic_InData::GetBandCount() const
{
    return m_eq.GetBandCount();
}

CFilter* CMusic_InData::GetBand(int i) const
{
    // The bound is the filter count, not the band count, so the crossover filters are reachable
    // too: with 31 bands, 0 to 30 are bands, 31 is the high-pass and 32 the low-pass.
    assert(i >= 0 && i < m_eq.GetSize());
    return m_eq.GetAt(i);
}

CFilter* CMusic_InData::GetHighPass() const
{
    return m_eq.GetHighPass();
}

CFilter* CMusic_InData::GetLowPass() const
{
    return m_eq.GetLowPass();
}

// Takes no lock itself; its callers already hold it.
void CMusic_InData::ApplyGeqModeToBands()
{
    m_eq.SetBandsGeqMode(m_geqMode);
}

void CMusic_InData::SetAllBandsBypass(int on)
{
    CModelLock lock;
    m_eq.SetAllBypass(GetBandCount(), on);
}

BOOL CMusic_InData::UpdateAllBandsBypassed()
{
    CModelLock lock;
    // IsAllBypassed returns this stored result, so it is only as recent as the last call here.
    m_allBypassed = m_eq.AreAllBypassed(GetBandCount());
    return m_allBypassed;
}

// --- Texts -------------------------------------------------------------------

CString CMusic_InData::FormatPolarity() const
{
    return FormatPolarityText(m_polarity);
}

CString CMusic_InData::FormatChannelOn() const
{
    return FormatOnOffText(m_on);
}

CString CMusic_InData::FormatDelay() const
{
    return FormatDelayCodeText(m_delay);
}

CString CMusic_InData::FormatDynamicsLevel() const
{
    return FormatDynamicsLevelText(m_dynamicsLevel);
}

CString CMusic_InData::FormatNoiseGate() const
{
    return FormatNoiseGateText(m_noiseGate);
}

CString CMusic_InData::FormatGain() const
{
    return FormatInputGainText(m_gain);
}

// --- Curve and serialisation -------------------------------------------------

void CMusic_InData::SetGraphRect(const CRect& rect)
{
    CModelLock lock;
    // The rectangle is set before the sum curves are taken again, so the stored curves follow the
    // new graph size.
    m_curve.SetGraphRect(m_eq, rect);
    RecalcResponseCurve();
}

void CMusic_InData::RecalcResponseCurve()
{
    CModelLock lock;
    m_curve.TakeSumCurves(m_eq);
}

void CMusic_InData::Serialize(CArchive& ar)
{
    CModelLock lock;
    if (ar.IsStoring()) {
        ar << m_name;
        // This order is the archive format: it must match the indices v[0] to v[7] in the loading
        // half. The GEQ mode and the muted flag are not stored.
        for (int v : {m_on, m_polarity, m_gain, m_delay, m_noiseGate, m_dynamicsLevel, m_dynamicsParam2,
                      m_dynamicsParam3})
            ar << static_cast<LONG>(v);
        m_eq.Serialize(ar);
        return;
    }
    // Values are read into locals first, so a failed read returns before any member has changed.
    CString name;
    LONG v[8] = {};
    ar >> name;
    for (LONG& x : v)
        ar >> x;
    if (ar.IsFailed())
        return;
    m_name = name;
    m_on = v[0];
    m_polarity = v[1];
    m_gain = v[2];
    m_delay = v[3];
    m_noiseGate = v[4];
    m_dynamicsLevel = v[5];
    m_dynamicsParam2 = v[6];
    m_dynamicsParam3 = v[7];
    // The flag is not in the archive, so it is derived: a gain of 0 loads as muted, and any other
    // gain clears an earlier mute.
    m_muted = m_gain == 0;
    m_eq.Serialize(ar);
}

// --- Image and frames --------------------------------------------------------

BYTE* CMusic_InData::LiveGroup(int group) const
{
    return ChannelLiveGroup(*m_pProfile->image, kBlockMusic, m_channelIndex, group);
}

CSendData* CMusic_InData::GroupFrame(int frame, int group) const
{
    // A zero frame argument lets PackAllToImage use the group packers for their image writes
    // alone.
    if (!frame)
        return nullptr;
    return m_pProfile->image->groupFrame(kBlockMusic, m_channelIndex, group);
}

// The muted flag is not part of the block: it keeps its value.
void CMusic_InData::UnpackLevelGroup(const BYTE* group)
{
    CModelLock lock;
    if (!group)
        return;
    // Bytes 1 to 3 hold polarity, GEQ mode and the on switch, followed by the delay word at 4 and
    // the gain word at 6. PackLevelGroup must keep the same layout.
    m_on = group[3];
    m_polarity = group[1];
    m_gain = ReadImageWord(group + 6);
    m_delay = ReadImageWord(group + 4);
    // Where the profile does not carry the mode, byte 2 is ignored and the channel keeps its mode.
    // PackLevelGroup makes the same test and leaves that byte alone.
    if (m_pProfile->music.levelGroupCarriesGeqMode) {
        m_geqMode = group[2];
        ApplyGeqModeToBands();
    }
}

BOOL CMusic_InData::LoadFromImage(const BYTE* block)
{
    CModelLock lock;
    if (!block)
        return FALSE;
    const SMusicProfile& layout = m_pProfile->music;
    // The bands are loaded before the level group, whose GEQ mode, if carried, is then applied to
    // them. Group numbers become byte offsets through kGroupSize. The channel's four dirty words
    // keep their values.
    m_eq.UnpackBands(block, layout.levelGroup);
    m_name = CharsToText(block + kGroupSize * layout.nameGroup, kNameFieldBytes);
    UnpackLevelGroup(block + kGroupSize * layout.levelGroup);
    LoadCrossoverRecord(block + kGroupSize * layout.crossoverGroup, GetHighPass(), GetLowPass());
    m_noiseGate = block[kGroupSize * layout.gateGroup];
    const SDynamicsRecord dynamics = LoadDynamicsRecord(block + kGroupSize * layout.dynamicsGroup);
    m_dynamicsLevel = dynamics.level;
    m_dynamicsParam2 = dynamics.param2;
    m_dynamicsParam3 = dynamics.param3;
    return TRUE;
}

CSendData* CMusic_InData::PackLevelGroup(int frame)
{
    CModelLock lock;
    BYTE* g = LiveGroup(m_pProfile->music.levelGroup);
    if (!g)
        return nullptr;
    // Byte 0 is not this channel's.
    g[1] = static_cast<BYTE>(m_polarity);
    if (m_pProfile->music.levelGroupCarriesGeqMode)
        g[2] = static_cast<BYTE>(m_geqMode);
    g[3] = static_cast<BYTE>(m_on);
    WriteImageWord(g + 4, m_delay);
    // A muted channel writes 0 while m_gain keeps its value: a gain of 80 goes out as 0 when muted
    // and as 80 otherwise.
    WriteImageWord(g + 6, GetEffectiveGain());
    return GroupFrame(frame, m_levelGroup);
}

CSendData* CMusic_InData::PackCrossoverGroup(int frame)
{
    CModelLock lock;
    // The crossover has no group member or dirty word in the channel, so the profile's number
    // serves both the image and the frame.
    const int group = m_pProfile->music.crossoverGroup;
    BYTE* g = LiveGroup(group);
    if (!g)
        return nullptr;
    PackCrossoverRecord(g, GetHighPass(), GetLowPass());
    return GroupFrame(frame, group);
}

CSendData* CMusic_InData::PackGateGroup(int frame)
{
    CModelLock lock;
    BYTE* g = LiveGroup(m_pProfile->music.gateGroup);
    if (!g)
        return nullptr;
    // Only the low byte is kept: 40 is written as 40, but 300 would become 44.
    g[0] = static_cast<BYTE>(m_noiseGate);
    return GroupFrame(frame, m_gateGroup);
}

// The dynamics level goes out as its low 16 bits.
CSendData* CMusic_InData::PackDynamicsGroup(int frame)
{
    CModelLock lock;
    BYTE* g = LiveGroup(m_pProfile->music.dynamicsGroup);
    if (!g)
        return nullptr;
    PackDynamicsRecord(g, {m_dynamicsLevel, m_dynamicsParam2, m_dynamicsParam3});
    return GroupFrame(frame, m_dynamicsGroup);
}

CSendData* CMusic_InData::BuildBandFrame(int band, int group)
{
    CModelLock lock;
    // Band i lies in group i, so an index that reached the level group would overwrite the level
    // settings.
    if (band < 0 || band >= GetBandCount() || band >= m_pProfile->music.levelGroup)
        return nullptr;
    BYTE* g = LiveGroup(band);
    const BYTE* record = m_eq.PackBand(band);
    // Both pointers are tested before the copy, so a failure leaves the image unchanged.
    if (!g || !record)
        return nullptr;
    std::memcpy(g, record, kGroupSize);
    return GroupFrame(1, group);
}

BOOL CMusic_InData::PackAllToImage()
{
    CModelLock lock;
    const SMusicProfile& layout = m_pProfile->music;
    BYTE* block = LiveGroup(0);
    BYTE* name = LiveGroup(layout.nameGroup);
    // Tested before the first write, so without a live block nothing is packed.
    if (!block || !name)
        return FALSE;
    m_eq.PackBands(block, layout.levelGroup);
    // The result is held until the end, because a refused name must not keep the other groups from
    // being written.
    const BOOL nameFits = TextToField(name, kNameFieldBytes, m_name);
    PackLevelGroup(0);
    PackCrossoverGroup(0);
    PackDynamicsGroup(0);
    PackGateGroup(0);
    return nameFits;
}

CSendData* CMusic_InData::BuildBlockFrame(int preset, BOOL* nameFits)
{
    CModelLock lock;
    const BOOL fits = PackAllToImage();
    if (nameFits)
        *nameFits = fits;
    // Tested separately because FALSE from the packing can also mean a refused name. In that case
    // the frame is still built, with the old name bytes in the block.
    if (!LiveGroup(0))
        return nullptr;
    return m_pProfile->image->blockFrame(preset, kBlockMusic, m_channelIndex);
}
