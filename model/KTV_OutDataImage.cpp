// The output channel's block of a preset image: loading, the group and block
// packers with their frames, and the value texts.
#include <algorithm>
#include <cstring>

#include "model/ChannelRecords.h"
#include "model/ChannelTexts.h"
#include "model/Conversions.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/SendData.h"
#include "model/UiLanguage.h"

namespace {

// Position of each group in this editor's output block.
constexpr int kLevel = kOutputLevelGroup * kGroupSize;
// Byte offsets into a whole block. With 8-byte groups the name group 36 starts at byte 288 and
// ends at 296, the length of the block that LoadFromImage takes.
constexpr int kCrossover = kOutputCrossoverGroup * kGroupSize;
constexpr int kMix = kOutputMixGroup * kGroupSize;
constexpr int kCompressor = kOutputCompressorGroup * kGroupSize;
constexpr int kLimiter = kOutputLimiterGroup * kGroupSize;
constexpr int kName = kOutputNameGroup * kGroupSize;

} // namespace

// The block is picked by m_channelIndex, so SetChannelIndex has to come before packing. Group 0
// gives the start of the block. The packers test the result for null before they write.
BYTE* CKTV_OutData::LiveGroup(int group) const
{
    return ChannelLiveGroup(*m_pProfile->image, kBlockOutput, m_channelIndex, group);
}

CSendData* CKTV_OutData::GroupFrame(int frame, int group) const
{
    // Zero lets PackAllToImage reuse the group packers just for the bytes they write, with no
    // frame made that somebody would have to free.
    if (!frame)
        return nullptr;
    return m_pProfile->image->groupFrame(kBlockOutput, m_channelIndex, group);
}

// --- Loading -----------------------------------------------------------------

BOOL CKTV_OutData::LoadFromImage(BYTE* block)
{
    CModelLock lock;
    if (!block)
        return FALSE;
    // The bands fill the groups before the level group, so that group's index also marks the end
    // of the band data. UnpackLevelGroup then applies the loaded GEQ mode to them.
    m_eq.UnpackBands(block, kOutputLevelGroup);
    m_name = CharsToText(block + kName, kNameFieldBytes);
    UnpackLevelGroup(block + kLevel);
    UnpackCrossoverGroup(block + kCrossover);
    if (m_pProfile->output.hasCompressor)
        std::memcpy(m_compressor, block + kCompressor, sizeof m_compressor);
    UnpackLimiterGroup(block + kLimiter);
    if (m_pProfile->output.mixGroupOnDevice)
        UnpackMixGroup(block + kMix);
    return TRUE;
}

// The role is only stored: a loaded crossover stays as the device has it.
void CKTV_OutData::UnpackLevelGroup(const BYTE* group)
{
    CModelLock lock;
    if (!group)
        return;
    m_on = group[kOutputLevelOn];
    m_polarity = group[kOutputLevelPolarity];
    m_delay = static_cast<SHORT>(ReadImageWord(group + kOutputLevelDelay));
    m_gain = static_cast<SHORT>(ReadImageWord(group + kOutputLevelGain));
    // The group has no mute byte: a gain of 0 stands for mute. PackLevelGroup writes 0 for a muted
    // output, so one with gain 40 that is packed muted and loaded again comes back muted with gain
    // 0.
    m_mutedByGain = m_gain == 0;
    m_geqMode = group[kOutputLevelGeqMode];
    ApplyGeqModeToBands();
    m_speakerRole = group[kOutputLevelRole];
}

