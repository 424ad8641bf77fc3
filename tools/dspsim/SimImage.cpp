#include "tools/dspsim/SimImage.h"

#include <algorithm>

namespace dspsim {

namespace {

// A flat band: 1000 Hz, gain code 600 (0 dB), bandwidth 0, slope 0, peaking.
void WriteFlatBands(BYTE* area, int count)
{
    for (int g = 0; g < count; ++g) {
        BYTE* p = area + g * kGroupSize;
        p[0] = 0xE8;
        p[1] = 0x03;
        p[2] = 0x58;
        p[3] = 0x02;
        p[4] = p[5] = p[6] = p[7] = 0;
    }
}

constexpr BYTE kDefaultItem2[kSystemBlockSize] = {1, 0, 3, 0, 0xFF, 0, 0, 2};
constexpr BYTE kDefaultItem5[kSystemBlockSize] = {60, 0, 0, 0, 0, 0, 1, 0};
constexpr BYTE kDefaultItem6[kSystemBlockSize] = {6, 12, 15, 18, 22, 23, 0, 0};

}  // namespace

CSimImage::CSimImage()
{
    ResetToDefaults();
}

void CSimImage::ResetToDefaults()
{
    for (auto& preset : m_presets) {
        preset.fill(0);
        BYTE* base = preset.data();
        for (int c = 0; c < kMusicChannels; ++c) {
            BYTE* music = base + kMusicOffset + c * kMusicSize;
            WriteFlatBands(music, 31);
            music[31 * kGroupSize + 2] = 1;   // graphic equaliser mode
        }
        WriteFlatBands(base + kMicOffset, 9);
        for (int c = 0; c < kOutputChannels; ++c)
            WriteFlatBands(base + kOutputOffset + c * kOutputSize, 9);
        WriteFlatBands(base + kEffectOffset, 8);
    }
    for (int p = 1; p < kPresetCount; ++p) {
        std::fill_n(m_presets[static_cast<std::size_t>(p)].data() + kNameOffset, 15, BYTE(' '));
        m_presets[static_cast<std::size_t>(p)][kNameOffset + 15] = 0;
    }
    m_system.fill(0);
    std::copy_n(kDefaultItem2, kSystemBlockSize, m_system.data() + kSysItem2Offset);
    std::copy_n(kDefaultItem5, kSystemBlockSize, m_system.data() + kSysItem5Offset);
    std::copy_n(kDefaultItem6, kSystemBlockSize, m_system.data() + kSysItem6Offset);
    m_slots.fill(0);
    m_status.fill(0);
}

std::span<BYTE> CSimImage::Preset(int p)
{
    if (p < 0 || p >= kPresetCount)
        return {};
    return m_presets[static_cast<std::size_t>(p)];
}

std::span<const BYTE> CSimImage::Preset(int p) const
{
    if (p < 0 || p >= kPresetCount)
        return {};
    return m_presets[static_cast<std::size_t>(p)];
}

std::span<BYTE> CSimImage::Block(int p, int type, int channel)
{
    const SBlockLayout* layout = FindBlockLayout(type);
    std::span<BYTE> preset = Preset(p);
    if (layout == nullptr || preset.empty() || channel < 0 || channel >= layout->channels)
        return {};
    return preset.subspan(static_cast<std::size_t>(layout->ChannelOffset(channel)),
                          static_cast<std::size_t>(layout->size));
}

std::span<const BYTE> CSimImage::Block(int p, int type, int channel) const
{
    return const_cast<CSimImage*>(this)->Block(p, type, channel);
}

std::span<BYTE> CSimImage::SystemBlock(int item)
{
    int offset = -1;
    switch (item) {
    case kItemInputBlock: offset = kSysItem2Offset; break;
    case kItemMaster: offset = kSysItem5Offset; break;
    case kItemOutputRoles: offset = kSysItem6Offset; break;
    default: return {};
    }
    return std::span<BYTE>(m_system).subspan(static_cast<std::size_t>(offset), kSystemBlockSize);
}

std::array<BYTE, kStatusSize> CSimImage::StatusReport() const
{
    std::array<BYTE, kStatusSize> report = m_status;
    report[kStatusMusicInput] = m_system[kSysItem2Offset + 0];
    report[kStatusInputSource] = m_system[kSysItem2Offset + 4];
    return report;
}

void CSimImage::SetVersionText(const std::string& text)
{
    m_version.fill(' ');
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kVersionSize), m_version.begin());
}

}  // namespace dspsim
