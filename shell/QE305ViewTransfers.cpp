// The main view's bulk transfers: whole presets, whole channels and runs of
// system items, queued under g_sendQueueLock so one transfer's frames stay
// together in the send queue while the worker's change scan and the pages
// go on. Frames counted for progress carry their position and the bulk
// mark; the reply engine moves the transfer bar as they are answered.
#include <mutex>

#include "link/SendDataQueue.h"
#include "model/Conversions.h"
#include "model/Filter.h"
#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/InPutDlg.h"
#include "pages/OutputDlg.h"
#include "shell/QE305TransferDlg.h"
#include "shell/QE305View.h"

#include "pages/OutputDlg.h"

namespace {

using QueueLock = std::lock_guard<CCriticalSection>;

constexpr int kMasterSwitchByte = kSysMasterBlock + 6;
constexpr int kOutputBandCount = 31;
constexpr int kInputTableBBands = 15;

BOOL IsStoredOrLive(int preset)
{
    return preset >= 0 && preset <= kStoredPresetCount;
}

}  // namespace

void CQE305View::SetViewBarRange()
{
    m_progress.SetRange(0, m_link.m_nTransferCount);
    m_progress.SetPos(0);
}

void CQE305View::ResetTransferBar()
{
    if (CDisplayDlg* dlg = g_pTransferDlg) {
        dlg->m_progress.SetRange(0, m_link.m_nTransferCount);
        dlg->m_progress.SetPos(0);
    }
}

void CQE305View::ShowTransferWindow(BOOL modalOwner)
{
    if (CDisplayDlg* dlg = g_pTransferDlg)
        dlg->ShowProgress(modalOwner);
}

void CQE305View::SendMasterMute(BOOL restore)
{
    CSendData* frame;
    {
        // The reply engine writes these bytes too; the frame is queued
        // once the model is let go.
        CModelLock lock;
        if (restore) {
            g_systemSettings[kMasterSwitchByte] = static_cast<BYTE>(m_nSavedMasterSwitch);
        } else {
            m_nSavedMasterSwitch = g_systemSettings[kMasterSwitchByte];
            g_systemSettings[kMasterSwitchByte] = 0;
        }
        frame = BuildSystemFrame(kSysItemMasterBlock, 0);
    }
    m_link.Queue(frame);
}

void CQE305View::SendSystemItem(int item, int preset)
{
    if (!IsLinkRunning())
        return;
    QueueLock lock(g_sendQueueLock);
    CSendData* frame = BuildSystemFrame(item, preset);
    if (!frame)
        return;
    if (item == kSysItemFactoryDefault)
        frame->SetLongCommand(1);
    m_link.m_command.Enqueue(frame);
    if (item != kSysItemFactoryDefault)
        return;
    g_bulkTransferActive = 1;
    if (CDisplayDlg* dlg = g_pTransferDlg) {
        dlg->SetFactoryMode();
        dlg->ShowProgress(TRUE);
    }
}

void CQE305View::SendAllPresets()
{
    if (!IsLinkRunning())
        return;
    QueueLock lock(g_sendQueueLock);
    m_link.StartCount();
    const BYTE masterSwitch = g_systemSettings[kMasterSwitchByte];
    SendMasterMute(FALSE);
    m_link.Queue(BuildSystemFrame(kSysItemOutputRoles, 0));
    for (int c = 0; c < kMusicChannelCount; ++c)
        m_link.QueueCounted(BuildBlockFrame(0, kBlockMusic, c, TRUE, FALSE));
    for (int c = 0; c < kOutputChannelCount; ++c)
        m_link.QueueCounted(BuildBlockFrame(0, kBlockOutput, c, TRUE, FALSE));
    for (int p = 1; p <= kStoredPresetCount; ++p) {
        m_link.QueueCounted(BuildSystemFrame(kSysItemPresetName, p));
        for (int c = 0; c < kMusicChannelCount; ++c)
            m_link.QueueCounted(BuildBlockFrame(p, kBlockMusic, c, FALSE, TRUE));
        for (int c = 0; c < kOutputChannelCount; ++c) {
            CSendData* frame = BuildBlockFrame(p, kBlockOutput, c, FALSE, TRUE);
            if (frame && p == kStoredPresetCount && c == kOutputChannelCount - 1)
                frame->SetLastOfWrite(1);
            m_link.QueueCounted(frame);
        }
    }
    g_systemSettings[kMasterSwitchByte] = masterSwitch;
    m_link.Queue(BuildSystemFrame(kSysItemInputBlock, 0));
    m_link.Queue(BuildSystemFrame(kSysItemMasterBlock, 0));
    g_checkPresetName = 0;
    SetViewBarRange();
    ResetTransferBar();
    g_bulkTransferActive = 1;
    ShowTransferWindow(TRUE);
}

