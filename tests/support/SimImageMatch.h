#pragma once
// Checks that the editor's parameter image and the simulated processor's
// memory agree. Callers hold whatever guards the two (the model lock while a
// worker runs, the processor's lock while a transport serves it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "model/FrameBuilders.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "platform/base/Gbk.h"
#include "tools/dspsim/SimImage.h"
#include "tools/dspsim/SimLayout.h"

namespace testsupport {

// The music and output blocks of presets first..last (0: the live preset).
inline void ExpectPresetBlocksEqual(const dspsim::CSimImage& sim, int first, int last)
{
    for (int p = first; p <= last; ++p) {
        const SPresetImage& mine = p ? g_machinePresets[p - 1] : g_currentPreset;
        for (int c = 0; c < kMusicChannelCount; ++c)
            EXPECT_EQ(std::memcmp(mine.music[c], sim.Block(p, kBlockMusic, c).data(), kMusicBlockSize), 0)
                << "preset " << p << " music " << c;
        for (int c = 0; c < kOutputChannelCount; ++c)
            EXPECT_EQ(std::memcmp(mine.output[c], sim.Block(p, kBlockOutput, c).data(), kOutputBlockSize), 0)
                << "preset " << p << " output " << c;
    }
}

// What the editor writes of a system item (item 0: the name of preset p)
// is what the processor holds: the payload of the editor's own frame.
inline void ExpectSystemItemsWritten(dspsim::CSimImage& sim, std::initializer_list<int> items)
{
    const auto payload = [](int item, int preset) {
        std::unique_ptr<CSendData> f(BuildSystemFrame(item, preset));
        if (!f)
            return std::vector<BYTE>();
        return std::vector<BYTE>(f->GetData() + kFrameHeaderSize, f->GetData() + f->GetLength() - 2);
    };
    for (int item : items) {
        if (item == kSysItemPresetName) {
            for (int p = 1; p <= kStoredPresetCount; ++p) {
                const auto name = sim.Name(p);
                EXPECT_EQ(payload(item, p), std::vector<BYTE>(name.begin(), name.end())) << "name of preset " << p;
            }
            continue;
        }
        const auto held = sim.SystemBlock(item);
        EXPECT_EQ(payload(item, 0), std::vector<BYTE>(held.begin(), held.end())) << "system item " << item;
    }
}

// Everything a read-back stores: every preset's blocks and names (as the
// editor keeps them), the system items, slot table, status and version.
inline void ExpectImageEqualsProcessor(const dspsim::CSimImage& sim)
{
    ExpectPresetBlocksEqual(sim, 0, kStoredPresetCount);
    // Names: printable single bytes and whole GBK characters of the first
    // 13 bytes, every other byte 0, 13 and 14 cleared; the live name is
    // then replaced by the current preset's.
    for (int p = 1; p <= kStoredPresetCount; ++p) {
        const BYTE* theirs = sim.Preset(p).data();
        const std::string_view first13(reinterpret_cast<const char*>(theirs), 13);
        for (int i = 0; i < 13;) {
            const size_t size = GbkCharSizeAt(first13, static_cast<size_t>(i));
            for (size_t k = 0; k < std::max<size_t>(size, 1); ++k, ++i) {
                const BYTE b = theirs[i];
                const bool kept = size == 2 || (size == 1 && b >= 0x20);
                EXPECT_EQ(g_machinePresets[p - 1].name[i], kept ? b : 0) << p << ":" << i;
            }
        }
        EXPECT_EQ(g_machinePresets[p - 1].name[13], 0);
        EXPECT_EQ(g_machinePresets[p - 1].name[14], 0);
    }
    const int current = sim.CurrentPreset();
    EXPECT_EQ(g_systemSettings[kSysCurrentPreset], current);
    if (current) {
        EXPECT_EQ(std::memcmp(g_currentPreset.name, g_machinePresets[current - 1].name, 15), 0);
    }

    const BYTE* sys = sim.SystemSettings().data();
    EXPECT_EQ(std::memcmp(g_systemSettings + kSysInputBlock, sys + dspsim::kSysItem2Offset, 8), 0);
    EXPECT_EQ(std::memcmp(g_systemSettings + kSysMasterBlock, sys + dspsim::kSysItem5Offset, 7), 0);
    EXPECT_EQ(g_systemSettings[kSysMasterBlock + 7], sys[dspsim::kSysItem5Offset + 3]);
    EXPECT_EQ(std::memcmp(g_systemSettings + kSysOutputRoles, sys + dspsim::kSysItem6Offset, 6), 0);
    EXPECT_EQ(g_systemSettings[kSysOutputRoles + 6], 0);
    EXPECT_EQ(g_systemSettings[kSysOutputRoles + 7], 0);
    EXPECT_EQ(std::memcmp(g_slotTable, sim.SlotTable().data(), kSlotTableSize), 0);
    const auto status = sim.StatusReport();
    for (int i = 0; i < kStatusValueCount; ++i)
        EXPECT_EQ(g_statusValues[i], status[static_cast<std::size_t>(i)]) << "status " << i;
    const auto version = sim.VersionText();
    EXPECT_EQ(std::memcmp(g_deviceVersionText, version.data(), 11), 0);
}

}  // namespace testsupport
