// The update file dspsim writes for trying an upgrade: the sizes it takes,
// the editors' file layout, and what it says of an upgrade's record: each
// image and the check byte whole, or where they differ from the file's.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tools/dspsim/FirmwareSink.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/UpdateFile.h"

using namespace dspsim;

namespace {

constexpr int kLineBMemory = layoutb::kDspImageSize;

// An upgrade's steps as the editor sends them, into a line-B processor's
// record; change may alter each payload (step, index within the step) and
// drop it by clearing it. The end byte is what the processor computes from
// what it received.
void UploadInto(CFirmwareSink& sink, const SUpdateImages& images,
                const std::function<void(BYTE, int, std::vector<BYTE>&)>& change = nullptr)
{
    const auto send = [&](BYTE step, int index, std::vector<BYTE> payload) {
        if (change)
            change(step, index, payload);
        if (!payload.empty()) {
            ASSERT_TRUE(sink.Accept(step, payload)) << int(step) << " " << index;
        }
    };
    send(kStepApply, 0, std::vector<BYTE>(16, 0));
    if (!images.dsp.empty()) {
        send(kStepDspRequest, 0, std::vector<BYTE>(16, 0));
        for (int at = 0, i = 0; at < static_cast<int>(images.dsp.size()); at += kDspPieceSize, ++i) {
            std::vector<BYTE> piece = {BYTE(at), BYTE(at >> 8), BYTE(at >> 16), BYTE(at >> 24)};
            piece.resize(4 + kDspPieceSize, 0);
            std::copy_n(images.dsp.begin() + at, std::min<int>(kDspPieceSize, int(images.dsp.size()) - at),
                        piece.begin() + 4);
            send(kStepDspData, i, piece);
        }
    }
    if (!images.mcu.empty()) {
        send(kStepStart, 0, std::vector<BYTE>(images.mcu.begin(), images.mcu.begin() + kMcuHeaderSize));
        for (std::size_t at = kMcuHeaderSize, i = 0; at < images.mcu.size(); at += kMcuPieceSize, ++i) {
            std::vector<BYTE> piece(kMcuPieceSize, 0xFF);
            std::copy_n(images.mcu.begin() + static_cast<std::ptrdiff_t>(at),
                        std::min<std::size_t>(kMcuPieceSize, images.mcu.size() - at), piece.begin());
            send(kStepMcuData, static_cast<int>(i), piece);
        }
    }
    send(kStepEnd, 0, {sink.ComputedChecksum()});
    ASSERT_TRUE(sink.Finished());
}

SUpdateImages MakeImages(int dspBytes, int mcuBytes)
{
    SUpdateImages images;
    std::string error;
    EXPECT_TRUE(CUpdateFile::Make(dspBytes, kLineBMemory, mcuBytes, images, error)) << error;
    return images;
}

}  // namespace

TEST(DspSimUpdateFile, SizesOutsideWhatAnUpdateHoldsAreRefused)
{
    const struct {
        int dsp;
        int mcu;
        bool made;
    } cases[] = {
        {kLineBMemory, 4 + 100, true}, {1, 0, true},      {0, 4, true},        {0, 0x3FFFF, true},
        {0, 0, false},                 {-1, 4, false},    {kLineBMemory + 1, 0, false},
        {0, 3, false},                 {0, 0x40000, false}, {100, -4, false},
    };
    for (const auto& c : cases) {
        SUpdateImages images;
        std::string error;
        EXPECT_EQ(CUpdateFile::Make(c.dsp, kLineBMemory, c.mcu, images, error) != FALSE, c.made)
            << c.dsp << " " << c.mcu;
        EXPECT_EQ(error.empty(), c.made) << "a refusal says why";
    }
}

