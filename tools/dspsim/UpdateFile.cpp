/*
 * Builds update images of chosen sizes, lays them out as a file and tells how the images a
 * processor received compare with them. Make fills the images, FileBytes joins them behind their
 * marks and Write stores the result. Describe later sets the sink's record against the same
 * images, so the caller keeps them for as long as it wants a comparison. The content is
 * deterministic: equal sizes give equal bytes.
 */
#include "tools/dspsim/UpdateFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "tools/dspsim/SimLayout.h"

namespace dspsim {

namespace {

// The DSP section ends a byte before the MCU mark.
constexpr std::size_t kUpdMcuMarkAt = 0x40004;

// Bytes of a fixed pattern (a linear congruential sequence's high bytes).
void UpdFillPattern(std::vector<BYTE>& bytes, std::size_t from, std::size_t to, std::uint32_t seed)
{
    std::uint32_t x = seed;
    for (std::size_t i = from; i < to; ++i) {
        // Unsigned arithmetic wraps modulo 2^32. The low bits of such a sequence repeat after very
        // short periods, so the top byte is the one stored.
        x = x * 1664525u + 1013904223u;
        bytes[i] = static_cast<BYTE>(x >> 24);
    }
}

// The first index where a and b differ within n bytes, or -1.
long UpdFirstDifference(const BYTE* a, const BYTE* b, std::size_t n)
{
    // Only a's end bounds the walk, so b must hold at least n bytes too. With n zero the result is
    // -1.
    const auto at = std::mismatch(a, a + n, b);
    return at.first == a + n ? -1 : static_cast<long>(at.first - a);
}

std::string UpdFormat(const char* format, long a, long b = 0)
{
    // Formats passed here must take longs (%ld). A text over 95 characters is cut, not overrun.
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string UpdDescribeDsp(const CFirmwareSink& received, const std::vector<BYTE>& expected)
{
    if (expected.empty())
        return received.DspPieces() == 0 ? "no DSP image" : UpdFormat("a DSP image not in the file (%ld pieces)",
                                                                         received.DspPieces());
    if (received.DspPieces() == 0)
        return "DSP image missing";
    const std::vector<BYTE>& got = received.DspImage();
    // Images of different sizes are not compared: they are reported as differing from byte 0.
    const long at = got.size() == expected.size() ? UpdFirstDifference(got.data(), expected.data(), got.size()) : 0;
    return at < 0 ? UpdFormat("DSP image whole (%ld bytes)", static_cast<long>(got.size()))
                  : UpdFormat("DSP image differs from byte %ld", at);
}

std::string UpdDescribeMcu(const CFirmwareSink& received, const std::vector<BYTE>& expected)
{
    const std::vector<BYTE>& header = received.McuHeader();
    const std::vector<BYTE>& data = received.McuData();
    if (expected.empty())
        return header.empty() && data.empty() ? "no MCU image" : "an MCU image not in the file";
    if (header.size() != static_cast<std::size_t>(kMcuHeaderSize))
        return "MCU image missing";
    if (const long at = UpdFirstDifference(header.data(), expected.data(), header.size()); at >= 0)
        return UpdFormat("MCU image differs from byte %ld", at);
    // The program, then the last piece's 0xFF padding.
    const std::size_t program = expected.size() - kMcuHeaderSize;
    // Rounds the program up to whole pieces: one byte more than a piece gives two pieces, and an
    // empty program gives none.
    const std::size_t padded = (program + kMcuPieceSize - 1) / kMcuPieceSize * kMcuPieceSize;
    std::vector<BYTE> want(expected.begin() + kMcuHeaderSize, expected.end());
    want.resize(padded, 0xFF);
    long at = UpdFirstDifference(data.data(), want.data(), std::min(data.size(), want.size()));
    // Equal as far as the shorter one goes, so the difference starts where it ends.
    if (at < 0 && data.size() != want.size())
        at = static_cast<long>(std::min(data.size(), want.size()));
    // The index counts from the program's start, so the header size is added to name a byte of the
    // whole image: program byte 10 is image byte 14. The size told for a whole image leaves the
    // padding out.
    return at < 0 ? UpdFormat("MCU image whole (%ld bytes)", static_cast<long>(expected.size()))
                  : UpdFormat("MCU image differs from byte %ld", at + kMcuHeaderSize);
}

}  // namespace

BYTE SUpdateImages::CheckByte() const
{
    // A program of 0x01, 0x03 gives 0x12 ^ 0x01 = 0x13, then 0x13 ^ 0x03 = 0x10. With no MCU
    // image, or one that is only a header, the loop does not run and the result is 0x12.
    BYTE sum = 0x12;
    for (std::size_t i = kMcuHeaderSize; i < mcu.size(); ++i)
        sum ^= mcu[i];
    return sum;
}

std::vector<BYTE> SUpdateImages::FileBytes() const
{
    std::vector<BYTE> file;
    if (!dsp.empty()) {
        file.reserve(kUpdMcuMarkAt);
        file.insert(file.end(), {'W', 'D', 'S', 'P'});
        file.insert(file.end(), dsp.begin(), dsp.end());
        // The mark and a full section end at 4 + 0x3FFFF = 0x40003, so at least one zero is added.
        // Make's limit on dspMemory keeps this resize from ever cutting an image.
        file.resize(kUpdMcuMarkAt, 0);
    }
    if (!mcu.empty()) {
        file.insert(file.end(), {'W', 'M', 'C', 'U'});
        file.insert(file.end(), mcu.begin(), mcu.end());
    }
    return file;
}

BOOL CUpdateFile::Make(int dspBytes, int dspMemory, int mcuBytes, SUpdateImages& out, std::string& error)
{
    if (dspBytes < 0 || dspBytes > dspMemory || dspMemory > kDspSection) {
        error = UpdFormat("the DSP image takes 0..%ld bytes", std::min(dspMemory, kDspSection));
        return FALSE;
    }
    if (mcuBytes != 0 && (mcuBytes < kMinMcuBytes || mcuBytes > kMaxMcuBytes)) {
        error = UpdFormat("the MCU image takes 0 or %ld..%ld bytes", kMinMcuBytes, kMaxMcuBytes);
        return FALSE;
    }
    if (dspBytes == 0 && mcuBytes == 0) {
        error = "an update holds a DSP image, an MCU image or both";
        return FALSE;
    }
    out = SUpdateImages();
    if (dspBytes > 0) {
        out.dsp.assign(static_cast<std::size_t>(dspMemory), 0);
        UpdFillPattern(out.dsp, 0, static_cast<std::size_t>(dspBytes), 0xD5Bu);
    }
    if (mcuBytes > 0) {
        out.mcu.assign(static_cast<std::size_t>(mcuBytes), 0);
        UpdFillPattern(out.mcu, 0, out.mcu.size(), 0x3C0u);
        // With exactly four bytes the last one belongs to the header, which the check byte leaves
        // out, so it is kept as drawn.
        if (mcuBytes > kMcuHeaderSize && out.mcu.back() == 0xFF)
            out.mcu.back() = 0xFE;
    }
    return TRUE;
}

BOOL CUpdateFile::Write(const char* path, const SUpdateImages& images, std::string& error)
{
    const std::vector<BYTE> bytes = images.FileBytes();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test below also catches a write that fails late, as on a
    // full disk. A failed open leaves the stream failed and ends there too.
    file.close();
    if (!file) {
        error = std::string("cannot write ") + path;
        return FALSE;
    }
    return TRUE;
}

std::string CUpdateFile::Describe(const CFirmwareSink& received, const SUpdateImages* images)
{
    char check[64];
    if (!images) {
        std::snprintf(check, sizeof check, ", check byte 0x%02X", received.ImageChecksum());
        std::string text = UpdFormat("DSP image %ld pieces", received.DspPieces());
        if (!received.McuHeader().empty())
            text += UpdFormat(", MCU image %ld + %ld bytes", static_cast<long>(received.McuHeader().size()),
                              static_cast<long>(received.McuData().size()));
        return text + check;
    }
    if (received.ImageChecksum() == images->CheckByte())
        std::snprintf(check, sizeof check, "check byte 0x%02X whole", received.ImageChecksum());
    else
        std::snprintf(check, sizeof check, "check byte 0x%02X, the file's 0x%02X", received.ImageChecksum(),
                      images->CheckByte());
    return UpdDescribeDsp(received, images->dsp) + ", " + UpdDescribeMcu(received, images->mcu) + ", " + check;
}

}  // namespace dspsim
