// Line B's output link groups: who joins which group, whose settings a
// joiner takes and in what order, the whole-block frames a copy yields
// while a link is open (byte for byte), and the level frames of a group's
// mute and restore with the switches they keep.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lineb/ImageDefaults.h"
#include "lineb/KTV_Data.h"
#include "lineb/OutputGroups.h"
#include "lineb/ProgramImage.h"
#include "model/KTV_OutData.h"
#include "model/SendData.h"
#include "tests/model/HexBytes.h"

namespace lineb {
namespace {

using GroupBytes = std::vector<BYTE>;
using GroupOwned = std::unique_ptr<CSendData>;

std::string GroupHex(const CSendData* f)
{
    return f ? HexBytes(f->GetData(), f->GetLength()) : std::string("null");
}

// A write frame as the wire has it: preamble, header, payload, XOR of bytes
// 4..n-3, AA.
std::string WriteFrame(BYTE type, BYTE ch, BYTE link, const BYTE* payload, int size)
{
    GroupBytes f = {0x6E, 0x6E, 0x6E, 0xEE, 0xA1, static_cast<BYTE>(g_deviceAddress), 0, type, ch, 0, link, 0,
               static_cast<BYTE>(size & 0xFF), static_cast<BYTE>(size >> 8)};
    f.insert(f.end(), payload, payload + size);
    BYTE x = 0;
    for (std::size_t i = 4; i < f.size(); ++i)
        x ^= f[i];
    f.push_back(x);
    f.push_back(0xAA);
    return HexBytes(f.data(), static_cast<int>(f.size()));
}

class LineBOutputGroups : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetParameterImage();
        m_model = std::make_unique<CKTV_Data>();
        m_model->LoadFromImage(reinterpret_cast<BYTE*>(&g_liveProgram), 0);
        // Each output told apart by its gain, polarity and on switch.
        for (int i = 0; i < kOutputCount; ++i) {
            Out(i)->SetGain(10 + 7 * i);
            Out(i)->SetPolarity(i % 2);
            Out(i)->SetChannelOn(i % 3 != 0 ? 1 : 0);
        }
    }
    void TearDown() override
    {
        m_model.reset();
        for (int i = 0; i < kOutputCount; ++i)
            g_outputLinkGroup[i] = i;
        ResetParameterImage();
    }
    ::CKTV_OutData* Out(int i) { return m_model->GetOutputChannel(i); }
    void Groups(const std::vector<int>& ids)
    {
        for (int i = 0; i < kOutputCount; ++i)
            g_outputLinkGroup[i] = ids[static_cast<std::size_t>(i)];
    }
    std::vector<int> Groups() const
    {
        std::vector<int> ids;
        for (int i = 0; i < kOutputCount; ++i)
            ids.push_back(g_outputLinkGroup[i]);
        return ids;
    }

    std::unique_ptr<CKTV_Data> m_model;
};

