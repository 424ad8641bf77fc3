/*
 * Reads an update file into a DSP and an MCU image and cuts them into step frames for the reply
 * engine. Load resets the state, checks the layout, computes the end step's checksum and sets the
 * bar total. After that each QueueNextFrames call runs one producer: keep-alive, DSP or MCU. The
 * producers keep their place in the step states and taken counts, so a load must come first. When
 * both images are present, the DSP phase leaves the end step to the MCU phase, and the MCU phase
 * skips its own apply step.
 */
#include "link/FirmwareUpload.h"

#include <algorithm>
#include <cstring>

#include "link/FirmwareSteps.h"
#include "link/LinkGlobals.h"
#include "link/ReplyEngine.h"
#include "model/FrameBuilders.h"
#include "platform/base/File.h"

SFirmwareUploadState g_lineAUploadState;
// These references name the members of the struct above and are not copies, so a write through
// either name is seen through the other.
std::atomic<int>& g_keepAlivePending = g_lineAUploadState.keepAlivePending;
std::atomic<int>& g_dspUploadState = g_lineAUploadState.dspState;
std::atomic<int>& g_mcuUploadState = g_lineAUploadState.mcuState;
std::atomic<int>& g_dspImageOffset = g_lineAUploadState.dspOffset;
std::atomic<int>& g_upgradeTotal = g_lineAUploadState.total;

namespace {

constexpr BYTE kWriteCommand = 0xA1;
constexpr BYTE kDeviceAddress = 1;
constexpr int kSystemBlock = 9;
constexpr BYTE kKeepAliveA = 0x43;
constexpr BYTE kKeepAliveB = 0x11;

// Moves the file on by the bytes read even when the mark differs; after a match the next read
// starts right behind the mark. A short read counts as no match.
BOOL ReadMark(CFile& file, const char* mark)
{
    char bytes[4] = {};
    if (file.Read(bytes, sizeof bytes) != sizeof bytes)
        return FALSE;
    return std::memcmp(bytes, mark, sizeof bytes) == 0 ? TRUE : FALSE;
}

}  // namespace

// The state is chosen once, here. Uploads made without a profile share one step state while each
// holds its own images and taken counts, so a load of one resets the steps of the other.
CFirmwareUpload::CFirmwareUpload(const SFirmwareProfile* profile)
    : m_profile(profile ? *profile : SFirmwareProfile()), m_state(profile ? m_ownState : g_lineAUploadState)
{
}

BOOL CFirmwareUpload::ReadDspMagic(CFile& file)
{
    return ReadMark(file, "WDSP");
}

BOOL CFirmwareUpload::ReadMcuMagic(CFile& file)
{
    return ReadMark(file, "WMCU");
}

void CFirmwareUpload::Reset()
{
    // The link's own flags: the reply side reads them, the worker stops
    // its firmware cycles on the end.
    g_mcuImageFollows = 0;
    g_firmwareUploadEnded = 0;
    m_bDspPresent = FALSE;
    m_state.dspState = 0;
    m_state.mcuState = 0;
    m_state.dspOffset = 0;
    m_state.total = 0;
    m_state.keepAlivePending = 1;
    m_arDspImage.clear();
    m_arMcuImage.clear();
    m_dspTaken = 0;
    m_mcuTaken = 0;
    // An image without MCU program still ends with a checksum: that of an
    // empty program.
    m_byImageSum = kSumSeed;
    m_nFrameCount = 0;
}

BOOL CFirmwareUpload::ReadMcuImage(CFile& file, ULONGLONG from)
{
    const ULONGLONG length = file.GetLength();
    // Keeps the unsigned subtraction below from wrapping around.
    if (length < from)
        return FALSE;
    m_arMcuImage.resize(static_cast<std::size_t>(length - from));
    if (!m_arMcuImage.empty()) {
        file.Seek(static_cast<LONGLONG>(from), CFile::begin);
        if (file.Read(m_arMcuImage.data(), static_cast<UINT>(m_arMcuImage.size())) != m_arMcuImage.size())
            return FALSE;
    }
    const int program = static_cast<int>(m_arMcuImage.size()) - kMcuHeaderSize;
    // The sum covers the program without its start header or the padding added later. An image of
    // just 4 bytes gives 0x12 ^ 0 = 0x12.
    m_byImageSum = static_cast<BYTE>(kSumSeed ^ (program > 0 ? XorBytes(m_arMcuImage.data() + kMcuHeaderSize, program) : 0));
    return TRUE;
}

