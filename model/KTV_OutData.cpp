/*
 * Holds the settings of one output channel, marks the parameter groups that changed and passes
 * linked edits to other outputs. A typical setter takes the model lock, narrows and stores the
 * value, sets the group's dirty word from ChannelDeviceConnected and, for linked settings, calls
 * Propagate. Propagate hands the values to the outputs of the same link group through the
 * ApplyLinked methods, which do not pass them on again. The bands and the crossover live in m_eq,
 * and the response curve is calculated from it.
 */
#include "model/KTV_OutData.h"

#include <cassert>
#include <cstring>

#include "model/Conversions.h"
#include "model/ModelLock.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"

CKTV_OutData::CKTV_OutData() : CKTV_OutData(GetChannelProfile()) {}

// Keeps the address of the profile, so the profile must outlive the channel. The defaults are
// written straight to the members, not through the setters, so nothing is passed to linked outputs
// and no dirty word is set here.
CKTV_OutData::CKTV_OutData(const SChannelProfile& profile)
    : m_pProfile(&profile), m_eq(ChannelFilterProfile(profile))
{
    const SOutputProfile& p = profile.output;
    m_on = static_cast<BYTE>(p.defaultOn);
    m_gain = static_cast<SHORT>(p.defaultGain);
    m_mutedByGain = FALSE;
    m_delay = static_cast<SHORT>(p.defaultDelay);
    m_geqMode = static_cast<BYTE>(p.defaultGeqMode);
    m_limiterThreshold = static_cast<SHORT>(p.defaultLimiterThreshold);
    m_limiterAttack = static_cast<SHORT>(p.defaultLimiterAttack);
    m_limiterRelease = static_cast<SHORT>(p.defaultLimiterRelease);
    std::memcpy(m_compressor, p.defaultCompressor, sizeof m_compressor);
    m_inputLeftLevel = static_cast<BYTE>(p.defaultInputLeftLevel);
    m_inputRightLevel = static_cast<BYTE>(p.defaultInputRightLevel);
    m_mixLevel5 = static_cast<BYTE>(p.defaultMixLevel5);
    m_mixLevel4 = static_cast<BYTE>(p.defaultMixLevel4);
    m_mixLevel3 = static_cast<BYTE>(p.defaultMixLevel3);
    m_balance = static_cast<BYTE>(p.defaultBalance);
    m_switchBits = static_cast<BYTE>(p.defaultSwitchBits);
    m_inputLeftOff = p.defaultInputLeftOff;
    m_inputRightOff = p.defaultInputRightOff;
}

CKTV_OutData* CKTV_OutData::CreateObject()
{
    return new CKTV_OutData();
}

// --- Set-up ------------------------------------------------------------------

void CKTV_OutData::BuildEq(int bandCount, int group, int highPassDragRule, int highPassHz, int lowPassHz)
{
    CModelLock lock;
    m_eq.BuildOutputEq(bandCount, group, highPassDragRule, highPassHz, lowPassHz);
}

// The index is also this output's slot in the tables Propagate reads, so it must match the
// position at which the output is registered. With channelIndexOpensInput set, index 2 opens the
// left input at level 1 and index 3 the right one; the opposite side keeps what it had, and
// indexes from 6 up change neither.
void CKTV_OutData::SetChannelIndex(int index)
{
    CModelLock lock;
    m_channelIndex = static_cast<BYTE>(index);
    if (!m_pProfile->output.channelIndexOpensInput)
        return;
    // The first six outputs start with their own side of the stereo input.
    switch (index) {
    case 0:
    case 2:
    case 4:
        m_inputLeftOff = FALSE;
        m_inputLeftLevel = 1;
        break;
    case 1:
    case 3:
    case 5:
        m_inputRightOff = FALSE;
        m_inputRightLevel = 1;
        break;
    default:
        break;
    }
}

// --- Setters -----------------------------------------------------------------

void CKTV_OutData::SetName(const CString& name)
{
    CModelLock lock;
    m_name = name;
    m_nameDirty = ChannelDeviceConnected(*m_pProfile);
}

