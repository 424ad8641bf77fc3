#include "tools/dspsim/SimImage.h"

#include <algorithm>
#include <iterator>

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

// Byte 0 (the selected music input) comes from SLineAPowerOn.
constexpr BYTE kDefaultItem2[kSystemBlockSize] = {1, 0, 3, 0, 0xFF, 0, 0, 2};
constexpr BYTE kDefaultItem5[kSystemBlockSize] = {60, 0, 0, 0, 0, 0, 1, 0};

// ---- line A's factory settings ----
// Speaker roles are item 6's; the names are those of line A's default
// roles: front left and right, rear left and right (full range), the two
// subwoofers; outputs 7 and 8 carry none.
constexpr const char* kFactoryOutputNames[kOutputChannels] = {"FL",   "FR",   "RL",    "RR",
                                                              "SubL", "SubR", "Out 7", "Out 8"};
constexpr const char* kFactoryMusicNames[kMusicChannels] = {"Music 1", "Music 2", "Music 3",
                                                            "Music 4", "Music 5", "Music 6"};
// Band frequencies in Hz: the outputs' ten parametric bands then a
// third-octave row; the music inputs' fifteen bands then the upper
// third-octave row; the microphone's nine; the effect's three.
constexpr int kFactoryOutputHz[31] = {
    31,  65,  125, 250, 500, 1000, 2000, 4000, 8000, 16000,
    200, 250, 315, 400, 500, 630,  800,  1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500,
    16000, 20000,
};
constexpr int kFactoryMusicHz[31] = {
    20,  32,  53,   87,   143,  235,  386,  632,  1035, 1696, 2778, 4551, 7455, 12210, 20000,
    630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000,
};
constexpr int kFactoryMicHz[9] = {63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
constexpr int kFactoryEffectHz[3] = {100, 1000, 10000};
constexpr int kFactoryBandwidth = 52;   // 0.57 octave
constexpr int kFactoryGain = 600;       // 0 dB, bands and levels alike
constexpr int kFactoryMicGain = 400;
constexpr int kFactoryLowestHz = 20;
constexpr int kFactoryHighestHz = 20000;
constexpr BYTE kFactoryLinkwitzRiley = 0;
constexpr BYTE kFactoryButterworth = 2;
constexpr BYTE kFactoryDefaultPresetName[] = "Custom";

void FactoryPutWord(BYTE* at, int value)
{
    at[0] = static_cast<BYTE>(value & 0xFF);
    at[1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

// Peaking bands at the given frequencies, 0 dB, 0.57 octave (or the
// bandwidth index given).
void WriteFactoryBands(BYTE* area, const int* hz, int count, int bandwidth = kFactoryBandwidth)
{
    for (int g = 0; g < count; ++g) {
        BYTE* p = area + g * kGroupSize;
        FactoryPutWord(p, hz[g]);
        FactoryPutWord(p + 2, kFactoryGain);
        FactoryPutWord(p + 4, bandwidth);
        p[6] = 0;
        p[7] = 0;
    }
}

// A crossover group that passes the whole range.
void FactoryWriteFullRange(BYTE* group, BYTE design, BYTE slope)
{
    FactoryPutWord(group, kFactoryLowestHz);
    group[2] = design;
    group[3] = slope;
    FactoryPutWord(group + 4, kFactoryHighestHz);
    group[6] = design;
    group[7] = slope;
}

// ---- line B's demonstration memory ----
constexpr char kDemoProgramName[] = "DSPSIM DEMO";
// Per output: gain code (1 dB steps, 60 is 0 dB), delay code, and the
// crossover's high-pass and low-pass frequencies.
struct SDemoOutput {
    int gain, delay, highPassHz, lowPassHz;
};
// The delays are those of the current listening position (the first).
constexpr SDemoOutput kDemoOutputs[layoutb::kOutputChannels] = {
    {54, 96, 2000, 20000}, {54, 24, 2000, 20000}, {57, 72, 80, 2000},
    {57, 0, 80, 2000},     {51, 48, 20, 20000},   {58, 120, 20, 80},
};
// The listening positions' delays (front left, front centre, front right,
// rear centre), per output in 1/48 ms, as a set-up car's: the seat's near
// speakers wait for its far ones. The first position is the current one.
constexpr int kDemoPositions = 4;
constexpr int kDemoPositionDelays[kDemoPositions][layoutb::kOutputChannels] = {
    {96, 24, 72, 0, 48, 120},
    {54, 42, 18, 6, 30, 138},
    {20, 100, 4, 76, 52, 116},
    {150, 140, 40, 30, 160, 10},
};
constexpr int kDemoCurrentPositionByte = 48;
// Every output's 31 equaliser bands: third octaves over the audio range,
// 0 dB, 0.2 octave wide.
constexpr int kDemoOutputBandHz[31] = {
    20,  25,  32,   40,   50,   63,   80,   100,  125,  160,  200,   250,   315,   400,   500,   630,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000,
};
constexpr int kDemoBandwidth = 15;
constexpr int kDemoLevelCodes = 10;   // lamp codes 0..9
constexpr int kDemoFirstLevel = 4;    // status values 4..9

// ---- line A's demonstration: output level meters ----
// Status values 6..13 are the outputs' level words: the low four bits light
// that many green lamps (0..9), 0x40 the yellow, 0x20 the orange and 0x10
// the red one. The levels take a step every 24 status reports, about four
// steps a second against an idle editor's polling, and repeat for the same
// polls; each rises from silence to the red lamp and falls back, every
// output a few steps after the one before.
constexpr int kLineADemoFirstLevel = 6;
constexpr int kLineADemoReportsPerStep = 24;
constexpr int kLineADemoTop = 12;   // green 9, then yellow, orange, red
constexpr int kLineADemoOutputLag = 3;

BYTE LineADemoLevelWord(int step)
{
    const int at = step % (2 * kLineADemoTop);
    const int height = at <= kLineADemoTop ? at : 2 * kLineADemoTop - at;
    int word = std::min(height, 9);
    if (height >= 10)
        word |= 0x40;
    if (height >= 11)
        word |= 0x20;
    if (height >= 12)
        word |= 0x10;
    return static_cast<BYTE>(word);
}

void FactoryWriteName(BYTE* group, const char* name)
{
    std::fill_n(group, kGroupSize, BYTE(0));
    for (int i = 0; i < kGroupSize - 1 && name[i] != '\0'; ++i)
        group[i] = static_cast<BYTE>(name[i]);
}

}  // namespace

CSimImage::CSimImage(const SSimLayout& layout, ESimMemory memory, const SLineAPowerOn& powerOn)
    : m_layout(&layout), m_memory(memory), m_powerOn(powerOn)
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
        if (m_memory != ESimMemory::kBlank)
            WriteFactoryPreset(base);
    }
    if (m_memory != ESimMemory::kBlank)
        std::copy(std::begin(kFactoryDefaultPresetName), std::end(kFactoryDefaultPresetName),
                  m_presets[0].data() + kNameOffset);
    for (int p = 1; p < kPresetCount; ++p) {
        std::fill_n(m_presets[static_cast<std::size_t>(p)].data() + kNameOffset, 15, BYTE(' '));
        m_presets[static_cast<std::size_t>(p)][kNameOffset + 15] = 0;
    }
    m_system.fill(0);
    std::copy_n(kDefaultItem2, kSystemBlockSize, m_system.data() + kSysItem2Offset);
    m_system[kSysItem2Offset] = m_powerOn.selectedMusicInput;
    std::copy_n(kDefaultItem5, kSystemBlockSize, m_system.data() + kSysItem5Offset);
    std::copy(m_powerOn.outputRoles.begin(), m_powerOn.outputRoles.end(), m_system.data() + kSysItem6Offset);
    m_slots.fill(0);
    std::fill(m_status.begin(), m_status.end(), BYTE(0));
    m_statusReports = 0;
}

