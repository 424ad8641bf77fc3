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
// each other within one call; their state is reset only by a load. Line A's
// upload keeps it process-wide (its reply side and dialog read it there);
// an upload made with a profile keeps its own.
//
// What differs between the lines is profile data: the DSP image's size and
// how the dialog's bar counts.
//
// No dialog and no message box here: Load says why it refused, the main
// view tells the user.
#include <atomic>
#include <vector>

#include "platform/base/Types.h"

class CFile;
class CSendData;
class CReplyEngine;

// One upload's producer state.
struct SFirmwareUploadState {
    std::atomic<int> keepAlivePending{0};  // the keep-alive goes out first
    std::atomic<int> dspState{0};          // 0 first steps, 1 data, 2 end, 3 MCU follows, 4 done
    std::atomic<int> mcuState{0};          // 0 apply, 1 start, 2 data, 3 end, 4 done
    std::atomic<int> dspOffset{0};         // offset of the next DSP piece
    std::atomic<int> total{0};             // upper bound of the update dialog's bar
};

// Line A's upload state, shared with its reply side and update dialog.
extern SFirmwareUploadState g_lineAUploadState;
extern std::atomic<int>& g_keepAlivePending;
extern std::atomic<int>& g_dspUploadState;
extern std::atomic<int>& g_mcuUploadState;
extern std::atomic<int>& g_dspImageOffset;
extern std::atomic<int>& g_upgradeTotal;

// What a line's updates look like.
struct SFirmwareProfile {
    int dspImageSize = 0x3FFFF;
    // The bar's total is the number of answered step frames the file gives,
    // so that it is full exactly at the end (else line A's count from the
    // file's length).
    BOOL totalIsAnsweredFrames = FALSE;
    // The end step sets the transfer window's range to the frames of the
    // producer call that queued it.
    BOOL endSetsTransferRange = TRUE;
};

class CFirmwareUpload {
public:
    static constexpr int kDspImageSize = 0x3FFFF;       // 262,143, line A's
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

    // An upload of the profile's line on a state of its own; null: line A's
    // upload on its process-wide state.
    explicit CFirmwareUpload(const SFirmwareProfile* profile = nullptr);
    CFirmwareUpload(const CFirmwareUpload&) = delete;
    CFirmwareUpload& operator=(const CFirmwareUpload&) = delete;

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
    // The update dialog's bar total.
    int GetTotal() const { return m_state.total.load(); }
    const SFirmwareUploadState& State() const { return m_state; }
    const SFirmwareProfile& Profile() const { return m_profile; }
    BYTE GetImageSum() const { return m_byImageSum; }
    int DspBytesLeft() const { return static_cast<int>(m_arDspImage.size() - m_dspTaken); }
    int McuBytesLeft() const { return static_cast<int>(m_arMcuImage.size() - m_mcuTaken); }
    BOOL HasDspImage() const { return m_bDspPresent; }

private:
    void Reset();
    // Answered step frames of the loaded images.
    int AnsweredFrames() const;
    BOOL ReadMcuImage(CFile& file, ULONGLONG from);
    void SetTransferRange(int frames) const;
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
    SFirmwareProfile m_profile;
    SFirmwareUploadState m_ownState;
    SFirmwareUploadState& m_state;
};
