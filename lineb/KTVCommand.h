#pragma once
// Line B's link engine: the shared queue, assembly and check of
// link/ReplyEngine.h with line B's start rule (a lone start byte, or any
// byte after exactly three 6E, starts a frame), payloads up to a whole
// output block, and line B's meaning of the replies: 'Q' drops the head,
// 'R' rewinds it, 'S' stores the block or system record into the program
// image (lineb/ProgramImage.h) and tells the form.
//
// A reply that would write outside its target (a program, channel or
// length the image does not have) stores nothing and leaves the head
// queued; a system reply shorter than its record stores nothing but still
// finishes the head. Progress, end notices and firmware steps move only on
// replies that finish the head.
#include <atomic>

#include "link/ReplyEngine.h"
#include "lineb/EngineUi.h"
#include "model/SendData.h"
#include "platform/base/Types.h"

namespace lineb {

// The USB input report the read step fills: report id, then 64 reply bytes.
extern BYTE g_usbReadReport[kHidReportSize];

class CKTVCommand : public CReplyEngine {
public:
    // A frame tried more often than this is queued with a warning.
    static constexpr int kMaxRetries = 10;
    static constexpr int kMaxPayload = 296;

    CKTVCommand();
    ~CKTVCommand() override;

    void SetEngineUi(IEngineUi* ui) { m_pUi = ui; }
    // Appends a frame; one tried more than kMaxRetries times is still
    // appended, after the warning "数据错误!".
    void Enqueue(CSendData* frame) override;

    // Moves bytes 1..n-1 of a 65-byte input report out of it (zeroing them)
    // and parses them. TRUE without parsing while the USB device is closed
    // or n is 0.
    int OnUsbReport(int n);
    int OnUsbReport(BYTE* report, int n) override;

protected:
    int OnReply(const CSendData* head) override;
    BOOL IsLastOfWrite(const CSendData* head) const override;
    BOOL IsLastOfRead(const CSendData* head) const override;
    IProgressBar* TransferBar() const override;
    void RunFirmwareStep(int step) override;
    // A new window or link has shown no status yet.
    void OnNotifyWndSet() override { m_bStatusShown = false; }
    void OnQueueCleared() override { m_bStatusShown = false; }

private:
    // Finishes the head when the reply was taken.
    void OnDataReply(const CSendData* head);
    // Where a block reply lands, or null when it would write outside it.
    BYTE* BlockReplyTarget() const;
    void StoreBlockReply(BYTE* target);
    void OnSystemReply();
    void OnStatusReply();
    void SetUpgradeText(const char* chinese, const char* english) const;

    IEngineUi* m_pUi = nullptr;
    // The firmware progress has shown its data text (communication thread).
    BOOL m_bDataTextShown = FALSE;
    // The form has been told of the status values it holds: a reply that
    // repeats them tells it nothing new (set under the engine's locks; a new
    // window is set without them).
    std::atomic<bool> m_bStatusShown{false};
};

}  // namespace lineb
