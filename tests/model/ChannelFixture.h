#pragma once
// Shared set-up of the channel and effect tests: the process-wide flags, the
// live image and the output link tables are saved and put back; eight
// outputs are built as the output route builds them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SendData.h"
#include "model/SharedTexts.h"
#include "tests/model/HexBytes.h"

using OwnedFrame = std::unique_ptr<CSendData>;

inline std::vector<BYTE> ByteVector(const BYTE* p, int n)
{
    return std::vector<BYTE>(p, p + n);
}

// Header fields of a write frame: type, channel, group, link flag.
struct SFrameHeader {
    int type, channel, group, link, length;
    bool operator==(const SFrameHeader&) const = default;
};
inline SFrameHeader HeaderOf(const CSendData* f)
{
    const BYTE* d = f->GetData();
    return {d[7], d[8], d[9], d[10], f->GetLength()};
}
inline void PrintTo(const SFrameHeader& h, std::ostream* os)
{
    *os << "{type " << h.type << ", channel " << h.channel << ", group " << h.group << ", link " << h.link
        << ", length " << h.length << "}";
}

// One group packer of a channel: the group it writes and what the group
// holds afterwards ("..": the byte is left as it was).
struct SGroupPackRow {
    const char* what;
    std::function<CSendData*(int)> pack;
    int group;
    const char* bytes;
    // The packer returns its frame whatever the flag.
    bool alwaysFrames = false;
};

// Runs the packer with frame flag 0 and 1 on the live image: the group of
// the channel's block (type, channel) holds the expected bytes, nothing else
// of the image moves, and the frame, when one is due, is the group's write
// frame carrying those bytes.
inline void ExpectGroupPacker(const SGroupPackRow& r, int type, int channel)
{
    for (int flag : {0, 1}) {
        SPresetImage before;
        std::memcpy(&before, &g_currentPreset, sizeof before);
        OwnedFrame frame(r.pack(flag));
        BYTE* old = GetImageGroup(before, type, channel, r.group);
        const BYTE* now = GetImageGroup(g_currentPreset, type, channel, r.group);
        ASSERT_TRUE(old && now) << r.what;
        std::string expected = r.bytes;
        for (int k = 0; k < 8; ++k) {
            if (expected.substr(3 * k, 2) == "..")
                expected.replace(3 * k, 2, HexBytes(old + k, 1));
        }
        EXPECT_EQ(HexBytes(now, 8), expected) << r.what;
        std::memcpy(old, now, 8);
        EXPECT_EQ(std::memcmp(&before, &g_currentPreset, sizeof before), 0) << r.what << ": other bytes moved";
        ASSERT_EQ(frame != nullptr, flag != 0 || r.alwaysFrames) << r.what << " flag " << flag;
        if (frame) {
            EXPECT_EQ(HeaderOf(frame.get()), (SFrameHeader{type, channel, r.group, 0, 24})) << r.what;
            EXPECT_EQ(HexBytes(frame->GetData() + 14, 8), expected) << r.what;
        }
    }
}

class ChannelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedConnected = g_deviceConnected;
        m_savedChinese = g_chineseUi;
        std::memcpy(&m_savedImage, &g_currentPreset, sizeof m_savedImage);
        std::memcpy(m_savedStored, g_machinePresets, sizeof m_savedStored);
        m_savedCheckName = g_checkPresetName;
        for (int i = 0; i < 8; ++i) {
            m_savedLinks[i] = g_outputLinkGroup[i];
            m_savedChannels[i] = g_outputChannels[i];
        }
        m_savedLinkOn = g_outputLinkOn;
        g_deviceConnected = 1;
        g_chineseUi = 0;
        g_outputLinkOn = 0;
        // A live image whose bytes differ from their neighbours, so a stray
        // write shows.
        auto* raw = reinterpret_cast<BYTE*>(&g_currentPreset);
        for (int i = 0; i < kPresetImageSize; ++i)
            raw[i] = static_cast<BYTE>(i * 7 + 3);
    }
    void TearDown() override
    {
        g_deviceConnected = m_savedConnected;
        g_chineseUi = m_savedChinese;
        std::memcpy(&g_currentPreset, &m_savedImage, sizeof m_savedImage);
        std::memcpy(g_machinePresets, m_savedStored, sizeof m_savedStored);
        g_checkPresetName = m_savedCheckName;
        for (int i = 0; i < 8; ++i) {
            g_outputLinkGroup[i] = m_savedLinks[i];
            g_outputChannels[i] = m_savedChannels[i];
        }
        g_outputLinkOn = m_savedLinkOn;
    }

    // Eight outputs as the output route makes them; each alone in its link
    // group. Built while disconnected, so they start clean.
    void BuildOutputs()
    {
        const int connected = g_deviceConnected;
        g_deviceConnected = 0;
        static const char* const kNames[8] = {"FL", "FR", "SL", "SR", "Center", "ULF", "", ""};
        for (int i = 0; i < 8; ++i) {
            m_outputs[i] = std::make_unique<CKTV_OutData>();
            CKTV_OutData& o = *m_outputs[i];
            o.BuildEq(30, 32, 12, 20, 20000);
            o.SetChannelIndex(i);
            o.SetName(kNames[i]);
            o.SetCurveGdiColor(g_colorOutput[i]);
            o.SetAllDirty(0);
            o.SetNameDirty(0);
            g_outputChannels[i] = &o;
            g_outputLinkGroup[i] = i;
        }
        g_deviceConnected = connected;
    }
    CKTV_OutData& Out(int i) { return *m_outputs[i]; }

    BYTE* OutputBlock(int i) { return g_currentPreset.output[i]; }
    BYTE* OutputGroup(int i, int g) { return g_currentPreset.output[i] + 8 * g; }

    std::unique_ptr<CKTV_OutData> m_outputs[8];

private:
    int m_savedConnected = 0;
    int m_savedChinese = 0;
    SPresetImage m_savedImage{};
    SPresetImage m_savedStored[kStoredPresetCount]{};
    int m_savedCheckName = 0;
    int m_savedLinks[8] = {};
    CKTV_OutData* m_savedChannels[8] = {};
    int m_savedLinkOn = 0;
};
