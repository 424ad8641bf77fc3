#pragma once
// An update file and the frames that upload it. The file holds a DSP image,
// an MCU image or both:
//   0        "WDSP"
//   4        DSP image, 262,143 bytes
//   0x40004  "WMCU" (may be missing)
//   0x40008  MCU image, to the end of the file
// A file shorter than 0x40004 bytes is MCU-only: "WMCU", then the image.
// The MCU image starts with a 4-byte start header; its program follows.
//
// Frames are made on demand: the worker's firmware write step asks for more
// whenever the send queue runs empty, so the 5,958 DSP pieces never sit in
// the queue together. The producers are state machines that run on into
// each other within one call; their state is process-wide (the reply side
// reads some of it) and is reset only by a load.
//
// No dialog and no message box here: Load says why it refused, the main
// view tells the user.
#include <atomic>
#include <vector>

#include "platform/base/Types.h"

class CFile;
class CSendData;
class CReplyEngine;

// Upload state shared with the reply side and the update dialog.
extern std::atomic<int> g_keepAlivePending;  // the keep-alive goes out first
extern std::atomic<int> g_dspUploadState;    // 0 first steps, 1 data, 2 end, 3 MCU follows, 4 done
extern std::atomic<int> g_mcuUploadState;    // 0 apply, 1 start, 2 data, 3 end, 4 done
extern std::atomic<int> g_dspImageOffset;    // offset of the next DSP piece
extern std::atomic<int> g_upgradeTotal;      // upper bound of the update dialog's bar

class CFirmwareUpload {
public:
    static constexpr int kDspImageSize = 0x3FFFF;       // 262,143
    static constexpr ULONGLONG kMcuSectionAt = 0x40004;  // where "WMCU" follows a DSP image
    static constexpr int kMcuHeaderSize = 4;
    static constexpr int kDspPiece = 44;
    static constexpr int kMcuPiece = 48;
    static constexpr int kStepPayload = 48;             // data and keep-alive payloads
    static constexpr int kControlPayload = 16;          // apply and DSP request
    static constexpr BYTE kSumSeed = 0x12;
    // Far above any real update; a larger file is not one.
    static constexpr ULONGLONG kMaxFileSize = 16u * 1024 * 1024;

    enum ELoadResult { kLoaded = 0, kBadFile = 1 };

    // Reads a whole update file (from its start) into the two images and
    // resets the upload state. A refused file leaves both images empty and
    // nothing to upload.
    ELoadResult Load(CFile& file);
    // Read the next 4 bytes and compare them with the section's mark.
    static BOOL ReadDspMagic(CFile& file);
    static BOOL ReadMcuMagic(CFile& file);

    // The next frames, appended to the engine's queue (worker thread, queue
    // empty): the keep-alive once, then the DSP phase, then the MCU phase.
    void QueueNextFrames(CReplyEngine& engine);
    void QueueKeepAlive(CReplyEngine& engine);
    void QueueDspFrames(CReplyEngine& engine);
    void QueueMcuFrames(CReplyEngine& engine);

    // One step frame, built whole: write command, device address 1, preset
    // 0, system block, the step in the item byte, link byte 0.
    static CSendData* BuildStepFrame(int step, const BYTE* payload, int length, int position);

    // Frames the file gives, as the view's hidden bar counts them.
    int GetFrameCount() const { return m_nFrameCount; }
    BYTE GetImageSum() const { return m_byImageSum; }
    int DspBytesLeft() const { return static_cast<int>(m_arDspImage.size() - m_dspTaken); }
    int McuBytesLeft() const { return static_cast<int>(m_arMcuImage.size() - m_mcuTaken); }
    BOOL HasDspImage() const { return m_bDspPresent; }

private:
    void Reset();
    BOOL ReadMcuImage(CFile& file, ULONGLONG from);
    void Append(CReplyEngine& engine, int step, const BYTE* payload, int length, int position);

    // The images; frames take their bytes from the front (the taken counts
    // stand for the removed bytes).
    std::vector<BYTE> m_arDspImage;
    std::vector<BYTE> m_arMcuImage;
    std::size_t m_dspTaken = 0;
    std::size_t m_mcuTaken = 0;
    BYTE m_byImageSum = kSumSeed;
    BOOL m_bDspPresent = FALSE;
    int m_nFrameCount = 0;
};
