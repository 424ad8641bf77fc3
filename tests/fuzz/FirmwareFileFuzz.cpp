// Loads arbitrary update files and, when one is taken, draws its whole upload
// as the worker does (one producer call whenever the queue is empty),
// checking every frame: its length for its step, the order of the steps,
// at most three frames per call (four when a program of one piece goes out
// with its apply, start and end steps), and payloads that are the file's
// own bytes at the place they claim.
//
// Input: byte 0 picks the marks ("WDSP" at 0, "WMCU" at 0x40004, "WMCU" at
// 0, "WMCU" at 4) and, with its bit 4, line B's profile (a DSP image of
// 65,535 bytes, the bar's total the answered frames) over line A's; bytes
// 1-3 are a size field; the rest, repeated, fills
// the file. Every path of an MCU image is there in a file of a few
// kilobytes, while a DSP image alone makes 5,958 frames: so most fields
// give a short file and the long ones stay a field away. Below 0xE00000
// the length is the field's low 12 bits (up to 4,095 bytes); below
// 0xF00000 its low 20 bits modulo 300,000 (the DSP layout and the longest
// MCU-only files); from 0xF00000 on, the low 20 bits count on from just
// above the largest file the loader takes, which it refuses unread.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lineb/FirmwareProfile.h"
#include "link/FirmwareSteps.h"
#include "link/FirmwareUpload.h"
#include "link/KTVCommand.h"
#include "platform/base/File.h"

#include "tests/fuzz/FileReaderFuzz.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

__attribute__((no_sanitize("coverage"))) int PayloadLength(int step)
{
    switch (step) {
    case kStepKeepAlive:
    case kStepMcuData:
    case kStepDspData: return 48;
    case kStepApply:
    case kStepDspRequest: return 16;
    case kStepStart: return 4;
    case kStepEnd: return 1;
    default: return -1;
    }
}

// The file an input describes, made as it is read: the piece repeated
// (zeros without one), the marks written over it in their order.
class CPatternFile : public fuzzfiles::CPositionedFile {
public:
    void Describe(const uint8_t* piece, std::size_t pieceSize, ULONGLONG length, uint8_t marks)
    {
        m_pieceSize = pieceSize;
        Tile(piece);
        m_length = length;
        m_pos = 0;
        m_markCount = 0;
        const auto put = [&](ULONGLONG at, const char* mark) {
            if (at + 4 <= length)
                m_marks[m_markCount++] = {at, mark};
        };
        if (marks & 1)
            put(0, "WDSP");
        if (marks & 2)
            put(CFirmwareUpload::kMcuSectionAt, "WMCU");
        if (marks & 4)
            put(0, "WMCU");
        if (marks & 8)
            put(4, "WMCU");
    }
    // n bytes from at, within the file.
    __attribute__((no_sanitize("coverage"))) void CopyOut(ULONGLONG at, BYTE* out, std::size_t n) const
    {
        if (m_pieceSize == 0) {
            std::memset(out, 0, n);
        } else {
            for (std::size_t done = 0; done < n;) {
                const std::size_t from = static_cast<std::size_t>((at + done) % m_pieceSize);
                const std::size_t take = std::min(n - done, m_tile.size() - from);
                std::memcpy(out + done, m_tile.data() + from, take);
                done += take;
            }
        }
        for (int i = 0; i < m_markCount; ++i) {
            for (ULONGLONG b = 0; b < 4; ++b) {
                const ULONGLONG pos = m_marks[i].at + b;
                if (pos >= at && pos < at + n)
                    out[pos - at] = static_cast<BYTE>(m_marks[i].text[b]);
            }
        }
    }
    __attribute__((no_sanitize("coverage"))) bool Holds(ULONGLONG at, const BYTE* bytes, std::size_t n) const
    {
        BYTE here[64];
        CopyOut(at, here, n);
        return std::memcmp(here, bytes, n) == 0;
    }

    UINT Read(void* buf, UINT count) override
    {
        const ULONGLONG n = m_pos < m_length ? std::min<ULONGLONG>(count, m_length - m_pos) : 0;
        CopyOut(m_pos, static_cast<BYTE*>(buf), static_cast<std::size_t>(n));
        m_pos += n;
        return static_cast<UINT>(n);
    }
    BOOL Write(const void*, UINT) override { return FALSE; }
    ULONGLONG GetLength() const override { return m_length; }

private:
    // The piece repeated to at least kTileBytes, so that a read copies in
    // long runs however short the piece.
    static constexpr std::size_t kTileBytes = 4096;
    __attribute__((no_sanitize("coverage"))) void Tile(const uint8_t* piece)
    {
        if (m_pieceSize == 0)
            return;
        m_tile.resize((kTileBytes + m_pieceSize - 1) / m_pieceSize * m_pieceSize);
        std::memcpy(m_tile.data(), piece, m_pieceSize);
        for (std::size_t filled = m_pieceSize; filled < m_tile.size(); filled *= 2)
            std::memcpy(m_tile.data() + filled, m_tile.data(), std::min(filled, m_tile.size() - filled));
    }

    struct SMark {
        ULONGLONG at;
        const char* text;
    };
    std::vector<BYTE> m_tile;
    std::size_t m_pieceSize = 0;
    ULONGLONG m_length = 0;
    SMark m_marks[4] = {};
    int m_markCount = 0;
};