CFirmwareUpload::ELoadResult CFirmwareUpload::Load(CFile& file)
{
    Reset();
    const ULONGLONG fileLength = file.GetLength();
    ULONGLONG l = fileLength;
    BOOL ok = fileLength <= kMaxFileSize;
    file.SeekToBegin();
    const int dspSize = m_profile.dspImageSize;
    if (ok && l >= kMcuSectionAt) {
        if (ReadDspMagic(file)) {
            m_arDspImage.resize(static_cast<std::size_t>(dspSize));
            ok = file.Read(m_arDspImage.data(), static_cast<UINT>(dspSize)) == static_cast<UINT>(dspSize);
            m_state.mcuState = 1;  // the DSP phase's apply step serves both
            m_bDspPresent = TRUE;
        }
        // Without a DSP image the MCU mark is not looked for: such a file
        // has no layout this loader knows.
        if (ok && m_bDspPresent) {
            // With the default size the DSP image ends before 0x40003, one byte short of the MCU
            // mark, so the position is set explicitly.
            file.Seek(static_cast<LONGLONG>(kMcuSectionAt), CFile::begin);
            if (ReadMcuMagic(file)) {
                // The mark was read, so the file has at least 0x40008 bytes and this cannot wrap.
                // Nothing behind the mark means a DSP-only update; 1 to 3 bytes refuse the file.
                const ULONGLONG section = fileLength - (kMcuSectionAt + 4);
                if (section > 0) {
                    // A section shorter than the start header holds no image.
                    ok = section >= static_cast<ULONGLONG>(kMcuHeaderSize) && ReadMcuImage(file, kMcuSectionAt + 4);
                    if (ok)
                        g_mcuImageFollows = 1;
                }
            }
            l -= 5;
        } else {
            ok = FALSE;
        }
    } else if (ok) {
        ok = fileLength >= static_cast<ULONGLONG>(4 + kMcuHeaderSize) && ReadMcuMagic(file) && ReadMcuImage(file, 4);
        if (ok)
            g_mcuImageFollows = 1;
    }
    if (!ok) {
        // Drops images already read and the flags set on the way, but arms the keep-alive again,
        // which is why that is cleared next.
        Reset();
        m_state.keepAlivePending = 0;  // nothing to upload
        return kBadFile;
    }
    if (m_profile.totalIsAnsweredFrames) {
        m_nFrameCount = AnsweredFrames();
        m_state.total = m_nFrameCount;
    } else {
        // Both divisions round down. A DSP-only file of 262,148 bytes has l = 262,143, giving 0 +
        // 5,957 frames and a total of 5,963.
        const ULONGLONG fullPieces = static_cast<ULONGLONG>(dspSize / kDspPiece);
        const ULONGLONG frames =
            m_bDspPresent ? (l - static_cast<ULONGLONG>(dspSize)) / kMcuPiece + fullPieces : l / kMcuPiece;
        m_nFrameCount = static_cast<int>(frames);
        m_state.total = m_nFrameCount + 6;
    }
    return kLoaded;
}

// Counts from the bytes left, so it holds for the whole file just before any frame is taken. The
// default DSP image alone gives 2 + 1 + 5,958 = 5,961; the keep-alive is not counted, as it gets
// no answer.
int CFirmwareUpload::AnsweredFrames() const
{
    // The apply step and the end step, the DSP request and its pieces, the
    // MCU start and its pieces (at least one, padded).
    int frames = 2;
    if (m_bDspPresent)
        frames += 1 + (DspBytesLeft() + kDspPiece - 1) / kDspPiece;
    if (McuBytesLeft() > 0) {
        const int program = McuBytesLeft() - kMcuHeaderSize;
        frames += 1 + std::max(1, (program + kMcuPiece - 1) / kMcuPiece);
    }
    return frames;
}

CSendData* CFirmwareUpload::BuildStepFrame(int step, const BYTE* payload, int length, int position)
{
    CSendData* frame = BuildFrame(kDeviceAddress, kWriteCommand, 0, kSystemBlock, step, 0, 0, payload, length);
    if (frame) {
        frame->SetIapStep(step);
        frame->SetProgressPos(position);
    }
    return frame;
}

void CFirmwareUpload::SetTransferRange(int frames) const
{
    if (!m_profile.endSetsTransferRange)
        return;
    // The pointer is loaded once, so the check and the call use the same bar.
    if (IProgressBar* bar = g_pTransferProgress.load())
        bar->SetRange(0, frames);
}

void CFirmwareUpload::Append(CReplyEngine& engine, int step, const BYTE* payload, int length, int position)
{
    if (CSendData* frame = BuildStepFrame(step, payload, length, position))
        engine.Enqueue(frame);
}

// A phase is chosen by its bytes left, so once its last byte is taken its producer is not called
// again from here. Each producer must therefore queue whatever follows its last piece in that same
// call.
void CFirmwareUpload::QueueNextFrames(CReplyEngine& engine)
{
    if (m_state.keepAlivePending) {
        QueueKeepAlive(engine);
        m_state.keepAlivePending = 0;
    } else if (DspBytesLeft() > 0) {
        QueueDspFrames(engine);
    } else if (McuBytesLeft() > 0) {
        QueueMcuFrames(engine);
    }
}

