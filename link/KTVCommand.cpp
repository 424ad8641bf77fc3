#include "link/KTVCommand.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "model/FrameBuilders.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "platform/base/Runtime.h"
#include "platform/base/Trace.h"

std::atomic<CKTVCommand*> g_pLinkCommand{nullptr};

namespace {

constexpr BYTE kMarkerByte = 0x6E;
constexpr BYTE kStartByte = 0xEE;
constexpr int kMarkerCount = 3;

constexpr BYTE kReplyAccepted = 0x51;  // "Q"
constexpr BYTE kReplyRefused = 0x52;   // "R"
constexpr BYTE kReplyData = 0x53;      // "S"

// Receive-state bytes of the serial link.
constexpr int kRxFrameComplete = 1;
constexpr int kRxFrameRejected = 5;

// Handshake answer after connecting: item 204, one payload byte, 0 = ready.
constexpr int kItemHandshake = 204;

// Firmware steps carried by upgrade frames.
enum : int {
    kStepApply = 54,
    kStepStart = 55,
    kStepMcuData = 56,
    kStepEnd = 57,
    kStepDspRequest = 58,
    kStepDspData = 59,
    kStepDspEnd = 60,
};

constexpr const char* kTextUpdateBeginsCn = "固件更新开始 请勿中断";
constexpr const char* kTextUpdateBeginsEn = "Firmware update begins Do not interrupt";
constexpr const char* kTextProgrammingCn = "数据传输中 请勿中断";
constexpr const char* kTextProgrammingEn = "Programming Do not interrupt";
constexpr const char* kTextUpdateDoneCn = "更新完成";
constexpr const char* kTextUpdateDoneEn = "Update successfully";

// Bytes a name reply may keep; anything else becomes 0.
BYTE NameByte(BYTE b)
{
    return (b < 0x20 || b > 0x7F) ? 0 : b;
}

}  // namespace

CKTVCommand::CKTVCommand() = default;

CKTVCommand::~CKTVCommand() = default;

void CKTVCommand::SetNotifyWnd(HWND wnd)
{
    m_hNotifyWnd = wnd;
    // A notice still pending for a previous window will never be handled.
    m_bStatusPending = false;
}

// ---- send queue ----

void CKTVCommand::Enqueue(CSendData* frame)
{
    m_queue.Enqueue(frame);
}

int CKTVCommand::GetQueueCount() const
{
    return m_queue.GetCount();
}

CSendData* CKTVCommand::GetHead() const
{
    return m_queue.GetHead();
}

void CKTVCommand::PopHead()
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    if (!m_queue.PopHead())
        return;
    ResetSerialRxFlags();
    g_serialCurrentFrame = nullptr;
}

void CKTVCommand::ClearQueue()
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    m_queue.Clear();
    // The serial transport must not keep a frame that no longer exists.
    g_serialCurrentFrame = nullptr;
    ResetReceiveLocked();
}

void CKTVCommand::RewindHead()
{
    m_queue.RewindHead();
}

void CKTVCommand::MarkHeadResend()
{
    m_queue.MarkHeadResend();
}

// ---- input ----

template <class Work>
int CKTVCommand::Locked(Work&& work)
{
    int result;
    SEffect effects[kMaxEffects];
    int count;
    {
        // Replies store into the image the change scan packs from, so the
        // model lock is held too, taken after the queue lock as everywhere.
        std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
        CModelLock modelLock;
        result = work();
        count = TakeEffectsLocked(effects);
    }
    RunEffects(effects, count);
    return result;
}

int CKTVCommand::OnNetworkData(BYTE* recvBuffer, int n)
{
    if (!recvBuffer || n <= 0)
        return 0;
    n = std::min(n, kStagingSize);
    return Locked([&] {
        std::memcpy(m_byStaging, recvBuffer, static_cast<size_t>(n));
        std::memset(recvBuffer, 0, static_cast<size_t>(n));
        return FeedLocked(n);
    });
}

int CKTVCommand::OnUsbReport(int length)
{
    return OnUsbReport(g_usbReadReport, length);
}

int CKTVCommand::OnUsbReport(BYTE* report, int length)
{
    if (!report || !g_usbOpen || length <= 0)
        return 1;
    const int count = std::min(length, kHidReportSize) - 1;
    if (count <= 0)
        return 0;
    return Locked([&] {
        std::memcpy(m_byStaging, report + 1, static_cast<size_t>(count));
        std::memset(report + 1, 0, static_cast<size_t>(count));
        return FeedLocked(count);
    });
}

