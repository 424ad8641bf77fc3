// The frames of the main view's bulk transfers as the transfer builder
// returns them, without a window or a link: every frame's bytes, how it
// counts for the transfer bar, the end marks, and the master switch the
// mutes leave in the image.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/LinkState.h"
#include "model/ModelProfile.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/TransferBuilder.h"
#include "tests/model/HexBytes.h"

namespace transfer_builder_test {

constexpr BYTE W = kFrameCmdWrite;
constexpr BYTE R = kFrameCmdRead;
// Byte 6 of the master block, as an index into g_systemSettings. SetUp leaves a 1 there, so both
// the mute that clears it and the step that brings it back can be seen.
constexpr int kMasterSwitch = kSysMasterBlock + 6;

// A complete frame from its header fields and payload, checksum and trailer.
std::string Frame(BYTE cmd, int preset, int type, int ch, BYTE group, BYTE link, const std::vector<BYTE>& payload)
{
    // The fields come in as int so that loop counters can be passed straight in. The casts keep
    // the low eight bits, so preset, type and channel have to fit a byte.
    return FrameHex(cmd, static_cast<BYTE>(preset), static_cast<BYTE>(type), static_cast<BYTE>(ch), group, link,
                    payload);
}

std::vector<BYTE> Bytes(const BYTE* p, int n)
{
    return std::vector<BYTE>(p, p + n);
}

// One frame as the transfer must hold it: its bytes (empty: only the header
// fields are checked), how it counts, its end marks.
struct SWant {
    BYTE command;
    int preset, type, channel;
    std::string hex;
    CTransferFrames::ECount count;
    // The fields are filled by position, so an entry for a read has to give 0 here before its own
    // end mark. Entries that leave both out expect no end mark.
    int lastWrite = 0;
    int lastRead = 0;
};

constexpr auto U = CTransferFrames::kUncounted;
constexpr auto C = CTransferFrames::kCounted;
constexpr auto T = CTransferFrames::kBarTop;

void ExpectFrames(const CTransferFrames& got, const std::vector<SWant>& want)
{
    // The loop indexes got by the size of want, so a different count has to stop the comparison
    // here. The ASSERT leaves this function alone; the calling test runs on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const CSendData* f = got[i].frame.get();
        const SWant& w = want[i];
        // The header is read at fixed places below: command at byte 4, preset at 6, type at 7,
        // channel at 8. A frame too short to be complete ends the comparison before those reads.
        ASSERT_GE(f->GetLength(), kFrameOverhead) << "frame " << i;
        const BYTE* b = f->GetData();
        EXPECT_EQ(b[4], w.command) << "frame " << i;
        EXPECT_EQ(b[6], w.preset) << "frame " << i;
        EXPECT_EQ(b[7], w.type) << "frame " << i;
        EXPECT_EQ(b[8], w.channel) << "frame " << i;
        if (!w.hex.empty()) {
            EXPECT_EQ(HexBytes(b, f->GetLength()), w.hex) << "frame " << i;
        }
        EXPECT_EQ(got[i].count, w.count) << "frame " << i;
        EXPECT_EQ(f->GetLastOfWrite(), w.lastWrite) << "frame " << i;
        EXPECT_EQ(f->GetLastOfRead(), w.lastRead) << "frame " << i;
        // The link sets positions and the bulk mark as it queues.
        EXPECT_EQ(f->GetCountsProgress(), 0) << "frame " << i;
    }
}

