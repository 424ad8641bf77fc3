// The update file's loader and the frames that upload it: what each layout
// loads to, which files are refused, and the whole frame sequence of an
// upload, byte for byte, as the worker would draw it from an empty queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "link/FirmwareSteps.h"
#include "link/FirmwareUpload.h"
#include "platform/base/File.h"

namespace {

using enginetest::Bytes;

// Works out at 262,143 bytes: the DSP-only test expects a file of 262,148, which is the mark's 4,
// the image and 1 unread byte.
constexpr std::size_t kDsp = CFirmwareUpload::kDspImageSize;
constexpr std::size_t kMcuAt = CFirmwareUpload::kMcuSectionAt;

// Repeatable test bytes. i * 31 alone would repeat every 256 bytes, so the i >> 8 term shifts each
// block of 256 by one more; a piece taken from the wrong block then fails to compare. The seed
// keeps two images in one test apart.
Bytes Pattern(std::size_t n, unsigned seed)
{
    Bytes v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<BYTE>((i * 31 + seed * 17 + (i >> 8)) & 0xFF);
    return v;
}

std::string Str(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

// "WDSP" + image + one unread byte [+ "WMCU" + mcu].
std::string DspFile(const Bytes& dsp, const Bytes* mcu = nullptr)
{
    std::string f = "WDSP" + Str(dsp) + std::string(1, '\x5A');
    // A null pointer leaves the second section out altogether, while a pointer to an empty vector
    // still writes the bare mark. The last test depends on that difference.
    if (mcu)
        f += "WMCU" + Str(*mcu);
    return f;
}

std::string McuFile(const Bytes& mcu)
{
    return "WMCU" + Str(mcu);
}

// The checksum the end step should carry. It is worked out here separately from the loader: XOR
// from 0x12 over the program, skipping the first four bytes because they travel in the start
// frame. With four bytes or fewer the result stays 0x12.
BYTE Sum(const Bytes& mcu)
{
    BYTE s = 0x12;
    for (std::size_t i = 4; i < mcu.size(); ++i)
        s ^= mcu[i];
    return s;
}

// A copy of what the tests check in a queued frame, so nothing refers to the frame once it has
// been popped.
struct SFrame {
    int step;
    int position;
    Bytes bytes;
};

class FirmwareUploadTest : public enginetest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A bound unlike the one an upload ends with, so the DSP-only test can tell that the end
        // step replaced it.
        m_transferBar.m_upper = 100;
    }

    // Loads into the same m_upload each time, so a second call in one test also shows whether
    // state of the first load survives.
    CFirmwareUpload::ELoadResult Load(const std::string& file)
    {
        CMemFile f(file);
        return m_upload.Load(f);
    }

    // Draws every frame as the firmware write step does: whenever the
    // queue is empty, one producer call. Records the frames per call.
    std::vector<SFrame> Drain(std::vector<int>* perCall = nullptr)
    {
        std::vector<SFrame> frames;
        // The cap ends the loop if the producer never runs dry. The longest upload here has about
        // 6,000 frames, well below it.
        for (int call = 0; call < 20000; ++call) {
            m_upload.QueueNextFrames(m_engine);
            const int n = m_engine.GetQueueCount();
            // A call that queues nothing marks the end of the upload and is not entered in
            // perCall.
            if (n == 0)
                break;
            if (perCall)
                perCall->push_back(n);
            // The queue is emptied completely before the next call, since the producer is meant to
            // be asked only when nothing is waiting.
            while (CSendData* head = m_engine.GetHead()) {
                frames.push_back(
                    {head->GetIapStep(), head->GetProgressPos(), Bytes(head->GetData(), head->GetData() + head->GetLength())});
                m_engine.PopHead();
            }
        }
        return frames;
    }

    // Strips the 14 header bytes in front and the checksum and trailer behind. The frame must have
    // at least 16 bytes.
    static Bytes Payload(const SFrame& f) { return Bytes(f.bytes.begin() + 14, f.bytes.end() - 2); }

    CFirmwareUpload m_upload;
};

