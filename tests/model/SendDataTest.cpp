/*
 * Checks how CSendData cuts a frame into HID reports, tracks its write position, answers the
 * last-of-transfer queries and starts clean when remade. MakeFrame fills frames with a counting
 * pattern and Slice drains them through FillNextHidReport, so a test can tell from a report's
 * bytes where in the frame they came from. Two globals take part: g_usbWriteReport receives a
 * report when no buffer is passed, and g_connectionMode changes the last-of-transfer answers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "model/LinkState.h"
#include "model/SendData.h"

namespace {

// Bytes 1, 2, 3, ... in a buffer handed over, or (held) in the room the
// frame gives: in itself up to kInlineBytes, else in a buffer of its own.
std::unique_ptr<CSendData> MakeFrame(int length, bool held = false)
{
    auto f = std::make_unique<CSendData>();
    BYTE* data = held ? f->AllocateData(length) : new BYTE[static_cast<size_t>(length)];
    // The cast wraps the pattern: i = 254 stores 255, i = 255 stores 0 and i = 256 stores 1, which
    // a frame of 312 bytes reaches.
    for (int i = 0; i < length; ++i)
        data[i] = static_cast<BYTE>(i + 1);
    // SetData takes over the buffer, hence no delete here; room from AllocateData is the frame's
    // already.
    if (!held)
        f->SetData(data);
    f->SetLength(length);
    return f;
}

// All reports of a frame, each as a vector of 65 bytes.
std::vector<std::vector<BYTE>> Slice(CSendData& f)
{
    std::vector<std::vector<BYTE>> reports;
    BYTE report[kHidReportSize];
    // Each report is copied out because the next call reuses the buffer. The loop leaves the frame
    // fully written, so a second Slice needs RewindWrite first.
    while (f.FillNextHidReport(report))
        reports.emplace_back(report, report + kHidReportSize);
    return reports;
}

} // namespace

TEST(SendData, SlicesIntoHidReports)
{
    // A report carries 64 data bytes behind its id byte: 312 = 4 * 64 + 56 gives five reports, the
    // last with 56. Lengths 64 and 128 guard against an extra empty report after an exact fit.
    const struct { int length; int reports; int lastCount; } rows[] = {
        {24, 1, 24}, {64, 1, 64}, {65, 2, 1}, {128, 2, 64}, {312, 5, 56},
    };
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "room of the frame" : "buffer handed over");
        for (const auto& r : rows) {
            auto f = MakeFrame(r.length, held);
            auto reports = Slice(*f);
            ASSERT_EQ(static_cast<int>(reports.size()), r.reports) << r.length;
            // Runs on across reports, so a byte lost or repeated at a report border shows up.
            int next = 1;
            for (size_t k = 0; k < reports.size(); ++k) {
                const auto& rep = reports[k];
                EXPECT_EQ(rep[0], 0); // report id
                const int count = k + 1 == reports.size() ? r.lastCount : 64;
                for (int i = 0; i < count; ++i)
                    EXPECT_EQ(rep[1 + i], static_cast<BYTE>(next++)) << r.length << " report " << k;
                // Slice reuses one buffer, so without zero padding the tail would still hold bytes
                // of the previous report.
                for (int i = 1 + count; i < kHidReportSize; ++i)
                    EXPECT_EQ(rep[i], 0) << r.length << " report " << k;
            }
            EXPECT_EQ(f->GetWritePos(), r.length);
        }
    }
}

TEST(SendData, GlobalReportUntouchedOnceWritten)
{
    auto f = MakeFrame(65);
    EXPECT_TRUE(f->FillNextHidReport());
    EXPECT_EQ(g_usbWriteReport[1], 1);
    EXPECT_TRUE(f->FillNextHidReport());
    // Byte 65 opens the second report; the 0 behind it shows that the 2 left there by the first
    // report was cleared.
    EXPECT_EQ(g_usbWriteReport[1], 65);
    EXPECT_EQ(g_usbWriteReport[2], 0);
    // A marker value, so that the refused call is caught whether it clears the report or refills
    // it.
    std::memset(g_usbWriteReport, 0x77, sizeof g_usbWriteReport);
    EXPECT_FALSE(f->FillNextHidReport());
    for (BYTE b : g_usbWriteReport)
        EXPECT_EQ(b, 0x77);

    // A frame without bytes hands out nothing.
    CSendData empty;
    EXPECT_FALSE(empty.FillNextHidReport());
}

TEST(SendData, RewindRestartsFromTheFirstByte)
{
    auto f = MakeFrame(312);
    BYTE report[kHidReportSize];
    EXPECT_TRUE(f->FillNextHidReport(report));
    EXPECT_TRUE(f->FillNextHidReport(report));
    EXPECT_EQ(report[1], 65);
    f->RewindWrite();
    EXPECT_TRUE(f->FillNextHidReport(report));
    EXPECT_EQ(report[1], 1);
    // One of the five reports was taken after the rewind, which leaves four.
    EXPECT_EQ(Slice(*f).size(), 4u);
}

TEST(SendData, LastOfTransferQueries)
{
    auto f = MakeFrame(24);
    f->SetLastOfRead(1);
    f->SetLastOfWrite(1);
    // In this mode both queries answer true although no byte has been written yet.
    g_connectionMode = 1;
    EXPECT_TRUE(f->IsLastOfReadSent());
    EXPECT_TRUE(f->IsLastOfWriteSent());

    g_connectionMode = 0; // no link mode: only once written
    EXPECT_FALSE(f->IsLastOfReadSent());
    EXPECT_FALSE(f->IsLastOfWriteSent());
    Slice(*f);
    EXPECT_TRUE(f->IsLastOfReadSent());
    EXPECT_TRUE(f->IsLastOfWriteSent());

    // Without the marks the answer is false even for a fully written frame.
    f->SetLastOfRead(0);
    f->SetLastOfWrite(0);
    EXPECT_FALSE(f->IsLastOfReadSent());
    EXPECT_FALSE(f->IsLastOfWriteSent());

    // The write position never passes the length.
    f->SetWritePos(100);
    EXPECT_EQ(f->GetWritePos(), 24);
    // Shortening the frame pulls the position back too, from 24 to 10.
    f->SetLength(10);
    EXPECT_EQ(f->GetWritePos(), 10);
}

TEST(SendData, FieldsStartAtZeroAndKeepWhatIsSet)
{
    CSendData f;
    EXPECT_EQ(f.GetData(), nullptr);
    EXPECT_EQ(f.GetLength() + f.GetRetryCount() + f.GetProgressPos() + f.GetIapStep() + f.GetEndNotify() +
                  f.IsLongCommand() + f.GetResendFlag() + f.GetCountsProgress() + f.GetWritePos(),
              0);
    f.SetRetryCount(3);
    f.SetProgressPos(17);
    f.SetIapStep(255);
    f.SetEndNotify(1);
    f.SetLongCommand(1);
    f.SetResendFlag(1);
    f.SetCountsProgress(1);
    EXPECT_EQ(f.GetRetryCount(), 3);
    EXPECT_EQ(f.GetProgressPos(), 17);
    EXPECT_EQ(f.GetIapStep(), 255);
    EXPECT_EQ(f.GetEndNotify(), 1);
    EXPECT_EQ(f.IsLongCommand(), 1);
    EXPECT_EQ(f.GetResendFlag(), 1);
    EXPECT_EQ(f.GetCountsProgress(), 1);
}

// Frames dropped on a thread are kept for its next ones: such a frame starts
// as a new one, live frames never share memory, a frame of a derived class
// is not mixed in, and a thread's kept frames go with it (the address stage
// reports a leak otherwise).
TEST(SendData, FramesMadeAfterDropsStartAsNew)
{
    // Larger than its base, so memory kept from a plain frame would be too small for it.
    struct CTaggedFrame : CSendData {
        long tag[4] = {1, 2, 3, 4};
    };
    const auto dropAndRemake = [] {
        // Later rounds begin with the frames dropped by the round before.
        for (int round = 0; round < 3; ++round) {
            std::vector<std::unique_ptr<CSendData>> live;
            for (int i = 0; i < 20; ++i) {
                live.push_back(MakeFrame(i % 2 ? 70 : 16, true));
                // Nonzero values, so that anything surviving into a remade frame breaks the zero
                // checks below.
                live.back()->SetRetryCount(i + 1);
                live.back()->SetIapStep(9);
            }
            live.push_back(std::make_unique<CTaggedFrame>());
            live.clear();
            auto tagged = std::make_unique<CTaggedFrame>();
            EXPECT_EQ(tagged->tag[3], 4);
            std::vector<std::unique_ptr<CSendData>> fresh;
            for (int i = 0; i < 20; ++i) {
                fresh.push_back(std::make_unique<CSendData>());
                const CSendData& f = *fresh.back();
                EXPECT_EQ(f.GetData(), nullptr);
                EXPECT_EQ(f.GetLength() + f.GetRetryCount() + f.GetIapStep(), 0);
            }
            // All writes come before the first read: if frames 3 and 7 shared memory, frame 3
            // would read back 7.
            for (int i = 0; i < 20; ++i)
                fresh[static_cast<size_t>(i)]->AllocateData(1)[0] = static_cast<BYTE>(i);
            for (int i = 0; i < 20; ++i)
                EXPECT_EQ(fresh[static_cast<size_t>(i)]->GetData()[0], i);
        }
    };
    dropAndRemake();
    // Runs the same rounds on a thread that then ends, so its kept frames must be released at that
    // point.
    std::thread other(dropAndRemake);
    other.join();
}