int CKTVCommand::OnSerialByte(BYTE byte)
{
    return Locked([&] {
        m_byStaging[0] = byte;
        return FeedLocked(1);
    });
}

int CKTVCommand::ParseReceived(int count)
{
    return Locked([&] { return FeedLocked(std::min(count, kStagingSize)); });
}

int CKTVCommand::FeedLocked(int count)
{
    BOOL complete = FALSE;
    const int result = ParseLocked(count, &complete);
    if (!complete)
        return result;
    g_serialRxFlags[kRxFrameComplete] = 1;
    return DispatchLocked();
}

int CKTVCommand::ParseLocked(int count, BOOL* complete)
{
    *complete = FALSE;
    if (count <= 0)
        return 0;
    int i = 0;
    for (;;) {
        if (!m_bSynchronised) {
            // Hunt for three 0x6E and the start byte; the count carries over
            // between calls, so the marker may arrive split.
            for (; i < count; ++i) {
                const BYTE b = m_byStaging[i];
                if (b == kMarkerByte) {
                    ++m_nMarkerCount;
                } else if (b == kStartByte && m_nMarkerCount == kMarkerCount) {
                    m_bSynchronised = 1;
                    m_nMarkerCount = 0;
                    break;
                } else {
                    m_nMarkerCount = 0;
                    m_bSynchronised = 0;
                }
            }
            if (!m_bSynchronised)
                return 0;
        }
        if (m_nCollected < kReplyHeaderSize) {
            // The length is known with the header; a frame is never shorter
            // than the header, checksum and trailer.
            const int take = std::min(count - i, kReplyHeaderSize - m_nCollected);
            std::memcpy(m_byFrame + m_nCollected, m_byStaging + i, static_cast<size_t>(take));
            m_nCollected += take;
            i += take;
            if (m_nCollected < kReplyHeaderSize)
                return 0;
            const int total = (m_byFrame[10] << 8 | m_byFrame[9]) + kReplyOverhead;
            if (total > kFrameBufferSize) {
                // A length no reply can have: drop the frame, hunt again in
                // what is left.
                ResetReceiveLocked();
                continue;
            }
            m_nExpected = total;
        }
        const int take = std::min(count - i, m_nExpected - m_nCollected);
        std::memcpy(m_byFrame + m_nCollected, m_byStaging + i, static_cast<size_t>(take));
        m_nCollected += take;
        if (m_nCollected < m_nExpected)
            return 0;
        // Bytes after the frame (report filler, or the start of another
        // frame) go with it.
        *complete = TRUE;
        return 0;
    }
}

int CKTVCommand::CmdCallback()
{
    return Locked([&] { return DispatchLocked(); });
}

int CKTVCommand::DispatchLocked()
{
    TRACE("CmdCallback\n");
    const int total = m_nExpected;
    if (total < kReplyOverhead || total > kFrameBufferSize || m_nCollected < total)
        return 0;

    // Stored from the start marker on, so the checked bytes are 1..total-3.
    const BYTE sum = XorBytes(m_byFrame + 1, total - 3);
    m_byChecksum = sum;
    if (m_byFrame[total - 1] != kFrameTrailer || m_byFrame[total - 2] != sum) {
        HuntAgainLocked();
        g_serialRxFlags[kRxFrameRejected] = 1;
        return 0;
    }

    m_nReplyCode = m_byFrame[1];
    m_nPreset = m_byFrame[3];
    m_nBlock = m_byFrame[4];
    m_nItem = m_byFrame[5];
    m_nGroup = m_byFrame[6];
    m_nPayloadLength = m_byFrame[10] << 8 | m_byFrame[9];

    const CSendData* head = m_queue.GetHead();
    if (!head) {
        // Nothing was asked: nothing to store, count or drop.
        ResetReceiveLocked();
        return 0;
    }

    switch (m_nReplyCode) {
    case kReplyAccepted:
        HuntAgainLocked();
        UpDataPGRange(head);
        NotifyHeadDoneLocked(1);
        PopHead();
        return 1;
    case kReplyRefused:
        // Written again from its first byte; a refused long command is
        // dropped instead, and then nothing else is marked.
        ResetReceiveLocked();
        RewindHead();
        if (!NotifyHeadDoneLocked(0))
            MarkHeadResend();
        return 0;
    case kReplyData:
        OnDataReply(head);
        return 1;
    default:
        HuntAgainLocked();
        return 1;
    }
}

void CKTVCommand::ResetReceive()
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    ResetReceiveLocked();
}