void CQE305View::SendPreset(int preset, BOOL fromModel)
{
    if (!IsStoredOrLive(preset))
        return;
    if (!IsLinkRunning()) {
        // A stored preset was asked for: say why nothing goes out.
        if (preset != 0)
            m_link.ShowConnectFailed();
        return;
    }
    QueueLock lock(g_sendQueueLock);
    m_link.StartCount();
    if (fromModel) {
        if (m_pModel)
            m_pModel->StoreToImage();
    } else {
        SendMasterMute(FALSE);
    }
    g_systemSettings[kSysCurrentPreset] = static_cast<BYTE>(preset);
    m_link.QueueCounted(BuildSystemFrame(kSysItemPresetName, preset));
    if (fromModel) {
        m_link.QueueCounted(BuildSystemFrame(kSysItemPresetName, 0));
        m_link.QueueCounted(BuildSystemFrame(kSysItemCurrentPreset, 0));
    }
    for (int c = 0; c < kMusicChannelCount; ++c)
        m_link.QueueCounted(BuildBlockFrame(preset, kBlockMusic, c, TRUE, FALSE));
    for (int c = 0; c < kOutputChannelCount; ++c) {
        CSendData* frame = BuildBlockFrame(preset, kBlockOutput, c, TRUE, FALSE);
        if (frame && c == kOutputChannelCount - 1) {
            // The bar's upper bound is the last frame's own position.
            frame->SetLastOfWrite(1);
            frame->SetProgressPos(m_link.m_nTransferCount);
            frame->SetCountsProgress(1);
            m_link.m_command.Enqueue(frame);
        } else {
            m_link.QueueCounted(frame);
        }
    }
    if (!fromModel)
        SendMasterMute(TRUE);
    g_checkPresetName = 0;
    SetViewBarRange();
    ResetTransferBar();
    g_bulkTransferActive = 1;
    ShowTransferWindow(TRUE);
}

void CQE305View::SendMusicInput(int channel)
{
    if (!IsLinkRunning() || !m_pModel || channel < 0 || channel >= kMusicChannelCount)
        return;
    QueueLock lock(g_sendQueueLock);
    SendMasterMute(FALSE);
    SendMusicInputLocked(channel);
    SendMasterMute(TRUE);
}

template <class Channel>
void CQE305View::QueueLiveBlock(Channel* ch, int blockType, int channel)
{
    // Packed and built under one model lock: the worker's change scan packs
    // into the same live image.
    CModelLock modelLock;
    ch->PackAllToImage();
    m_link.Queue(BuildBlockFrame(0, blockType, channel, TRUE, FALSE));
}

template <class Channel>
void CQE305View::SendChannelBlock(Channel* ch, int blockType, int channel)
{
    if (!ch)
        return;
    CModelLock modelLock;
    m_nSavedChannelSwitch = ch->IsChannelOn();
    ch->SetChannelOn(0);
    ch->SetLevelDirty(0);
    m_link.Queue(ch->PackLevelGroup(1));
    QueueLiveBlock(ch, blockType, channel);
    ch->SetChannelOn(m_nSavedChannelSwitch);
    ch->SetLevelDirty(0);
    m_link.Queue(ch->PackLevelGroup(1));
}

void CQE305View::SendMusicInputLocked(int channel)
{
    SendChannelBlock(m_pModel->GetMusicChannel(channel), kBlockMusic, channel);
}

void CQE305View::SendOutputSteps(int channel)
{
    SendChannelBlock(m_pModel->GetOutputChannel(channel), kBlockOutput, channel);
}

void CQE305View::SendOutput(int channel)
{
    if (!IsLinkRunning() || !m_pModel || channel < 0 || channel >= kOutputChannelCount)
        return;
    QueueLock lock(g_sendQueueLock);
    SendOutputSteps(channel);
}

void CQE305View::SendOutputUnlocked(int channel)
{
    if (!IsLinkRunning() || !m_pModel || channel < 0 || channel >= kOutputChannelCount)
        return;
    SendOutputSteps(channel);
}

void CQE305View::QueueOutputLevelOff(int channel)
{
    CKTV_OutData* out = m_pModel->GetOutputChannel(channel);
    if (!out)
        return;
    CModelLock modelLock;
    const int on = out->IsChannelOn();
    out->SetChannelOn(0);
    out->SetLevelDirty(0);
    m_link.Queue(out->PackLevelGroup(1));
    out->SetChannelOn(on);
    out->SetLevelDirty(0);
}

void CQE305View::MuteOutputOnDevice(int channel)
{
    if (!IsLinkRunning() || !m_pModel || channel < 0 || channel >= kOutputChannelCount)
        return;
    QueueLock lock(g_sendQueueLock);
    QueueOutputLevelOff(channel);
}