// The parameters of one preset as the processor leaves its factory.
void CSimImage::WriteFactoryPreset(BYTE* preset) const
{
    for (int c = 0; c < kOutputChannels; ++c) {
        BYTE* out = preset + kOutputOffset + c * kOutputSize;
        WriteFactoryBands(out, kFactoryOutputHz, 31);
        BYTE* level = out + 31 * kGroupSize;
        level[0] = 1;   // on
        level[1] = 0;   // polarity normal
        FactoryPutWord(level + 2, kFactoryGain);
        FactoryPutWord(level + 4, 0);   // no delay
        level[6] = 0;   // parametric
        level[7] = m_powerOn.outputRoles[static_cast<std::size_t>(c)];
        FactoryWriteFullRange(out + 32 * kGroupSize, kFactoryLinkwitzRiley, 1);
        BYTE* compressor = out + 34 * kGroupSize;   // threshold 300, attack 56, release 100, ratio 1
        FactoryPutWord(compressor, 300);
        FactoryPutWord(compressor + 2, 56);
        FactoryPutWord(compressor + 4, 100);
        compressor[6] = 1;
        compressor[7] = 0;
        BYTE* limiter = out + 35 * kGroupSize;   // +12 dBu, 50 ms, release 100
        FactoryPutWord(limiter, 420);
        FactoryPutWord(limiter + 2, 56);
        FactoryPutWord(limiter + 4, 100);
        FactoryWriteName(out + 36 * kGroupSize, kFactoryOutputNames[c]);
    }
    for (int c = 0; c < kMusicChannels; ++c) {
        BYTE* music = preset + kMusicOffset + c * kMusicSize;
        WriteFactoryBands(music, kFactoryMusicHz, 31);
        BYTE* level = music + 31 * kGroupSize;
        level[1] = 0;   // polarity normal
        level[2] = 1;   // graphic equaliser
        level[3] = 1;   // on
        FactoryPutWord(level + 4, 0);
        FactoryPutWord(level + 6, kFactoryGain);
        FactoryWriteFullRange(music + 32 * kGroupSize, kFactoryButterworth, 0);
        FactoryWriteName(music + 35 * kGroupSize, kFactoryMusicNames[c]);
    }
    BYTE* mic = preset + kMicOffset;
    WriteFactoryBands(mic, kFactoryMicHz, 9);
    mic[9 * kGroupSize + 3] = 1;   // on
    FactoryPutWord(mic + 9 * kGroupSize + 6, kFactoryMicGain);
    FactoryWriteFullRange(mic + 10 * kGroupSize, kFactoryButterworth, 0);
    FactoryWriteName(mic + 13 * kGroupSize, "Mic 1");
    BYTE* effect = preset + kEffectOffset;
    WriteFactoryBands(effect, kFactoryEffectHz, 3);
    FactoryWriteFullRange(effect + 15 * kGroupSize, kFactoryButterworth, 0);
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
    m_levelStep = 0;
    if (m_memory == ESimMemory::kDemonstration)
        WriteLineBDemonstration();
}

