// The main view's handling of what the processor answers: its identity,
// the end of a read-back, the output roles and slot table, status reports,
// the end of a transfer or of a firmware upload; the mode menu and its
// machine preset list, and the slot and source keys.
#include <cstring>

#include "frame/AppMessageBox.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "model/Conversions.h"
#include "model/CopySource.h"
#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/InputSourceTable.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/Adv_Seting.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutputDlg.h"
#include "pages/PromptBox.h"
#include "platform/base/Trace.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/WinApp.h"
#include "shell/ProgramDlg.h"
#include "shell/QE305TransferDlg.h"
#include "shell/QE305View.h"

namespace {

constexpr UINT kWorkAreaChanged = 47;
constexpr int kVersionHelpCn = -4;
constexpr int kVersionHelpEn = -5;
// Byte 4 of system item 5: a change of item 5 waits to be sent.
constexpr int kItem5PendingByte = kSysMasterBlock + 4;
// Bytes of system item 2: the selected music input, the input mode, the
// input source.
constexpr int kItem2Input = kSysInputBlock + 0;
constexpr int kItem2Mode = kSysInputBlock + 1;
constexpr int kItem2Source = kSysInputBlock + 4;
// Status values: the music input and the source the device has selected.
constexpr int kStatusInput = 14;
constexpr int kStatusSource = 15;
constexpr int kFullStatusCount = 16;
constexpr int kNoSource = CInputSourceTable::kSources - 1;

// The link's reply engine stores the text under the model lock.
void BlankVersionText()
{
    CModelLock lock;
    std::memset(g_deviceVersionText, ' ', kDeviceVersionTextSize);
}

// An update runs, or tries to connect: the link and its queue are the
// update's.
bool UpdateHoldsTheLink()
{
    return g_upgradeInProgress || g_upgradeStarted;
}

}  // namespace

// ---- the identity check ----

LRESULT CQE305View::OnDeviceVersion(WPARAM, LPARAM)
{
    // A notice still queued when the link closed finds nothing to check,
    // also when an update has meanwhile opened a link of its own: the
    // update's queue takes no read-back.
    if (!IsLinkRunning() || UpdateHoldsTheLink())
        return 0;
    BYTE text[kDeviceVersionTextSize];
    {
        CModelLock lock;
        std::memcpy(text, g_deviceVersionText, sizeof text);
    }
    switch (CheckDeviceVersion(text, m_identity)) {
    case EVersionVerdict::kForeign:
        OnConnectButton();
        m_link.EmptyQueue();
        BlankVersionText();
        return 0;
    case EVersionVerdict::kMismatch:
        OnConnectButton();
        m_link.EmptyQueue();
        ShowVersionMismatch();
        BlankVersionText();
        return 0;
    case EVersionVerdict::kMatch:
        break;
    }
    m_link.RunQueued([&] {
        QueueDeviceInfoRequests(TRUE);
        ReadPresetFromDevice(0);
    });
    g_deviceConnected = 1;
    return 0;
}

void CQE305View::ShowVersionMismatch()
{
    const bool chinese = IsChineseUi();
    BYTE digit;
    {
        CModelLock lock;
        digit = g_deviceVersionText[kComparedVersionChars - 1];
    }
    const CString text = VersionMismatchText(m_identity, digit, chinese);
    AfxMessageBox(text.GetString(), MB_OK, static_cast<UINT>(chinese ? kVersionHelpCn : kVersionHelpEn));
}

// ---- read-backs and transfers ----

void CQE305View::RefreshPagesAfterRead()
{
    if (m_pageInput && m_pageInput->m_hWnd)
        m_pageInput->ApplyInputMode(FALSE);
    if (m_pageLevel && m_pageLevel->m_hWnd)
        m_pageLevel->Refresh();
}

