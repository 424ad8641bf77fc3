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

CSimImage::CSimImage(const SSimLayout& layout) : m_layout(&layout)
{
    m_presets.assign(static_cast<std::size_t>(layout.imagePrograms),
                     std::vector<BYTE>(static_cast<std::size_t>(layout.programSize), 0));
    m_effectPrograms.assign(static_cast<std::size_t>(layout.effectPrograms), {});
    std::size_t records = 0;
    for (const SItemLayout& i : layout.items)
        records += static_cast<std::size_t>(i.size);
    m_records.assign(records, 0);
    m_status.assign(static_cast<std::size_t>(layout.statusSize), 0);
    ResetToDefaults();
}

void CSimImage::ResetToDefaults()
{
    if (m_layout->IsLineB()) {
        ResetLineB();
        return;
    }
    for (auto& preset : m_presets) {
        std::fill(preset.begin(), preset.end(), BYTE(0));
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
    std::fill(m_status.begin(), m_status.end(), BYTE(0));
}

void CSimImage::ResetLineB()
{
    for (auto& program : m_presets)
        std::fill(program.begin(), program.end(), BYTE(0));
    BYTE* live = m_presets[0].data();
    WriteFlatBands(live + layoutb::kMicOffset, 9);
    WriteFlatBands(live + layoutb::kMusicOffset, 9);
    for (int c = 0; c < layoutb::kOutputChannels; ++c)
        WriteFlatBands(live + layoutb::kOutputOffset + c * layoutb::kOutputSize, 9);
    WriteFlatBands(live + layoutb::kEffectOffset, 8);
    for (std::size_t p = 1; p < m_presets.size(); ++p) {
        BYTE* program = m_presets[p].data();
        std::fill_n(program + layoutb::kNameOffset, 15, BYTE(' '));
        std::fill_n(program + layoutb::kEffectNameOffset, kNameSize, BYTE(' '));
    }
    for (auto& e : m_effectPrograms)
        e.fill(0);
    std::size_t at = 0;
    for (const SItemLayout& i : m_layout->items) {
        for (int b = 0; b < i.size; ++b)
            m_records[at + static_cast<std::size_t>(b)] = i.defaults ? i.defaults[b] : i.fill;
        at += static_cast<std::size_t>(i.size);
    }
    m_system.fill(0);
    m_slots.fill(0);
    std::fill(m_status.begin(), m_status.end(), BYTE(0));
}

std::span<BYTE> CSimImage::Preset(int p)
{
    if (p < 0 || p >= m_layout->imagePrograms)
        return {};
    return m_presets[static_cast<std::size_t>(p)];
}

std::span<const BYTE> CSimImage::Preset(int p) const
{
    return const_cast<CSimImage*>(this)->Preset(p);
}

std::span<BYTE> CSimImage::EffectProgram(int p)
{
    const int i = p - m_layout->effectProgramFirst;
    if (m_layout->effectPrograms == 0 || i < 0 || i >= m_layout->effectPrograms)
        return {};
    return m_effectPrograms[static_cast<std::size_t>(i)];
}

std::span<BYTE> CSimImage::Name(int p)
{
    std::span<BYTE> program = Preset(p);
    if (program.empty())
        program = EffectProgram(p);
    return program.empty() ? program : program.first(kNameSize);
}

std::span<BYTE> CSimImage::Block(int p, int type, int channel)
{
    const SBlockLayout* layout = m_layout->FindBlock(type);
    if (layout == nullptr || !layout->HasChannel(channel))
        return {};
    std::span<BYTE> effect = EffectProgram(p);
    if (!effect.empty())
        return type == kBlockEffect ? effect.subspan(kNameSize) : std::span<BYTE>();
    std::span<BYTE> preset = Preset(p);
    if (preset.empty())
        return {};
    return preset.subspan(static_cast<std::size_t>(layout->ChannelOffset(channel)),
                          static_cast<std::size_t>(layout->size));
}

std::span<BYTE> CSimImage::Record(int item)
{
    std::size_t at = 0;
    for (const SItemLayout& i : m_layout->items) {
        if (i.item == item)
            return std::span<BYTE>(m_records).subspan(at, static_cast<std::size_t>(i.size));
        at += static_cast<std::size_t>(i.size);
    }
    return {};
}

std::span<const BYTE> CSimImage::Record(int item) const
{
    return const_cast<CSimImage*>(this)->Record(item);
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
    std::array<BYTE, kStatusSize> report{};
    std::copy_n(m_status.begin(), std::min<std::size_t>(m_status.size(), kStatusSize), report.begin());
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