// The file length a size field gives (see the top of this file).
ULONGLONG FileLength(std::uint32_t field)
{
    if (field < 0xE00000)
        return field & 0xFFF;
    if (field < 0xF00000)
        return (field & 0xFFFFF) % 300000;
    return CFirmwareUpload::kMaxFileSize + 1 + (field & 0xFFFFF);
}

// The frames of one upload, checked as they come. The checks carry no
// coverage of their own: the fuzzer is steered by the loader's and the
// producers' paths, not by how many frames a file makes.
struct SUploadCheck {
    const CPatternFile& file;
    const CFirmwareUpload& upload;
    bool dsp;
    int mcuLength;
    std::size_t mcuAt;
    int lastStep = -1;
    bool ended = false;
    bool applied = false;
    std::size_t dspPieces = 0;
    std::size_t mcuTaken = 0;
    int answered = 0;

    __attribute__((no_sanitize("coverage"))) void Frame(const CSendData& f);
};

void SUploadCheck::Frame(const CSendData& f)
{
    const int step = f.GetIapStep();
    const BYTE* b = f.GetData();
    const int payload = PayloadLength(step);
    Check(payload > 0 && f.GetLength() == payload + 16);
    Check(b[4] == 0xA1 && b[7] == 9 && b[8] == step && b[10] == 0 && b[12] == payload && b[13] == 0);
    Check((f.GetProgressPos() != 0) == (step != kStepKeepAlive));
    const BYTE* p = b + 14;
    switch (step) {
    case kStepKeepAlive: Check(lastStep == -1); break;
    case kStepApply:
        Check(lastStep == kStepKeepAlive && !applied);
        applied = true;
        break;
    case kStepDspRequest: Check(dsp && lastStep == kStepApply); break;
    case kStepDspData: {
        Check(lastStep == kStepDspRequest || lastStep == kStepDspData);
        const std::size_t offset = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::size_t>(p[3]) << 24);
        Check(offset == dspPieces * 44);
        const std::size_t n =
            std::min<std::size_t>(44, static_cast<std::size_t>(upload.Profile().dspImageSize) - offset);
        Check(file.Holds(4 + offset, p + 4, n));
        ++dspPieces;
        break;
    }
    case kStepStart:
        Check(mcuLength >= 4 && (lastStep == kStepApply || lastStep == kStepDspData));
        Check(file.Holds(mcuAt, p, 4));
        mcuTaken = 4;
        break;
    case kStepMcuData: {
        Check(lastStep == kStepStart || lastStep == kStepMcuData);
        const std::size_t n = std::min<std::size_t>(48, static_cast<std::size_t>(mcuLength) - mcuTaken);
        Check(file.Holds(mcuAt + mcuTaken, p, n));
        for (std::size_t i = n; i < 48; ++i)
            Check(p[i] == 0xFF);
        mcuTaken += n;
        break;
    }
    case kStepEnd:
        Check(lastStep == kStepMcuData || (lastStep == kStepDspData && mcuLength == 0));
        Check(p[0] == upload.GetImageSum());
        ended = true;
        break;
    default: Check(false);
    }
    answered += step != kStepKeepAlive;
    lastStep = step;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const std::uint32_t field = (static_cast<std::uint32_t>(data[1]) << 16) | (data[2] << 8) | data[3];
    // The file, the upload and the engine are kept for the whole run (each
    // load and upload starts them afresh), so that an input costs no
    // allocation of its size.
    static CPatternFile* fileKept = new CPatternFile;
    static CFirmwareUpload* uploadKept = new CFirmwareUpload;
    static CFirmwareUpload* lineBUploadKept = new CFirmwareUpload(&lineb::LineBFirmwareProfile());
    static CKTVCommand* engineKept = new CKTVCommand;
    CPatternFile& file = *fileKept;
    file.Describe(data + 4, size - 4, FileLength(field), data[0]);

    CFirmwareUpload& upload = (data[0] & 0x10) ? *lineBUploadKept : *uploadKept;
    const std::size_t dspSize = static_cast<std::size_t>(upload.Profile().dspImageSize);
    if (upload.Load(file) != CFirmwareUpload::kLoaded)
        return 0;
    const bool dsp = upload.HasDspImage();
    const int mcuLength = upload.McuBytesLeft();
    Check(dsp || mcuLength >= 4);
    const std::size_t mcuAt = dsp ? CFirmwareUpload::kMcuSectionAt + 4 : 4;
    Check(mcuLength == 0 || mcuAt + static_cast<std::size_t>(mcuLength) == file.GetLength());

    CKTVCommand& engine = *engineKept;
    SUploadCheck check{file, upload, dsp, mcuLength, mcuAt};
    for (int call = 0; call < 20000 && !check.ended; ++call) {
        upload.QueueNextFrames(engine);
        const int count = engine.GetQueueCount();
        Check(count > 0);
        const bool onePieceProgram = !dsp && mcuLength - 4 <= 48;
        Check(count <= 3 || (count == 4 && onePieceProgram && call == 1));
        while (CSendData* f = engine.GetHead()) {
            check.Frame(*f);
            engine.PopHead();
        }
    }
    Check(check.ended);
    Check(!dsp || check.dspPieces == (dspSize + 43) / 44);
    Check(!upload.Profile().totalIsAnsweredFrames || upload.GetTotal() == check.answered);
    Check(check.mcuTaken == static_cast<std::size_t>(mcuLength));
    upload.QueueNextFrames(engine);
    Check(engine.GetQueueCount() == 0);
    return 0;
}
