// The processor as a USB HID device: 65-byte reports both ways.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/tools/dspsim/SimTestUtil.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimProcessor.h"

using namespace simtest;
using namespace dspsim;

namespace {

// The host's slicing: report id 0, up to 64 frame bytes, zeros after.
std::vector<std::vector<BYTE>> Slice(const std::vector<BYTE>& frame)
{
    // Example: the 312-byte output block gives four reports of 64 frame bytes and a fifth with the
    // last 56. The fifth ends in 8 zeros, because each report starts zero-filled and byte 0 stays
    // the id. An empty frame gives no report at all.
    std::vector<std::vector<BYTE>> reports;
    for (std::size_t at = 0; at < frame.size(); at += 64) {
        std::vector<BYTE> r(65, 0);
        const std::size_t n = std::min<std::size_t>(64, frame.size() - at);
        std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(at), n, r.begin() + 1);
        reports.push_back(r);
    }
    return reports;
}

// Drains the simulator: it reads until TakeUsbReport says there is nothing left, so a test that
// counts the result also proves that no surplus report follows.
std::vector<std::vector<BYTE>> TakeAllReports(CSimProcessor& sim)
{
    std::vector<std::vector<BYTE>> out;
    std::vector<BYTE> r(65);
    while (sim.TakeUsbReport(r.data()))
        out.push_back(r);
    return out;
}

TEST(DspSimUsb, AnOutputBlockInFiveReportsIsAcceptedInOne)
{
    CSimProcessor sim;
    const std::vector<BYTE> frame = Frame(0xA1, 0, kBlockOutput, 6, 0, Pattern(296, 3), 1, 1);
    const auto reports = Slice(frame);
    ASSERT_EQ(reports.size(), 5u);
    for (const auto& r : reports) {
        // Checked before each feed, so even after four of the five parts no reply may be waiting;
        // just the last part completes the frame.
        EXPECT_EQ(sim.PendingReplies(), 0u);
        EXPECT_TRUE(sim.FeedUsbReport(r.data(), r.size()));
    }
    const auto replies = TakeAllReports(sim);
    ASSERT_EQ(replies.size(), 1u);
    // After the id byte, the next-to-last frame byte is the XOR of those from 51 on:
    // 51^01^00^04^06 = 52. The rest of the 65 bytes must be zero.
    std::vector<BYTE> expected = Hex("00 6E 6E 6E EE 51 01 00 04 06 00 00 00 00 00 52 AA");
    expected.resize(65, 0);
    EXPECT_EQ(ToHex(replies[0]), ToHex(expected));
}

TEST(DspSimUsb, AWholeBlockReplyIsSlicedIntoReportsOfItsOwn)
{
    CSimProcessor sim;
    // Two requests in one report: each reply starts a report of its own.
    std::vector<BYTE> two = Frame(0xA2, 0, kBlockOutput, 1, 0x77, Zeros(8));
    const std::vector<BYTE> second = Frame(0xA2, 0, kBlockSystem, kItemHandshake, 0, Zeros(8));
    two.insert(two.end(), second.begin(), second.end());
    ASSERT_LE(two.size(), 64u);
    sim.FeedUsbReport(Slice(two)[0].data(), 65);

    const auto reports = TakeAllReports(sim);
    ASSERT_EQ(reports.size(), 6u);   // 312 bytes in five reports, then the handshake
    std::vector<BYTE> joined;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(reports[static_cast<std::size_t>(i)][0], 0);
        // Drops each report's id byte, so joined holds 5 * 64 = 320 frame bytes: the 312 of the
        // reply and 8 of padding.
        joined.insert(joined.end(), reports[static_cast<std::size_t>(i)].begin() + 1,
                      reports[static_cast<std::size_t>(i)].end());
    }
    ASSERT_EQ(joined.size(), 320u);
    const auto block = sim.Image().Block(0, kBlockOutput, 1);
    // The block's 296 bytes lie between the 14 header bytes and the two closing ones, 14 + 296 =
    // 310, and must equal the simulator's own image.
    EXPECT_EQ(std::vector<BYTE>(joined.begin() + 14, joined.begin() + 310), std::vector<BYTE>(block.begin(), block.end()));
    EXPECT_EQ(joined[311], 0xAA);
    EXPECT_TRUE(std::all_of(joined.begin() + 312, joined.end(), [](BYTE b) { return b == 0; }));
    std::vector<BYTE> handshake = Hex("00 6E 6E 6E EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA");
    handshake.resize(65, 0);
    EXPECT_EQ(ToHex(reports[5]), ToHex(handshake));
}

TEST(DspSimUsb, OnlyWholeReportsWithIdZeroAreTaken)
{
    CSimProcessor sim;
    // A request that is valid as it stands, so each refusal below comes from the length, the id or
    // the null pointer alone.
    auto report = Slice(Frame(0xA2, 0, kBlockSystem, kItemStatus, 0, Zeros(8)))[0];
    EXPECT_FALSE(sim.FeedUsbReport(report.data(), 64));
    report[0] = 2;
    EXPECT_FALSE(sim.FeedUsbReport(report.data(), 65));
    EXPECT_FALSE(sim.FeedUsbReport(nullptr, 65));
    EXPECT_EQ(sim.Stats().framesReceived, 0);
    BYTE out[65];
    EXPECT_FALSE(sim.TakeUsbReport(out));
}

TEST(DspSimUsb, UpgradeKeepAliveReportsGetNoAnswerAndStepRepliesCarryTheStep)
{
    CSimProcessor sim;
    std::vector<BYTE> keepAlive(65, 0);
    for (int i = 1; i < 65; ++i)
        keepAlive[static_cast<std::size_t>(i)] = (i % 2) ? 0x43 : 0x11;
    for (int i = 0; i < 10; ++i)
        sim.FeedUsbReport(keepAlive.data(), 65);
    EXPECT_EQ(sim.PendingReplies(), 0u);

    // A normal request after 640 bytes of keep-alive must still be recognised, so those bytes may
    // not linger as the start of a frame.
    sim.FeedUsbReport(Slice(Frame(0xA1, 0, kBlockSystem, kStepApply, 0, Zeros(16)))[0].data(), 65);
    const auto reports = TakeAllReports(sim);
    ASSERT_EQ(reports.size(), 1u);
    // Report offsets are one above frame offsets because of the id: frame byte 4 is the reply
    // kind, frame byte 8 the item.
    EXPECT_EQ(reports[0][5], kReplyAccepted);
    EXPECT_EQ(reports[0][9], kStepApply);   // the host matches the step here
}

}  // namespace
