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
// thread or the user-interface thread. The queue, assembly, check and the
// deferred effects are the shared engine's (link/ReplyEngine.h); this class
// is line A's meaning of the replies and its transports' entries.
#include <atomic>

#include "link/ReplyEngine.h"
#include "model/SendData.h"
#include "platform/base/Messages.h"
#include "platform/base/Types.h"

class CKTVCommand : public CReplyEngine {
public:
    CKTVCommand();
    ~CKTVCommand() override;

    // ---- input, one entry per transport ----
    // Moves n (at most 400) bytes out of the network receive buffer, zeroing
    // them there, and parses them.
    int OnNetworkData(BYTE* recvBuffer, int n);
    // Moves bytes 1-64 of g_usbReadReport (the report id is skipped) out of
    // the report, zeroing them, and parses them. 1 without parsing while the
    // USB link is closed or the length is 0.
    int OnUsbReport(int length);
    // The same for a report of the caller's.
    int OnUsbReport(BYTE* report, int length) override;
    // Parses one byte from the serial port.
    int OnSerialByte(BYTE byte);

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
    int GetDataPhase() const { return m_nDataPhase; }
    BOOL IsStatusNoticePending() const { return m_bStatusPending.load(); }

    // Whether the output roles' reply clears the roles of outputs 7 and 8
    // (set before the link starts).
    void SetClearsLastRoles(BOOL clears) { m_bClearsLastRoles = clears; }

    // A status that repeats the last one reaches the view at most this often.
    static constexpr LONGLONG kStatusRepeatMs = 100;

    // Number of firmware-step replies counted since start-up.
    int m_nSum_Pos = 0;

protected:
    // Dispatch of a checked reply: 1 when the exchange of the head frame is
    // finished (accepted, data, another code), 0 when it was refused.
    int OnReply(const CSendData* head) override;
    void OnNotifyWndSet() override;
    void OnHeadPopped() override;
    void OnQueueCleared() override;
    void OnFrameCollected() override;
    void OnFrameRejected() override;
    BOOL IsLastOfWrite(const CSendData* head) const override;
    BOOL IsLastOfRead(const CSendData* head) const override;
    IProgressBar* TransferBar() const override;
    void RunFirmwareStep(int step) override;
    // The status notice, coalesced while one is pending.
    void RunLineEffect(const SEffect& e) override;

private:
    int NotifyHeadDoneLocked(int ok);
    void OnDataReply(const CSendData* head);
    BOOL IsHandshakeDone() const;
    void StoreMusicInputReply();
    void StoreOutputReply();
    void OnSystemReply();
    void OnStatusReply();
    static void SetUpgradeText(const char* chinese, const char* english, BOOL evenWhenCancelling);

    int m_nDataPhase = 0;
    std::atomic<bool> m_bStatusPending{false};
    // When the view was last told of a status (runtime clock); -1 when it
    // is to hear of the next one whatever its values.
    std::atomic<LONGLONG> m_nStatusNoticeNs{-1};
    std::atomic<int> m_nLatestStatusCount{0};
    BOOL m_bClearsLastRoles = TRUE;
};

// The main view's engine, for the serial monitor thread.
extern std::atomic<CKTVCommand*> g_pLinkCommand;