void CQE305View::SendClampedCrossovers(int outputs)
{
    if (!outputs || !m_pModel || !IsLinkRunning())
        return;
    for (int o = 0; o < kOutputChannelCount; ++o) {
        if (!(outputs & (1 << o)))
            continue;
        CKTV_OutData* out = m_pModel->GetOutputChannel(o);
        if (!out)
            continue;
        TRACE("read-back: output %d is a tweeter, its high-pass raised to %d Hz; sent to the processor\n", o + 1,
              out->GetHighPass() ? out->GetHighPass()->GetFreq() : 0);
        m_link.Queue(out->PackCrossoverGroupAtTarget());
    }
}

LRESULT CQE305View::OnPresetReadDone(WPARAM wParam, LPARAM)
{
    // A notice of the read-back the update closed: the update's queue takes
    // none of its frames, and the editor is not linked to the processor.
    if (UpdateHoldsTheLink())
        return 0;
    const int preset = static_cast<int>(wParam);
    m_link.RunQueued([&] {
        const int clamped = ClampTweeterCrossovers();
        if (m_pModel)
            m_pModel->LoadFromImage(g_currentPreset, preset);
        // The processor keeps what it sent until told: what is shown must be
        // what plays.
        SendClampedCrossovers(clamped);
        g_checkPresetName = 0;
        ResetOutputLinks();
        RefreshSpeakerGroups();
        ShowReadBackPresetName();
        g_deviceConnected = 1;
        m_link.EndBulkTransfer();
        if (CAdv_Seting* dlg = OpenAdvancedDialog())
            dlg->RefreshAll();
        g_copySource.Clear();
    });
    // The music input and level pages show the values read as well.
    RefreshPagesAfterRead();
    return 0;
}

LRESULT CQE305View::OnAllPresetsReadDone(WPARAM, LPARAM)
{
    WriteAllPresetsFile();
    m_link.EndBulkTransfer();
    return 0;
}

LRESULT CQE305View::OnTransferEnd(WPARAM, LPARAM)
{
    // The transfer window's timer sees the mark gone and hides the window.
    m_link.EndBulkTransfer();
    return 0;
}

LRESULT CQE305View::OnFirmwareUpdateDone(WPARAM, LPARAM lParam)
{
    if (lParam != kFirmwareDoneCode)
        return 0;
    // An upload stopped or failed before its end notice was taken (Quit,
    // a lost link) has already been reported as failed.
    m_link.OnUpgradeDone();
    return 0;
}

LRESULT CQE305View::OnNameTooLong(WPARAM, LPARAM)
{
    AfxMessageBox(CharLenErrorText().GetString());
    return 0;
}

LRESULT CQE305View::OnSerialPortError(WPARAM, LPARAM)
{
    CString text;
    while (CSerialPort::TakeErrorText(text))
        ::ShowPromptBox(this, text.GetString(), CSerialPort::kErrorCaption, MB_OK | MB_ICONSTOP, 0, 0);
    return 0;
}

// ---- output roles ----

BOOL CQE305View::TakeRoleCodes()
{
    ResetRoleTable();
    BOOL corrected = FALSE;
    for (int o = 0; o < kOutputChannelCount; ++o) {
        BYTE code = g_systemSettings[kSysOutputRoles + o];
        // No role, text or preset knows a code beyond the table's.
        if (code >= kRoleCodeCount) {
            code = 0;
            corrected = TRUE;
        }
        g_roleTable[kRoleTableOutputs + o] = code;
    }
    if (RemoveDuplicateRoles())
        corrected = TRUE;
    if (corrected) {
        for (int o = 0; o < kOutputChannelCount; ++o)
            g_systemSettings[kSysOutputRoles + o] = g_roleTable[kRoleTableOutputs + o];
    }
    return corrected;
}

void CQE305View::ApplyOutputRoleCodes()
{
    if (!m_pModel)
        return;
    CModelLock modelLock;
    for (int o = 0; o < kOutputChannelCount; ++o) {
        if (CKTV_OutData* out = m_pModel->GetOutputChannel(o))
            out->SetRoleAndDragRule(GetOutputRole(o));
    }
}