TEST_F(FirmwareUploadTest, AnMcuOnlyFileUploadsItsHeaderProgramAndChecksum)
{
    // 4 bytes for the start frame and 9,992 of program: 208 full pieces of 48 make 9,984, and 8
    // bytes are left for a 209th.
    const Bytes mcu = Pattern(9996, 1);
    ASSERT_EQ(Load(McuFile(mcu)), CFirmwareUpload::kLoaded);
    EXPECT_EQ(g_mcuImageFollows, 1);
    // 9,992 / 48 rounds down to 208, and 208 + 6 = 214. Both figures leave the short last piece
    // out, so the 209 data frames drawn below do not contradict them.
    EXPECT_EQ(g_upgradeTotal, 214);
    EXPECT_EQ(m_upload.GetFrameCount(), 208);
    EXPECT_EQ(g_keepAlivePending, 1);
    EXPECT_EQ(g_dspUploadState, 0);
    EXPECT_EQ(g_mcuUploadState, 0);

    std::vector<int> perCall;
    const std::vector<SFrame> frames = Drain(&perCall);
    ASSERT_EQ(frames.size(), 1u + 1 + 1 + 209 + 1);
    EXPECT_EQ(frames[0].step, kStepKeepAlive);
    EXPECT_EQ(frames[0].position, 0);
    EXPECT_EQ(frames[1].step, kStepApply);
    EXPECT_EQ(frames[2].step, kStepStart);
    EXPECT_EQ(Payload(frames[2]), Bytes(mcu.begin(), mcu.begin() + 4));
    // Gathers the payloads with their padding, 209 * 48 = 10,032 bytes, which is why only the
    // first 9,992 are compared with the file.
    Bytes program;
    for (std::size_t i = 3; i < 3 + 209; ++i) {
        ASSERT_EQ(frames[i].step, kStepMcuData) << i;
        const Bytes p = Payload(frames[i]);
        ASSERT_EQ(p.size(), 48u);
        program.insert(program.end(), p.begin(), p.end());
    }
    // Index 3 is the first data frame, so 3 + 208 is the last: 8 program bytes, then 40 bytes of
    // 0xFF filling it up to 48.
    const Bytes last = Payload(frames[3 + 208]);
    EXPECT_EQ(Bytes(last.begin(), last.begin() + 8), Bytes(mcu.end() - 8, mcu.end()));
    EXPECT_EQ(Bytes(last.begin() + 8, last.end()), Bytes(40, 0xFF));
    EXPECT_EQ(Bytes(program.begin(), program.begin() + 9992), Bytes(mcu.begin() + 4, mcu.end()));
    EXPECT_EQ(frames.back().step, kStepEnd);
    EXPECT_EQ(Payload(frames.back()), Bytes{Sum(mcu)});
    EXPECT_EQ(g_mcuUploadState, 4);
    // Keep-alive; apply, start and the first piece; one piece per call; the
    // last piece with the end step.
    EXPECT_EQ(perCall.front(), 1);
    EXPECT_EQ(perCall[1], 3);
    EXPECT_EQ(perCall.back(), 2);
    for (int n : perCall)
        EXPECT_LE(n, 3);
}

TEST_F(FirmwareUploadTest, ADspOnlyFileSendsItsImageInOffsetPiecesAndAnEmptyProgramsChecksum)
{
    // A checksum left over from an earlier load must not leak into this one.
    const Bytes oldMcu = Pattern(100, 9);
    ASSERT_EQ(Load(McuFile(oldMcu)), CFirmwareUpload::kLoaded);
    // Guards the test itself: had the old sum happened to be 0x12, a leftover could not be told
    // from the sum of an empty program.
    ASSERT_NE(m_upload.GetImageSum(), 0x12);

    const Bytes dsp = Pattern(kDsp, 2);
    const std::string file = DspFile(dsp);
    ASSERT_EQ(file.size(), 262148u);
    ASSERT_EQ(Load(file), CFirmwareUpload::kLoaded);
    EXPECT_EQ(g_mcuImageFollows, 0);
    // 262,143 / 44 is 5,957 with 35 bytes over, and 5,957 + 6 = 5,963. The 35 bytes still need a
    // frame, hence 5,958 data frames below.
    EXPECT_EQ(g_upgradeTotal, 5963);
    EXPECT_EQ(g_mcuUploadState, 1);

    std::vector<int> perCall;
    const std::vector<SFrame> frames = Drain(&perCall);
    ASSERT_EQ(frames.size(), 1u + 2 + 5958 + 1);
    EXPECT_EQ(frames[1].step, kStepApply);
    EXPECT_EQ(frames[2].step, kStepDspRequest);
    Bytes image;
    for (std::size_t i = 0; i < 5958; ++i) {
        const SFrame& f = frames[3 + i];
        ASSERT_EQ(f.step, kStepDspData);
        const Bytes p = Payload(f);
        ASSERT_EQ(p.size(), 48u);
        // The first four payload bytes are the piece's offset in the image, low byte first, which
        // leaves 44 for image data; piece 2 starts at 88. The cast keeps the top byte from being
        // shifted into the sign bit of an int.
        const unsigned offset = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned>(p[3]) << 24);
        ASSERT_EQ(offset, i * 44) << i;
        image.insert(image.end(), p.begin() + 4, p.end());
    }
    // 35 image bytes follow the offset and 9 zeros fill the piece. The DSP image is padded with 0,
    // the MCU program with 0xFF.
    const Bytes last = Payload(frames[3 + 5957]);
    EXPECT_EQ(Bytes(last.begin() + 4 + 35, last.end()), Bytes(9, 0));
    // 5,958 * 44 = 262,152, so this cuts off the 9 padding bytes before the comparison.
    image.resize(kDsp);
    EXPECT_EQ(image, dsp);
    EXPECT_EQ(frames.back().step, kStepEnd);
    EXPECT_EQ(Payload(frames.back()), Bytes{0x12});
    EXPECT_EQ(g_dspUploadState, 4);
    // The end step gives the transfer bar its bound: the last call's count.
    EXPECT_EQ(m_transferBar.m_upper, frames.back().position);
    for (int n : perCall)
        EXPECT_LE(n, 3);
}