// The builder works on global images, so the fixture puts known bytes into them before each test.
// The helpers then build the expected frames from the same images or from literal bytes.
class TransferBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModelProfile() = SModelProfile{};
        ResetParameterImage();
        // Each output in a group of its own means that no outputs are linked. TearDown puts the
        // same state back, because these globals outlive the fixture.
        for (int i = 0; i < kOutputChannelCount; ++i)
            g_outputLinkGroup[i] = i;
        g_checkPresetName = 0;
        // Recognisable bytes in every block of the live and stored presets.
        auto fill = [](SPresetImage& img, BYTE seed) {
            // The image is filled as raw bytes across its whole size. The sum wraps at 256, and
            // the seed shifts every byte: index 1 is 0x07 in the live preset and 0x47 in the first
            // stored one, so a block taken from the wrong one of these does not match.
            auto* p = reinterpret_cast<BYTE*>(&img);
            for (int i = 0; i < kPresetImageSize; ++i)
                p[i] = static_cast<BYTE>(seed + i * 7);
        };
        fill(g_currentPreset, 0);
        for (int n = 0; n < kStoredPresetCount; ++n)
            fill(g_machinePresets[n], static_cast<BYTE>(0x40 + n));
        // Byte 7 set: byte 3 of the master block travels as it is.
        std::memcpy(g_systemSettings + kSysMasterBlock, "\x3C\x00\x11\x22\x33\x44\x01\x01", 8);
    }
    void TearDown() override
    {
        for (int i = 0; i < kOutputChannelCount; ++i)
            g_outputLinkGroup[i] = i;
        g_checkPresetName = 0;
    }

    // These are the eight bytes SetUp put into the master block, with the switch at byte 6 as the
    // one variable. They are literals, so the result does not depend on what the builder has done
    // to the image since.
    static std::string Master(BYTE onSwitch)
    {
        return Frame(W, 0, kBlockSystem, kSysItemMasterBlock, 0, 0, {0x3C, 0, 0x11, 0x22, 0x33, 0x44, onSwitch, 1});
    }
    // The bytes come from the live preset whatever number stands in the header, so live data sent
    // under a stored number can be expected too. The image is read at the time of the call, so
    // call this after the builder has run if the builder changes it.
    static std::string LiveBlock(int preset, int type, int ch)
    {
        return type == kBlockMusic
                   ? Frame(W, preset, type, ch, 0, 0, Bytes(g_currentPreset.music[ch], kMusicBlockSize))
                   : Frame(W, preset, type, ch, 0, 0, Bytes(g_currentPreset.output[ch], kOutputBlockSize));
    }
    static std::string StoredBlock(int preset, int type, int ch)
    {
        // Presets count from 1 and the array from 0, so preset 3 is g_machinePresets[2]. Preset 0
        // is the live one and must go through LiveBlock instead.
        const SPresetImage& img = g_machinePresets[preset - 1];
        return type == kBlockMusic ? Frame(W, preset, type, ch, 0, 0, Bytes(img.music[ch], kMusicBlockSize))
                                   : Frame(W, preset, type, ch, 0, 0, Bytes(img.output[ch], kOutputBlockSize));
    }
    static std::string Request(int preset, int type, int ch, BYTE group)
    {
        // A request carries eight zero bytes as its payload, whatever the size of the block it
        // asks for.
        return Frame(R, preset, type, ch, group, 0, std::vector<BYTE>(8));
    }

    CTransferBuilder builder;
};


TEST_F(TransferBuilderTest, AllPresetsGoInsideAMasterMuteAndEndTheWriteAtTheLastStoredOutput)
{
    CTransferFrames frames = builder.AllPresets();
    std::vector<SWant> want{{W, 0, kBlockSystem, kSysItemMasterBlock, Master(0), U},
                            {W, 0, kBlockSystem, kSysItemOutputRoles, "", U}};
    for (int c = 0; c < kMusicChannelCount; ++c)
        want.push_back({W, 0, kBlockMusic, c, LiveBlock(0, kBlockMusic, c), C});
    for (int c = 0; c < kOutputChannelCount; ++c)
        want.push_back({W, 0, kBlockOutput, c, LiveBlock(0, kBlockOutput, c), C});
    for (int p = 1; p <= kStoredPresetCount; ++p) {
        want.push_back({W, p, kBlockSystem, kSysItemPresetName, "", C});
        for (int c = 0; c < kMusicChannelCount; ++c)
            want.push_back({W, p, kBlockMusic, c, StoredBlock(p, kBlockMusic, c), C});
        for (int c = 0; c < kOutputChannelCount; ++c) {
            // The write ends once, at the last output of the last stored preset. The last outputs
            // of the presets before it carry 0, and no frame here is marked kBarTop.
            const int end = p == kStoredPresetCount && c == kOutputChannelCount - 1;
            want.push_back({W, p, kBlockOutput, c, StoredBlock(p, kBlockOutput, c), C, end});
        }
    }
    // The switch is back before the input and master blocks are built.
    want.push_back({W, 0, kBlockSystem, kSysItemInputBlock, "", U});
    want.push_back({W, 0, kBlockSystem, kSysItemMasterBlock, Master(1), U});
    ExpectFrames(frames, want);
    EXPECT_EQ(g_systemSettings[kMasterSwitch], 1);
}