// "WDSP" and the DSP section (the image, zeros after it) up to the MCU mark
// at 0x40004; an MCU-only file is "WMCU" and the image, shorter than a DSP
// section.
TEST(DspSimUpdateFile, TheFileHasTheEditorsLayout)
{
    const struct {
        int dsp;
        int mcu;
        std::size_t size;
        std::size_t mcuMarkAt;  // npos: none
    } cases[] = {
        {kLineBMemory, 104, 0x40004 + 4 + 104, 0x40004},
        {1000, 0, 0x40004, std::string::npos},
        {0, 104, 4 + 104, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dsp) + " " + std::to_string(c.mcu));
        const SUpdateImages images = MakeImages(c.dsp, c.mcu);
        const std::vector<BYTE> file = images.FileBytes();
        ASSERT_EQ(file.size(), c.size);
        const std::string text(file.begin(), file.end());
        if (c.dsp > 0) {
            EXPECT_EQ(text.substr(0, 4), "WDSP");
            EXPECT_TRUE(std::equal(images.dsp.begin(), images.dsp.end(), file.begin() + 4));
            EXPECT_TRUE(std::all_of(file.begin() + 4 + c.dsp, file.begin() + 0x40004, [](BYTE b) { return b == 0; }));
            EXPECT_NE(std::count(file.begin() + 4, file.begin() + 4 + c.dsp, 0), c.dsp) << "a pattern, not zeros";
        }
        if (c.mcuMarkAt != std::string::npos) {
            EXPECT_EQ(text.substr(c.mcuMarkAt, 4), "WMCU");
            EXPECT_TRUE(std::equal(images.mcu.begin(), images.mcu.end(), file.begin() + c.mcuMarkAt + 4));
        } else {
            EXPECT_EQ(text.find("WMCU"), std::string::npos);
        }
    }
}

// An upgrade's record against the file: whole, a DSP piece or an MCU byte
// changed on the way, the last MCU piece lost, an image the file lacks.
TEST(DspSimUpdateFile, TheRecordIsToldWholeOrWhereItDiffers)
{
    const struct {
        const char* name;
        int fileDsp;
        int fileMcu;
        int sentDsp;  // what was uploaded, when not the file
        std::function<void(BYTE, int, std::vector<BYTE>&)> change;
        const char* text;
        bool checkByteWhole;
    } cases[] = {
        {"whole", kLineBMemory, 104, -1, nullptr, "DSP image whole (65535 bytes), MCU image whole (104 bytes), ",
         true},
        {"DSP piece 100 changed", kLineBMemory, 104, -1,
         [](BYTE step, int i, std::vector<BYTE>& p) {
             if (step == kStepDspData && i == 100)
                 p[4 + 3] ^= 0x40;
         },
         "DSP image differs from byte 4403, MCU image whole (104 bytes), ", true},
        {"MCU program byte 50 changed", kLineBMemory, 104, -1,
         [](BYTE step, int i, std::vector<BYTE>& p) {
             if (step == kStepMcuData && i == 1)
                 p[2] ^= 1;
         },
         "DSP image whole (65535 bytes), MCU image differs from byte 54, check byte", false},
        {"last MCU piece lost", 0, 104, -1,
         [](BYTE step, int i, std::vector<BYTE>& p) {
             if (step == kStepMcuData && i == 2)
                 p.clear();
         },
         "no DSP image, MCU image differs from byte 100, check byte", false},
        {"a DSP image the file lacks", 0, 104, kLineBMemory, nullptr,
         "a DSP image not in the file (1490 pieces), MCU image whole (104 bytes), check byte", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SUpdateImages file = MakeImages(c.fileDsp, c.fileMcu);
        SUpdateImages sent = file;
        if (c.sentDsp >= 0)
            sent.dsp = MakeImages(c.sentDsp, 0).dsp;
        CFirmwareSink sink(kLineBMemory);
        UploadInto(sink, sent, c.change);
        const std::string text = CUpdateFile::Describe(sink, &file);
        EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
        EXPECT_EQ(text.find("whole", text.find("check byte")) != std::string::npos, c.checkByteWhole) << text;
    }
}

// With no file to compare with, what arrived.
TEST(DspSimUpdateFile, WithoutAFileWhatArrivedIsTold)
{
    CFirmwareSink sink(kLineBMemory);
    const SUpdateImages images = MakeImages(kLineBMemory, 4 + 100);
    UploadInto(sink, images);
    char check[8];
    std::snprintf(check, sizeof check, "0x%02X", images.CheckByte());
    EXPECT_EQ(CUpdateFile::Describe(sink, nullptr),
              std::string("DSP image 1490 pieces, MCU image 4 + 144 bytes, check byte ") + check);
}