BOOL CQE305View::ReadAllPresetsFromDevice()
{
    if (!IsLinkRunning()) {
        m_link.ShowConnectFailed();
        return FALSE;
    }
    // The file the read ends in comes first: a cancelled choice reads
    // nothing, and the reply to the last request writes only a chosen file.
    if (!ChooseAllPresetsFile())
        return FALSE;
    QueueLock lock(g_sendQueueLock);
    m_link.StartCount();
    for (int p = 1; p <= kStoredPresetCount; ++p) {
        for (int c = 0; c < kMusicChannelCount; ++c)
            m_link.QueueCounted(BuildBlockRequestFrame(p, kBlockMusic, c, FALSE));
        for (int c = 0; c < kOutputChannelCount; ++c) {
            CSendData* frame = BuildBlockRequestFrame(p, kBlockOutput, c, FALSE);
            if (frame && p == kStoredPresetCount && c == kOutputChannelCount - 1)
                frame->SetLastOfRead(1);
            m_link.QueueCounted(frame);
        }
    }
    SetViewBarRange();
    ResetTransferBar();
    g_bulkTransferActive = 1;
    ShowTransferWindow(TRUE);
    return TRUE;
}

void CQE305View::ReadPresetFromDevice(int preset)
{
    if (!IsStoredOrLive(preset))
        return;
    g_deviceConnected = 0;
    if (!IsLinkRunning()) {
        m_link.ShowConnectFailed();
        return;
    }
    g_checkPresetName = 0;
    g_systemSettings[kSysCurrentPreset] = static_cast<BYTE>(preset);
    QueueLock lock(g_sendQueueLock);
    if (preset != 0) {
        m_link.StartCount();
        SendMasterMute(FALSE);
    }
    for (int c = 0; c < kMusicChannelCount; ++c)
        m_link.QueueCounted(BuildBlockRequestFrame(preset, kBlockMusic, c, TRUE));
    for (int c = 0; c < kOutputChannelCount; ++c) {
        CSendData* frame = BuildBlockRequestFrame(preset, kBlockOutput, c, TRUE);
        if (frame && c == kOutputChannelCount - 1) {
            frame->SetLastOfRead(1);
            frame->SetProgressPos(m_link.m_nTransferCount);
            frame->SetCountsProgress(1);
            m_link.m_command.Enqueue(frame);
        } else {
            m_link.QueueCounted(frame);
        }
    }
    ResetTransferBar();
    g_bulkTransferActive = 1;
    if (preset != 0) {
        m_link.QueueCounted(BuildSystemFrame(kSysItemPresetName, 0));
        SendMasterMute(TRUE);
    }
    ShowTransferWindow(preset != 0);
    g_checkPresetName = 0;
}

void CQE305View::QueueDeviceInfoRequests(BOOL full)
{
    if (!full) {
        g_waitSystemAck = 1;
        m_link.Queue(BuildSystemRequestFrame(204, 0));
        m_link.Queue(BuildSystemRequestFrame(kSysItemVersion, 0));
        return;
    }
    for (int p = 1; p <= kStoredPresetCount; ++p)
        m_link.QueueCounted(BuildSystemRequestFrame(kSysItemPresetName, p));
    for (int i = 0; i < 5; ++i)
        m_link.QueueCounted(BuildSystemRequestFrame(g_deviceInfoReadOrder[i], 0));
}

void CQE305View::SendOutputRouting(int output, int all)
{
    if (!m_pModel || (all != 0 && all != 1))
        return;
    if (all == 0 && (output < 0 || output >= kOutputChannelCount))
        return;
    QueueLock lock(g_sendQueueLock);
    if (all == 0) {
        CKTV_OutData* out = m_pModel->GetOutputChannel(output);
        if (!out)
            return;
        {
            CModelLock modelLock;
            out->SetSpeakerRole(GetOutputRole(output));
        }
        if (!IsLinkRunning())
            return;
        SendMasterMute(FALSE);
        m_link.Queue(BuildSystemFrame(kSysItemOutputRoles, 0));
        {
            CModelLock modelLock;
            m_link.Queue(out->PackCrossoverGroupAtTarget());
        }
        SendMasterMute(TRUE);
        return;
    }
    if (!IsLinkRunning())
        return;
    SendMasterMute(FALSE);
    m_link.Queue(BuildSystemFrame(kSysItemOutputRoles, 0));
    for (int o = 0; o < kOutputChannelCount; ++o) {
        CModelLock modelLock;
        if (CKTV_OutData* out = m_pModel->GetOutputChannel(o))
            m_link.Queue(out->PackCrossoverGroupAtTarget());
    }
    SendMasterMute(TRUE);
}