TEST_F(TransferBuilderTest, OnePresetFromTheModelOrInsideAMasterMute)
{
    // Preset 3 and the live preset 0 are built from the model, preset 5 from the image as it
    // stands. The model cases expect no mute around them, the other one does.
    const struct {
        int preset;
        BOOL fromModel;
    } cases[] = {{3, TRUE}, {0, TRUE}, {5, FALSE}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.preset);
        CKTV_Data model;
        CTransferFrames frames = builder.Preset(k.preset, k.fromModel, &model);
        // Building the transfer also makes this preset the current one in the system settings. The
        // cases share the globals, so each starts from the number the one before left.
        EXPECT_EQ(g_systemSettings[kSysCurrentPreset], k.preset);
        std::vector<SWant> want;
        if (!k.fromModel)
            want.push_back({W, 0, kBlockSystem, kSysItemMasterBlock, Master(0), U});
        want.push_back({W, k.preset, kBlockSystem, kSysItemPresetName, "", C});
        // Two more system frames follow the name here, both with preset 0 in the header. For the
        // live preset the two name frames therefore have the same header fields.
        if (k.fromModel) {
            want.push_back({W, 0, kBlockSystem, kSysItemPresetName, "", C});
            want.push_back({W, 0, kBlockSystem, kSysItemCurrentPreset, "", C});
        }
        // The live blocks are what the model stored into the image.
        for (int c = 0; c < kMusicChannelCount; ++c)
            want.push_back({W, k.preset, kBlockMusic, c, LiveBlock(k.preset, kBlockMusic, c), C});
        for (int c = 0; c < kOutputChannelCount; ++c) {
            const bool last = c == kOutputChannelCount - 1;
            // The last output carries both marks: it sets the bar to its top and ends the write.
            // The frame that closes the mute comes after it and is not counted.
            want.push_back({W, k.preset, kBlockOutput, c, LiveBlock(k.preset, kBlockOutput, c), last ? T : C, last});
        }
        if (!k.fromModel)
            want.push_back({W, 0, kBlockSystem, kSysItemMasterBlock, Master(1), U});
        ExpectFrames(frames, want);
        EXPECT_EQ(g_systemSettings[kMasterSwitch], 1);
    }
}

