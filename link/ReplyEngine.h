#pragma once
// The part of the link engine every line shares: the send queue, turning
// the byte chunks a transport reads into reply frames (with each line's
// start rule and largest payload as data), the checksum and trailer check,
// and the effects that must wait until the locks are released (notices,
// the synchronous notice, progress bars, firmware steps). What a reply
// means is each line's: a derived engine answers OnReply for every frame
// that passed the check while a frame was queued.
//
// Reply frame as assembled (from the start byte on): 0 start byte, 1 code
// (51 accepted, 52 refused, 53 data), 2 address, 3 program, 4 block,
// 5 channel or system item, 6 group, 7-8, 9-10 payload length n,
// 11.. payload, 11+n XOR of bytes 1..10+n, 12+n AA. Total n + 13 bytes.
//
// Threads: assembly and dispatch run under g_sendQueueLock and the model
// lock (in that order), so the queue, the parser state and the head frame
// stay consistent against the user-interface thread's appends and clears;
// the collected effects run after both are released, so a user-interface
// thread that waits for the lock can never be waiting for the engine.
#include <atomic>
#include <functional>
#include <vector>

#include "link/ProgressBar.h"
#include "link/SendDataQueue.h"
#include "model/ChangeSource.h"
#include "model/ModelLock.h"
#include "model/SendData.h"
#include "platform/base/Messages.h"
#include "platform/base/Types.h"

struct SReplyEngineProfile {
    // Declared payloads above this are no reply: the frame is dropped and
    // the rest of the chunk searched again.
    int maxPayload;
    // Start rule. FALSE: only a start byte after exactly three 6E starts a
    // frame. TRUE: a start byte after any number of 6E, or any byte other
    // than 6E after exactly three, starts one (that byte is kept as byte 0).
    BOOL lenientStart;
};

class CReplyEngine {
public:
    // Largest frame the receive buffer holds, from the start byte to AA.
    static constexpr int kFrameBufferSize = 400;
    static constexpr int kStagingSize = 400;
    // Header bytes up to and including the payload length.
    static constexpr int kReplyHeaderSize = 11;
    // Header, checksum and trailer.
    static constexpr int kReplyOverhead = 13;

    explicit CReplyEngine(const SReplyEngineProfile& profile);
    virtual ~CReplyEngine();
    CReplyEngine(const CReplyEngine&) = delete;
    CReplyEngine& operator=(const CReplyEngine&) = delete;

    // The window that receives the engine's notices (the main view or form).
    void SetNotifyWnd(HWND wnd);
    HWND GetNotifyWnd() const { return m_hNotifyWnd.load(); }

    // ---- send queue ----
    // Appends a frame at the tail; the queue owns it from here on.
    virtual void Enqueue(CSendData* frame);
    int GetQueueCount() const;
    // The worker's turn with an empty queue: the change source's next frame
    // (if any) is queued, to be written in the next cycle. TRUE when the
    // queue was empty, FALSE when a frame waits at its head. A null source
    // queues nothing.
    BOOL QueueNextChange(IChangeSource* source);
    // The head frame or null. Hold g_sendQueueLock while using it.
    CSendData* GetHead() const;
    // Deletes the head frame; nothing with an empty queue.
    void PopHead();
    // Deletes every frame and returns the reply parser to hunting.
    void ClearQueue();
    void RewindHead();
    void MarkHeadResend();
    // A firmware step taken as answered although its answer could not be
    // read (the processor went away to restart after the apply step): the
    // head frame goes and the step's texts and bar follow, as its answer
    // would have done. Call without the locks.
    void CompleteUnansweredFirmwareStep(int step);

    // Moves bytes 1..n-1 of a 65-byte input report out of it (zeroing them)
    // and parses them: the USB worker's entry, each line's own.
    virtual int OnUsbReport(BYTE* report, int n) = 0;

    // Parses count staged bytes; the result of the dispatch of a frame
    // completed by them, else 0.
    int ParseReceived(int count);
    // Checks and dispatches the assembled frame.
    int CmdCallback();
    // Back to hunting for a start; the frame buffer is cleared.
    void ResetReceive();

    // ---- exchanges ----
    // The worker names the frame whose writing it starts (hold
    // g_sendQueueLock) and ends the exchange after its read. With the guard
    // on, a queue cleared during an exchange leaves the receive state to it:
    // the answer of the dropped frame, when it comes, ends the exchange and
    // touches neither the image nor the frames queued since. Without the
    // guard a clear resets the receive state as always.
    void SetExchangeGuard(BOOL on);
    void BeginExchange(const CSendData* frame);
    void EndExchange();
    // TRUE while the answer of a dropped frame is awaited.
    BOOL IsExchangeDropped() const;

    BOOL IsSynchronised() const { return m_bSynchronised; }
    int GetCollected() const { return m_nCollected; }

protected:
    // Something to do once the locks are released, in order. Plain data,
    // made with SEffect{}.
    struct SEffect {
        enum EKind { kPost, kSend, kTransferProgress, kFirmwareStep, kLine } kind;
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        int value;
    };
    static constexpr int kMaxEffects = 8;

    // ---- per-line hooks (called with the locks held unless said) ----
    // A frame that passed the check while a frame was queued; the head is
    // the frame it answers. Returns the dispatch result.
    virtual int OnReply(const CSendData* head) = 0;
    virtual void OnNotifyWndSet() {}
    virtual void OnHeadPopped() {}
    virtual void OnQueueCleared() {}
    virtual void OnFrameCollected() {}
    virtual void OnFrameRejected() {}
    // Whether the head's last-of-transfer marks count yet.
    virtual BOOL IsLastOfWrite(const CSendData* head) const = 0;
    virtual BOOL IsLastOfRead(const CSendData* head) const = 0;
    // The transfer bar the progress moves (after the locks).
    virtual IProgressBar* TransferBar() const = 0;
    // A firmware step's texts, bar and notices (after the locks).
    virtual void RunFirmwareStep(int step) = 0;
    // An effect of kind kLine (after the locks).
    virtual void RunLineEffect(const SEffect&) {}

    // Runs work under the send-queue lock and the model lock, then the
    // effects it collected.
    int Locked(const std::function<int()>& work);
    // Moves n bytes (at most the staging size) from source into the staging
    // area, zeroing them in source, and parses them; with the locks.
    int FeedChunk(BYTE* source, int n);
    int FeedLocked(int count);
    void ResetReceiveLocked();
    void HuntAgainLocked() { m_nCollected = 0; m_bSynchronised = 0; }
    // Progress of the head frame: the end notice, the transfer bar with its
    // end notices, or a firmware step.
    void UpDataPGRange(const CSendData* head);

    void AddEffect(const SEffect& effect);
    void PostToNotify(UINT message, WPARAM wParam, LPARAM lParam);
    void SendToNotify(UINT message, WPARAM wParam, LPARAM lParam);

    const BYTE* Payload() const { return m_byFrame + kReplyHeaderSize; }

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

private:
    int ParseLocked(int count, BOOL* complete);
    int DispatchLocked();
    int TakeEffectsLocked(SEffect* out);
    void RunEffects(const SEffect* effects, int count);

    SReplyEngineProfile m_profile;
    SEffect m_effects[kMaxEffects];
    int m_nEffects = 0;
    // Exchange state, under g_sendQueueLock.
    BOOL m_bExchangeGuard = FALSE;
    const CSendData* m_pExchangeFrame = nullptr;
    BOOL m_bExchangeDropped = FALSE;
};
