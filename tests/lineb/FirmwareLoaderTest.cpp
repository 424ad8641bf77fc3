// Line B's update files through the shared loader and producers: the whole
// frame sequence of each layout, drawn as the worker draws it from an empty
// queue, the step frames byte for byte, the check byte, the bar's total
// (the answered frames), and the files refused with nothing to send.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lineb/FirmwareProfile.h"
#include "lineb/KTVCommand.h"
#include "link/FirmwareSteps.h"
#include "link/FirmwareUpload.h"
#include "platform/base/File.h"

namespace lineb::firmwareloadertest {
namespace {

using Bytes = std::vector<BYTE>;

constexpr std::size_t kLineBDsp = 65535;
constexpr std::size_t kMcuSection = 0x40004;

Bytes Pattern(std::size_t n, unsigned seed)
{
    Bytes v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<BYTE>((i * 29 + seed * 13 + (i >> 9)) & 0xFF);
    return v;
}

std::string Str(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

// "WDSP" + image, zero up to the MCU section [+ "WMCU" + mcu].
std::string DspFile(const Bytes& dsp, const Bytes* mcu = nullptr)
{
    std::string f = "WDSP" + Str(dsp);
    f.resize(kMcuSection, '\0');
    if (mcu)
        f += "WMCU" + Str(*mcu);
    return f;
}

std::string McuFile(const Bytes& mcu)
{
    return "WMCU" + Str(mcu);
}

// A step frame as the processor reads it, written out independently of the
// builders: preamble, write command, address 1, preset 0, system block, the
// step, group 0, link byte 0, 0, length, payload, XOR from the command on,
// trailer.
Bytes StepFrame(int step, const Bytes& payload)
{
    Bytes f = {0x6E, 0x6E, 0x6E, 0xEE, 0xA1, 0x01, 0x00, 0x09, static_cast<BYTE>(step), 0x00, 0x00, 0x00,
               static_cast<BYTE>(payload.size() & 0xFF), static_cast<BYTE>(payload.size() >> 8)};
    f.insert(f.end(), payload.begin(), payload.end());
    BYTE x = 0;
    for (std::size_t i = 4; i < f.size(); ++i)
        x ^= f[i];
    f.push_back(x);
    f.push_back(0xAA);
    return f;
}

struct SFrame {
    int step;
    Bytes bytes;
};

class LineBFirmwareLoaderTest : public ::testing::Test {
protected:
    CFirmwareUpload::ELoadResult Load(const std::string& file)
    {
        CMemFile f(file);
        return m_upload.Load(f);
    }
    std::vector<SFrame> Drain()
    {
        std::vector<SFrame> frames;
        for (int call = 0; call < 5000; ++call) {
            m_upload.QueueNextFrames(m_engine);
            if (m_engine.GetQueueCount() == 0)
                break;
            while (CSendData* head = m_engine.GetHead()) {
                frames.push_back({head->GetIapStep(), Bytes(head->GetData(), head->GetData() + head->GetLength())});
                m_engine.PopHead();
            }
        }
        return frames;
    }

    CKTVCommand m_engine;
    CFirmwareUpload m_upload{&LineBFirmwareProfile()};
};

// The steps of an upload in order, each run of equal steps as (step, count).
std::vector<std::pair<int, int>> Runs(const std::vector<SFrame>& frames)
{
    std::vector<std::pair<int, int>> runs;
    for (const SFrame& f : frames) {
        if (!runs.empty() && runs.back().first == f.step)
            ++runs.back().second;
        else
            runs.push_back({f.step, 1});
    }
    return runs;
}

TEST_F(LineBFirmwareLoaderTest, EachLayoutUploadsItsStepsWithTheBarTotalOfTheAnsweredFrames)
{
    const Bytes mcu100 = Pattern(100, 1);
    const Bytes mcu101 = Pattern(101, 2);
    Bytes zeroBody(100, 0);
    zeroBody[0] = 0x11, zeroBody[1] = 0x22, zeroBody[2] = 0x33, zeroBody[3] = 0x44;
    const Bytes dsp = Pattern(kLineBDsp, 3);
    struct SCase {
        const char* name;
        std::string file;
        std::vector<std::pair<int, int>> runs;
        BYTE checkByte;
    };
    auto sum = [](const Bytes& m) {
        BYTE s = 0x12;
        for (std::size_t i = 4; i < m.size(); ++i)
            s ^= m[i];
        return s;
    };
    const SCase cases[] = {
        {"WMCU + 100", McuFile(mcu100), {{255, 1}, {54, 1}, {55, 1}, {56, 2}, {57, 1}}, sum(mcu100)},
        {"WMCU + 101", McuFile(mcu101), {{255, 1}, {54, 1}, {55, 1}, {56, 3}, {57, 1}}, sum(mcu101)},
        {"WMCU + header only", McuFile(Bytes(4, 7)), {{255, 1}, {54, 1}, {55, 1}, {56, 1}, {57, 1}}, 0x12},
        {"DSP only", DspFile(dsp), {{255, 1}, {54, 1}, {58, 1}, {59, 1490}, {57, 1}}, 0x12},
        {"DSP and MCU", DspFile(dsp, &zeroBody), {{255, 1}, {54, 1}, {58, 1}, {59, 1490}, {55, 1}, {56, 2}, {57, 1}},
         0x12},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Load(c.file), CFirmwareUpload::kLoaded);
        const std::vector<SFrame> frames = Drain();
        EXPECT_EQ(Runs(frames), c.runs);
        // Every frame but the keep-alive is answered and moves the bar by one.
        EXPECT_EQ(m_upload.GetTotal(), static_cast<int>(frames.size()) - 1);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back().bytes, StepFrame(57, {c.checkByte}));
        // Nothing more once the end is queued: the worker waits for its answer.
        m_upload.QueueNextFrames(m_engine);
        EXPECT_EQ(m_engine.GetQueueCount(), 0);
    }
}

TEST_F(LineBFirmwareLoaderTest, StepFramesAreExactToTheByte)
{
    const Bytes dsp = Pattern(kLineBDsp, 4);
    const Bytes mcu = Pattern(4 + 49, 5);
    ASSERT_EQ(Load(DspFile(dsp, &mcu)), CFirmwareUpload::kLoaded);
    const std::vector<SFrame> frames = Drain();
    ASSERT_EQ(frames.size(), 1u + 2 + 1490 + 1 + 2 + 1);
    const Bytes zeros(16, 0);
    EXPECT_EQ(frames[1].bytes, StepFrame(54, zeros));
    EXPECT_EQ(frames[2].bytes, StepFrame(58, zeros));
    auto dspPiece = [&](std::size_t offset) {
        Bytes p = {static_cast<BYTE>(offset & 0xFF), static_cast<BYTE>((offset >> 8) & 0xFF),
                   static_cast<BYTE>((offset >> 16) & 0xFF), 0};
        for (std::size_t i = 0; i < 44; ++i)
            p.push_back(offset + i < dsp.size() ? dsp[offset + i] : 0);
        return StepFrame(59, p);
    };
    EXPECT_EQ(frames[3].bytes, dspPiece(0));
    EXPECT_EQ(frames[3 + 745].bytes, dspPiece(745 * 44));
    // The last piece: 19 bytes at 65,516, zero-filled.
    EXPECT_EQ(frames[3 + 1489].bytes, dspPiece(65516));
    EXPECT_EQ(frames[1493].bytes, StepFrame(55, Bytes(mcu.begin(), mcu.begin() + 4)));
    EXPECT_EQ(frames[1494].bytes, StepFrame(56, Bytes(mcu.begin() + 4, mcu.begin() + 52)));
    Bytes last(48, 0xFF);
    last[0] = mcu[52];
    EXPECT_EQ(frames[1495].bytes, StepFrame(56, last));
    // Lengths: apply and erase 32, start 20, data 64, end 17.
    EXPECT_EQ(frames[1].bytes.size(), 32u);
    EXPECT_EQ(frames[1493].bytes.size(), 20u);
    EXPECT_EQ(frames[3].bytes.size(), 64u);
    EXPECT_EQ(frames.back().bytes.size(), 17u);
}

TEST_F(LineBFirmwareLoaderTest, RefusedFilesQueueNothing)
{
    std::string large = "WMCU" + Str(Pattern(kMcuSection + 200, 6));
    std::string noMark = "XDSP" + Str(Pattern(kMcuSection + 200, 7));
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"short, no mark", "ABCD" + Str(Pattern(100, 8))},
        {"empty", ""},
        {"MCU mark with less than its header", "WMCU" + Str(Pattern(3, 9))},
        {"large with the MCU mark at 4", large},
        {"large without a mark", noMark},
        {"DSP mark, image cut short", "WDSP" + Str(Pattern(1000, 10))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good load before: the refusal leaves nothing of it to send.
        ASSERT_EQ(Load(McuFile(Pattern(60, 1))), CFirmwareUpload::kLoaded);
        EXPECT_EQ(Load(c.file), CFirmwareUpload::kBadFile);
        EXPECT_EQ(m_upload.GetTotal(), 0);
        EXPECT_TRUE(Drain().empty());
    }
}

TEST_F(LineBFirmwareLoaderTest, AnUploadOfItsOwnLeavesLineAsStateAlone)
{
    g_upgradeTotal = 77;
    g_keepAlivePending = 0;
    ASSERT_EQ(Load(McuFile(Pattern(100, 1))), CFirmwareUpload::kLoaded);
    EXPECT_EQ(g_upgradeTotal.load(), 77);
    EXPECT_EQ(g_keepAlivePending.load(), 0);
    EXPECT_EQ(m_upload.State().keepAlivePending.load(), 1);
    g_upgradeTotal = 0;
}

}  // namespace
}  // namespace lineb::firmwareloadertest