void CKTV_OutData::UnpackCrossoverGroup(BYTE* group)
{
    CModelLock lock;
    if (!group)
        return;
    const int slopeMax = m_pProfile->output.crossoverSlopeMax;
    // A negative limit means no limit. With a limit of 5, a slope byte of 7 becomes 5 and one of 3
    // stays.
    if (slopeMax >= 0) {
        // Codes beyond the limit are not meant for this device: keep the
        // limit in the group too, so it is what gets sent back.
        for (int at : {kXoverHpSlope, kXoverLpSlope}) {
            if (group[at] > slopeMax)
                group[at] = static_cast<BYTE>(slopeMax);
        }
    }
    // A held crossover filter above the cap in force comes in at the cap, in
    // the group as well, so the cap is what the device gets back.
    CFilter* filters[2] = {GetHighPass(), GetLowPass()};
    for (int k = 0; k < 2; ++k) {
        // A cap of 0, also used for a filter that is missing, leaves the frequency alone. With a
        // cap of 300, a stored 500 is rewritten as 300.
        const int cap = filters[k] ? filters[k]->CrossoverCapHz() : 0;
        BYTE* freq = group + (k == 0 ? kXoverHpFreq : kXoverLpFreq);
        if (cap > 0 && ReadImageWord(freq) > cap)
            WriteImageWord(freq, cap);
    }
    // Last, so that the filters take the slopes and frequencies already limited above.
    LoadCrossoverRecord(group, GetHighPass(), GetLowPass());
}

void CKTV_OutData::UnpackLimiterGroup(const BYTE* group)
{
    CModelLock lock;
    if (!group)
        return;
    m_limiterThreshold = static_cast<SHORT>(ReadImageWord(group + 0));
    // Two layouts share this group. As bytes, attack and release sit at offsets 2 and 3; as words,
    // they start at 2 and 4. PackLimiterGroup has to follow the same choice, or a loaded limiter
    // would be written back garbled.
    if (m_pProfile->output.limiterCodesAsBytes) {
        m_limiterAttack = group[2];
        m_limiterRelease = group[3];
    } else {
        m_limiterAttack = static_cast<SHORT>(ReadImageWord(group + 2));
        m_limiterRelease = static_cast<SHORT>(ReadImageWord(group + 4));
    }
}

void CKTV_OutData::UnpackMixGroup(const BYTE* group)
{
    CModelLock lock;
    if (!group)
        return;
    m_inputLeftLevel = group[0];
    m_inputRightLevel = group[1];
    m_mixLevel3 = group[2];
    m_mixLevel4 = group[3];
    // The off flags are not in the group but follow from it: a level of 0 loads as off. Mix level
    // 5 and its flag have no byte here and keep their values.
    m_inputLeftOff = group[0] == 0;
    m_inputRightOff = group[1] == 0;
    m_mixLevel3Off = group[2] == 0;
    m_mixLevel4Off = group[3] == 0;
}

// --- Group packers -----------------------------------------------------------

CSendData* CKTV_OutData::PackLevelGroup(int frame)
{
    CModelLock lock;
    BYTE* g = LiveGroup(kOutputLevelGroup);
    if (!g)
        return nullptr;
    g[kOutputLevelOn] = m_on;
    g[kOutputLevelPolarity] = m_polarity;
    // Gain goes out as 0 while muted; m_gain itself keeps its code for when the mute ends.
    WriteImageWord(g + kOutputLevelGain, GetEffectiveGain());
    WriteImageWord(g + kOutputLevelDelay, m_delay);
    g[kOutputLevelGeqMode] = m_geqMode;
    g[kOutputLevelRole] = m_speakerRole;
    return GroupFrame(frame, m_levelGroup);
}

CSendData* CKTV_OutData::PackCrossoverGroup(int frame)
{
    CModelLock lock;
    BYTE* g = LiveGroup(kOutputCrossoverGroup);
    if (!g)
        return nullptr;
    PackCrossoverRecord(g, GetHighPass(), GetLowPass());
    return GroupFrame(frame, kOutputCrossoverGroup);
}

CSendData* CKTV_OutData::PackCompressorGroup(int frame)
{
    CModelLock lock;
    // Null here even when a frame was asked for, with the live bytes left alone, so callers must
    // accept null.
    if (!m_pProfile->output.hasCompressor)
        return nullptr;
    BYTE* g = LiveGroup(kOutputCompressorGroup);
    if (!g)
        return nullptr;
    std::memcpy(g, m_compressor, sizeof m_compressor);
    return GroupFrame(frame, m_compressorGroup);
}

