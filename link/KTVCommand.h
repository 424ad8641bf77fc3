#pragma once
// The link's command engine: it owns the send queue and turns the bytes
// coming back from the processor into reply frames, checks them and acts on
// them. An accepted frame leaves the queue, a refused one is written again,
// a data reply is copied into the parameter image and announced to the main
// view. It also moves the transfer and firmware progress bars.
//
// Reply frame as assembled (the three 0x6E before the start byte are not
// kept): 0 EE, 1 code (51 accepted, 52 refused, 53 data), 2 address,
// 3 preset, 4 block, 5 channel or system item, 6 group (0x77: answer to a
// whole-block read), 7-8 not used, 9-10 payload length n, 11.. payload,
// 11+n XOR of bytes 1..10+n, 12+n AA. Total n + 13 bytes.
//
// Threads: the transports feed it from the link worker, the serial monitor
// thread or the user-interface thread. Assembly and dispatch run under
// g_sendQueueLock (so the queue, the parser state and the head frame stay
// consistent against the user-interface thread's appends and clears); the
// notices, the synchronous output-role notice and the progress bars are
// served after the lock is released, so a user-interface thread that waits
// for the lock can never be waiting for the engine's send.
#include <atomic>

#include "link/SendDataQueue.h"
#include "model/SendData.h"
#include "platform/base/Messages.h"
#include "platform/base/Types.h"

class CKTVCommand {
public:
    // Largest frame the receive buffer holds, from the start byte to AA.
    static constexpr int kFrameBufferSize = 400;
    static constexpr int kStagingSize = 400;
    // Header bytes up to and including the payload length.
    static constexpr int kReplyHeaderSize = 11;
    // Header, checksum and trailer.
    static constexpr int kReplyOverhead = 13;

    CKTVCommand();
    ~CKTVCommand();
    CKTVCommand(const CKTVCommand&) = delete;
    CKTVCommand& operator=(const CKTVCommand&) = delete;

    // The window that receives the engine's notices (the main view).
    void SetNotifyWnd(HWND wnd);
    HWND GetNotifyWnd() const { return m_hNotifyWnd.load(); }

    // ---- send queue ----
    // Appends a frame at the tail; the queue owns it from here on.
    void Enqueue(CSendData* frame);
    int GetQueueCount() const;
    // The head frame or null. Hold g_sendQueueLock while using it.
    CSendData* GetHead() const;
    // Deletes the head frame, then clears the serial receive flags and the
    // serial transport's frame reference. Nothing with an empty queue.
    void PopHead();
    // Deletes every frame and returns the reply parser to hunting.
    void ClearQueue();
    void RewindHead();
    void MarkHeadResend();

    // ---- input, one entry per transport ----
    // Moves n (at most 400) bytes out of the network receive buffer, zeroing
    // them there, and parses them.
    int OnNetworkData(BYTE* recvBuffer, int n);
    // Moves bytes 1-64 of g_usbReadReport (the report id is skipped) out of
    // the report, zeroing them, and parses them. 1 without parsing while the
    // USB link is closed or the length is 0.
    int OnUsbReport(int length);
    // The same for a report of the caller's.
    int OnUsbReport(BYTE* report, int length);
    // Parses one byte from the serial port.
    int OnSerialByte(BYTE byte);

    // Parses count staged bytes. 0 while a frame is incomplete or was
    // rejected; otherwise the result of CmdCallback.
    int ParseReceived(int count);
    // Checks and handles the assembled frame: 1 when the exchange of the
    // head frame is finished (accepted, data, another code), 0 when the
    // frame was refused, damaged, or arrived with nothing queued.
    int CmdCallback();
    // Back to hunting for a start marker; the frame buffer is cleared.
    void ResetReceive();
    // Long-command notice: 1 when the head is a long command, else 0 (and
    // nothing happens). A refused long command is dropped from the queue.
    int NotifyHeadDone(int ok);
    // End of a network firmware upload that the device does not answer.
    void FinishUpdate();

    // The main view's status handler calls this first: the status notice is
    // then no longer pending (the next report posts a new one). Returns the
    // number of values of the latest report.
    int AcknowledgeStatusReport();

    // ---- state, for the transports and tests ----
    BOOL IsSynchronised() const { return m_bSynchronised; }
    int GetCollected() const { return m_nCollected; }
    int GetDataPhase() const { return m_nDataPhase; }
    BOOL IsStatusNoticePending() const { return m_bStatusPending.load(); }

    // Number of firmware-step replies counted since start-up.
    int m_nSum_Pos = 0;

private:
    // Something to do once g_sendQueueLock is released, in order.
    // Plain data, made with SEffect{} (arrays of it stay uninitialised).
    struct SEffect {
        enum EKind { kPost, kSend, kStatusPost, kTransferProgress, kFirmwareStep } kind;
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        int value;
    };
    static constexpr int kMaxEffects = 8;

    // Runs work under g_sendQueueLock, then the effects it collected.
    template <class Work>
    int Locked(Work&& work);
    int FeedLocked(int count);
    int ParseLocked(int count, BOOL* complete);
    int DispatchLocked();
    void ResetReceiveLocked();
    int NotifyHeadDoneLocked(int ok);
    void HuntAgainLocked() { m_nCollected = 0; m_bSynchronised = 0; }
    void UpDataPGRange(const CSendData* head);
    void OnDataReply(const CSendData* head);
    BOOL IsHandshakeDone() const;
    void StoreMusicInputReply();
    void StoreOutputReply();
    void OnSystemReply();
    void OnStatusReply();
    const BYTE* Payload() const { return m_byFrame + kReplyHeaderSize; }

    void AddEffect(const SEffect& effect);
    void PostToNotify(UINT message, WPARAM wParam, LPARAM lParam);
    // Moves the collected effects out (under the lock) and runs them (after it).
    int TakeEffectsLocked(SEffect* out);
    void RunEffects(const SEffect* effects, int count);
    void RunFirmwareStep(int step);
    static void SetUpgradeText(const char* chinese, const char* english, BOOL evenWhenCancelling);

    std::atomic<HWND> m_hNotifyWnd{nullptr};
    int m_nExpected = 0;
    BYTE m_byFrame[kFrameBufferSize] = {};
    BYTE m_byStaging[kStagingSize] = {};
    CSendDataQueue m_queue;
    int m_nMarkerCount = 0;
    int m_nCollected = 0;
    int m_nPayloadLength = 0;
    int m_nReplyCode = 0;
    int m_nPreset = 0;
    int m_nBlock = 0;
    int m_nItem = 0;
    int m_nGroup = 0;
    BYTE m_byChecksum = 0;
    int m_bSynchronised = 0;
    int m_nDataPhase = 0;

    std::atomic<bool> m_bStatusPending{false};
    std::atomic<int> m_nLatestStatusCount{0};

    SEffect m_effects[kMaxEffects];
    int m_nEffects = 0;
};

// The main view's engine, for the serial monitor thread.
extern std::atomic<CKTVCommand*> g_pLinkCommand;
