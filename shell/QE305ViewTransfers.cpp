// The main view's bulk transfers: whole presets, whole channels and runs of
// system items, each run through the link as one transfer so its frames
// stay together in the send queue while the worker's change scan and the
// pages go on. The frames of the whole-preset transfers come from the
// transfer builder; frames counted for progress carry their position and
// the bulk mark, and the reply engine moves the transfer bar as they are
// answered. The bar's range and the transfer window are set while the
// transfer still holds the queue, as the last of its steps.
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
#include "model/TransferBuilder.h"
#include "model/ViewState.h"
#include "pages/InPutDlg.h"
#include "pages/OutputDlg.h"
#include "shell/QE305TransferDlg.h"
#include "shell/QE305View.h"

namespace {

constexpr int kOutputBandCount = 31;
constexpr int kInputTableBBands = 15;

BOOL IsStoredOrLive(int preset)
{
    return preset >= 0 && preset <= kStoredPresetCount;
}

}  // namespace

std::function<void(int)> CQE305View::ShowWholeTransfer(BOOL sending)
{
    return [this, sending](int count) {
        if (sending)
            g_checkPresetName = 0;
        // The view's own bar runs beside the transfer window's.
        m_progress.SetRange(0, count);
        m_progress.SetPos(0);
        ShowTransferWindow(TRUE);
    };
}

void CQE305View::ShowTransferWindow(BOOL modalOwner)
{
    if (CDisplayDlg* dlg = g_pTransferDlg)
        dlg->ShowProgress(modalOwner);
}

void CQE305View::SendMasterMute(BOOL restore)
{
    // Built under the model lock, queued once it is let go.
    m_link.Queue(m_transfers.MasterMute(restore));
}

void CQE305View::SendSystemItem(int item, int preset)
{
    if (!IsLinkRunning())
        return;
    m_link.RunQueued([&] {
        CSendData* frame = BuildSystemFrame(item, preset);
        if (!frame)
            return;
        if (item == kSysItemFactoryDefault)
            frame->SetLongCommand(1);
        m_link.Queue(frame);
        if (item != kSysItemFactoryDefault)
            return;
        // The processor's answer ends it.
        m_link.BeginBulkTransfer();
        if (CDisplayDlg* dlg = g_pTransferDlg) {
            dlg->SetFactoryMode();
            dlg->ShowProgress(TRUE);
        }
    });
}

void CQE305View::SendAllPresets()
{
    if (!IsLinkRunning())
        return;
    m_link.RunTransfer([&] { return m_transfers.AllPresets(); }, CLinkCore::kWholeTransfer, ShowWholeTransfer(TRUE));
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
    m_link.RunTransfer([&] { return m_transfers.Preset(preset, fromModel, m_pModel); }, CLinkCore::kWholeTransfer,
                       ShowWholeTransfer(TRUE));
}

void CQE305View::SendMusicInput(int channel)
{
    if (!IsLinkRunning() || !m_pModel || channel < 0 || channel >= kMusicChannelCount)
        return;
    m_link.RunQueued([&] {
        SendMasterMute(FALSE);
        SendMusicInputLocked(channel);
        SendMasterMute(TRUE);
    });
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
    m_link.RunQueued([&] { SendOutputSteps(channel); });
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
    m_link.RunQueued([&] { QueueOutputLevelOff(channel); });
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
    m_link.RunTransfer([&] { return m_transfers.ReadAllPresets(); }, CLinkCore::kWholeTransfer,
                       ShowWholeTransfer(FALSE));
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
    // The live preset's read follows the device information in the caller's
    // transfer and counts on from it; a stored one's is a transfer of its
    // own, ended by a request of its own.
    const int flags = CLinkCore::kTransferBulk | CLinkCore::kTransferBar | (preset != 0 ? CLinkCore::kTransferNewCount : 0);
    m_link.RunTransfer([&] { return m_transfers.ReadPreset(preset); }, flags, [&](int) {
        if (preset != 0)
            m_link.QueueTransfer(m_transfers.ReadPresetEnd());
        ShowTransferWindow(preset != 0);
        g_checkPresetName = 0;
    });
}

void CQE305View::QueueDeviceInfoRequests(BOOL full)
{
    if (!full)
        g_waitSystemAck = 1;
    m_link.QueueTransfer(m_transfers.DeviceInfoRequests(full));
}

void CQE305View::SendOutputRouting(int output, int all)
{
    if (!m_pModel || (all != 0 && all != 1))
        return;
    if (all == 0 && (output < 0 || output >= kOutputChannelCount))
        return;
    m_link.RunQueued([&] {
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
    });
}

void CQE305View::SendPresetNameAndIndex(int preset)
{
    if (!IsLinkRunning() || !IsStoredOrLive(preset))
        return;
    m_link.RunQueued([&] {
        m_link.Queue(BuildSystemFrame(kSysItemPresetName, preset));
        g_systemSettings[kSysCurrentPreset] = 0;
        m_link.Queue(BuildSystemFrame(kSysItemCurrentPreset, 0));
    });
}

void CQE305View::CopyOutput(int from, int to)
{
    if (!m_pModel)
        return;
    CKTV_OutData* source = m_pModel->GetOutputChannel(from);
    CKTV_OutData* target = m_pModel->GetOutputChannel(to);
    if (!source || !target || from == to)
        return;
    m_link.RunQueued([&] {
        CModelLock modelLock;
        target->CopyLinkedSettingsFrom(*source);
        if (!IsLinkRunning())
            return;
        QueueLiveBlock(target, kBlockOutput, to);
    });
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
    m_link.RunQueued([&] {
        SendMasterMute(FALSE);
        QueueLiveBlock(target, kBlockOutput, to);
        SendMasterMute(TRUE);
    });
}

void CQE305View::ResetOutputBandFreqs(int output)
{
    if (!m_pModel)
        return;
    CKTV_OutData* out = m_pModel->GetOutputChannel(output);
    if (!out)
        return;
    m_link.RunQueued([&] {
        CModelLock modelLock;
        for (int b = 0; b < kOutputBandCount; ++b) {
            if (CFilter* band = out->GetBand(b))
                band->ResetBand(g_eqFreqTableA[b]);
        }
        if (!IsLinkRunning())
            return;
        QueueLiveBlock(out, kBlockOutput, output);
    });
}

void CQE305View::ResetOutputEqFreqs()
{
    const int selected = g_selectedOutput;
    if (selected < 0 || selected >= kOutputChannelCount)
        return;
    m_link.RunQueued([&] {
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
    });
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
    m_link.RunQueued([&] {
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
    });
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
    m_link.RunQueued(work);
}

void CQE305View::AcknowledgeStatusReport()
{
    m_link.m_command.AcknowledgeStatusReport();
}
