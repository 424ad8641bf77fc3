#include "link/ReplyEngine.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "link/LinkMessages.h"
#include "link/LinkTrace.h"
#include "link/detail/SendQueueLock.h"
#include "model/FrameBuilders.h"
#include "platform/base/Runtime.h"
#include "platform/base/Trace.h"

namespace {

constexpr BYTE kMarkerByte = 0x6E;
constexpr BYTE kStartByte = 0xEE;
constexpr int kMarkerCount = 3;

}  // namespace

CReplyEngine::CReplyEngine(const SReplyEngineProfile& profile) : m_profile(profile)
{
    m_profile.maxPayload = std::clamp(m_profile.maxPayload, 0, kFrameBufferSize - kReplyOverhead);
}

CReplyEngine::~CReplyEngine() = default;

void CReplyEngine::SetNotifyWnd(HWND wnd)
{
    m_hNotifyWnd = wnd;
    OnNotifyWndSet();
}

// ---- send queue ----

void CReplyEngine::Enqueue(CSendData* frame)
{
    m_queue.Enqueue(frame);
}

int CReplyEngine::Locked(const std::function<int()>& work)
{
    int result;
    SEffect effects[kMaxEffects];
    int count;
    {
        std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
        CModelLock modelLock;
        result = work();
        count = TakeEffectsLocked(effects);
    }
    RunEffects(effects, count);
    return result;
}

int CReplyEngine::GetQueueCount() const
{
    return m_queue.GetCount();
}

BOOL CReplyEngine::QueueNextChange(IChangeSource* source)
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    if (m_queue.GetCount() != 0)
        return FALSE;
    if (source) {
        if (CSendData* frame = source->BuildNextDirtyFrame())
            Enqueue(frame);
    }
    return TRUE;
}

CSendData* CReplyEngine::GetHead() const
{
    return m_queue.GetHead();
}

void CReplyEngine::PopHead()
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    const CSendData* head = m_queue.GetHead();
    if (!m_queue.PopHead())
        return;
    if (head == m_pExchangeFrame)
        m_pExchangeFrame = nullptr;
    OnHeadPopped();
}

void CReplyEngine::CompleteUnansweredFirmwareStep(int step)
{
    PopHead();
    RunFirmwareStep(step);
}

void CReplyEngine::ClearQueue()
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    m_queue.Clear();
    OnQueueCleared();
    if (m_bExchangeGuard && m_pExchangeFrame) {
        // The frame is out: its answer, whole or in part, is still to come
        // and must be read as its own, not as the next frame's.
        m_pExchangeFrame = nullptr;
        m_bExchangeDropped = TRUE;
        return;
    }
    ResetReceiveLocked();
}

// ---- exchanges ----

void CReplyEngine::SetExchangeGuard(BOOL on)
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    m_bExchangeGuard = on ? TRUE : FALSE;
}

void CReplyEngine::BeginExchange(const CSendData* frame)
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    m_pExchangeFrame = frame;
    m_bExchangeDropped = FALSE;
}

void CReplyEngine::EndExchange()
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    if (m_bExchangeDropped) {
        // The dropped frame's answer never came whole: what part of it was
        // read must not start the next frame's answer.
        ResetReceiveLocked();
    }
    m_pExchangeFrame = nullptr;
    m_bExchangeDropped = FALSE;
}

BOOL CReplyEngine::IsExchangeDropped() const
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    return m_bExchangeDropped;
}

void CReplyEngine::RewindHead()
{
    m_queue.RewindHead();
}

void CReplyEngine::MarkHeadResend()
{
    m_queue.MarkHeadResend();
}

// ---- input ----

int CReplyEngine::FeedChunk(BYTE* source, int n)
{
    if (!source || n <= 0)
        return 0;
    n = std::min(n, kStagingSize);
    return Locked([&] {
        std::memcpy(m_byStaging, source, static_cast<size_t>(n));
        std::memset(source, 0, static_cast<size_t>(n));
        return FeedLocked(n);
    });
}

int CReplyEngine::ParseReceived(int count)
{
    return Locked([&] { return FeedLocked(std::min(count, kStagingSize)); });
}

int CReplyEngine::FeedLocked(int count)
{
    BOOL complete = FALSE;
    const int result = ParseLocked(count, &complete);
    if (!complete)
        return result;
    OnFrameCollected();
    return DispatchLocked();
}