void CKTVCommand::ResetReceiveLocked()
{
    m_nCollected = 0;
    m_bSynchronised = 0;
    m_nMarkerCount = 0;
    m_nExpected = 0;
    std::memset(m_byFrame, 0, sizeof m_byFrame);
}

int CKTVCommand::NotifyHeadDone(int ok)
{
    return Locked([&] { return NotifyHeadDoneLocked(ok); });
}

int CKTVCommand::NotifyHeadDoneLocked(int ok)
{
    const CSendData* head = m_queue.GetHead();
    if (!head || !head->IsLongCommand())
        return 0;
    // A refused factory default is not repeated.
    if (!ok)
        PopHead();
    SEffect e{};
    e.kind = SEffect::kPost;
    e.hwnd = g_pMainViewWnd.load();
    e.message = WM_WIFI_DEFAULT_DONE;
    e.wParam = 0;
    e.lParam = ok;
    AddEffect(e);
    return 1;
}

// Progress of the frame the reply answers. Only replies that finish the
// head frame's exchange come here, so a refusal never shows as progress.
void CKTVCommand::UpDataPGRange(const CSendData* head)
{
    if (head->GetEndNotify()) {
        PostToNotify(WM_TRANSFER_END, 0, 0);
        return;
    }
    if (head->GetProgressPos() == 0)
        return;
    SEffect e{};
    if (head->GetIapStep() == 0) {
        e.kind = SEffect::kTransferProgress;
        e.value = head->GetProgressPos();
        e.wParam = head->IsLastOfWriteSent() ? 1 : 0;
        e.lParam = head->IsLastOfReadSent() ? 1 : 0;
    } else {
        e.kind = SEffect::kFirmwareStep;
        e.value = head->GetIapStep();
    }
    AddEffect(e);
}

BOOL CKTVCommand::IsHandshakeDone() const
{
    return m_nBlock == kBlockSystem && m_nItem == kItemHandshake && m_nPayloadLength == 1 && Payload()[0] == 0;
}

void CKTVCommand::OnDataReply(const CSendData* head)
{
    if (g_waitSystemAck) {
        // Only the handshake answer counts while it is awaited.
        if (IsHandshakeDone()) {
            UpDataPGRange(head);
            ResetReceiveLocked();
            PopHead();
            g_waitSystemAck = 0;
        } else {
            ResetReceiveLocked();
        }
        return;
    }
    if (m_nPayloadLength == 0) {
        // The device's firmware is older than this editor: the view stops
        // the link; the request stays queued.
        PostToNotify(WM_FIRMWARE_OUTDATED, 0, 0);
        g_firmwareOutdated = 1;
        ResetReceiveLocked();
        return;
    }
    switch (m_nBlock) {
    case kBlockMic:
    case kBlockEffect:
        UpDataPGRange(head);
        break;
    case kBlockMusic:
        UpDataPGRange(head);
        StoreMusicInputReply();
        break;
    case kBlockOutput:
        UpDataPGRange(head);
        StoreOutputReply();
        break;
    case kBlockSystem:
        UpDataPGRange(head);
        OnSystemReply();
        break;
    default:
        ResetReceiveLocked();
        return;
    }
    ResetReceiveLocked();
    PopHead();
}

void CKTVCommand::StoreMusicInputReply()
{
    const int c = m_nItem;
    const int n = m_nPayloadLength;
    if (c >= kMusicChannelCount || n > kMusicBlockSize)
        return;
    const int p = m_nPreset;
    SPresetImage& image = (m_nGroup == kWholeBlockGroup && p >= 1 && p <= kStoredPresetCount)
                              ? g_machinePresets[p - 1]
                              : g_currentPreset;
    std::memcpy(image.music[c], Payload(), static_cast<size_t>(n));
}

void CKTVCommand::StoreOutputReply()
{
    const int c = m_nItem;
    const int n = m_nPayloadLength;
    if (c >= kOutputChannelCount || n > kOutputBlockSize)
        return;
    const int p = m_nPreset;
    const BOOL wholeBlock = m_nGroup == kWholeBlockGroup;
    SPresetImage& image = (wholeBlock && p >= 1 && p <= kStoredPresetCount) ? g_machinePresets[p - 1] : g_currentPreset;
    std::memcpy(image.output[c], Payload(), static_cast<size_t>(n));
    if (c != kOutputChannelCount - 1)
        return;
    // The last output closes a block read.
    if (!wholeBlock)
        PostToNotify(WM_PRESET_READ_DONE, static_cast<WPARAM>(p), 0);
    else if (p == kStoredPresetCount)
        PostToNotify(WM_ALL_PRESETS_READ_DONE, kStoredPresetCount, 0);
    else if (p == 0)
        PostToNotify(WM_PRESET_READ_DONE, 0, 0);
}

