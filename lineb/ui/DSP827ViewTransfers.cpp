// The main form's program transfers: what a new link asks first, reading
// and sending programs, the form's reset after a disconnect, the names on
// the form and the processor's notices about what it has answered.
//
// A transfer is queued whole under g_sendQueueLock through the link's
// counted queue: each frame carries the next progress position, the last
// one the count itself (the bar's top) with its end mark, and the bar gets
// the range of the count, so the last reply fills it. The link worker takes
// the same lock for each send step and for its change scan, so no frame of
// the transfer leaves before all are queued and no scan packs into the
// live program meanwhile.
#include <mutex>
#include <optional>
#include <string_view>

#include "controls/RefreshScope.h"
#include "lineb/FrameBuilders.h"
#include "lineb/KTV_Data.h"
#include "lineb/LinkMessages.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBBuild.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "platform/base/Gbk.h"

namespace lineb {

namespace {

// An output's on switch: byte 0 of its level group.
constexpr int kXferOutputOnByte = kOutputLevelGroup * kGroupSize;
// The listening position the processor has selected (0..3).
constexpr int kXferCurrentPositionByte = 48;
constexpr int kXferLastPosition = kPositionCount - 1;
// The stored programs the form's transfers of all programs cover.
constexpr int kXferBulkPrograms = 10;
// The name edit shows this many characters of a name.
constexpr int kXferNameEditChars = 13;

bool XferIsLiveOrStored(int program)
{
    return program >= 0 && program <= kStoredProgramCount;
}

// The transfer's last frame: the count as its position, so its reply fills
// the bar, and its end mark; the count stays. A null frame is not queued.
void XferQueueLast(CLinkCore& link, CSendData* frame, BOOL read)
{
    if (!frame)
        return;
    if (read)
        frame->SetLastOfRead(1);
    else
        frame->SetLastOfWrite(1);
    frame->SetProgressPos(link.m_nTransferCount);
    frame->SetCountsProgress(1);
    link.Queue(frame);
}

// The first count characters (not bytes) of UTF-8 text.
CString XferFirstChars(const CString& text, int count)
{
    const std::string_view s(text.GetString());
    size_t at = 0;
    for (int n = 0; at < s.size(); ++at) {
        const bool starts = (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80;
        if (starts && n++ == count)
            break;
    }
    return CString(std::string(s.substr(0, at)));
}

CKTV_Data* XferModel(const CDSP827View& view)
{
    CDSP827Doc* doc = view.GetDSP827Doc();
    return doc ? doc->GetModel() : nullptr;
}

// Every output's level group with its on switch off (the switches saved
// first), or with the saved switches back; the last restore may end the
// transfer.
void XferQueueOutputSwitches(CLinkCore& link, BYTE (&saved)[kOutputCount], BOOL restore, BOOL lastEndsWrite)
{
    for (int i = 0; i < kOutputCount; ++i) {
        CSendData* frame;
        {
            CModelLock modelLock;
            BYTE& on = g_liveProgram.output[i][kXferOutputOnByte];
            if (restore) {
                on = saved[i];
            } else {
                saved[i] = on;
                on = 0;
            }
            frame = BuildGroupFrame(kBlockOutput, i, kOutputLevelGroup);
        }
        if (lastEndsWrite && i == kOutputCount - 1)
            XferQueueLast(link, frame, FALSE);
        else
            link.QueueCounted(frame);
    }
}

// The bar's range is the transfer's count; the transfer runs from here.
void XferStartBar(CDSP827View& view, BOOL windowMode)
{
    if (view.m_progress.GetSafeHwnd()) {
        view.m_progress.SetRange(0, view.m_pLink->m_nTransferCount);
        view.m_progress.SetPos(0);
    }
    g_bulkTransferActive = 1;
    if (view.m_pTransferDlg && view.m_pTransferDlg->GetSafeHwnd())
        view.m_pTransferDlg->ShowProgress(windowMode);
}

}  // namespace

void CDSP827View::QueueDeviceInfoRequests(BOOL all)
{
    const int lastItem = g_deviceInfoReadOrder[kDeviceInfoReadCount - 1];
    if (!all) {
        m_pLink->Queue(BuildSystemRequestFrame(lastItem, 0, g_deviceAddress));
        return;
    }
    m_pLink->QueueCounted(BuildSystemRequestFrame(kItemViewMode, 0, g_deviceAddress));
    for (int program = 1; program <= kXferBulkPrograms; ++program)
        m_pLink->QueueCounted(BuildSystemRequestFrame(kItemProgramName, program, g_deviceAddress));
    for (int i = 0; i < kDeviceInfoReadCount - 1; ++i)
        m_pLink->QueueCounted(BuildSystemRequestFrame(g_deviceInfoReadOrder[i], 0, g_deviceAddress));
}

void CDSP827View::ReadPresetFromDevice(int n)
{
    if (!XferIsLiveOrStored(n))
        return;
    g_deviceConnected = 0;
    if (!m_bConnected) {
        ShowConnectFailed();
        return;
    }
    // The live program's read follows the device information in the
    // caller's transfer, under the caller's lock.
    std::optional<std::lock_guard<CCriticalSection>> lock;
    if (n != 0) {
        lock.emplace(g_sendQueueLock);
        m_pLink->StartCount();
    }
    m_pLink->QueueCounted(BuildBlockRequestFrame(n, kBlockMusic, kMusicChannel, TRUE, TRUE));
    for (int i = 0; i < kOutputCount; ++i) {
        CSendData* frame = BuildBlockRequestFrame(n, kBlockOutput, i, TRUE, TRUE);
        if (i == kOutputCount - 1)
            XferQueueLast(*m_pLink, frame, TRUE);
        else
            m_pLink->QueueCounted(frame);
    }
    XferStartBar(*this, n == 0 ? FALSE : TRUE);
}

void CDSP827View::ReadAllProgramsToFile()
{
    if (!m_bConnected) {
        ShowConnectFailed();
        return;
    }
    // The file the programs go to is chosen first; a cancel queues nothing.
    if (!ChooseAllProgramsFile())
        return;
    std::lock_guard lock(g_sendQueueLock);
    m_pLink->StartCount();
    for (int program = 1; program <= kXferBulkPrograms; ++program) {
        m_pLink->QueueCounted(BuildBlockRequestFrame(program, kBlockMusic, kMusicChannel, FALSE, TRUE));
        for (int i = 0; i < kOutputCount; ++i) {
            CSendData* frame = BuildBlockRequestFrame(program, kBlockOutput, i, FALSE, TRUE);
            if (program == kXferBulkPrograms && i == kOutputCount - 1)
                XferQueueLast(*m_pLink, frame, TRUE);
            else
                m_pLink->QueueCounted(frame);
        }
    }
    XferStartBar(*this, TRUE);
}

void CDSP827View::SendProgramToDevice(int n, BOOL storeFirst)
{
    if (!XferIsLiveOrStored(n))
        return;
    if (!m_bConnected) {
        ShowConnectFailed();
        return;
    }
    std::lock_guard lock(g_sendQueueLock);
    m_pLink->StartCount();
    BYTE saved[kOutputCount] = {};
    if (storeFirst) {
        if (CKTV_Data* model = XferModel(*this))
            model->StoreToImage();
    } else {
        XferQueueOutputSwitches(*m_pLink, saved, FALSE, FALSE);
    }
    m_pLink->QueueCounted(BuildSystemFrame(kItemProgramName, n));
    m_pLink->QueueCounted(BuildBlockFrame(n, kBlockMusic, kMusicChannel, TRUE, TRUE));
    for (int i = 0; i < kOutputCount; ++i) {
        CSendData* frame = BuildBlockFrame(n, kBlockOutput, i, TRUE, TRUE);
        if (storeFirst && i == kOutputCount - 1)
            XferQueueLast(*m_pLink, frame, FALSE);
        else
            m_pLink->QueueCounted(frame);
    }
    if (!storeFirst)
        XferQueueOutputSwitches(*m_pLink, saved, TRUE, TRUE);
    XferStartBar(*this, TRUE);
}

void CDSP827View::SendAllProgramsToDevice()
{
    if (!m_bConnected)
        return;
    std::lock_guard lock(g_sendQueueLock);
    m_pLink->StartCount();
    BYTE saved[kOutputCount] = {};
    XferQueueOutputSwitches(*m_pLink, saved, FALSE, FALSE);
    m_pLink->QueueCounted(BuildBlockFrame(0, kBlockMusic, kMusicChannel, TRUE, TRUE));
    for (int i = 0; i < kOutputCount; ++i)
        m_pLink->QueueCounted(BuildBlockFrame(0, kBlockOutput, i, TRUE, TRUE));
    // The listening positions go once and move no bar.
    m_pLink->Queue(BuildSystemFrame(kItemPositions, 0));
    XferQueueOutputSwitches(*m_pLink, saved, TRUE, FALSE);
    for (int program = 1; program <= kXferBulkPrograms; ++program) {
        m_pLink->QueueCounted(BuildSystemFrame(kItemProgramName, program));
        m_pLink->QueueCounted(BuildBlockFrame(program, kBlockMusic, kMusicChannel, FALSE, TRUE));
        for (int i = 0; i < kOutputCount; ++i) {
            CSendData* frame = BuildBlockFrame(program, kBlockOutput, i, FALSE, TRUE);
            if (program == kXferBulkPrograms && i == kOutputCount - 1)
                XferQueueLast(*m_pLink, frame, FALSE);
            else
                m_pLink->QueueCounted(frame);
        }
    }
    XferStartBar(*this, TRUE);
}

BOOL CDSP827View::CloseSerialLink()
{
    m_bConnected = FALSE;
    g_deviceConnected = 0;
    if (m_progress.GetSafeHwnd())
        m_progress.SetPos(0);
    if (m_editName.GetSafeHwnd())
        m_editName.SetWindowText("");
    if (m_labelModel.GetSafeHwnd())
        m_labelModel.SetWindowText(g_modelName);
    if (CKTV_Data* model = XferModel(*this))
        model->ClearDirtyFlags(0);
    for (CSLamp& lamp : m_lamps) {
        if (lamp.GetSafeHwnd())
            lamp.SetLevel(0);
    }
    g_bulkTransferActive = 0;
    return TRUE;
}

void CDSP827View::ShowFileName(const CString& name)
{
    m_editName.SetWindowText(XferFirstChars(name, kXferNameEditChars));
    m_labelModel.SetWindowText(g_modelNamePrefix + name);
}

void CDSP827View::ShowLiveProgramName()
{
    // The field holds GBK bytes and need not end in a zero; a character cut
    // in two at its end is left out.
    const BYTE* field = g_liveProgram.name;
    size_t size = 0;
    while (size < static_cast<size_t>(kNameSize) && field[size] != 0)
        ++size;
    const std::string_view bytes(reinterpret_cast<const char*>(field), size);
    ShowFileName(GbkToUtf8Lossy(bytes.substr(0, GbkPrefixLength(bytes, bytes.size()))));
}

LRESULT CDSP827View::OnLiveProgramRead(WPARAM wParam, LPARAM)
{
    CRefreshScope refresh;
    if (CKTV_Data* model = XferModel(*this))
        model->LoadFromImage(reinterpret_cast<BYTE*>(&g_liveProgram), static_cast<int>(wParam));
    ShowLiveProgramName();
    RefreshAllControls();
    if (LineBBuild().form.positionShownAfterProgramLoad)
        SelectListeningPosition(0, FALSE);
    g_deviceConnected = 1;
    g_bulkTransferActive = 0;
    return 0;
}

LRESULT CDSP827View::OnProgramsReadDone(WPARAM, LPARAM)
{
    g_bulkTransferActive = 0;
    SaveAllProgramsFile();
    return 0;
}

LRESULT CDSP827View::OnPositionsRead(WPARAM, LPARAM)
{
    {
        std::lock_guard lock(g_sendQueueLock);
        BYTE& current = g_positionBlock[kXferCurrentPositionByte];
        if (current > kXferLastPosition)
            current = kXferLastPosition;
    }
    for (CXPButton& position : m_btnPosition)
        position.SetState(FALSE);
    SelectListeningPosition(0, FALSE);
    return 0;
}

LRESULT CDSP827View::OnStatusLevels(WPARAM, LPARAM)
{
    for (int i = 0; i < kOutputCount; ++i)
        m_lamps[i].SetLevel(g_outputLevelCodes[i].load());
    return 0;
}

LRESULT CDSP827View::OnEffectBlockRead(WPARAM, LPARAM)
{
    if (CKTV_Data* model = XferModel(*this))
        model->GetEffectData()->LoadFromImage(g_liveProgram.effect);
    return 0;
}

}  // namespace lineb