int CReplyEngine::ParseLocked(int count, BOOL* complete)
{
    *complete = FALSE;
    if (count <= 0)
        return 0;
    int i = 0;
    for (;;) {
        if (!m_bSynchronised) {
            // The marker count carries over between calls, so the start may
            // arrive split.
            for (; i < count; ++i) {
                const BYTE b = m_byStaging[i];
                if (b == kMarkerByte) {
                    ++m_nMarkerCount;
                } else if (m_profile.lenientStart ? (b == kStartByte || m_nMarkerCount == kMarkerCount)
                                                  : (b == kStartByte && m_nMarkerCount == kMarkerCount)) {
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
            const int payload = m_byFrame[10] << 8 | m_byFrame[9];
            if (payload > m_profile.maxPayload) {
                // A length no reply can have: drop the frame, hunt again in
                // what is left.
                ResetReceiveLocked();
                continue;
            }
            m_nExpected = payload + kReplyOverhead;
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

int CReplyEngine::CmdCallback()
{
    return Locked([&] { return DispatchLocked(); });
}

int CReplyEngine::DispatchLocked()
{
    OutputDebugString("CmdCallback\n");
    const int total = m_nExpected;
    if (total < kReplyOverhead || total > kFrameBufferSize || m_nCollected < total)
        return 0;

    // Stored from the start byte on, so the checked bytes are 1..total-3.
    const BYTE sum = XorBytes(m_byFrame + 1, total - 3);
    m_byChecksum = sum;
    const bool intact = m_byFrame[total - 1] == kFrameTrailer && m_byFrame[total - 2] == sum;
    TraceReceivedFrame(m_byFrame, total, intact);
    if (!intact) {
        HuntAgainLocked();
        OnFrameRejected();
        return 0;
    }

    m_nReplyCode = m_byFrame[1];
    m_nPreset = m_byFrame[3];
    m_nBlock = m_byFrame[4];
    m_nItem = m_byFrame[5];
    m_nGroup = m_byFrame[6];
    m_nPayloadLength = m_byFrame[10] << 8 | m_byFrame[9];

    if (m_bExchangeDropped) {
        // The answer of a frame the view dropped: the exchange is over, the
        // frames queued since wait for their own turn.
        TRACE("link: answer of a dropped frame ignored (code %02X)\n", m_nReplyCode);
        m_bExchangeDropped = FALSE;
        ResetReceiveLocked();
        return 1;
    }
    const CSendData* head = m_queue.GetHead();
    if (!head) {
        // Nothing was asked: nothing to store, count or drop.
        ResetReceiveLocked();
        return 0;
    }
    return OnReply(head);
}

void CReplyEngine::ResetReceive()
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    ResetReceiveLocked();
}

void CReplyEngine::ResetReceiveLocked()
{
    m_nCollected = 0;
    m_bSynchronised = 0;
    m_nMarkerCount = 0;
    m_nExpected = 0;
    std::memset(m_byFrame, 0, sizeof m_byFrame);
}

// Only replies that finish the head frame's exchange come here, so a
// refusal never shows as progress.
void CReplyEngine::UpDataPGRange(const CSendData* head)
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
        e.wParam = IsLastOfWrite(head) ? 1 : 0;
        e.lParam = IsLastOfRead(head) ? 1 : 0;
    } else {
        e.kind = SEffect::kFirmwareStep;
        e.value = head->GetIapStep();
    }
    AddEffect(e);
}

// ---- deferred effects ----

void CReplyEngine::AddEffect(const SEffect& effect)
{
    if (m_nEffects < kMaxEffects)
        m_effects[m_nEffects++] = effect;
}

void CReplyEngine::PostToNotify(UINT message, WPARAM wParam, LPARAM lParam)
{
    SEffect e{};
    e.kind = SEffect::kPost;
    e.hwnd = m_hNotifyWnd.load();
    e.message = message;
    e.wParam = wParam;
    e.lParam = lParam;
    AddEffect(e);
}

void CReplyEngine::SendToNotify(UINT message, WPARAM wParam, LPARAM lParam)
{
    SEffect e{};
    e.kind = SEffect::kSend;
    e.hwnd = m_hNotifyWnd.load();
    e.message = message;
    e.wParam = wParam;
    e.lParam = lParam;
    AddEffect(e);
}

int CReplyEngine::TakeEffectsLocked(SEffect* out)
{
    const int count = m_nEffects;
    std::copy(m_effects, m_effects + count, out);
    m_nEffects = 0;
    return count;
}

void CReplyEngine::RunEffects(const SEffect* effects, int count)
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
            // waits, so a window thread waiting for the worker still answers.
            if (e.hwnd)
                SendMessage(e.hwnd, e.message, e.wParam, e.lParam);
            break;
        case SEffect::kTransferProgress:
            if (IProgressBar* bar = TransferBar())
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
        case SEffect::kLine:
            RunLineEffect(e);
            break;
        }
    }
}