void CSimImage::WriteLineBDemonstration()
{
    BYTE* live = m_presets[0].data();
    std::fill_n(live + layoutb::kNameOffset, kNameSize - 1, BYTE(' '));
    std::copy(kDemoProgramName, kDemoProgramName + sizeof kDemoProgramName - 1, live + layoutb::kNameOffset);
    live[layoutb::kNameOffset + kNameSize - 1] = 0;
    for (int c = 0; c < layoutb::kOutputChannels; ++c) {
        const SDemoOutput& d = kDemoOutputs[c];
        BYTE* out = live + layoutb::kOutputOffset + c * layoutb::kOutputSize;
        WriteFactoryBands(out, kDemoOutputBandHz, 31, kDemoBandwidth);
        BYTE* level = out + 31 * kGroupSize;
        level[0] = 1;   // on
        FactoryPutWord(level + 2, d.gain);
        FactoryPutWord(level + 4, d.delay);
        BYTE* crossover = out + 32 * kGroupSize;
        FactoryPutWord(crossover, d.highPassHz);
        crossover[2] = kFactoryButterworth;
        crossover[3] = 1;
        FactoryPutWord(crossover + 4, d.lowPassHz);
        crossover[6] = kFactoryButterworth;
        crossover[7] = 1;
    }
    const std::span<BYTE> positions = Record(layoutb::kItemPositions);
    for (int p = 0; p < kDemoPositions; ++p)
        for (int c = 0; c < layoutb::kOutputChannels; ++c)
            FactoryPutWord(positions.data() + (p * layoutb::kOutputChannels + c) * 2, kDemoPositionDelays[p][c]);
    positions[kDemoCurrentPositionByte] = 0;
    StepDemonstrationLevels();
}

void CSimImage::StepDemonstrationLevels()
{
    if (m_memory != ESimMemory::kDemonstration || !m_layout->IsLineB())
        return;
    for (int c = 0; c < layoutb::kOutputChannels; ++c)
        m_status[static_cast<std::size_t>(kDemoFirstLevel + c)] =
            static_cast<BYTE>((m_levelStep + 2 * c) % kDemoLevelCodes);
    ++m_levelStep;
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
    if (m_memory == ESimMemory::kDemonstration && !m_layout->IsLineB()) {
        const int step = m_statusReports / kLineADemoReportsPerStep;
        for (int c = 0; c < kOutputChannels; ++c)
            report[static_cast<std::size_t>(kLineADemoFirstLevel + c)] =
                LineADemoLevelWord(step + 2 * kLineADemoTop - kLineADemoOutputLag * c);
    }
    report[kStatusMusicInput] = m_system[kSysItem2Offset + 0];
    report[kStatusInputSource] = m_system[kSysItem2Offset + 4];
    return report;
}

void CSimImage::CountStatusReport()
{
    // Counted round one whole rise and fall of the meters.
    m_statusReports = (m_statusReports + 1) % (kLineADemoReportsPerStep * 2 * kLineADemoTop);
}

void CSimImage::SetVersionText(const std::string& text)
{
    m_version.fill(' ');
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kVersionSize), m_version.begin());
}

}  // namespace dspsim