CSendData* CKTV_OutData::PackLimiterGroup(int frame)
{
    CModelLock lock;
    BYTE* g = LiveGroup(kOutputLimiterGroup);
    if (!g)
        return nullptr;
    WriteImageWord(g + 0, m_limiterThreshold);
    if (m_pProfile->output.limiterCodesAsBytes) {
        g[2] = static_cast<BYTE>(m_limiterAttack);
        g[3] = static_cast<BYTE>(m_limiterRelease);
    } else {
        WriteImageWord(g + 2, m_limiterAttack);
        WriteImageWord(g + 4, m_limiterRelease);
    }
    return GroupFrame(frame, m_limiterGroup);
}

// What the device expects in group 33 is not known here, so this editor
// neither fills nor sends it.
CSendData* CKTV_OutData::PackMixGroup(int frame)
{
    CModelLock lock;
    if (!m_pProfile->output.mixGroupOnDevice)
        return nullptr;
    BYTE* g = LiveGroup(kOutputMixGroup);
    if (!g)
        return nullptr;
    const BYTE levels[4] = {m_inputLeftLevel, m_inputRightLevel, m_mixLevel3, m_mixLevel4};
    // The clamp keeps the loop inside levels. A count of 2 writes just the two input levels and
    // leaves the other bytes as they are; 0 or less writes nothing, yet a frame is still returned
    // when asked for.
    const int packed = std::clamp(m_pProfile->output.mixGroupPackedLevels, 0, 4);
    for (int i = 0; i < packed; ++i)
        g[i] = levels[i];
    return GroupFrame(frame, kOutputMixGroup);
}

CSendData* CKTV_OutData::BuildNameFrame(BOOL* nameFits)
{
    CModelLock lock;
    BYTE* g = LiveGroup(kOutputNameGroup);
    const BOOL fits = g ? TextToField(g, m_name, kNameFieldBytes) : FALSE;
    if (nameFits)
        *nameFits = fits;
    if (!g)
        return nullptr;
    return GroupFrame(1, m_nameGroup);
}

CSendData* CKTV_OutData::BuildBandFrame(int band, int group)
{
    CModelLock lock;
    if (band < 0 || band >= BandFilterCount())
        return nullptr;
    BYTE* g = LiveGroup(band);
    const BYTE* record = m_eq.PackBand(band);
    // Filters from the level group's index on are not band records: index 31 would otherwise be
    // written over the level group.
    if (!g || !record || band >= kOutputLevelGroup)
        return nullptr;
    std::memcpy(g, record, kGroupSize);
    return GroupFrame(1, group);
}

CSendData* CKTV_OutData::PackCrossoverGroupAtTarget()
{
    CModelLock lock;
    BYTE* g = LiveGroup(kOutputCrossoverGroup);
    if (!g)
        return nullptr;
    CFilter* filters[2] = {GetHighPass(), GetLowPass()};
    for (int k = 0; k < 2; ++k) {
        CFilter* f = filters[k];
        if (!f)
            continue;
        // The high-pass takes bytes 0 to 3 and the low-pass 4 to 7. A missing filter leaves its
        // half of the group unchanged.
        PackCrossoverFilter(f, g + 4 * k, TRUE);
        f->SetDeviceFreq(f->GetFreq());
        // Set and device frequency are equal by now, so no step is left to take.
        f->AdvanceDeviceFreq(0);
    }
    return GroupFrame(1, kOutputCrossoverGroup);
}

BOOL CKTV_OutData::PackAllToImage()
{
    CModelLock lock;
    BYTE* block = LiveGroup(0);
    if (!block)
        return FALSE;
    m_eq.PackBands(block, kOutputLevelGroup);
    const BOOL nameFits = TextToField(block + kName, m_name, kNameFieldBytes);
    PackLevelGroup(0);
    PackCrossoverGroup(0);
    PackCompressorGroup(0);
    PackLimiterGroup(0);
    PackMixGroup(0);
    return nameFits;
}