void CKTV_OutData::SetGain(int code)
{
    CModelLock lock;
    m_gain = static_cast<SHORT>(code);
    // Derived from the stored gain: code 0 sets the mute flag and 450 clears it. Linked outputs
    // derive theirs from the received gain in the same way.
    m_mutedByGain = m_gain == 0;
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
    Propagate(Link::level);
}

// Leaves m_gain alone, so the gain is still there after unmuting. The flag is not passed to linked
// outputs, and the next SetGain overwrites it.
void CKTV_OutData::SetMutedByGain(int muted)
{
    CModelLock lock;
    m_mutedByGain = muted;
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

// Marks the level group but does not call Propagate, since ApplyLinkedLevel ignores the delay; the
// on state below is handled alike.
void CKTV_OutData::SetDelay(int code)
{
    CModelLock lock;
    m_delay = static_cast<SHORT>(code);
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

void CKTV_OutData::SetChannelOn(int on)
{
    CModelLock lock;
    m_on = static_cast<BYTE>(on);
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

void CKTV_OutData::SetPolarity(int polarity)
{
    CModelLock lock;
    m_polarity = static_cast<BYTE>(polarity);
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
    Propagate(Link::level);
}

void CKTV_OutData::SetGeqMode(int mode)
{
    CModelLock lock;
    m_geqMode = static_cast<BYTE>(mode);
    ApplyGeqModeToBands();
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
    Propagate(Link::level);
}

// A role outside the crossover table is still stored, but the filters stay as they are.
// m_levelDirty is not touched here; SetRoleAndMarkLevel is the role setter that marks it.
void CKTV_OutData::SetSpeakerRole(int role)
{
    CModelLock lock;
    m_speakerRole = static_cast<BYTE>(role);
    PresetCrossoverForRole(role);
}

// The record holds four bytes for each filter, high-pass first: a frequency word, a design byte
// and a slope byte. The low-pass therefore has its frequency at offset 4, design at 6 and slope at
// 7. A null record stores the role alone.
void CKTV_OutData::SetSpeakerRoleAndCrossover(int role, const BYTE* record)
{
    CModelLock lock;
    m_speakerRole = static_cast<BYTE>(role);
    if (!record)
        return;
    CFilter* filters[2] = {GetHighPass(), GetLowPass()};
    for (int k = 0; k < 2; ++k) {
        CFilter* f = filters[k];
        if (!f)
            continue;
        const BYTE* p = record + 4 * k;
        f->SetFreq(ReadImageWord(p), TRUE);
        f->SetDesign(p[2], TRUE);
        f->SetSlope(p[3], TRUE);
    }
}

// The drag rule of the role's crossover preset (11 for the tweeter roles),
// without the preset itself.
void CKTV_OutData::SetRoleAndDragRule(int role)
{
    CModelLock lock;
    m_speakerRole = static_cast<BYTE>(role);
    CFilter* hp = GetHighPass();
    if (!hp)
        return;
    // A role outside the table has no row to read and gets rule 12, so the range check must come
    // before the lookup.
    const bool known = role >= 0 && role < kRoleCrossoverCount;
    hp->SetDragRule(known ? m_pProfile->output.roleCrossover[role].highPassDragRule : 12);
}

void CKTV_OutData::SetRoleAndMarkLevel(int role)
{
    CModelLock lock;
    m_speakerRole = static_cast<BYTE>(role);
    // The role goes out with the level group even before the image is in
    // step with the device.
    m_levelDirty = 1;
}

void CKTV_OutData::PresetCrossoverForRole(int role)
{
    CModelLock lock;
    if (role < 0 || role >= kRoleCrossoverCount)
        return;
    CFilter* hp = GetHighPass();
    CFilter* lp = GetLowPass();
    if (!hp || !lp)
        return;
    const SRoleCrossover& row = m_pProfile->output.roleCrossover[role];
    hp->SetDragRule(12);
    hp->SetDragRule(row.highPassDragRule);
    hp->SetFreq(row.highPassHz, TRUE);
    hp->SetDesign(row.highPassDesign, TRUE);
    hp->SetSlope(row.highPassSlope, TRUE);
    lp->SetFreq(row.lowPassHz, TRUE);
    lp->SetDesign(row.lowPassDesign, TRUE);
    lp->SetSlope(row.lowPassSlope, TRUE);
}

// Writes one word of the compressor record and nothing else; the setters below mark the group and
// call Propagate. Threshold is at offset 0, attack at 2, release at 4, and the ratio is a single
// byte at 6.
void CKTV_OutData::SetCompressorWord(int offset, int value)
{
    CModelLock lock;
    WriteImageWord(m_compressor + offset, value);
}

void CKTV_OutData::SetCompressorThreshold(int value)
{
    CModelLock lock;
    if (static_cast<SHORT>(value) == GetCompressorThreshold())
        return;
    SetCompressorWord(0, value);
    m_compressorDirty = ChannelDeviceConnected(*m_pProfile);
    Propagate(Link::compressor);
}

void CKTV_OutData::SetCompressorAttack(int value)
{
    CModelLock lock;
    SetCompressorWord(2, value);
    m_compressorDirty = ChannelDeviceConnected(*m_pProfile);
    Propagate(Link::compressor);
}

void CKTV_OutData::SetCompressorRelease(int value)
{
    CModelLock lock;
    SetCompressorWord(4, value);
    m_compressorDirty = ChannelDeviceConnected(*m_pProfile);
    Propagate(Link::compressor);
}

void CKTV_OutData::SetCompressorRatio(int value)
{
    CModelLock lock;
    m_compressor[6] = static_cast<BYTE>(value);
    m_compressorDirty = ChannelDeviceConnected(*m_pProfile);
    Propagate(Link::compressor);
}

// An unchanged value marks nothing and is not passed on.
void CKTV_OutData::SetLimiterValue(SHORT& member, int value)
{
    CModelLock lock;
    if (static_cast<SHORT>(value) == member)
        return;
    // Stored before the Propagate call, which reads all three limiter values from the object;
    // member must therefore refer to one of this output's own limiter fields.
    member = static_cast<SHORT>(value);
    m_limiterDirty = ChannelDeviceConnected(*m_pProfile);
    Propagate(Link::limiter);
}

void CKTV_OutData::SetLimiterThreshold(int value)
{
    CModelLock lock;
    SetLimiterValue(m_limiterThreshold, value);
}

void CKTV_OutData::SetLimiterAttack(int value)
{
    CModelLock lock;
    SetLimiterValue(m_limiterAttack, value);
}

void CKTV_OutData::SetLimiterRelease(int value)
{
    CModelLock lock;
    SetLimiterValue(m_limiterRelease, value);
}

void CKTV_OutData::SetInputLeftLevel(int level)
{
    CModelLock lock;
    m_inputLeftLevel = static_cast<BYTE>(level);
    m_mixDirty = ChannelDeviceConnected(*m_pProfile);
    Propagate(Link::mix);
}

void CKTV_OutData::SetInputRightLevel(int level)
{
    CModelLock lock;
    m_inputRightLevel = static_cast<BYTE>(level);
    m_mixDirty = ChannelDeviceConnected(*m_pProfile);
    Propagate(Link::mix);
}

void CKTV_OutData::SetMixLevel1(int level)
{
    SetInputLeftLevel(level);
}

void CKTV_OutData::SetMixLevel2(int level)
{
    SetInputRightLevel(level);
}

void CKTV_OutData::SetMixLevel3(int level)
{
    CModelLock lock;
    m_mixLevel3 = static_cast<BYTE>(level);
    m_mixDirty = ChannelDeviceConnected(*m_pProfile);
    Propagate(Link::mix);
}

void CKTV_OutData::SetMixLevel4(int level)
{
    CModelLock lock;
    m_mixLevel4 = static_cast<BYTE>(level);
    // Level 0 sets the off flag and a non-zero level clears it, replacing what SetMixLevel4Off had
    // set. Level 5 works the same way.
    m_mixLevel4Off = level == 0;
    m_mixDirty = ChannelDeviceConnected(*m_pProfile);
    // Link::mix carries only the left, right and third levels, so linked outputs receive those and
    // keep their own level 4.
    Propagate(Link::mix);
}

void CKTV_OutData::SetMixLevel5(int level)
{
    CModelLock lock;
    m_mixLevel5 = static_cast<BYTE>(level);
    m_mixLevel5Off = level == 0;
    m_mixDirty = ChannelDeviceConnected(*m_pProfile);
    Propagate(Link::mix);
}

void CKTV_OutData::SetBalance(int balance)
{
    CModelLock lock;
    m_balance = static_cast<BYTE>(balance);
    m_mixDirty = ChannelDeviceConnected(*m_pProfile);
}

void CKTV_OutData::SetSwitchBits(int bits)
{
    CModelLock lock;
    m_switchBits = static_cast<BYTE>(bits);
    m_mixDirty = ChannelDeviceConnected(*m_pProfile);
}

void CKTV_OutData::SetInputLeftOff(int off)
{
    CModelLock lock;
    m_inputLeftOff = off;
    // Switching the input back on gives level 1, not the level it had: 5 becomes 0 when off and 1
    // when on again.
    m_inputLeftLevel = off ? 0 : 1;
    m_mixDirty = ChannelDeviceConnected(*m_pProfile);
    Propagate(Link::mixSwitches);
}

void CKTV_OutData::SetInputRightOff(int off)
{
    CModelLock lock;
    m_inputRightOff = off;
    m_inputRightLevel = off ? 0 : 1;
    m_mixDirty = ChannelDeviceConnected(*m_pProfile);
    Propagate(Link::mixSwitches);
}

void CKTV_OutData::SetMixLevel3Off(int off)
{
    CModelLock lock;
    m_mixLevel3Off = off;
    m_mixDirty = ChannelDeviceConnected(*m_pProfile);
    Propagate(Link::mixSwitches);
}

void CKTV_OutData::SetMixLevel4Off(int off)
{
    CModelLock lock;
    m_mixLevel4Off = off;
    m_mixDirty = ChannelDeviceConnected(*m_pProfile);
}

void CKTV_OutData::SetMixLevel5Off(int off)
{
    CModelLock lock;
    m_mixLevel5Off = off;
    m_mixDirty = ChannelDeviceConnected(*m_pProfile);
}

// --- Links -------------------------------------------------------------------

// Equal link group ids alone decide (the link-on switch is not consulted).
void CKTV_OutData::Propagate(Link what)
{
    // Callers already hold the model lock, so it is not taken here. Mix levels are the one kind a
    // profile can keep from being linked.
    if (what == Link::mix && !m_pProfile->output.linkMixLevels)
        return;
    const SOutputProfile& p = m_pProfile->output;
    // A profile may bring its own tables; otherwise the shared ones are used. The count follows
    // the group table, so with linkGroups set both arrays must hold at least outputCount entries.
    std::atomic<int>* const groups = p.linkGroups ? p.linkGroups : g_outputLinkGroup;
    CKTV_OutData* const* const outputs = p.outputChannels ? p.outputChannels : g_outputChannels;
    const int count = p.linkGroups ? p.outputCount : kOutputChannelCount;
    const int self = m_channelIndex;
    if (self >= count)
        return;
    const int group = groups[self];
    for (int j = 0; j < count; ++j) {
        CKTV_OutData* other = outputs[j];
        // With groups 1, 1, 2, 1 and self 0, outputs 1 and 3 receive the values and output 2 is
        // passed over. Empty slots and this same object under another index are skipped too.
        if (j == self || !other || other == this || groups[j] != group)
            continue;
        // The receivers are reached through the ApplyLinked methods, which never call Propagate.
        // Calling SetGain here instead, for example, would make two linked outputs call each other
        // without end.
        switch (what) {
        case Link::level:
            other->ApplyLinkedLevel(m_on, m_polarity, m_gain, m_delay, m_geqMode, m_speakerRole);
            break;
        case Link::compressor:
            other->ApplyLinkedCompressor(m_compressor);
            break;
        case Link::limiter:
            other->ApplyLinkedLimiter(m_limiterThreshold, m_limiterAttack, m_limiterRelease);
            break;
        case Link::mix:
            other->ApplyLinkedMix(m_inputLeftLevel, m_inputRightLevel, m_mixLevel3);
            break;
        case Link::mixSwitches:
            other->ApplyLinkedMixSwitches(m_inputLeftOff, m_inputRightOff, m_mixLevel3Off);
            break;
        }
    }
}

// The on state and delay arrive but are ignored, so each output keeps its own. The mute flag
// follows the received gain: 300 clears it, even when the sender was muted through SetMutedByGain.
void CKTV_OutData::ApplyLinkedLevel(int /*on*/, int polarity, int gain, int /*delay*/, int geqMode, int role)
{
    CModelLock lock;
    m_gain = static_cast<SHORT>(gain);
    m_mutedByGain = m_gain == 0;
    if (m_geqMode != static_cast<BYTE>(geqMode)) {
        m_geqMode = static_cast<BYTE>(geqMode);
        ApplyGeqModeToBands();
    }
    // The receiver's own profile decides this, not the sender's. The role is stored without
    // loading its crossover row.
    if (m_pProfile->output.linkLevelCopiesPolarityAndRole) {
        m_polarity = static_cast<BYTE>(polarity);
        m_speakerRole = static_cast<BYTE>(role);
    }
    m_levelDirty = ChannelDeviceConnected(*m_pProfile);
}

// Takes the whole record, not just the edited value, so the first compressor edit after linking
// brings all compressor values into line.
void CKTV_OutData::ApplyLinkedCompressor(const BYTE* record)
{
    CModelLock lock;
    if (!record)
        return;
    std::memcpy(m_compressor, record, sizeof m_compressor);
    m_compressorDirty = ChannelDeviceConnected(*m_pProfile);
}

void CKTV_OutData::ApplyLinkedLimiter(int threshold, int attack, int release)
{
    CModelLock lock;
    m_limiterThreshold = static_cast<SHORT>(threshold);
    m_limiterAttack = static_cast<SHORT>(attack);
    m_limiterRelease = static_cast<SHORT>(release);
    m_limiterDirty = ChannelDeviceConnected(*m_pProfile);
}

void CKTV_OutData::ApplyLinkedMix(int inputLeft, int inputRight, int mixLevel3)
{
    CModelLock lock;
    m_inputLeftLevel = static_cast<BYTE>(inputLeft);
    m_inputRightLevel = static_cast<BYTE>(inputRight);
    m_mixLevel3 = static_cast<BYTE>(mixLevel3);
    m_mixDirty = ChannelDeviceConnected(*m_pProfile);
}

// The input switches stay each output's own.
void CKTV_OutData::ApplyLinkedMixSwitches(int, int, int) {}

// --- Dirty words -------------------------------------------------------------

void CKTV_OutData::SetAllDirty(int value)
{
    CModelLock lock;
    m_mixDirty = value;
    m_levelDirty = value;
    m_limiterDirty = value;
    if (m_pProfile->output.hasCompressor)
        m_compressorDirty = value;
    m_eq.AdvanceAllDeviceFreq(value);
}

BOOL CKTV_OutData::TakeCrossoverDirty()
{
    CModelLock lock;
    return m_eq.TakeCrossoverDirty();
}

// --- Getters -----------------------------------------------------------------

void CKTV_OutData::GetLimiter(SHORT* out3) const
{
    if (!out3)
        return;
    out3[0] = m_limiterThreshold;
    out3[1] = m_limiterAttack;
    out3[2] = m_limiterRelease;
}

int CKTV_OutData::GetCompressorThreshold() const
{
    return ReadImageWord(m_compressor + 0);
}

int CKTV_OutData::GetCompressorAttack() const
{
    return ReadImageWord(m_compressor + 2);
}

int CKTV_OutData::GetCompressorRelease() const
{
    return ReadImageWord(m_compressor + 4);
}

void CKTV_OutData::GetCompressor(BYTE* out8) const
{
    if (out8)
        std::memcpy(out8, m_compressor, sizeof m_compressor);
}

// --- Equaliser ---------------------------------------------------------------

CFilter* CKTV_OutData::GetBand(int i) const
{
    assert(i >= 0 && i < m_eq.GetSize());
    return m_eq.GetAt(i);
}

// The profile can limit how many bands are edited; 0 or less means the whole filter list, which
// includes the two crossover filters. The bypass methods below hand this count to the equaliser.
int CKTV_OutData::GetBandCount() const
{
    const int edited = m_pProfile->output.editedBandCount;
    return edited > 0 ? edited : m_eq.GetSize();
}

int CKTV_OutData::BandFilterCount() const
{
    return m_eq.GetBandCount();
}

CFilter* CKTV_OutData::GetHighPass() const
{
    return m_eq.GetHighPass();
}

CFilter* CKTV_OutData::GetLowPass() const
{
    return m_eq.GetLowPass();
}

// The crossover filters are the last two in the list: with 12 filters the high-pass is at 10 and
// the low-pass at 11.
int CKTV_OutData::GetHighPassIndex() const
{
    return m_eq.GetSize() - 2;
}

int CKTV_OutData::GetLowPassIndex() const
{
    return m_eq.GetSize() - 1;
}

BYTE CKTV_OutData::GetCrossoverGroup() const
{
    const CFilter* hp = GetHighPass();
    return hp ? hp->GetGroupByte() : 0;
}

void CKTV_OutData::ApplyGeqModeToBands()
{
    m_eq.SetBandsGeqMode(m_geqMode);
}

void CKTV_OutData::BypassBands(int on)
{
    CModelLock lock;
    m_eq.SetAllBypass(GetBandCount(), on);
}

// Asks the equaliser afresh and stores the answer. BypassBands does not update m_allBypassed and
// Serialize writes the stored value, so this must run first for that value to be current.
BOOL CKTV_OutData::UpdateAllBandsBypassed()
{
    CModelLock lock;
    m_allBypassed = m_eq.AreAllBypassed(GetBandCount());
    return m_allBypassed;
}

// --- Copies ------------------------------------------------------------------

void CKTV_OutData::CopyLinkedSettingsFrom(const CKTV_OutData& other)
{
    CModelLock lock;
    if (&other == this)
        return;
    // Name, on state, polarity, delay, role and mix stay this output's own. The method itself sets
    // none of the output's dirty words and does not call Propagate, so both are left to the
    // caller.
    m_eq.CopyFrom(other.m_eq);
    m_gain = other.m_gain;
    m_mutedByGain = m_gain == 0;
    m_geqMode = other.m_geqMode;
    ApplyGeqModeToBands();
    if (m_pProfile->output.hasCompressor)
        std::memcpy(m_compressor, other.m_compressor, sizeof m_compressor);
    m_limiterThreshold = other.m_limiterThreshold;
    m_limiterAttack = other.m_limiterAttack;
    m_limiterRelease = other.m_limiterRelease;
    RecalcResponseCurve();
}

void CKTV_OutData::CopyFrom(const CKTV_OutData& other)
{
    CModelLock lock;
    if (&other == this)
        return;
    // This output's profile, not the source's, chooses between two sets. This one takes the
    // filters, level values and limiter and leaves the name, on state and mix alone.
    if (m_pProfile->output.copyFromTakesLinkedSet) {
        m_eq.CopyFrom(other.m_eq);
        m_polarity = other.m_polarity;
        m_gain = other.m_gain;
        m_mutedByGain = other.m_mutedByGain;
        m_delay = other.m_delay;
        m_geqMode = other.m_geqMode;
        ApplyGeqModeToBands();
        m_speakerRole = other.m_speakerRole;  // level byte 7
        m_limiterThreshold = other.m_limiterThreshold;
        m_limiterAttack = other.m_limiterAttack;
        m_limiterRelease = other.m_limiterRelease;
        RecalcResponseCurve();
        return;
    }
    // The other set adds the name, on state, balance and the first three mix levels with their off
    // flags; the compressor, mix levels 4 and 5 and the switch bits stay as they are.
    m_name = other.m_name;
    m_on = other.m_on;
    m_polarity = other.m_polarity;
    m_gain = other.m_gain;
    m_mutedByGain = other.m_mutedByGain;
    m_delay = other.m_delay;
    m_speakerRole = other.m_speakerRole;
    m_limiterThreshold = other.m_limiterThreshold;
    m_limiterAttack = other.m_limiterAttack;
    m_limiterRelease = other.m_limiterRelease;
    m_inputLeftLevel = other.m_inputLeftLevel;
    m_inputLeftOff = other.m_inputLeftOff;
    m_inputRightLevel = other.m_inputRightLevel;
    m_inputRightOff = other.m_inputRightOff;
    m_mixLevel3 = other.m_mixLevel3;
    m_mixLevel3Off = other.m_mixLevel3Off;
    m_balance = other.m_balance;
    m_eq.CopyFrom(other.m_eq);
}

// --- Serialisation -----------------------------------------------------------

void CKTV_OutData::Serialize(CArchive& ar)
{
    CModelLock lock;
    // The order and widths written here are the format, so the loading half must read the same
    // sequence with the same types. The compressor, mix levels 4 and 5 and the switch bits are not
    // part of it.
    if (ar.IsStoring()) {
        ar << m_name;
        ar << m_on << m_polarity << m_gain << m_delay << m_speakerRole;
        ar << m_inputLeftLevel << m_inputRightLevel << m_mixLevel3 << m_balance;
        ar << m_limiterAttack << m_limiterThreshold << m_limiterRelease;
        ar << static_cast<LONG>(m_allBypassed);
        m_eq.Serialize(ar);
        return;
    }
    // Everything up to the equaliser is read into locals first, so an archive that fails in these
    // fields leaves the output untouched.
    CString name;
    BYTE on = 0, polarity = 0, role = 0, left = 0, right = 0, mix3 = 0, balance = 0;
    SHORT gain = 0, delay = 0, attack = 0, threshold = 0, release = 0;
    LONG allBypassed = 0;
    ar >> name;
    ar >> on >> polarity >> gain >> delay >> role;
    ar >> left >> right >> mix3 >> balance;
    ar >> attack >> threshold >> release;
    ar >> allBypassed;
    if (ar.IsFailed())
        return;
    m_name = name;
    m_on = on;
    m_polarity = polarity;
    m_gain = gain;
    m_delay = delay;
    m_speakerRole = role;
    m_inputLeftLevel = left;
    m_inputRightLevel = right;
    m_mixLevel3 = mix3;
    m_balance = balance;
    m_limiterAttack = attack;
    m_limiterThreshold = threshold;
    m_limiterRelease = release;
    m_allBypassed = allBypassed;
    // The mute and off flags are not in the archive and are rebuilt from zero values: left level 1
    // and right level 0 load as left on, right off. A non-zero gain muted through SetMutedByGain
    // loads unmuted.
    m_mutedByGain = m_gain == 0;
    m_inputLeftOff = m_inputLeftLevel == 0;
    m_inputRightOff = m_inputRightLevel == 0;
    m_mixLevel3Off = m_mixLevel3 == 0;
    m_eq.Serialize(ar);
}

// --- Curve -------------------------------------------------------------------

void CKTV_OutData::SetGraphRect(const CRect& rect)
{
    CModelLock lock;
    m_curve.SetGraphRect(m_eq, rect);
    RecalcResponseCurve();
}

// The curve is the equaliser's sum alone: the output gain does not move it.
void CKTV_OutData::RecalcResponseCurve()
{
    CModelLock lock;
    // The gain argument is the constant 0.0, so the offset is the y position of zero gain plus
    // plotOffsetY. It depends on the graph height, which SetGraphRect must have set, and on the
    // filter profile.
    m_curveOffset = GainToY(0.0, m_curve.GetHeight(), m_eq.GetProfile().graphTopDb) + m_eq.GetProfile().plotOffsetY;
    m_curve.TakeSumFineCurve(m_eq);
}
