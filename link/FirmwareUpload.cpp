#include "link/FirmwareUpload.h"

#include <algorithm>
#include <cstring>

#include "link/FirmwareSteps.h"
#include "link/LinkGlobals.h"
#include "link/ReplyEngine.h"
#include "model/FrameBuilders.h"
#include "platform/base/File.h"

std::atomic<int> g_keepAlivePending{0};
std::atomic<int> g_dspUploadState{0};
std::atomic<int> g_mcuUploadState{0};
std::atomic<int> g_dspImageOffset{0};
std::atomic<int> g_upgradeTotal{0};

namespace {

constexpr BYTE kWriteCommand = 0xA1;
constexpr BYTE kDeviceAddress = 1;
constexpr int kSystemBlock = 9;
constexpr BYTE kKeepAliveA = 0x43;
constexpr BYTE kKeepAliveB = 0x11;
// Pieces the DSP image is cut into: 5,957 of 44 bytes and one of 35.
constexpr int kDspFullPieces = CFirmwareUpload::kDspImageSize / CFirmwareUpload::kDspPiece;

BOOL ReadMark(CFile& file, const char* mark)
{
    char bytes[4] = {};
    if (file.Read(bytes, sizeof bytes) != sizeof bytes)
        return FALSE;
    return std::memcmp(bytes, mark, sizeof bytes) == 0 ? TRUE : FALSE;
}

}  // namespace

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
    g_mcuImageFollows = 0;
    m_bDspPresent = FALSE;
    g_dspUploadState = 0;
    g_mcuUploadState = 0;
    g_dspImageOffset = 0;
    g_upgradeTotal = 0;
    g_keepAlivePending = 1;
    g_firmwareUploadEnded = 0;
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
    if (length < from)
        return FALSE;
    m_arMcuImage.resize(static_cast<std::size_t>(length - from));
    if (!m_arMcuImage.empty()) {
        file.Seek(static_cast<LONGLONG>(from), CFile::begin);
        if (file.Read(m_arMcuImage.data(), static_cast<UINT>(m_arMcuImage.size())) != m_arMcuImage.size())
            return FALSE;
    }
    BYTE sum = kSumSeed;
    for (std::size_t i = kMcuHeaderSize; i < m_arMcuImage.size(); ++i)
        sum = static_cast<BYTE>(sum ^ m_arMcuImage[i]);
    m_byImageSum = sum;
    return TRUE;
}

CFirmwareUpload::ELoadResult CFirmwareUpload::Load(CFile& file)
{
    Reset();
    const ULONGLONG fileLength = file.GetLength();
    ULONGLONG l = fileLength;
    BOOL ok = fileLength <= kMaxFileSize;
    file.SeekToBegin();
    if (ok && l >= kMcuSectionAt) {
        if (ReadDspMagic(file)) {
            m_arDspImage.resize(kDspImageSize);
            ok = file.Read(m_arDspImage.data(), kDspImageSize) == static_cast<UINT>(kDspImageSize);
            g_mcuUploadState = 1;  // the DSP phase's apply step serves both
            m_bDspPresent = TRUE;
        }
        // Without a DSP image the MCU mark is not looked for: such a file
        // has no layout this loader knows.
        if (ok && m_bDspPresent) {
            file.Seek(static_cast<LONGLONG>(kMcuSectionAt), CFile::begin);
            if (ReadMcuMagic(file)) {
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
        Reset();
        g_keepAlivePending = 0;  // nothing to upload
        return kBadFile;
    }
    const ULONGLONG frames =
        m_bDspPresent ? (l - static_cast<ULONGLONG>(kDspImageSize)) / kMcuPiece + kDspFullPieces : l / kMcuPiece;
    m_nFrameCount = static_cast<int>(frames);
    g_upgradeTotal = m_nFrameCount + 6;
    return kLoaded;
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

void CFirmwareUpload::Append(CReplyEngine& engine, int step, const BYTE* payload, int length, int position)
{
    if (CSendData* frame = BuildStepFrame(step, payload, length, position))
        engine.Enqueue(frame);
}

void CFirmwareUpload::QueueNextFrames(CReplyEngine& engine)
{
    if (g_keepAlivePending) {
        QueueKeepAlive(engine);
        g_keepAlivePending = 0;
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

void CFirmwareUpload::QueueDspFrames(CReplyEngine& engine)
{
    int c = 0;
    const BYTE zeros[kControlPayload] = {};
    if (g_dspUploadState == 0) {
        Append(engine, kStepApply, zeros, kControlPayload, ++c);
        Append(engine, kStepDspRequest, zeros, kControlPayload, ++c);
        g_dspUploadState = 1;
    }
    if (g_dspUploadState == 1) {
        const int n = DspBytesLeft();
        if (n == 0)
            return;
        BYTE payload[kStepPayload] = {};
        const int offset = g_dspImageOffset;
        payload[0] = static_cast<BYTE>(offset & 0xFF);
        payload[1] = static_cast<BYTE>((offset >> 8) & 0xFF);
        payload[2] = static_cast<BYTE>((offset >> 16) & 0xFF);
        payload[3] = static_cast<BYTE>((offset >> 24) & 0xFF);
        const int take = std::min(n, kDspPiece);
        std::memcpy(payload + 4, m_arDspImage.data() + m_dspTaken, static_cast<std::size_t>(take));
        m_dspTaken += static_cast<std::size_t>(take);
        Append(engine, kStepDspData, payload, kStepPayload, ++c);
        if (n > kDspPiece) {
            g_dspImageOffset = offset + kDspPiece;
            return;
        }
        g_dspUploadState = McuBytesLeft() > 0 ? 3 : 2;
    }
    if (g_dspUploadState == 2) {
        Append(engine, kStepEnd, &m_byImageSum, 1, c);
        if (IProgressBar* bar = g_pTransferProgress.load())
            bar->SetRange(0, c);
        g_dspUploadState = 4;
    }
}

void CFirmwareUpload::QueueMcuFrames(CReplyEngine& engine)
{
    int c = engine.GetQueueCount();
    if (g_mcuUploadState == 0) {
        const BYTE zeros[kControlPayload] = {};
        Append(engine, kStepApply, zeros, kControlPayload, ++c);
        g_mcuUploadState = 1;
    }
    if (g_mcuUploadState == 1) {
        // A loaded image always holds its start header.
        BYTE header[kMcuHeaderSize] = {};
        const int take = std::min(McuBytesLeft(), kMcuHeaderSize);
        std::memcpy(header, m_arMcuImage.data() + m_mcuTaken, static_cast<std::size_t>(take));
        m_mcuTaken += static_cast<std::size_t>(take);
        Append(engine, kStepStart, header, kMcuHeaderSize, ++c);
        g_mcuUploadState = 2;
    }
    if (g_mcuUploadState == 2) {
        const int n = McuBytesLeft();
        BYTE payload[kStepPayload];
        std::memset(payload, 0xFF, sizeof payload);
        const int take = std::min(n, kMcuPiece);
        if (take > 0)
            std::memcpy(payload, m_arMcuImage.data() + m_mcuTaken, static_cast<std::size_t>(take));
        m_mcuTaken += static_cast<std::size_t>(take);
        Append(engine, kStepMcuData, payload, kStepPayload, ++c);
        if (n > kMcuPiece)
            return;
        g_mcuUploadState = 3;
    }
    if (g_mcuUploadState == 3) {
        Append(engine, kStepEnd, &m_byImageSum, 1, c);
        if (IProgressBar* bar = g_pTransferProgress.load())
            bar->SetRange(0, c);
        g_mcuUploadState = 4;
    }
}