void CKTVCommand::OnSystemReply()
{
    const BYTE* P = Payload();
    const int n = m_nPayloadLength;
    switch (m_nItem) {
    case kSysItemPresetName: {
        if (n < 13)
            return;
        const int p = m_nPreset;
        BYTE* name = (p >= 1 && p <= kStoredPresetCount) ? g_machinePresets[p - 1].name : g_currentPreset.name;
        for (int i = 0; i < 13; ++i)
            name[i] = NameByte(P[i]);
        name[13] = 0;
        name[14] = 0;
        return;
    }
    case kSysItemInputBlock:
        if (n < kGroupSize)
            return;
        std::memcpy(g_systemSettings + kSysInputBlock, P, kGroupSize);
        return;
    case kSysItemStatus:
        OnStatusReply();
        return;
    case kSysItemVersion:
        if (n < kDeviceVersionTextSize - 1)
            return;
        std::memcpy(g_deviceVersionText, P, kDeviceVersionTextSize - 1);
        PostToNotify(WM_DEVICE_VERSION, 0, 0);
        return;
    case kSysItemMasterBlock:
        if (n < kGroupSize)
            return;
        std::memcpy(g_systemSettings + kSysMasterBlock, P, kGroupSize);
        g_systemSettings[kSysMasterBlock + 7] = g_systemSettings[kSysMasterBlock + 3];
        return;
    case kSysItemOutputRoles: {
        if (n < kGroupSize)
            return;
        std::memcpy(g_systemSettings + kSysOutputRoles, P, kGroupSize);
        g_systemSettings[kSysOutputRoles + 6] = 0;
        g_systemSettings[kSysOutputRoles + 7] = 0;
        // Sent: the view applies the roles before the link goes on.
        SEffect e{};
        e.kind = SEffect::kSend;
        e.hwnd = m_hNotifyWnd.load();
        e.message = WM_OUTPUT_MAP_RECEIVED;
        AddEffect(e);
        return;
    }
    case kSysItemCurrentPreset: {
        if (n < 1)
            return;
        const int a = P[0];
        if (a > kStoredPresetCount)
            return;
        if (a != 0)
            std::memcpy(g_currentPreset.name, g_machinePresets[a - 1].name, 15);
        g_systemSettings[kSysCurrentPreset] = static_cast<BYTE>(a);
        return;
    }
    case kSysItemSlotTable:
        if (n > kSlotTableSize)
            return;
        std::memcpy(g_slotTable, P, static_cast<size_t>(n));
        PostToNotify(WM_OUTPUT_MAP_RECEIVED, 0, 0);
        return;
    default:
        return;
    }
}

// Only the newest report matters to the view: while a notice is pending
// the values are refreshed without another notice.
void CKTVCommand::OnStatusReply()
{
    const int n = m_nPayloadLength;
    if (n > kStatusValueCount)
        return;
    const BYTE* P = Payload();
    for (int i = 0; i < n; ++i)
        g_statusValues[i] = P[i];
    m_nLatestStatusCount = n;
    if (m_bStatusPending.exchange(true))
        return;
    SEffect e{};
    e.kind = SEffect::kStatusPost;
    e.hwnd = m_hNotifyWnd.load();
    e.message = WM_STATUS_REPORT;
    e.lParam = n;
    AddEffect(e);
}

int CKTVCommand::AcknowledgeStatusReport()
{
    m_bStatusPending = false;
    return m_nLatestStatusCount.load();
}

void CKTVCommand::FinishUpdate()
{
    SetUpgradeText(kTextUpdateDoneCn, kTextUpdateDoneEn, TRUE);
    if (IProgressBar* bar = g_pUpgradeProgress.load()) {
        int lower = 0, upper = 0;
        bar->GetRange(lower, upper);
        bar->SetPos(upper);
    }
    m_nDataPhase = 0;
    g_firmwareUploadEnded = 1;
    if (HWND wnd = m_hNotifyWnd.load())
        PostMessage(wnd, WM_FIRMWARE_UPDATE_DONE, 0, kFirmwareDoneCode);
    PopHead();
}

// ---- deferred effects ----

void CKTVCommand::AddEffect(const SEffect& effect)
{
    if (m_nEffects < kMaxEffects)
        m_effects[m_nEffects++] = effect;
}