void CFirmwareUpload::QueueKeepAlive(CReplyEngine& engine)
{
    BYTE payload[kStepPayload];
    for (int i = 0; i < kStepPayload; ++i)
        payload[i] = (i % 2) ? kKeepAliveB : kKeepAliveA;
    Append(engine, kStepKeepAlive, payload, kStepPayload, 0);
}

// The first call queues apply, request and the first piece; later calls queue one piece each,
// until the last one also settles how the phase ends.
void CFirmwareUpload::QueueDspFrames(CReplyEngine& engine)
{
    int c = 0;
    const BYTE zeros[kControlPayload] = {};
    if (m_state.dspState == 0) {
        Append(engine, kStepApply, zeros, kControlPayload, ++c);
        Append(engine, kStepDspRequest, zeros, kControlPayload, ++c);
        m_state.dspState = 1;
    }
    if (m_state.dspState == 1) {
        const int n = DspBytesLeft();
        if (n == 0)
            return;
        BYTE payload[kStepPayload] = {};
        const int offset = m_state.dspOffset;
        // The offset goes out low byte first: the eighth piece, at 308 = 0x134, starts with 34 01
        // 00 00.
        payload[0] = static_cast<BYTE>(offset & 0xFF);
        payload[1] = static_cast<BYTE>((offset >> 8) & 0xFF);
        payload[2] = static_cast<BYTE>((offset >> 16) & 0xFF);
        payload[3] = static_cast<BYTE>((offset >> 24) & 0xFF);
        // The default image leaves 35 bytes for its last piece; the other 9 stay zero from the
        // initialisation.
        const int take = std::min(n, kDspPiece);
        std::memcpy(payload + 4, m_arDspImage.data() + m_dspTaken, static_cast<std::size_t>(take));
        m_dspTaken += static_cast<std::size_t>(take);
        Append(engine, kStepDspData, payload, kStepPayload, ++c);
        // Exactly 44 bytes left is already the last piece, so it must not return here.
        if (n > kDspPiece) {
            m_state.dspOffset = offset + kDspPiece;
            return;
        }
        // State 2 runs on into the end step below. State 3 queues none, because the MCU phase
        // sends the one end step after its own data.
        m_state.dspState = McuBytesLeft() > 0 ? 3 : 2;
    }
    if (m_state.dspState == 2) {
        // Uses c without raising it, so the end step shares the progress position of the last data
        // frame.
        Append(engine, kStepEnd, &m_byImageSum, 1, c);
        SetTransferRange(c);
        m_state.dspState = 4;
    }
}

void CFirmwareUpload::QueueMcuFrames(CReplyEngine& engine)
{
    int c = engine.GetQueueCount();
    if (m_state.mcuState == 0) {
        const BYTE zeros[kControlPayload] = {};
        Append(engine, kStepApply, zeros, kControlPayload, ++c);
        m_state.mcuState = 1;
    }
    // Entered directly when a DSP image came first, since Load set the state to 1 and the
    // processor was already sent its apply step.
    if (m_state.mcuState == 1) {
        // A loaded image always holds its start header.
        BYTE header[kMcuHeaderSize] = {};
        const int take = std::min(McuBytesLeft(), kMcuHeaderSize);
        std::memcpy(header, m_arMcuImage.data() + m_mcuTaken, static_cast<std::size_t>(take));
        m_mcuTaken += static_cast<std::size_t>(take);
        Append(engine, kStepStart, header, kMcuHeaderSize, ++c);
        m_state.mcuState = 2;
    }
    if (m_state.mcuState == 2) {
        const int n = McuBytesLeft();
        BYTE payload[kStepPayload];
        // Fills the rest of a short last piece with 0xFF. An empty program still sends one frame,
        // made of this filler alone.
        std::memset(payload, 0xFF, sizeof payload);
        const int take = std::min(n, kMcuPiece);
        if (take > 0)
            std::memcpy(payload, m_arMcuImage.data() + m_mcuTaken, static_cast<std::size_t>(take));
        m_mcuTaken += static_cast<std::size_t>(take);
        Append(engine, kStepMcuData, payload, kStepPayload, ++c);
        // A program of 100 bytes meets n = 100, 52 and 4 in three calls; the third falls through
        // and queues the end step behind its data.
        if (n > kMcuPiece)
            return;
        m_state.mcuState = 3;
    }
    if (m_state.mcuState == 3) {
        Append(engine, kStepEnd, &m_byImageSum, 1, c);
        SetTransferRange(c);
        m_state.mcuState = 4;
    }
}