void CQE305View::RebuildOutputRoles(BOOL noRefresh)
{
    TakeRoleCodes();
    ApplyOutputRoles();
    if (!noRefresh)
        EndStripLock();
}

LRESULT CQE305View::OnOutputMapReceived(WPARAM, LPARAM)
{
    // A notice of the read-back the update closed queues nothing into it.
    if (UpdateHoldsTheLink())
        return 0;
    // The system bytes are the reply engine's too (it stores them under the
    // model lock); the lock is let go before anything is queued.
    BOOL corrected;
    int input, mode;
    {
        CModelLock lock;
        g_systemSettings[kItem5PendingByte] = 0;
        corrected = TakeRoleCodes();
        input = g_systemSettings[kItem2Input];
        mode = g_systemSettings[kItem2Mode];
    }
    if (corrected)
        SendSystemItem(kSysItemOutputRoles, 0);
    ApplyOutputRoleCodes();
    ApplyOutputRoles();
    // The roles are known: the output strips are no longer held back.
    EndStripLock();
    // A byte that names no music input or no mode selects nothing. The
    // music input page moves its key with the choice (its key for the
    // channel chosen before released), as the page's own sync would: set
    // here first, a sync arriving later would find nothing to change.
    if (input >= 0 && input < kMusicChannelCount) {
        if (m_pageInput && m_pageInput->m_hWnd)
            m_pageInput->SelectChannelFromView(input);
        g_selectedMusicInput = input;
    }
    if (mode >= 0 && mode < CInputSourceTable::kModes)
        g_inputMode = mode;
    ShowInputSelection(input);
    // Queued whether or not the link runs; under the queue's lock, as the
    // worker may be taking frames meanwhile.
    m_link.RunQueued([&] { m_link.Queue(BuildSystemFrame(kSysItemPresetName, 0)); });
    if (m_pageOutput && m_pageOutput->m_hWnd)
        m_pageOutput->RefreshAll();
    if (m_pageLevel && m_pageLevel->m_hWnd)
        m_pageLevel->UpdateMusicLayout();
    return 0;
}

// ---- status reports ----

LRESULT CQE305View::OnStatusReport(WPARAM, LPARAM)
{
    // From here the next report posts a notice of its own.
    const int count = m_link.m_command.AcknowledgeStatusReport();
    if (!IsLinkRunning())
        return 0;
    if (m_pageLevel && m_pageLevel->m_hWnd && m_pageLevel->IsWindowVisible())
        m_pageLevel->UpdateLevelLamps();
    int input, source, mode;
    {
        // The reply engine stores the values under the model lock.
        CModelLock lock;
        input = g_statusValues[kStatusInput];
        source = g_statusValues[kStatusSource];
        mode = g_systemSettings[kItem2Mode];
    }
    if (count != kFullStatusCount || input == g_selectedMusicInput)
        return 0;
    // A value that names no music input selects nothing.
    if (input < 0 || input >= kMusicChannelCount)
        return 0;
    {
        CModelLock lock;
        g_systemSettings[kItem5PendingByte] = 0;
        g_systemSettings[kItem2Source] = static_cast<BYTE>(source);
    }
    g_inputSources.SelectRow(input, mode);
    const int selected = static_cast<BYTE>(source);
    g_inputSources.selected = selected <= kNoSource ? selected : kNoSource;
    if (m_pageInput && m_pageInput->m_hWnd)
        m_pageInput->PostMessage(WM_VIEW_CHANNEL_SYNC, static_cast<WPARAM>(source), input);
    if (m_pageLevel && m_pageLevel->m_hWnd)
        m_pageLevel->PostMessage(WM_VIEW_CHANNEL_SYNC, 0, input);
    if (CAdv_Seting* dlg = OpenAdvancedDialog())
        dlg->RefreshSourceButton();
    if (m_pageOutput && m_pageOutput->m_hWnd)
        m_pageOutput->ShowMusicChannelBadge(input);
    return 0;
}