TEST_F(LineBOutputGroups, JoinCopiesEveryOtherMemberInIndexOrder)
{
    struct Case {
        const char* what;
        std::vector<int> before;
        int g, n;
        std::vector<std::pair<int, int>> copies;  // from, to
        std::vector<int> after;
    };
    const Case cases[] = {
        {"pair", {0, 1, 2, 3, 4, 5}, 0, 1, {{0, 1}}, {0, 0, 2, 3, 4, 5}},
        {"into a group of two", {0, 0, 2, 3, 4, 5}, 0, 4, {{0, 4}, {1, 4}}, {0, 0, 2, 3, 0, 5}},
        {"the lower output joins", {0, 1, 2, 3, 5, 5}, 5, 3, {{4, 3}, {5, 3}}, {0, 1, 2, 5, 5, 5}},
        {"already in the group", {0, 0, 2, 3, 4, 5}, 0, 1, {}, {0, 0, 2, 3, 4, 5}},
        {"group out of range", {0, 1, 2, 3, 4, 5}, 6, 1, {}, {0, 1, 2, 3, 4, 5}},
        {"output out of range", {0, 1, 2, 3, 4, 5}, 0, 6, {}, {0, 1, 2, 3, 4, 5}},
        {"negative output", {0, 1, 2, 3, 4, 5}, 0, -1, {}, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Groups(c.before);
        const int ownOn = c.n >= 0 && c.n < kOutputCount ? Out(c.n)->IsChannelOn() : 0;
        const std::vector<SGroupCopy> copies = COutputGroups::Join(m_model.get(), c.g, c.n, FALSE);
        ASSERT_EQ(copies.size(), c.copies.size()) << c.what;
        for (std::size_t k = 0; k < copies.size(); ++k) {
            EXPECT_EQ(copies[k].from, c.copies[k].first) << c.what;
            EXPECT_EQ(copies[k].to, c.copies[k].second) << c.what;
            EXPECT_EQ(copies[k].frame, nullptr) << c.what << ": no frame without a link";
        }
        EXPECT_EQ(Groups(), c.after) << c.what;
        if (!c.copies.empty()) {
            // The last member in index order gives the final settings; the
            // joiner keeps its own on switch.
            const int last = c.copies.back().first;
            EXPECT_EQ(Out(c.n)->GetGain(), 10 + 7 * last) << c.what;
            EXPECT_EQ(Out(c.n)->GetPolarity(), last % 2) << c.what;
            EXPECT_EQ(Out(c.n)->IsChannelOn(), ownOn) << c.what;
        }
    }
}

TEST_F(LineBOutputGroups, CopiesWithALinkYieldTheJoinersWholeBlock)
{
    Groups({0, 0, 2, 3, 4, 5});
    std::vector<SGroupCopy> copies = COutputGroups::Join(m_model.get(), 0, 3, TRUE);
    ASSERT_EQ(copies.size(), 2u);
    GroupOwned first(copies[0].frame), last(copies[1].frame);
    ASSERT_TRUE(first && last);
    // The last frame carries output 3's block as the live program now holds
    // it: output 1's settings, the link flag set.
    EXPECT_EQ(GroupHex(last.get()), WriteFrame(kBlockOutput, 3, 1, g_liveProgram.output[3], 296));
    // The first was packed before output 1's copy: the same header, the
    // gain of output 0.
    EXPECT_EQ(first->GetLength(), last->GetLength());
    EXPECT_EQ(GroupHex(first.get()).substr(0, 14 * 3), GroupHex(last.get()).substr(0, 14 * 3));
    EXPECT_NE(GroupHex(first.get()), GroupHex(last.get()));
    EXPECT_EQ(Out(3)->GetGain(), 10 + 7 * 1);

    // An output alone carries no link flag.
    Groups({0, 1, 2, 3, 4, 5});
    GroupOwned alone(COutputGroups::CopySettings(m_model.get(), 4, 5, TRUE));
    EXPECT_EQ(GroupHex(alone.get()), WriteFrame(kBlockOutput, 5, 0, g_liveProgram.output[5], 296));
    EXPECT_EQ(COutputGroups::CopySettings(nullptr, 4, 5, TRUE), nullptr);
    EXPECT_EQ(COutputGroups::CopySettings(m_model.get(), 4, 6, TRUE), nullptr);
}

TEST_F(LineBOutputGroups, LinkingAllCopiesTheLeaderOntoEveryOutput)
{
    COutputGroups::JoinAll(2);
    EXPECT_EQ(Groups(), std::vector<int>({2, 2, 2, 2, 2, 2}));
    std::vector<SGroupCopy> copies = COutputGroups::CopyToAll(m_model.get(), 2, TRUE);
    ASSERT_EQ(copies.size(), 6u);
    for (int i = 0; i < kOutputCount; ++i) {
        GroupOwned frame(copies[static_cast<std::size_t>(i)].frame);
        EXPECT_EQ(copies[static_cast<std::size_t>(i)].from, 2);
        EXPECT_EQ(copies[static_cast<std::size_t>(i)].to, i);
        EXPECT_EQ(GroupHex(frame.get()), WriteFrame(kBlockOutput, static_cast<BYTE>(i), 1, g_liveProgram.output[i], 296));
        EXPECT_EQ(Out(i)->GetGain(), 10 + 7 * 2) << i;
    }
    COutputGroups::Separate(4);
    EXPECT_EQ(Groups(), std::vector<int>({2, 2, 2, 2, 4, 2}));
    COutputGroups::Separate(6);
    EXPECT_EQ(Groups(), std::vector<int>({2, 2, 2, 2, 4, 2}));
    COutputGroups::SeparateAll(nullptr);
    EXPECT_EQ(Groups(), std::vector<int>({0, 1, 2, 3, 4, 5}));
    COutputGroups::JoinAll(1);
    COutputGroups::SeparateAll(m_model.get());
    EXPECT_EQ(Groups(), std::vector<int>({0, 1, 2, 3, 4, 5}));
}

TEST_F(LineBOutputGroups, MuteHoldsTheGroupOffAndRestoreGivesBackEachSwitch)
{
    // On switches: 0 off, 1 on, 2 on, 3 off, 4 on, 5 on.
    Groups({0, 0, 2, 2, 2, 5});
    COutputGroups groups;
    const auto channels = [](const std::vector<CSendData*>& frames) {
        std::vector<int> ch;
        for (CSendData* f : frames) {
            EXPECT_EQ(f->GetData()[7], kBlockOutput);
            ch.push_back(f->GetData()[8]);
            delete f;
        }
        return ch;
    };
    const auto switches = [&] {
        std::vector<int> on;
        for (int i = 0; i < kOutputCount; ++i)
            on.push_back(Out(i)->IsChannelOn());
        return on;
    };
    EXPECT_EQ(channels(groups.Mute(m_model.get(), 3, TRUE)), std::vector<int>({2, 3, 4}));
    EXPECT_EQ(switches(), std::vector<int>({0, 1, 0, 0, 0, 1}));
    // A second mute keeps what the first saved.
    EXPECT_EQ(channels(groups.Mute(m_model.get(), 2, TRUE)), std::vector<int>({2, 3, 4}));
    // Output 5 joins the muted group: its own switch is what it gets back.
    groups.KeepSwitch(m_model.get(), 5);
    Groups({0, 0, 2, 2, 2, 2});
    EXPECT_EQ(channels(groups.Mute(m_model.get(), 4, FALSE)), std::vector<int>({2, 3, 4, 5}));
    EXPECT_EQ(switches(), std::vector<int>({0, 1, 1, 0, 1, 1}));
    // A restore with nothing saved leaves the switches but still tells the
    // processor.
    EXPECT_EQ(channels(groups.Mute(m_model.get(), 0, FALSE)), std::vector<int>({0, 1}));
    EXPECT_EQ(switches(), std::vector<int>({0, 1, 1, 0, 1, 1}));
    EXPECT_TRUE(groups.Mute(nullptr, 0, TRUE).empty());
    EXPECT_TRUE(groups.Mute(m_model.get(), 6, TRUE).empty());
    EXPECT_TRUE(groups.Mute(m_model.get(), -1, TRUE).empty());
    EXPECT_EQ(switches(), std::vector<int>({0, 1, 1, 0, 1, 1}));
}

}  // namespace
}  // namespace lineb
