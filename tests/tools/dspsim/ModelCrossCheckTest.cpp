// The editor's model and the simulated processor read the layout
// independently; here they must agree: the same power-on image, and every
// frame the model builds is taken by the processor and lands where the model
// keeps the same bytes.
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/ModelProfile.h"
#include "model/PresetImage.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimProcessor.h"
#include "tools/dspsim/SimProfile.h"
#include "w740/EditorProfile.h"

namespace ds = dspsim;

namespace {

// Drives the editor's model and a simulated processor in one process and compares the bytes each
// holds. The model side lives in globals (the current preset, system settings, slot table and
// active profile), so each test resets them before use and again at its end. LiveBytes views the
// current preset as raw bytes for comparing and filling, while Send carries a built frame to the
// simulator and hands back its answer.
BYTE* LiveBytes() { return reinterpret_cast<BYTE*>(&g_currentPreset); }

// Sends a model-built frame; returns the reply code (0: none) and its payload.
BYTE Send(ds::CSimProcessor& sim, CSendData* frame, std::vector<BYTE>* payload = nullptr)
{
    // Takes ownership at once, so the frame is freed on every return and callers can pass a
    // builder's result straight in.
    std::unique_ptr<CSendData> own(frame);
    if (frame == nullptr)
        return 0;
    sim.Feed(frame->GetData(), static_cast<std::size_t>(frame->GetLength()));
    const std::vector<BYTE> r = sim.TakeReply();
    // A frame spends 16 bytes around its payload, 14 ahead and 2 behind, so a 296-byte payload
    // arrives as 312. Anything shorter would make the slice below run backwards; payload is then
    // left as it was.
    if (r.size() < 16)
        return 0;
    if (payload != nullptr)
        payload->assign(r.begin() + 14, r.end() - 2);
    return r[4];
}

// The editor's defaults are a processor's blank memory, for each editor of
// line A with its own processor.
TEST(DspSimModelCrossCheck, PowerOnImagesAgree)
{
    const struct {
        const char* editor;
        SModelProfile model;
        ds::SSimProfile sim;
    } cases[] = {
        {"DSP QE305", SModelProfile{}, ds::BlankProfile()},
        {"W740", w740::W740ModelProfile(), ds::W740Profile()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editor);
        ModelProfile() = c.model;
        ResetParameterImage();
        // The case is const, so a copy is switched to blank memory, whatever the profile came
        // with.
        ds::SSimProfile blank = c.sim;
        blank.memory = ds::ESimMemory::kBlank;
        ds::CSimProcessor sim(blank);
        EXPECT_EQ(std::memcmp(LiveBytes(), sim.Image().Preset(0).data(), ds::kPresetSize), 0);
        const std::span<const BYTE> system = sim.Image().SystemSettings();
        // Compared as vectors so that a failure prints the bytes, which memcmp's result would not.
        EXPECT_EQ(std::vector<BYTE>(g_systemSettings, g_systemSettings + ds::kSystemSettingsSize),
                  std::vector<BYTE>(system.begin(), system.end()));
        EXPECT_EQ(std::memcmp(g_slotTable, sim.Image().SlotTable().data(), ds::kSlotTableSize), 0);
        // Stored presets count from 1 in the simulator, where 0 is the current one, but from 0 in
        // g_machinePresets. Only the first kNameSize bytes of each are compared.
        for (int p = 1; p <= ds::kStoredPresets; ++p)
            EXPECT_EQ(std::memcmp(&g_machinePresets[p - 1], sim.Image().Preset(p).data(), ds::kNameSize), 0) << p;
    }
    // The profile is global, so without this W740's would stay in force for later tests.
    ModelProfile() = SModelProfile{};
    ResetParameterImage();
}

// The factory memory holds only values the editor's model keeps as they
// are: loaded into the model and packed again, every byte stays.
TEST(DspSimModelCrossCheck, TheFactoryMemoryLoadsIntoTheModelAndPacksBackUnchanged)
{
    ResetParameterImage();
    ds::CSimProcessor sim;
    for (int p : {0, 3}) {
        SCOPED_TRACE(p);
        std::memcpy(LiveBytes(), sim.Image().Preset(p).data(), ds::kPresetSize);
        // The model loads from this copy, apart from g_currentPreset, whose bytes are compared
        // after the store.
        SPresetImage loaded = g_currentPreset;
        {
            CKTV_Data model;
            model.LoadFromImage(loaded, 0);
            ASSERT_TRUE(model.StoreToImage());
        }
        const BYTE* want = sim.Image().Preset(p).data();
        for (const ds::SBlockLayout& b : ds::kBlockLayouts)
            for (int c = 0; c < b.channels; ++c)
                for (int g = 0; g < b.groups(); ++g) {
                    // Going group by group lets a failure name the block, channel and group that
                    // changed.
                    const int at = b.ChannelOffset(c) + g * ds::kGroupSize;
                    EXPECT_EQ(std::memcmp(LiveBytes() + at, want + at, ds::kGroupSize), 0)
                        << "block " << int(b.type) << " channel " << c << " group " << g;
                }
    }
    ResetParameterImage();
}

TEST(DspSimModelCrossCheck, EveryModelFrameLandsWhereTheModelKeepsIt)
{
    ResetParameterImage();
    ds::CSimProcessor sim;
    BYTE* live = LiveBytes();
    // 13 is odd, so the values run through all 256 before repeating: 5, 18, 31 and on. Two bytes
    // less than 256 apart therefore differ, and a group landing at a nearby wrong offset shows.
    for (int i = 0; i < ds::kPresetSize; ++i)
        live[i] = static_cast<BYTE>(i * 13 + 5);

    for (const ds::SBlockLayout& b : ds::kBlockLayouts)
        for (int c = 0; c < b.channels; ++c)
            for (int g = 0; g < b.groups(); ++g)
                ASSERT_EQ(Send(sim, BuildGroupFrame(b.type, c, g)), ds::kReplyAccepted) << int(b.type) << "/" << c << "/" << g;
    EXPECT_EQ(std::memcmp(live + ds::kEffectOffset, sim.Image().Preset(0).data() + ds::kEffectOffset,
                          ds::kPresetSize - ds::kEffectOffset),
              0);

    // The same current bytes now go out as whole blocks addressed to preset 3, so they match there
    // only if the preset number is honoured.
    for (int c = 0; c < ds::kMusicChannels; ++c)
        EXPECT_EQ(Send(sim, BuildBlockFrame(3, ds::kBlockMusic, c, TRUE, FALSE)), ds::kReplyAccepted);
    for (int c = 0; c < ds::kOutputChannels; ++c)
        EXPECT_EQ(Send(sim, BuildBlockFrame(3, ds::kBlockOutput, c, TRUE, FALSE)), ds::kReplyAccepted);
    EXPECT_EQ(std::memcmp(live + ds::kMusicOffset, sim.Image().Preset(3).data() + ds::kMusicOffset,
                          ds::kPresetSize - ds::kMusicOffset),
              0);

    std::vector<BYTE> payload;
    EXPECT_EQ(Send(sim, BuildBlockRequestFrame(3, ds::kBlockOutput, 7, FALSE), &payload), ds::kReplyData);
    // Must stop the test on a mismatch, because the memcmp below reads 296 bytes of payload.
    ASSERT_EQ(payload.size(), 296u);
    EXPECT_EQ(std::memcmp(payload.data(), live + ds::kOutputOffset + 7 * ds::kOutputSize, 296), 0);
    // Block type 7 is answered with data, not an acceptance. Send replaces the payload's old
    // contents, so the size is 16 and not 296 + 16.
    EXPECT_EQ(Send(sim, BuildGroupFrame(7, 0, 0), &payload), ds::kReplyData);
    EXPECT_EQ(payload.size(), 16u);

    g_systemSettings[ds::kSysItem2Offset + 3] = 1;
    g_systemSettings[ds::kSysItem5Offset + 0] = 77;
    g_systemSettings[ds::kSysItem6Offset + 7] = 9;
    g_systemSettings[ds::kSysItem52Offset] = 4;
    // Neighbouring bytes differ, so a table shifted by one would not match.
    for (int i = 0; i < ds::kSlotTableSize; ++i)
        g_slotTable[i] = static_cast<BYTE>(i + 1);
    // BuildSystemFrame is given no values, only an item number, so the edits above have to be in
    // the globals first.
    for (int item : {0, 2, 5, 6, 52, 64, 65})
        EXPECT_EQ(Send(sim, BuildSystemFrame(item, 0)), ds::kReplyAccepted) << item;
    // The first two bytes are left out; the length shrinks by the same 2 to stay within the
    // settings.
    EXPECT_EQ(std::memcmp(g_systemSettings + 2, sim.Image().SystemSettings().data() + 2, ds::kSystemSettingsSize - 2), 0);
    EXPECT_EQ(std::memcmp(g_slotTable, sim.Image().SlotTable().data(), ds::kSlotTableSize), 0);

    for (int item : {0, 2, 3, 4, 5, 6, 52, 64, 204})
        EXPECT_EQ(Send(sim, BuildSystemRequestFrame(item, 0)), ds::kReplyData) << item;
    ResetParameterImage();
}

}  // namespace
