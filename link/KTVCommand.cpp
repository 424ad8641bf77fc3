#include "link/KTVCommand.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "link/FirmwareSteps.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "model/FrameBuilders.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "platform/base/Gbk.h"
#include "platform/base/Runtime.h"
#include "platform/base/Trace.h"

std::atomic<CKTVCommand*> g_pLinkCommand{nullptr};

namespace {

constexpr BYTE kReplyAccepted = 0x51;  // "Q"
constexpr BYTE kReplyRefused = 0x52;   // "R"
constexpr BYTE kReplyData = 0x53;      // "S"

// Receive-state bytes of the serial link.
constexpr int kRxFrameComplete = 1;
constexpr int kRxFrameRejected = 5;

// Handshake answer after connecting: item 204, one payload byte, 0 = ready.
constexpr int kItemHandshake = 204;

constexpr const char* kTextUpdateBeginsCn = "固件更新开始 请勿中断";
constexpr const char* kTextUpdateBeginsEn = "Firmware update begins Do not interrupt";
constexpr const char* kTextProgrammingCn = "数据传输中 请勿中断";
constexpr const char* kTextProgrammingEn = "Programming Do not interrupt";
constexpr const char* kTextUpdateDoneCn = "更新完成";
constexpr const char* kTextUpdateDoneEn = "Update successfully";

// A name reply's bytes as the name field keeps them: printable single
// bytes and whole GBK characters; a control byte, or a byte that starts no
// character (a 0xFF filler, a lead byte without its trail), becomes 0.
void KtvKeepNameBytes(const BYTE* from, BYTE* to, int count)
{
    const std::string_view text(reinterpret_cast<const char*>(from), static_cast<size_t>(count));
    int i = 0;
    while (i < count) {
        const size_t size = GbkCharSizeAt(text, static_cast<size_t>(i));
        if (size == 2) {
            to[i] = from[i];
            to[i + 1] = from[i + 1];
            i += 2;
            continue;
        }
        to[i] = (size == 1 && from[i] >= 0x20) ? from[i] : 0;
        ++i;
    }
}

}  // namespace

// Line A's frames start with a start byte after exactly three 6E; the
// receive buffer is the only bound of a declared length.
CKTVCommand::CKTVCommand()
    : CReplyEngine(SReplyEngineProfile{kFrameBufferSize - kReplyOverhead, FALSE})
{
}

CKTVCommand::~CKTVCommand() = default;

void CKTVCommand::OnNotifyWndSet()
{
    // A notice still pending for a previous window will never be handled;
    // the new one has been told nothing.
    m_bStatusPending = false;
    m_nStatusNoticeNs = -1;
}

// ---- queue hooks ----

void CKTVCommand::OnHeadPopped()
{
    ResetSerialRxFlags();
    g_serialCurrentFrame = nullptr;
}

void CKTVCommand::OnQueueCleared()
{
    // The serial transport must not keep a frame that no longer exists, and
    // the worker must not wait for its reply.
    g_serialCurrentFrame = nullptr;
    if (g_serialReplyDone)
        ::SetEvent(g_serialReplyDone);
    // A new link tells the view its first status whatever the last one was.
    m_nStatusNoticeNs = -1;
}

// ---- input ----

int CKTVCommand::OnNetworkData(BYTE* recvBuffer, int n)
{
    return FeedChunk(recvBuffer, n);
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
    return FeedChunk(report + 1, count);
}

int CKTVCommand::OnSerialByte(BYTE byte)
{
    return FeedChunk(&byte, 1);
}

void CKTVCommand::OnFrameCollected()
{
    g_serialRxFlags[kRxFrameComplete] = 1;
}

void CKTVCommand::OnFrameRejected()
{
    g_serialRxFlags[kRxFrameRejected] = 1;
}

BOOL CKTVCommand::IsLastOfWrite(const CSendData* head) const
{
    return head->IsLastOfWriteSent();
}

BOOL CKTVCommand::IsLastOfRead(const CSendData* head) const
{
    return head->IsLastOfReadSent();
}

IProgressBar* CKTVCommand::TransferBar() const
{
    return g_pTransferProgress.load();
}

int CKTVCommand::OnReply(const CSendData* head)
{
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
        KtvKeepNameBytes(P, name, 13);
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
    case kSysItemVersion: {
        // A short text is kept blank-padded so that the view's check runs
        // on it (and finds a foreign device) rather than on an older one.
        const int kept = n < kDeviceVersionTextSize - 1 ? n : kDeviceVersionTextSize - 1;
        std::memset(g_deviceVersionText, ' ', kDeviceVersionTextSize - 1);
        std::memcpy(g_deviceVersionText, P, static_cast<size_t>(kept));
        PostToNotify(WM_DEVICE_VERSION, 0, 0);
        return;
    }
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
        if (m_bClearsLastRoles) {
            g_systemSettings[kSysOutputRoles + 6] = 0;
            g_systemSettings[kSysOutputRoles + 7] = 0;
        }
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
    bool same = n == m_nLatestStatusCount.load();
    for (int i = 0; i < n; ++i) {
        same = same && g_statusValues[i] == P[i];
        g_statusValues[i] = P[i];
    }
    m_nLatestStatusCount = n;
    // The processor repeats its status many times a second: values the view
    // was told of already go to it again only now and then, for what it
    // shows of them that may have changed meanwhile (a page shown since).
    const LONGLONG now = RuntimeNowNs();
    const LONGLONG noticeAt = m_nStatusNoticeNs.load();
    if (same && noticeAt >= 0 && now - noticeAt < kStatusRepeatMs * 1000000LL)
        return;
    if (m_bStatusPending.exchange(true))
        return;
    m_nStatusNoticeNs = now;
    SEffect e{};
    e.kind = SEffect::kLine;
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

void CKTVCommand::RunLineEffect(const SEffect& e)
{
    if (!e.hwnd || !PostMessage(e.hwnd, e.message, e.wParam, e.lParam)) {
        m_bStatusPending = false;
        m_nStatusNoticeNs = -1;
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