void CKTVCommand::PostToNotify(UINT message, WPARAM wParam, LPARAM lParam)
{
    SEffect e{};
    e.kind = SEffect::kPost;
    e.hwnd = m_hNotifyWnd.load();
    e.message = message;
    e.wParam = wParam;
    e.lParam = lParam;
    AddEffect(e);
}

int CKTVCommand::TakeEffectsLocked(SEffect* out)
{
    const int count = m_nEffects;
    std::copy(m_effects, m_effects + count, out);
    m_nEffects = 0;
    return count;
}

void CKTVCommand::RunEffects(const SEffect* effects, int count)
{
    for (int i = 0; i < count; ++i) {
        const SEffect& e = effects[i];
        switch (e.kind) {
        case SEffect::kPost:
            if (e.hwnd)
                PostMessage(e.hwnd, e.message, e.wParam, e.lParam);
            break;
        case SEffect::kSend:
            // The runtime's cross-thread send serves other sends while it
            // waits, so a view thread waiting for the worker still answers.
            if (e.hwnd)
                SendMessage(e.hwnd, e.message, e.wParam, e.lParam);
            break;
        case SEffect::kStatusPost:
            if (!e.hwnd || !PostMessage(e.hwnd, e.message, e.wParam, e.lParam))
                m_bStatusPending = false;
            break;
        case SEffect::kTransferProgress:
            if (IProgressBar* bar = g_pTransferProgress.load())
                bar->SetPos(e.value);
            if (HWND wnd = m_hNotifyWnd.load()) {
                if (e.wParam)
                    PostMessage(wnd, WM_TRANSFER_END, 0, 1);
                if (e.lParam)
                    PostMessage(wnd, WM_TRANSFER_END, 0, 0);
            }
            break;
        case SEffect::kFirmwareStep:
            RunFirmwareStep(e.value);
            break;
        }
    }
}

void CKTVCommand::SetUpgradeText(const char* chinese, const char* english, BOOL evenWhenCancelling)
{
    if (g_upgradeCancelling && !evenWhenCancelling)
        return;
    if (IStatusText* status = g_pUpgradeStatus.load())
        status->SetWindowText(g_chineseUi ? chinese : english);
}

void CKTVCommand::RunFirmwareStep(int step)
{
    IProgressBar* bar = g_pUpgradeProgress.load();
    int lower = 0, upper = 0;
    int b = 1;
    if (bar) {
        bar->GetRange(lower, upper);
        b = bar->GetPos() + 1;
    }
    const BOOL cancelling = g_upgradeCancelling.load() != 0;
    switch (step) {
    case kStepApply:
        m_nDataPhase = 0;
        SetUpgradeText(kTextUpdateBeginsCn, kTextUpdateBeginsEn, FALSE);
        break;
    case kStepStart:
        m_nDataPhase = 0;
        break;
    case kStepMcuData:
        if (m_nDataPhase == 0) {
            SetUpgradeText(kTextProgrammingCn, kTextProgrammingEn, FALSE);
            // The bar reaches its end only with the last step.
            if (b == upper)
                --b;
            m_nDataPhase = 1;
        }
        break;
    case kStepEnd:
        SetUpgradeText(kTextUpdateDoneCn, kTextUpdateDoneEn, FALSE);
        b = upper;
        m_nDataPhase = 0;
        g_firmwareUploadEnded = 1;
        if (HWND wnd = m_hNotifyWnd.load())
            PostMessage(wnd, WM_FIRMWARE_UPDATE_DONE, 0, kFirmwareDoneCode);
        break;
    case kStepDspRequest:
        SetUpgradeText(kTextProgrammingCn, kTextProgrammingEn, FALSE);
        m_nDataPhase = 1;
        break;
    case kStepDspData:
        if (!cancelling) {
            SetUpgradeText(kTextProgrammingCn, kTextProgrammingEn, FALSE);
            if (b == upper)
                --b;
        }
        m_nDataPhase = 1;
        break;
    case kStepDspEnd:
        m_nDataPhase = 0;
        // With an MCU image still to come the upload is not over yet.
        if (!g_mcuImageFollows) {
            SetUpgradeText(kTextUpdateDoneCn, kTextUpdateDoneEn, FALSE);
            b = upper;
            if (HWND wnd = m_hNotifyWnd.load())
                PostMessage(wnd, WM_FIRMWARE_UPDATE_DONE, 0, kFirmwareDoneCode);
        }
        break;
    default:
        break;
    }
    ++m_nSum_Pos;
    if (!cancelling && bar)
        bar->SetPos(b);
}