TEST_F(TransferBuilderTest, ReadsOfOnePresetAllStoredPresetsAndTheDeviceInformation)
{
    // A stored preset: inside a master mute that its end closes.
    CTransferFrames reads = builder.ReadPreset(4);
    // The mute spans two calls. ReadPreset leaves the switch at 0 in the image, and it stays there
    // until ReadPresetEnd puts it back.
    EXPECT_EQ(g_systemSettings[kMasterSwitch], 0);
    std::vector<SWant> want{{W, 0, kBlockSystem, kSysItemMasterBlock, Master(0), U}};
    for (int c = 0; c < kMusicChannelCount; ++c)
        want.push_back({R, 4, kBlockMusic, c, Request(4, kBlockMusic, c, 0), C});
    for (int c = 0; c < kOutputChannelCount; ++c) {
        const bool last = c == kOutputChannelCount - 1;
        // The end mark goes into the last field, after an explicit 0 for the write mark, since
        // these frames are reads.
        want.push_back({R, 4, kBlockOutput, c, Request(4, kBlockOutput, c, 0), last ? T : C, 0, last});
    }
    ExpectFrames(reads, want);
    ExpectFrames(builder.ReadPresetEnd(), {{W, 0, kBlockSystem, kSysItemPresetName, "", C},
                                           {W, 0, kBlockSystem, kSysItemMasterBlock, Master(1), U}});
    EXPECT_EQ(g_systemSettings[kMasterSwitch], 1);

    // The live preset: no mute; its requests load nothing (group 77).
    want.clear();
    for (int c = 0; c < kMusicChannelCount; ++c)
        want.push_back({R, 0, kBlockMusic, c, Request(0, kBlockMusic, c, kWholeBlockGroup), C});
    for (int c = 0; c < kOutputChannelCount; ++c) {
        const bool last = c == kOutputChannelCount - 1;
        want.push_back({R, 0, kBlockOutput, c, Request(0, kBlockOutput, c, kWholeBlockGroup), last ? T : C, 0, last});
    }
    ExpectFrames(builder.ReadPreset(0), want);

    want.clear();
    // The stored presets are all read with the whole-block group and without a mute, unlike the
    // single stored preset above. The last request ends the read but is counted like the others.
    for (int p = 1; p <= kStoredPresetCount; ++p) {
        for (int c = 0; c < kMusicChannelCount; ++c)
            want.push_back({R, p, kBlockMusic, c, Request(p, kBlockMusic, c, kWholeBlockGroup), C});
        for (int c = 0; c < kOutputChannelCount; ++c) {
            const int end = p == kStoredPresetCount && c == kOutputChannelCount - 1;
            want.push_back({R, p, kBlockOutput, c, Request(p, kBlockOutput, c, kWholeBlockGroup), C, 0, end});
        }
    }
    ExpectFrames(builder.ReadAllPresets(), want);

    // Without the names there are two uncounted requests. The version request is spelt with the
    // literal 4 in its expected bytes, which ties kSysItemVersion to that number.
    ExpectFrames(builder.DeviceInfoRequests(FALSE),
                 {{R, 0, kBlockSystem, 204, Frame(R, 0, kBlockSystem, 204, 0, 0, std::vector<BYTE>(8)), U},
                  {R, 0, kBlockSystem, kSysItemVersion, Frame(R, 0, kBlockSystem, 4, 0, 0, std::vector<BYTE>(8)), U}});
    want.clear();
    for (int p = 1; p <= kStoredPresetCount; ++p)
        want.push_back({R, p, kBlockSystem, kSysItemPresetName, "", C});
    // After the names come five system items in the order of g_deviceInfoReadOrder. All of these
    // are counted, but none carries an end mark.
    for (int i = 0; i < 5; ++i)
        want.push_back({R, 0, kBlockSystem, g_deviceInfoReadOrder[i], "", C});
    ExpectFrames(builder.DeviceInfoRequests(TRUE), want);
}

TEST_F(TransferBuilderTest, AMuteRestoresTheSwitchItSaved)
{
    const struct {
        // With 0 before the mute, lifting it must leave 0. A restore that simply wrote 1 would
        // pass the first case and fail this one.
        BYTE before;
    } cases[] = {{1}, {0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.before));
        g_systemSettings[kMasterSwitch] = k.before;
        // The caller owns the frame that MasterMute returns, hence the unique_ptr. FALSE saves the
        // switch and clears it, TRUE writes the saved value back, so the two calls must come in
        // this order on the same builder.
        std::unique_ptr<CSendData> off(builder.MasterMute(FALSE));
        EXPECT_EQ(HexBytes(off->GetData(), off->GetLength()), Master(0));
        EXPECT_EQ(g_systemSettings[kMasterSwitch], 0);
        std::unique_ptr<CSendData> on(builder.MasterMute(TRUE));
        EXPECT_EQ(HexBytes(on->GetData(), on->GetLength()), Master(k.before));
        EXPECT_EQ(g_systemSettings[kMasterSwitch], k.before);
    }
}

}  // namespace transfer_builder_test
