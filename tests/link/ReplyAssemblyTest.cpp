// How the engine finds replies in the byte stream: the start marker, splits
// across reads, reports and single bytes, damaged frames, impossible lengths.
#include "EngineFixture.h"

using namespace enginetest;

namespace {

// Queues frames, hands the engine reply bytes through its network, serial or USB entry point, and
// reads the outcome from the return value and the queue. For bytes that get parsed, 1 means a
// reply was completed and 0 that none was; a completed reply pops the head frame, a damaged one
// leaves it. Assembly state lives in the engine between calls, so a reply may arrive in pieces,
// and ClearQueue drops that state along with the frames.
class ReplyAssemblyTest : public EngineTest {};

// An accepted reply is the simplest reply that shows: it pops the head.
TEST_F(ReplyAssemblyTest, ReplySplitAtEveryByteBoundaryIsAssembled)
{
    const Bytes reply = Data(0, kBlockOutput, 2, 5, Pattern(8, 0x31));
    // A frame is its payload plus 16 bytes, so 8 payload bytes make 24 and the cuts run from 1 to
    // 23. They fall inside the markers, the length, the payload and just before the trailer, and
    // neither part is ever empty.
    for (std::size_t cut = 1; cut < reply.size(); ++cut) {
        Queue(1);
        // Fresh copies for each cut, since the engine zeroes the buffer it reads from.
        BYTE first[400] = {};
        BYTE second[400] = {};
        std::memcpy(first, reply.data(), cut);
        std::memcpy(second, reply.data() + cut, reply.size() - cut);
        EXPECT_EQ(m_engine.OnNetworkData(first, static_cast<int>(cut)), 0) << "cut " << cut;
        EXPECT_EQ(m_engine.OnNetworkData(second, static_cast<int>(reply.size() - cut)), 1) << "cut " << cut;
        EXPECT_EQ(m_engine.GetQueueCount(), 0) << "cut " << cut;
        EXPECT_EQ(std::memcmp(g_currentPreset.output[2], Pattern(8, 0x31).data(), 8), 0) << "cut " << cut;
        // Wiped so that the next cut cannot pass on bytes stored by this one.
        std::memset(g_currentPreset.output[2], 0, 8);
    }
}

TEST_F(ReplyAssemblyTest, SingleBytesFinishOnlyOnTheTrailer)
{
    Queue(1);
    const Bytes reply = Accepted();
    for (std::size_t i = 0; i + 1 < reply.size(); ++i)
        ASSERT_EQ(m_engine.OnSerialByte(reply[i]), 0) << "byte " << i;
    // With everything but the trailer in, the head must still be waiting: a reply counts only once
    // its last byte has come.
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    EXPECT_EQ(m_engine.OnSerialByte(reply.back()), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
}

// One row of the table: the bytes on the wire and what the engine must make of them with a single
// frame queued.
struct SStreamCase {
    const char* name;
    Bytes wire;
    int result;   // of the last chunk
    int queued;   // frames left of 1
};

TEST_F(ReplyAssemblyTest, StartMarkerAndDamageTable)
{
    const Bytes good = Accepted();
    // The last two bytes of a frame are the checksum and the trailer, hence -2 and -1; offset 8
    // lies in the 14-byte header.
    const Bytes badSum = Damaged(good, -2, 0x01);
    const Bytes badTrailer = Damaged(good, -1, 0x01);
    const Bytes badByte = Damaged(good, 8, 0x40);
    // Stray or incomplete markers before a frame do no harm, but a fourth 0x6E directly before
    // 0xEE costs the whole frame: the hunt does not fall back on the last three markers.
    const SStreamCase cases[] = {
        {"plain", good, 1, 0},
        {"garbage before", Concat({{0x00, 0x12, 0xEE, 0xAA, 0x6E, 0x6E, 0x01}, good}), 1, 0},
        {"two markers then a frame", Concat({{0x6E, 0x6E, 0xEE}, good}), 1, 0},
        {"four markers", Concat({{0x6E}, good}), 0, 1},
        {"checksum wrong", badSum, 0, 1},
        {"trailer wrong", badTrailer, 0, 1},
        {"header byte changed", badByte, 0, 1},
    };
    for (const SStreamCase& c : cases) {
        // A rejected row leaves its frame queued, which would upset the next row's count.
        m_engine.ClearQueue();
        Queue(1);
        EXPECT_EQ(Feed(c.wire), c.result) << c.name;
        EXPECT_EQ(m_engine.GetQueueCount(), c.queued) << c.name;
        EXPECT_FALSE(m_engine.IsSynchronised()) << c.name;
        // Whatever happened, the next good reply is understood.
        m_engine.ClearQueue();
        Queue(1);
        EXPECT_EQ(Feed(good), 1) << c.name;
        EXPECT_EQ(m_engine.GetQueueCount(), 0) << c.name;
    }
}

TEST_F(ReplyAssemblyTest, DamagedFrameRaisesTheRejectedFlagAndKeepsTheHead)
{
    Queue(1);
    // A non-zero position, so that a rewind of the head would show.
    m_engine.GetHead()->SetWritePos(24);
    EXPECT_EQ(Feed(Damaged(Accepted(), -2, 0xFF)), 0);
    EXPECT_EQ(g_serialRxFlags[5].load(), 1);
    EXPECT_EQ(g_serialRxFlags[1].load(), 1);
    ASSERT_EQ(m_engine.GetQueueCount(), 1);
    EXPECT_EQ(m_engine.GetHead()->GetWritePos(), 24) << "a damaged reply is not a refusal";
    EXPECT_EQ(m_engine.GetHead()->GetResendFlag(), 0);
}

TEST_F(ReplyAssemblyTest, OutputBlockOverFiveUsbReportsIgnoresTheFiller)
{
    Queue(1);
    const Bytes payload = Pattern(kOutputBlockSize, 0x05);
    const Bytes reply = Data(0, kBlockOutput, 4, 0x77, payload);
    ASSERT_EQ(reply.size(), 312u);  // 309 stored bytes after the three markers
    int results = 0;
    int reports = 0;
    // The 312 bytes go out at offsets 0, 64, 128, 192 and 256. The fifth report carries 56 of them
    // and 8 zero filler bytes, and only that one may return 1.
    for (std::size_t at = 0; at < reply.size(); at += 64, ++reports) {
        std::memset(g_usbReadReport, 0, sizeof g_usbReadReport);
        // Byte 0 is the HID report ID; the data starts at byte 1.
        g_usbReadReport[0] = 0x00;
        std::memcpy(g_usbReadReport + 1, reply.data() + at, std::min<std::size_t>(64, reply.size() - at));
        const int r = m_engine.OnUsbReport(kHidReportSize);
        results += r;
        EXPECT_EQ(r, at + 64 >= reply.size() ? 1 : 0) << "report " << reports;
        for (int i = 1; i < kHidReportSize; ++i)
            ASSERT_EQ(g_usbReadReport[i], 0) << "bytes are moved out of the report";
    }
    EXPECT_EQ(reports, 5);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(std::memcmp(g_currentPreset.output[4], payload.data(), kOutputBlockSize), 0);
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
    EXPECT_FALSE(m_engine.IsSynchronised());
}

TEST_F(ReplyAssemblyTest, UsbReportWhileClosedOrEmptyIsNotParsed)
{
    Queue(1);
    const Bytes reply = Accepted();
    std::memset(g_usbReadReport, 0, sizeof g_usbReadReport);
    std::memcpy(g_usbReadReport + 1, reply.data(), reply.size());
    g_usbOpen = 0;
    // Here 1 does not mean a reply was handled: a closed device and an empty report return it too,
    // so only the queue count tells them apart.
    EXPECT_EQ(m_engine.OnUsbReport(kHidReportSize), 1);
    EXPECT_EQ(g_usbReadReport[1], 0x6E) << "nothing taken";
    g_usbOpen = 1;
    EXPECT_EQ(m_engine.OnUsbReport(0), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    // The same report, left untouched by the two calls before, is now parsed and pops the head.
    EXPECT_EQ(m_engine.OnUsbReport(kHidReportSize), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
}

TEST_F(ReplyAssemblyTest, NetworkBytesAreMovedOutOfTheReceiveBuffer)
{
    Queue(1);
    const Bytes reply = Accepted();
    BYTE buffer[400];
    // A non-zero fill, so that zeroing past the given count would show.
    std::memset(buffer, 0x5A, sizeof buffer);
    std::memcpy(buffer, reply.data(), reply.size());
    EXPECT_EQ(m_engine.OnNetworkData(buffer, static_cast<int>(reply.size())), 1);
    for (std::size_t i = 0; i < reply.size(); ++i)
        ASSERT_EQ(buffer[i], 0) << i;
    EXPECT_EQ(buffer[reply.size()], 0x5A) << "only the given count is taken";
}

// The length is stored low byte first: 0x84, 0x01 is 0x0184, or 388. The buffer holds the frame
// from 0xEE on: 11 header bytes, 388 of payload, checksum and trailer make 401.
TEST_F(ReplyAssemblyTest, LengthBeyondTheFrameBufferIsDroppedAndHuntingResumes)
{
    // Declares 388 payload bytes: 401 in all, one more than the buffer holds.
    Bytes tooLong = {0x6E, 0x6E, 0x6E, 0xEE, 0x53, 1, 0, 3, 0, 0, 0, 0, 0x84, 0x01};
    Queue(1);
    const Bytes good = Data(0, kBlockMusic, 1, 3, Pattern(8, 0x70));
    // The good reply follows in the same read and is found.
    EXPECT_EQ(Feed(Concat({tooLong, good})), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
    EXPECT_EQ(std::memcmp(g_currentPreset.music[1], Pattern(8, 0x70).data(), 8), 0);

    // In separate reads as well; the bytes the bad header announced are
    // not waited for.
    Queue(1);
    EXPECT_EQ(Feed(tooLong), 0);
    // The header is given up as soon as its length is known; otherwise the next good reply would
    // be swallowed as payload.
    EXPECT_FALSE(m_engine.IsSynchronised());
    EXPECT_EQ(Feed(good), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
}

TEST_F(ReplyAssemblyTest, LargestFrameThatFitsIsHandled)
{
    // 387 payload bytes make exactly 400 stored bytes; item 99 is unknown,
    // so nothing is stored and the head is answered.
    Queue(1);
    // One payload byte fewer than the length dropped above, so the two tests pin the limit from
    // both sides.
    EXPECT_EQ(Feed(SystemData(99, Pattern(387, 1))), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
}

TEST_F(ReplyAssemblyTest, BytesAfterACompleteFrameInTheSameReadGoWithIt)
{
    Queue(2);
    // The second reply is complete, yet it is discarded with the rest of the read, so one of the
    // two frames stays queued. Bytes after an impossible length, by contrast, are still searched.
    EXPECT_EQ(Feed(Concat({Accepted(), Accepted()})), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    EXPECT_FALSE(m_engine.IsSynchronised());
}

TEST_F(ReplyAssemblyTest, ClearQueueAbandonsAHalfAssembledReply)
{
    Queue(1);
    const Bytes reply = Accepted();
    // Nine bytes take in the three markers and part of the header, enough for the engine to be
    // synchronised.
    const Bytes head(reply.begin(), reply.begin() + 9);
    const Bytes tail(reply.begin() + 9, reply.end());
    EXPECT_EQ(Feed(head), 0);
    EXPECT_TRUE(m_engine.IsSynchronised());
    m_engine.ClearQueue();
    EXPECT_FALSE(m_engine.IsSynchronised());
    EXPECT_EQ(m_engine.GetCollected(), 0);
    // Gives the tail a head to pop, should it wrongly be joined to the abandoned part.
    Queue(1);
    EXPECT_EQ(Feed(tail), 0);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    // The orphaned tail has left nothing behind that would spoil a whole reply.
    EXPECT_EQ(Feed(reply), 1);
}

}  // namespace
