/*
 * Interprets the processor's checked replies and applies them to the program image, the form and
 * the upgrade display. USB reports go through FeedChunk into the base engine, and OnReply acts on
 * the reply code. A data reply is then stored by block type; one that finds no valid target leaves
 * its request at the head of the queue. The handlers share the parsed reply fields instead of
 * passing them on, so a reply must be dealt with before the next one is parsed.
 */
#include "lineb/KTVCommand.h"

#include <algorithm>
#include <cstring>

#include "lineb/ImageDefaults.h"
#include "lineb/LinkMessages.h"
#include "lineb/ProgramImage.h"
#include "model/FrameBuilders.h"
#include "model/PresetImage.h"
#include "platform/base/Runtime.h"

namespace lineb {

BYTE g_usbReadReport[kHidReportSize] = {};

namespace {

constexpr BYTE kReplyAccepted = 0x51;  // "Q"
constexpr BYTE kReplyRefused = 0x52;   // "R"
constexpr BYTE kReplyData = 0x53;      // "S"

constexpr int kProgramWithLastStored = 10;
constexpr int kNameBytes = 15;

enum : int { kStepApply = 54, kStepStart = 55, kStepMcuData = 56, kStepEnd = 57, kStepDspRequest = 58, kStepDspData = 59 };

// Keeps 0x20 to 0x7F, both included; 0x1F and 0x80 become blanks.
BYTE Blank(BYTE b)
{
    return (b < 0x20 || b > 0x7F) ? ' ' : b;
}

// Name bytes 0..12 keep printable characters; 13 and 14 are always blank.
void StoreName(BYTE* name, const BYTE* payload)
{
    for (int i = 0; i < kNameBytes; ++i)
        name[i] = i < 13 ? Blank(payload[i]) : ' ';
}

} // namespace

CKTVCommand::CKTVCommand() : CReplyEngine(SReplyEngineProfile{kMaxPayload, TRUE}) {}

CKTVCommand::~CKTVCommand() = default;

void CKTVCommand::Enqueue(CSendData* frame)
{
    // The first warning comes at 11 tries. ShowWarning runs before the append, so the frame is not
    // queued until it returns.
    if (frame && frame->GetRetryCount() > kMaxRetries && m_pUi)
        m_pUi->ShowWarning(CString("数据错误!"));
    CReplyEngine::Enqueue(frame);
}

int CKTVCommand::OnUsbReport(int n)
{
    return OnUsbReport(g_usbReadReport, n);
}

int CKTVCommand::OnUsbReport(BYTE* report, int n)
{
    if (!report || !g_usbOpen || n <= 0)
        return TRUE;
    // The report id is not parsed: 65 bytes leave 64, a larger n is cut to the same, and an n of 1
    // leaves nothing and gives FALSE.
    const int count = std::min(n, kHidReportSize) - 1;
    if (count <= 0)
        return FALSE;
    return FeedChunk(report + 1, count);
}

BOOL CKTVCommand::IsLastOfWrite(const CSendData* head) const
{
    // A flagged frame counts as the last only once all its bytes have been written.
    return head->GetWritePos() >= head->GetLength() && head->GetLastOfWrite();
}

BOOL CKTVCommand::IsLastOfRead(const CSendData* head) const
{
    return head->GetWritePos() >= head->GetLength() && head->GetLastOfRead();
}

IProgressBar* CKTVCommand::TransferBar() const
{
    return g_pTransferProgress.load();
}

// Every checked reply counts as TRUE, whatever it means.
int CKTVCommand::OnReply(const CSendData* head)
{
    switch (m_nReplyCode) {
    case kReplyAccepted:
        HuntAgainLocked();
        // Progress is taken from the head, so this comes before PopHead.
        UpDataPGRange(head);
        PopHead();
        break;
    case kReplyRefused:
        // Written again from its first byte by the next cycle.
        ResetReceiveLocked();
        RewindHead();
        break;
    case kReplyData:
        OnDataReply(head);
        break;
    default:
        // An unknown code leaves the head queued.
        HuntAgainLocked();
        break;
    }
    return TRUE;
}

void CKTVCommand::OnDataReply(const CSendData* head)
{
    // The payload and reply fields are read below, so hunting for the next frame must leave them
    // intact.
    HuntAgainLocked();
    if (m_nPayloadLength == 0) {
        // The processor wants new firmware; the form ends the link and the
        // request stays queued.
        PostToNotify(WM_FIRMWARE_REQUIRED, 0, 0);
        g_firmwareRequested = 1;
        return;
    }
    switch (m_nBlock) {
    case kBlockMic:
    case kBlockEffect:
    case kBlockMusic:
    case kBlockOutput: {
        BYTE* target = BlockReplyTarget();
        if (!target)
            return;
        // Progress moves only once the target is known; a rejected reply has already returned with
        // the head still queued.
        UpDataPGRange(head);
        StoreBlockReply(target);
        break;
    }
    case kBlockSystem:
        UpDataPGRange(head);
        OnSystemReply();
        break;
    default:
        return;
    }
    PopHead();
}

// A whole-block reply goes to the program it names, and a reply with another group goes to the
// live program: program 7 with group 0 lands in program 0. A payload shorter than the block is
// accepted and fills only its start.
BYTE* CKTVCommand::BlockReplyTarget() const
{
    const int p = m_nPreset;
    if (p > kLastProgram)
        return nullptr;
    const BOOL whole = m_nGroup == kWholeBlockGroup;
    int size = 0;
    BYTE* block = GetProgramBlock(whole ? p : 0, m_nBlock, m_nItem, &size);
    if (!block || m_nPayloadLength > size)
        return nullptr;
    return block;
}

void CKTVCommand::StoreBlockReply(BYTE* target)
{
    // Copied first, because the clamps work on the image.
    std::memcpy(target, Payload(), static_cast<size_t>(m_nPayloadLength));
    const int p = m_nPreset;
    const BOOL whole = m_nGroup == kWholeBlockGroup;
    switch (m_nBlock) {
    case kBlockMic:
        if (!whole)
            ClampMicGain();
        break;
    case kBlockMusic:
        if (!whole)
            ClampMusicGain();
        break;
    case kBlockEffect:
        // A whole effect block is clamped only for program 0. Program 25 with another group is
        // stored in the live area and posts WM_EFFECT_BLOCK_READ with 25, without a clamp.
        if (whole && p == 0)
            ClampEffectLevel();
        else if (whole && p == kLastProgram)
            PostToNotify(WM_LAST_EFFECT_READ, static_cast<WPARAM>(p), 0);
        else if (!whole && p >= kFirstEffectProgram)
            PostToNotify(WM_EFFECT_BLOCK_READ, static_cast<WPARAM>(p), 0);
        break;
    case kBlockOutput:
        // The last output closes a program.
        if (m_nItem != kOutputCount - 1)
            break;
        // These notices mean a complete program only if the last output is requested after the
        // others. Whole blocks of programs other than 0 and 10 are stored without a notice.
        if (!whole)
            PostToNotify(WM_LIVE_PROGRAM_READ, static_cast<WPARAM>(p), 0);
        else if (p == kProgramWithLastStored)
            PostToNotify(WM_PROGRAMS_READ_DONE, static_cast<WPARAM>(p), 0);
        else if (p == 0)
            PostToNotify(WM_LIVE_PROGRAM_READ, 0, 0);
        break;
    default:
        break;
    }
}

// A record shorter than its item stores nothing; the head goes either way.
void CKTVCommand::OnSystemReply()
{
    const BYTE* P = Payload();
    const int n = m_nPayloadLength;
    const int p = m_nPreset;
    const int item = m_nItem;
    switch (item) {
    case kItemProgramName: {
        SProgramImage* image = GetProgram(p);
        if (n >= kNameBytes && image)
            StoreName(image->name, P);
        return;
    }
    case kItemEffectName: {
        BYTE* name = nullptr;
        if (p == 0)
            name = g_liveProgram.effectName;
        else if (p >= kFirstEffectProgram && p <= kLastProgram)
            name = g_effectPrograms[p - kFirstEffectProgram].name;
        if (n >= kNameBytes && name)
            StoreName(name, P);
        return;
    }
    case kItemStatus:
        OnStatusReply();
        return;
    case kItemViewMode:
        if (n >= 1)
            PostToNotify(WM_DEVICE_VIEW_MODE, P[0], 0);
        return;
    case kItemCrossoverCapOn:
        // The switch is the second byte.
        if (n < 2)
            return;
        g_systemRecords.crossoverCapOn = P[1];
        SendToNotify(WM_POSITIONS_READ, 0, 0);
        return;
    case kItemPositions:
        // Unlike the records below, a shorter reply is accepted and replaces only the first n
        // bytes; a longer one stores nothing.
        if (n > kPositionBlockSize)
            return;
        std::memcpy(g_positionBlock, P, static_cast<size_t>(n));
        PostToNotify(WM_POSITIONS_READ, 0, 0);
        return;
    case kItemItem53:
    case kItemDeviceId:
        // Sent only; an answer changes nothing.
        return;
    default:
        break;
    }
    int size = 0;
    BYTE* record = GetSystemRecord(item, &size);
    if (!record || n < size)
        return;
    std::memcpy(record, P, static_cast<size_t>(size));
    if (item == kItemDeviceText) {
        // Only control bytes are blanked here, so bytes above 0x7F stay, unlike in Blank.
        for (int i = 0; i < size; ++i)
            if (record[i] < 0x20)
                record[i] = ' ';
    } else if (item == kItemItem18) {
        // Byte 0 is kept as received.
        for (int i = 1; i < size; ++i)
            record[i] = Blank(record[i]);
    } else if (item == kItemVersion) {
        PostToNotify(WM_DEVICE_VERSION, 0, 0);
    }
}

void CKTVCommand::OnStatusReply()
{
    // The processor repeats its levels many times a second: the form hears
    // of them when they change, not at every reply.
    const int count = std::min(m_nPayloadLength - 2, kStatusIntCount);
    // Until the form has been told once, a reply counts as changed even if it repeats the stored
    // values.
    bool changed = !m_bStatusShown;
    // The last two payload bytes are left out: 8 bytes give at most 6 values, and 2 or fewer give
    // none.
    for (int i = 0; i < count; ++i) {
        const int value = Payload()[i];
        // There is no early exit, since the remaining values must be stored even after a change is
        // found.
        if (g_statusInts[i].exchange(value) != value)
            changed = true;
    }
    if (!changed)
        return;
    // Without a window this stays false, so the first reply after one is set is reported.
    m_bStatusShown = m_hNotifyWnd.load() != nullptr;
    PostToNotify(WM_STATUS_LEVELS, 0, 0);
}

void CKTVCommand::SetUpgradeText(const char* chinese, const char* english) const
{
    if (IStatusText* status = g_pUpgradeStatus.load())
        status->SetWindowText(g_chineseUi ? chinese : english);
}

void CKTVCommand::RunFirmwareStep(int step)
{
    IProgressBar* bar = g_pUpgradeProgress.load();
    // Each step moves the bar on by one, known or not: position 12 becomes 13 at the end.
    const int b = bar ? bar->GetPos() + 1 : 1;
    const BOOL chinese = g_chineseUi != 0;
    switch (step) {
    case kStepApply:
        m_bDataTextShown = FALSE;
        if (chinese)
            SetUpgradeText("固件开始更新", "");
        break;
    case kStepStart:
        m_bDataTextShown = FALSE;
        break;
    case kStepMcuData:
        // The flag keeps the text from being set again for each data frame; the apply, start and
        // end steps clear it.
        if (!m_bDataTextShown) {
            SetUpgradeText("数据传输", "Programming......");
            m_bDataTextShown = TRUE;
        }
        break;
    case kStepEnd:
        SetUpgradeText("更新完成!", "Update successfully!");
        m_bDataTextShown = FALSE;
        // Set before the message is posted, so that its handler finds the flag in place.
        g_firmwareFinished = 1;
        if (HWND wnd = m_hNotifyWnd.load())
            PostMessage(wnd, WM_FIRMWARE_DONE, 0, kFirmwareDoneCode);
        break;
    case kStepDspRequest:
        if (chinese)
            SetUpgradeText("数据传输", "");
        m_bDataTextShown = TRUE;
        break;
    case kStepDspData:
        SetUpgradeText("DSP更新开始", "Programming......");
        m_bDataTextShown = TRUE;
        break;
    default:
        break;
    }
    if (bar)
        bar->SetPos(b);
}

}  // namespace lineb