// ---- the screen ----

void CQE305View::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CFormView::OnSettingChange(uFlags, lpszSection);
    if (uFlags != kWorkAreaChanged && uFlags != 0)
        return;
    CWnd* main = AfxGetMainWnd();
    if (!main)
        return;
    if (g_viewMode == 1 || g_viewMode == 2)
        main->SetWindowText(g_modelName);
    main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// ---- the mode menu, slots and sources ----

void CQE305View::OnModeMenuButton()
{
    CRect button;
    m_btnModeMenu.GetWindowRect(&button);
    CMenu* popup = m_menuPresets.GetSubMenu(0);
    if (!popup)
        return;
    const UINT state = IsLinkRunning() ? MF_ENABLED : MF_GRAYED;
    for (int position : kLinkedModeEntries)
        popup->EnableMenuItem(static_cast<UINT>(position), MF_BYPOSITION | state);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, button.left, button.bottom + 2, this);
}

void CQE305View::OnMachinePresetCommand(UINT id)
{
    OnMachinePresetDialog(static_cast<int>(id - kCmdLoadMachinePreset));
}

void CQE305View::OnMachinePresetDialog(int mode)
{
    CProgramDlg dlg(this, IsLinkRunning() ? 1 : 0, mode, this);
    dlg.DoModal();
    g_pProgramDlg = nullptr;
}

void CQE305View::SelectSlot(int slot, BOOL select)
{
    CXPButton* buttons[kSlotCount] = {&m_btnSlot1, &m_btnSlot2, &m_btnSlot3, &m_btnSlot4};
    const int current = g_systemSettings[kSysCurrentSlot];
    if (!select) {
        if (current >= 0 && current < kSlotCount && buttons[current]->m_hWnd)
            buttons[current]->SetState(FALSE);
        return;
    }
    if (slot < 0 || slot >= kSlotCount)
        return;
    if (slot != current) {
        if (current >= 0 && current < kSlotCount && buttons[current]->m_hWnd)
            buttons[current]->SetState(FALSE);
        g_systemSettings[kSysCurrentSlot] = static_cast<BYTE>(slot);
    }
    if (buttons[slot]->m_hWnd)
        buttons[slot]->SetState(TRUE);
}

void CQE305View::OnSlotButton(UINT id)
{
    const int slot = static_cast<int>(id - kFirstSlotButton);
    if (slot == g_systemSettings[kSysCurrentSlot])
        return;
    SelectSlot(slot, TRUE);
    SendSystemItem(kSysItemSlotTable, 0);
}

void CQE305View::SetInputSourceMode(int mode, BOOL send)
{
    CBitButton* keys[3] = {&m_btnSource1, &m_btnSource2, &m_btnSource3};
    if (mode >= 1 && mode <= 3) {
        for (int i = 0; i < 3; ++i) {
            if (keys[i]->m_hWnd)
                keys[i]->SetSelected(i == mode - 1);
        }
    }
    if (!send)
        return;
    BOOL item5Pending;
    {
        CModelLock lock;
        g_systemSettings[kItem2Input] = static_cast<BYTE>(mode);
        item5Pending = g_systemSettings[kItem5PendingByte] != 0;
        g_systemSettings[kItem5PendingByte] = 0;
    }
    if (item5Pending)
        SendSystemItem(kSysItemMasterBlock, 0);
    SendSystemItem(kSysItemInputBlock, 0);
}

void CQE305View::ShowInputSelection(int input)
{
    SetInputSourceMode(input, FALSE);
}

void CQE305View::OnSourceButton(int mode)
{
    if (g_systemSettings[kItem2Input] == mode)
        return;
    SetInputSourceMode(mode, TRUE);
}

void CQE305View::OnSourceButton1()
{
    OnSourceButton(1);
}

void CQE305View::OnSourceButton2()
{
    OnSourceButton(2);
}

void CQE305View::OnSourceButton3()
{
    OnSourceButton(3);
}