TEST_F(FirmwareUploadTest, ADspAndMcuFileAppliesOnceAndUploadsBothImages)
{
    const Bytes dsp = Pattern(kDsp, 3);
    const Bytes mcu = Pattern(1000, 4);
    ASSERT_EQ(Load(DspFile(dsp, &mcu)), CFirmwareUpload::kLoaded);
    EXPECT_EQ(g_mcuImageFollows, 1);
    // L = 262,148 + 4 + 1000 - 5; (L - 262,143) / 48 + 5957 + 6.
    EXPECT_EQ(g_upgradeTotal, (262148 + 4 + 1000 - 5 - 262143) / 48 + 5957 + 6);

    const std::vector<SFrame> frames = Drain();
    std::vector<int> steps;
    for (const SFrame& f : frames) {
        // Folds a run of equal steps into one entry, so the list shows the order alone. Two
        // applies in a row would be hidden by this, which is why the steps are counted as well.
        if (steps.empty() || steps.back() != f.step)
            steps.push_back(f.step);
    }
    EXPECT_EQ(steps, (std::vector<int>{kStepKeepAlive, kStepApply, kStepDspRequest, kStepDspData, kStepStart,
                                       kStepMcuData, kStepEnd}));
    const auto count = [&](int step) {
        return std::count_if(frames.begin(), frames.end(), [&](const SFrame& f) { return f.step == step; });
    };
    EXPECT_EQ(count(kStepApply), 1);
    EXPECT_EQ(count(kStepEnd), 1);
    EXPECT_EQ(count(kStepMcuData), (996 + 47) / 48);
    EXPECT_EQ(Payload(frames.back()), Bytes{Sum(mcu)});
}

// Every step frame: header, length, link byte 0, checksum, trailer.
TEST_F(FirmwareUploadTest, StepFramesAreBuiltWholeByteForByte)
{
    // Two data pieces: a full one of 48 bytes and one with 5 bytes, padded to the same length.
    const Bytes mcu = Pattern(4 + 48 + 5, 5);
    ASSERT_EQ(Load(McuFile(mcu)), CFirmwareUpload::kLoaded);
    // A frame built before with its link byte set must not leak into these.
    delete BuildFrame(0xA1, 0, 4, 0, 0, 1, nullptr, 0);
    const std::vector<SFrame> frames = Drain();
    ASSERT_EQ(frames.size(), 6u);
    // The steps stand here as plain numbers, so a changed step constant fails this test even where
    // the others, which use the constants, still pass.
    const struct {
        int step;
        std::size_t payload;
    } want[] = {{255, 48}, {54, 16}, {55, 4}, {56, 48}, {56, 48}, {57, 1}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const Bytes& f = frames[i].bytes;
        ASSERT_EQ(frames[i].step, want[i].step);
        ASSERT_EQ(f.size(), want[i].payload + 16);
        EXPECT_EQ(Bytes(f.begin(), f.begin() + 14),
                  (Bytes{0x6E, 0x6E, 0x6E, 0xEE, 0xA1, 1, 0, 9, static_cast<BYTE>(want[i].step), 0, 0, 0,
                         static_cast<BYTE>(want[i].payload), 0}));
        // The checksum is the XOR from byte 4, just past the fixed four-byte start, through the
        // last payload byte. In a 64-byte frame that is bytes 4 to 61, with the sum at 62 and the
        // trailer at 63.
        BYTE x = 0;
        for (std::size_t k = 4; k < f.size() - 2; ++k)
            x ^= f[k];
        EXPECT_EQ(f[f.size() - 2], x);
        EXPECT_EQ(f.back(), 0xAA);
        EXPECT_EQ(frames[i].position != 0, want[i].step != 255);
    }
    const Bytes keepAlive = Payload(frames[0]);
    for (std::size_t k = 0; k < keepAlive.size(); ++k)
        EXPECT_EQ(keepAlive[k], (k % 2) ? 0x11 : 0x43);
    EXPECT_EQ(Payload(frames[1]), Bytes(16, 0));
}