void CQE305View::SendPresetNameAndIndex(int preset)
{
    if (!IsLinkRunning() || !IsStoredOrLive(preset))
        return;
    QueueLock lock(g_sendQueueLock);
    m_link.Queue(BuildSystemFrame(kSysItemPresetName, preset));
    g_systemSettings[kSysCurrentPreset] = 0;
    m_link.Queue(BuildSystemFrame(kSysItemCurrentPreset, 0));
}

void CQE305View::CopyOutput(int from, int to)
{
    if (!m_pModel)
        return;
    CKTV_OutData* source = m_pModel->GetOutputChannel(from);
    CKTV_OutData* target = m_pModel->GetOutputChannel(to);
    if (!source || !target || from == to)
        return;
    QueueLock lock(g_sendQueueLock);  // before the model's, as everywhere
    CModelLock modelLock;
    target->CopyLinkedSettingsFrom(*source);
    if (!IsLinkRunning())
        return;
    QueueLiveBlock(target, kBlockOutput, to);
}

void CQE305View::CopyOutputWithRoleLimits(int from, int to)
{
    if (!m_pModel)
        return;
    CKTV_OutData* source = m_pModel->GetOutputChannel(from);
    CKTV_OutData* target = m_pModel->GetOutputChannel(to);
    if (!source || !target || from == to)
        return;
    {
        CModelLock modelLock;
        target->CopyLinkedSettingsFrom(*source);
        if (IsTweeterRole(GetOutputRole(to))) {
            // The repair a loaded preset gets, with the editor's OFF code.
            BYTE record[8];
            target->GetCrossoverRecord(record);
            RepairTweeterCrossover(record);
            target->UnpackCrossoverGroup(record);
        }
    }
    if (!IsLinkRunning())
        return;
    QueueLock lock(g_sendQueueLock);
    SendMasterMute(FALSE);
    QueueLiveBlock(target, kBlockOutput, to);
    SendMasterMute(TRUE);
}

void CQE305View::ResetOutputBandFreqs(int output)
{
    if (!m_pModel)
        return;
    CKTV_OutData* out = m_pModel->GetOutputChannel(output);
    if (!out)
        return;
    QueueLock lock(g_sendQueueLock);  // before the model's, as everywhere
    CModelLock modelLock;
    for (int b = 0; b < kOutputBandCount; ++b) {
        if (CFilter* band = out->GetBand(b))
            band->ResetBand(g_eqFreqTableA[b]);
    }
    if (!IsLinkRunning())
        return;
    QueueLiveBlock(out, kBlockOutput, output);
}

void CQE305View::ResetOutputEqFreqs()
{
    const int selected = g_selectedOutput;
    if (selected < 0 || selected >= kOutputChannelCount)
        return;
    {
        QueueLock lock(g_sendQueueLock);
        // The master frames wait in the queue while unlinked; the next
        // connect empties it.
        SendMasterMute(FALSE);
        ResetOutputBandFreqs(selected);
        const int group = g_outputLinkGroup[selected].load();
        for (int o = 0; o < kOutputChannelCount; ++o) {
            if (o != selected && g_outputLinkGroup[o].load() == group)
                ResetOutputBandFreqs(o);
        }
        SendMasterMute(TRUE);
    }
    if (m_pOutputPage && m_pOutputPage->GetSafeHwnd())
        m_pOutputPage->ReloadBands();
}

void CQE305View::ResetInputEqFreqs(int channel)
{
    if (!m_pModel)
        return;
    CMusic_InData* music = m_pModel->GetMusicChannel(channel);
    if (!music)
        return;
    {
        QueueLock lock(g_sendQueueLock);
        {
            CModelLock modelLock;
            for (int b = 0; b < kOutputBandCount; ++b) {
                if (CFilter* band = music->GetBand(b))
                    band->ResetBand(b < kInputTableBBands ? g_eqFreqTableB[b] : g_eqFreqTableA[b]);
            }
        }
        if (IsLinkRunning()) {
            SendMasterMute(FALSE);
            QueueLiveBlock(music, kBlockMusic, channel);
            SendMasterMute(TRUE);
        }
    }
    // Outside the queue lock: the page's reload is window work.
    if (m_pMusicInputPage)
        m_pMusicInputPage->LoadChannel();
}

void CQE305View::MarkSystemItem5Changed(BOOL changed)
{
    g_systemItem5Pending = changed && IsLinkRunning() ? 1 : 0;
}

void CQE305View::MarkSystemItem2Changed(BOOL changed)
{
    g_systemItem2Pending = changed && IsLinkRunning() ? 1 : 0;
}

void CQE305View::RunAsOneTransfer(const std::function<void()>& work)
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    work();
}

void CQE305View::AcknowledgeStatusReport()
{
    m_link.m_command.AcknowledgeStatusReport();
}