CSendData* CKTV_OutData::BuildBlockFrame(int preset, BOOL* nameFits)
{
    CModelLock lock;
    // FALSE can mean a refused name or no live block, so the block is tested again below: a
    // refused name still gives a frame, a missing block gives null.
    const BOOL fits = PackAllToImage();
    if (nameFits)
        *nameFits = fits;
    if (!LiveGroup(0))
        return nullptr;
    return m_pProfile->image->blockFrame(preset, kBlockOutput, m_channelIndex);
}

void CKTV_OutData::GetCrossoverRecord(BYTE* out8) const
{
    CModelLock lock;
    if (!out8)
        return;
    std::memset(out8, 0, kCrossoverRecordBytes);
    PackCrossoverRecord(out8, GetHighPass(), GetLowPass());
}

// --- Texts -------------------------------------------------------------------

CString CKTV_OutData::FormatGain() const
{
    if (m_mutedByGain)
        return CString("-60.0dB");
    const SOutputProfile& p = m_pProfile->output;
    CString text;
    // With a step of 0.1 and an offset of -60, code 600 reads 0.0dB.
    text.Format("%0.1fdB", m_gain * p.gainStepDb + p.gainOffsetDb);
    return text;
}

CString CKTV_OutData::FormatPolarity() const
{
    return FormatPolarityText(m_polarity);
}

CString CKTV_OutData::FormatChannelOn() const
{
    const SOutputProfile& p = m_pProfile->output;
    if (IsChineseUi() && p.onTextCn && p.offTextCn)
        return CString(m_on ? p.onTextCn : p.offTextCn);
    return FormatOnOffText(m_on);
}

CString CKTV_OutData::FormatDelay() const
{
    return FormatDelayCodeText(m_delay);
}

CString CKTV_OutData::FormatLimiterThreshold() const
{
    CString text;
    // Tenths of a dB above -30: code 0 reads -30.0dBu, code 300 reads 0.0dBu.
    text.Format("%0.1fdBu", m_limiterThreshold * 0.1 - 30.0);
    return text;
}

CString CKTV_OutData::FormatLimiterAttack() const
{
    CString text;
    // Codes 0 to 6 run from 0.3ms to 0.9ms in tenths; from 7 on the step is 1ms, so 7 reads 1ms
    // and 16 reads 10ms.
    if (m_limiterAttack <= 6)
        text.Format("%0.1fms", (m_limiterAttack + 3) * 0.1);
    else
        text.Format("%dms", m_limiterAttack - 6);
    return text;
}

CString CKTV_OutData::FormatLimiterRelease() const
{
    static const char* const kTexts[] = {"Atk * 2", "Atk * 4", "Atk * 6", "Atk * 8", "Atk * 16", "Atk * 32"};
    // Release is a multiple of the attack time, picked by code: 2 reads Atk * 6.
    // UnpackLimiterGroup stores the device's value unchecked, so the range test keeps the lookup
    // inside the table.
    if (m_limiterRelease < 0 || m_limiterRelease > 5)
        return CString();
    return CString(kTexts[m_limiterRelease]);
}

namespace {
CString PercentOrZero(BOOL off, int level)
{
    // The off flag wins over the level, which stays stored: level 80 with the flag set reads 0%.
    if (off)
        return CString("0%");
    CString text;
    text.Format("%d%%", level);
    return text;
}
} // namespace

CString CKTV_OutData::FormatInputLeftLevel() const
{
    return PercentOrZero(m_inputLeftOff, m_inputLeftLevel);
}

CString CKTV_OutData::FormatInputRightLevel() const
{
    return PercentOrZero(m_inputRightOff, m_inputRightLevel);
}

CString CKTV_OutData::FormatMixLevel3() const
{
    return PercentOrZero(m_mixLevel3Off, m_mixLevel3);
}

CString CKTV_OutData::FormatBalance() const
{
    CString text;
    text.Format("%d%%:%d%%", m_balance, 100 - m_balance);
    return text;
}