// A program of one piece: apply, start, the piece and the end step come
// from one call.
TEST_F(FirmwareUploadTest, AProgramOfOnePieceGivesFourFramesInOneCall)
{
    // The edges of a single piece: an empty program still sends one made of 0xFF alone, 8 bytes
    // are padded, and 48 fill it with no padding.
    for (std::size_t program : {0u, 8u, 48u}) {
        SCOPED_TRACE(program);
        ASSERT_EQ(Load(McuFile(Pattern(4 + program, 6))), CFirmwareUpload::kLoaded);
        std::vector<int> perCall;
        const std::vector<SFrame> frames = Drain(&perCall);
        EXPECT_EQ(perCall, (std::vector<int>{1, 4}));
        ASSERT_EQ(frames.size(), 5u);
        EXPECT_EQ(Payload(frames[3]), [&] {
            Bytes p(48, 0xFF);
            const Bytes image = Pattern(4 + program, 6);
            std::copy(image.begin() + 4, image.end(), p.begin());
            return p;
        }());
    }
}

TEST_F(FirmwareUploadTest, FilesWithoutAnImageTheLoaderCanReadAreRefused)
{
    const Bytes dsp = Pattern(kDsp, 7);
    std::string noMarks(kMcuAt + 100, 'x');
    std::string mcuAtFour = "xxxxWMCU" + std::string(kMcuAt, 'y');
    const Bytes three = Pattern(3, 8);
    // Sized so that kMcuAt bytes ahead of the section, its four-byte mark and these bytes come to
    // 16 MB plus 4.
    const Bytes huge(16u * 1024 * 1024 - kMcuAt, 0x01);
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"short without a mark", "WMCX12345678"},
        {"mark only", "WMCU"},
        {"shorter than the start header", "WMCU123"},
        {"long without marks", noMarks},
        {"long with WMCU at offset 4", mcuAtFour},
        {"WMCU section of 3 bytes", DspFile(dsp, &three)},
        {"above 16 MB", DspFile(dsp, &huge)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good file goes first, so the zeros expected below show that a refused load clears the
        // previous one and does not merely leave fresh state alone.
        ASSERT_EQ(Load(McuFile(Pattern(200, 1))), CFirmwareUpload::kLoaded);
        EXPECT_EQ(Load(c.file), CFirmwareUpload::kBadFile);
        EXPECT_EQ(m_upload.DspBytesLeft(), 0);
        EXPECT_EQ(m_upload.McuBytesLeft(), 0);
        EXPECT_EQ(g_mcuImageFollows, 0);
        EXPECT_EQ(g_upgradeTotal, 0);
        // Nothing to upload: not even a keep-alive.
        EXPECT_TRUE(Drain().empty());
    }
}

TEST_F(FirmwareUploadTest, AnEmptyMcuSectionOfALongFileLeavesItDspOnly)
{
    const Bytes dsp = Pattern(kDsp, 8);
    const Bytes none;
    // One file has the complete mark with nothing after it, the other stops after two of the
    // mark's four letters. Both count as having no MCU section, unlike a section of 1 to 3 bytes
    // such as the refused one above.
    for (const std::string& file : {DspFile(dsp, &none), DspFile(dsp) + "WM"}) {
        ASSERT_EQ(Load(file), CFirmwareUpload::kLoaded);
        EXPECT_EQ(g_mcuImageFollows, 0);
        EXPECT_TRUE(m_upload.HasDspImage());
        EXPECT_EQ(m_upload.McuBytesLeft(), 0);
        EXPECT_EQ(m_upload.GetImageSum(), 0x12);
    }
}

}  // namespace
