// Loads arbitrary update files and, when one is taken, draws its whole upload
// as the worker does (one producer call whenever the queue is empty),
// checking every frame: its length for its step, the order of the steps,
// at most three frames per call (four when a program of one piece goes out
// with its apply, start and end steps), and payloads that are the file's
// own bytes at the place they claim.
//
// Input: byte 0 picks the marks ("WDSP" at 0, "WMCU" at 0x40004, "WMCU" at
// 0, "WMCU" at 4), bytes 1-3 the file length (below 300,000, so short
// inputs reach the DSP layout too); the rest, repeated, fills the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link/FirmwareSteps.h"
#include "link/FirmwareUpload.h"
#include "link/KTVCommand.h"
#include "platform/base/File.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

int PayloadLength(int step)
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint8_t marks = data[0];
    const std::size_t length = ((static_cast<std::size_t>(data[1]) << 16) | (data[2] << 8) | data[3]) % 300000;
    // The file, the upload and the engine are kept for the whole run (each
    // load and upload starts them afresh), so that an input costs no
    // allocation of its size.
    static CMemFile* memFile = new CMemFile;
    static CFirmwareUpload* uploadKept = new CFirmwareUpload;
    static CKTVCommand* engineKept = new CKTVCommand;
    std::string& file = memFile->Data();
    file.resize(length);
    if (size > 4) {
        const std::size_t piece = size - 4;
        for (std::size_t at = 0; at < length; at += piece)
            std::memcpy(&file[at], data + 4, std::min(piece, length - at));
    } else {
        std::fill(file.begin(), file.end(), '\0');
    }
    const auto put = [&](std::size_t at, const char* mark) {
        if (at + 4 <= file.size())
            std::memcpy(&file[at], mark, 4);
    };
    if (marks & 1)
        put(0, "WDSP");
    if (marks & 2)
        put(CFirmwareUpload::kMcuSectionAt, "WMCU");
    if (marks & 4)
        put(0, "WMCU");
    if (marks & 8)
        put(4, "WMCU");

    memFile->SeekToBegin();
    CFirmwareUpload& upload = *uploadKept;
    if (upload.Load(*memFile) != CFirmwareUpload::kLoaded)
        return 0;
    const bool dsp = upload.HasDspImage();
    const int mcuLength = upload.McuBytesLeft();
    Check(dsp || mcuLength >= 4);
    const std::size_t mcuAt = dsp ? CFirmwareUpload::kMcuSectionAt + 4 : 4;
    Check(mcuLength == 0 || mcuAt + static_cast<std::size_t>(mcuLength) == file.size());

    CKTVCommand& engine = *engineKept;
    int lastStep = -1;
    bool ended = false;
    bool applied = false;
    std::size_t dspPieces = 0;
    std::size_t mcuTaken = 0;
    for (int call = 0; call < 20000 && !ended; ++call) {
        upload.QueueNextFrames(engine);
        const int count = engine.GetQueueCount();
        Check(count > 0);
        const bool onePieceProgram = !dsp && mcuLength - 4 <= 48;
        Check(count <= 3 || (count == 4 && onePieceProgram && call == 1));
        while (CSendData* f = engine.GetHead()) {
            const int step = f->GetIapStep();
            const BYTE* b = f->GetData();
            const int payload = PayloadLength(step);
            Check(payload > 0 && f->GetLength() == payload + 16);
            Check(b[4] == 0xA1 && b[7] == 9 && b[8] == step && b[10] == 0 && b[12] == payload && b[13] == 0);
            Check((f->GetProgressPos() != 0) == (step != kStepKeepAlive));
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
                const std::size_t n = std::min<std::size_t>(44, CFirmwareUpload::kDspImageSize - offset);
                Check(std::memcmp(p + 4, file.data() + 4 + offset, n) == 0);
                ++dspPieces;
                break;
            }
            case kStepStart:
                Check(mcuLength >= 4 && (lastStep == kStepApply || lastStep == kStepDspData));
                Check(std::memcmp(p, file.data() + mcuAt, 4) == 0);
                mcuTaken = 4;
                break;
            case kStepMcuData: {
                Check(lastStep == kStepStart || lastStep == kStepMcuData);
                const std::size_t n = std::min<std::size_t>(48, static_cast<std::size_t>(mcuLength) - mcuTaken);
                Check(std::memcmp(p, file.data() + mcuAt + mcuTaken, n) == 0);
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
            lastStep = step;
            engine.PopHead();
        }
    }
    Check(ended);
    Check(!dsp || dspPieces == 5958);
    Check(mcuTaken == static_cast<std::size_t>(mcuLength));
    upload.QueueNextFrames(engine);
    Check(engine.GetQueueCount() == 0);
    return 0;
}
