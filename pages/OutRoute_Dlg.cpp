#include "pages/OutRoute_Dlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/RefreshScope.h"
#include "controls/SharedFonts.h"
#include "model/ChannelProfile.h"
#include "model/CopySource.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/OutStripOwner.h"
#include "pages/RoleMenu.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiApi.h"

namespace {

enum : UINT {
    kOnOffBmp = 529, kOnOffHotBmp = 530, kOnOffPressedBmp = 531,
    kOnOnBmp = 526, kOnOnHotBmp = 527, kOnOnPressedBmp = 528,
    kOnOffDisabledBmp = 4376, kOnOnDisabledBmp = 4377,
    kChannelBmp = 539, kThumbBmp = 538, kThumbActiveBmp = 282, kThumbDisabledBmp = 4410,
    kRoleBmp = 594, kRoleHotBmp = 595, kRolePressedBmp = 596, kRoleDisabledBmp = 641,
    kPolarityEnBmp = 4370, kPolarityEnDisabledBmp = 4378,
    kPolarityCnBmp = 4380, kPolarityCnDisabledBmp = 4388,
    kCopyPasteMenu = 171,
    kRoleLabelEn = 6200, kRoleLabelCn = 6300,
};

constexpr COLORREF kRoleText = RGB(220, 220, 220);
constexpr COLORREF kRoleTextHot = RGB(255, 102, 0);
constexpr COLORREF kRoleTextDisabled = RGB(210, 210, 210);
constexpr UINT kCodeAppName = 0;
constexpr UINT kCodePromptCaption = static_cast<UINT>(-2);

int RoleAt(int output)
{
    return (output >= 0 && output < kOutputChannelCount) ? g_roleTable[kRoleTableOutputs + output] : 0;
}

CString OutputName(int output)
{
    return (output >= 0 && output < kOutputChannelCount) ? g_outputLabels[output] : CString();
}

}  // namespace

BEGIN_MESSAGE_MAP(COutRoute_Dlg, CDialog)
    ON_BN_CLICKED(COutRoute_Dlg::kChannelId, &COutRoute_Dlg::OnChannelButton)
    ON_BN_CLICKED(COutRoute_Dlg::kOnId, &COutRoute_Dlg::OnMuteButton)
    ON_BN_CLICKED(COutRoute_Dlg::kPolarityId, &COutRoute_Dlg::OnPolarityButton)
    ON_COMMAND(COutRoute_Dlg::kGainFieldId, &COutRoute_Dlg::OnGainCommitted)
    ON_COMMAND(COutRoute_Dlg::kGainSpinId, &COutRoute_Dlg::OnGainCommitted)
    ON_BN_CLICKED(COutRoute_Dlg::kRoleId, &COutRoute_Dlg::OnRoleButton)
    ON_COMMAND_RANGE(COutRoute_Dlg::kRoleCommand, COutRoute_Dlg::kRoleCommand + kRoleCodeCount - 1,
                     &COutRoute_Dlg::OnRoleCommand)
    ON_COMMAND(COutRoute_Dlg::kCopyCommand, &COutRoute_Dlg::OnCopyCommand)
    ON_COMMAND(COutRoute_Dlg::kPasteCommand, &COutRoute_Dlg::OnPasteCommand)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVING, &COutRoute_Dlg::OnSliderMoving)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVED, &COutRoute_Dlg::OnSliderMoved)
    ON_MESSAGE(WM_OUTSTRIP_COPY, &COutRoute_Dlg::OnCopy)
    ON_MESSAGE(WM_OUTSTRIP_PASTE, &COutRoute_Dlg::OnPaste)
    ON_MESSAGE(WM_NUMEDIT_KEY, &COutRoute_Dlg::OnEditKey)
END_MESSAGE_MAP()

COutRoute_Dlg::COutRoute_Dlg(CWnd* pOwner) : CDialog(IDD, pOwner), m_pOwner(pOwner) {}

int COutRoute_Dlg::GainMax()
{
    const SOutputProfile& gain = GetChannelProfile().output;
    return static_cast<int>(std::lround(-gain.gainOffsetDb / gain.gainStepDb));
}

COutRoute_Dlg::~COutRoute_Dlg() = default;

void COutRoute_Dlg::SetOwner(CWnd* pOwner, IOutStripOwner* pPage)
{
    m_pOwner = pOwner;
    m_pOwnerPage = pPage;
}

void COutRoute_Dlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kFaderId, m_slider);
    DDX_Control(pDX, kGainFieldId, m_editGain);
    DDX_Control(pDX, kGainSpinId, m_spinGain);
    DDX_Control(pDX, kChannelId, m_btnChannel);
    DDX_Control(pDX, kPolarityId, m_btnPolarity);
    DDX_Control(pDX, kRoleId, m_btnRole);
    DDX_Control(pDX, kOnId, m_btnOn);
}

BOOL COutRoute_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nLinkedMark = 0;

    m_btnOn.SetBitmaps(kOnOffBmp, kOnOffHotBmp, kOnOffPressedBmp, kOnOnBmp, kOnOnHotBmp, kOnOnPressedBmp);
    m_btnOn.SetDisabledBitmaps(kOnOffDisabledBmp, kOnOnDisabledBmp);

    m_spinGain.SetBuddy(&m_editGain);
    m_spinGain.SetRange32(0, GainMax());

    const SOutputProfile& gain = GetChannelProfile().output;
    m_editGain.SetStep(gain.gainStepDb);
    m_editGain.SetOffset(-gain.gainOffsetDb);
    m_editGain.SetKind(25, "");
    m_editGain.SetLimitText(6);
    m_editGain.SetFont(&g_fontArial14);
    m_editGain.SetBuddySlider(&m_slider);

    m_slider.SetBitmapChannel(kChannelBmp, kChannelBmp, FALSE);
    m_slider.SetBitmapThumb(kThumbBmp, kThumbActiveBmp, TRUE, CBitmapSlider::kKeyFromPixel, 0, 0);
    m_slider.SetBitmapThumbDisabled(kThumbDisabledBmp);
    m_slider.SetRange(0, GainMax(), FALSE);
    m_slider.SetMargins(25, 7, 0, 2);
    m_slider.SetBuddyEdit(&m_editGain);

    m_btnRole.SetBitmaps(kRoleBmp, kRoleHotBmp, kRolePressedBmp, kRolePressedBmp, kRolePressedBmp, kRolePressedBmp);
    m_btnRole.SetTextColors(kRoleText, kRoleTextHot, kRoleTextHot, kRoleText, kRoleText, kRoleText);
    m_btnRole.SetDisabledBitmaps(kRoleDisabledBmp, kRoleDisabledBmp);
    m_btnRole.SetDisabledTextColor(kRoleTextDisabled);
    m_btnRole.SetFonts(&g_fontArial14, &g_fontArial14, &g_fontArial14, &g_fontArial14, &g_fontArial14,
                       &g_fontArial14);
    m_btnRole.SetDisabledFont(&g_fontArial14);

    m_menuCopyPaste.LoadMenu(kCopyPasteMenu);
    ApplyLanguage();
    return TRUE;
}

// ------------------------------------------------------------ images

void COutRoute_Dlg::SetBackgroundBitmaps(UINT normal, UINT hover, UINT, UINT selected)
{
    const UINT ids[4] = {normal, hover, hover, selected};
    for (int i = 0; i < 4; ++i) {
        m_bmBackground[i].DeleteObject();
        m_bmBackground[i].LoadBitmap(ids[i]);
    }
    if (m_bmBackground[3].GetSafeHandle()) {
        const CSize size = m_bmBackground[3].GetSize();
        m_nBkHeight = size.cy;
        m_nBkWidth = size.cx;
    }
}

void COutRoute_Dlg::SetLinkedBitmaps(UINT linked, UINT linkedHover)
{
    m_bmBackground[5].DeleteObject();
    m_bmBackground[5].LoadBitmap(linked);
    m_bmBackground[6].DeleteObject();
    m_bmBackground[6].LoadBitmap(linkedHover);
}

void COutRoute_Dlg::SetDisabledBitmap(UINT disabled)
{
    m_bmBackground[4].DeleteObject();
    m_bmBackground[4].LoadBitmap(disabled);
}

void COutRoute_Dlg::OnPaint()
{
    CPaintDC dc(this);
    CBitmap& bmp = m_bmBackground[0];
    if (!bmp.GetSafeHandle())
        return;
    const CSize size = bmp.GetSize();
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&bmp);
    dc.BitBlt(0, 0, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

BOOL COutRoute_Dlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// ------------------------------------------------------------ showing the model

CKTV_OutData* COutRoute_Dlg::LookUpData()
{
    CKTV_Data* model = m_pOwnerPage ? m_pOwnerPage->GetStripModel() : nullptr;
    m_pData = (model && m_nOutput >= 0 && m_nOutput < kOutputChannelCount) ? model->GetOutputChannel(m_nOutput)
                                                                             : nullptr;
    return m_pData;
}

void COutRoute_Dlg::RefreshFromData()
{
    // A stored value outside a field's range is brought into it quietly.
    CRefreshScope refresh;
    CKTV_OutData* data = LookUpData();
    if (!data)
        return;
    m_nOn = data->IsChannelOn();
    m_btnOn.SetSelected(m_nOn != 0);
    m_nPolarity = data->GetPolarity();
    m_btnPolarity.SetSelected(m_nPolarity != 0);
    m_nGain = data->GetEffectiveGain();
    m_spinGain.SetPos(m_nGain);
    // The fader shows a damaged gain at the end of its travel.
    m_slider.SetInvertedPos(std::clamp(m_nGain, 0, GainMax()));
}

void COutRoute_Dlg::RefreshGain()
{
    CKTV_OutData* data = LookUpData();
    if (!data)
        return;
    m_nGain = data->GetEffectiveGain();
    // The field takes only codes within its range: a damaged gain shows clamped.
    const int shown = std::clamp(m_nGain, 0, GainMax());
    m_editGain.SetValue(shown);
    m_slider.SetInvertedPos(shown);
}

void COutRoute_Dlg::RefreshPolarity()
{
    CKTV_OutData* data = LookUpData();
    if (!data)
        return;
    m_nPolarity = data->GetPolarity();
    m_btnPolarity.SetSelected(m_nPolarity != 0);
}

void COutRoute_Dlg::ApplyLanguage()
{
    if (IsChineseUi()) {
        m_btnPolarity.SetBitmaps(kPolarityCnBmp, kPolarityCnBmp + 1, kPolarityCnBmp + 2, kPolarityCnBmp + 3,
                                 kPolarityCnBmp + 4, kPolarityCnBmp + 5);
        m_btnPolarity.SetDisabledBitmaps(kPolarityCnDisabledBmp, kPolarityCnDisabledBmp + 1);
    } else {
        m_btnPolarity.SetBitmaps(kPolarityEnBmp, kPolarityEnBmp + 1, kPolarityEnBmp + 2, kPolarityEnBmp + 3,
                                 kPolarityEnBmp + 4, kPolarityEnBmp + 5);
        m_btnPolarity.SetDisabledBitmaps(kPolarityEnDisabledBmp, kPolarityEnDisabledBmp + 1);
    }
    m_editGain.RefreshOffText();
}

void COutRoute_Dlg::ShowRoleName()
{
    int role = RoleAt(m_nOutput);
    if (role < 0 || role >= kRoleCodeCount)
        role = 0;  // a damaged code names no speaker
    CString label;
    label.LoadString((IsChineseUi() ? kRoleLabelCn : kRoleLabelEn) + static_cast<UINT>(role));
    m_btnRole.SetWindowText(label);
}

void COutRoute_Dlg::SetLinkedMark(BOOL linked)
{
    m_nLinkedMark = linked ? 1 : 0;
    m_btnChannel.SetSelected(linked);
}

void COutRoute_Dlg::SetLinkMark(BOOL on)
{
    m_nLinkMark = on ? 1 : 0;
    const UINT onIds[3] = {786, 785, 784};
    const UINT offIds[3] = {784, 785, 786};
    std::memcpy(m_linkMarkBmps, on ? onIds : offIds, sizeof m_linkMarkBmps);
}

void COutRoute_Dlg::EnableStrip(BOOL enable)
{
    if (RoleAt(m_nOutput) == 0) {
        m_btnRole.EnableWindow(enable);
        m_btnOn.EnableWindow(enable);
        m_btnPolarity.EnableWindow(enable);
        m_editGain.EnableWindow(enable);
        m_slider.Enable(enable);
        m_btnChannel.EnableWindow(enable);
        Invalidate();
        EnableWindow(enable);
        return;
    }
    if (!enable) {
        // An output with a role keeps its levels editable; only its role is locked.
        m_btnRole.EnableWindow(FALSE);
        return;
    }
    if (!m_btnOn.IsWindowEnabled()) {
        m_btnOn.EnableWindow(TRUE);
        m_btnPolarity.EnableWindow(TRUE);
        m_editGain.EnableWindow(TRUE);
        m_slider.Enable(TRUE);
        m_btnChannel.EnableWindow(TRUE);
    }
    if (!m_btnRole.IsWindowEnabled()) {
        m_btnRole.EnableWindow(TRUE);
        Invalidate();
        EnableWindow(TRUE);
    }
}

// ------------------------------------------------------------ buttons, gain

void COutRoute_Dlg::Post(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->PostMessage(message, wParam, lParam);
}

void COutRoute_Dlg::OnChannelButton()
{
    if (m_nLinkedMark && g_selectedOutput == m_nOutput)
        return;
    Post(WM_OUTSTRIP_SELECT, static_cast<WPARAM>(m_nOutput), 0);
}

void COutRoute_Dlg::OnMuteButton()
{
    CKTV_OutData* data = LookUpData();
    if (!data)
        return;
    m_nOn = data->IsChannelOn() ? 0 : 1;
    data->SetChannelOn(m_nOn);
    m_btnOn.SetSelected(m_nOn);
}

void COutRoute_Dlg::OnPolarityButton()
{
    CKTV_OutData* data = LookUpData();
    if (!data)
        return;
    m_nPolarity = data->GetPolarity() ? 0 : 1;
    data->SetPolarity(m_nPolarity);
    m_btnPolarity.SetSelected(m_nPolarity);
}

void COutRoute_Dlg::OnGainCommitted()
{
    CKTV_OutData* data = LookUpData();
    if (!data)
        return;
    const int v = m_spinGain.GetPos();
    if (v == data->GetEffectiveGain())
        return;
    data->SetGain(v);
    m_nGain = v;
    if (!data->IsChannelOn()) {
        data->SetChannelOn(1);
        m_nOn = 1;
        m_btnOn.SetSelected(TRUE);
    }
    m_slider.SetInvertedPos(v);
    if (m_pOwnerPage)
        m_pOwnerPage->RefreshPartnerStripGains(m_nOutput);
}

LRESULT COutRoute_Dlg::FromFader(WPARAM wParam, BOOL released)
{
    if (wParam != kFaderId)
        return TRUE;
    // Looked up here too: a fader moved before the first refresh has no
    // data object yet.
    CKTV_OutData* data = LookUpData();
    if (!data)
        return TRUE;
    const int v = m_slider.GetInvertedPos();
    if (v != data->GetEffectiveGain()) {
        data->SetGain(v);
        m_nGain = v;
        m_spinGain.SetPos(v);
        if (!data->IsChannelOn()) {
            data->SetChannelOn(1);
            m_nOn = 1;
            m_btnOn.SetSelected(TRUE);
            m_spinGain.SetPos(v);
        }
        if (m_pOwnerPage)
            m_pOwnerPage->RefreshPartnerStripGains(m_nOutput);
    }
    if (released)
        m_editGain.SetFocus();
    return TRUE;
}

LRESULT COutRoute_Dlg::OnSliderMoving(WPARAM wParam, LPARAM)
{
    return FromFader(wParam, FALSE);
}

LRESULT COutRoute_Dlg::OnSliderMoved(WPARAM wParam, LPARAM)
{
    return FromFader(wParam, TRUE);
}

// ------------------------------------------------------------ role menu

void COutRoute_Dlg::OnRoleButton()
{
    if (m_nOutput < 0 || m_nOutput >= kOutputChannelCount)
        return;
    CRect rc;
    m_btnRole.GetWindowRect(&rc);

    // The menu offers what the other seven outputs leave: a snapshot taken
    // with this output's role out of the table.
    BYTE saved[kRoleTableSize];
    std::memcpy(saved, g_roleTable, sizeof saved);
    const int n = m_nOutput;
    const int r = g_roleTable[kRoleTableOutputs + n];
    ReleaseRole(r, n);
    g_roleTable[kRoleTableOutputs + n] = 0;
    AssignRole(0, 0);
    std::memcpy(m_roleSnapshot, g_roleTable, sizeof m_roleSnapshot);
    ReleaseRole(0, n);
    g_roleTable[kRoleTableOutputs + n] = static_cast<BYTE>(r);
    AssignRole(r, 0);
    // The rules need not undo exactly what they did (a role two outputs
    // blocked is freed by one release): the table ends as it began.
    std::memcpy(g_roleTable, saved, sizeof saved);
    m_roleSnapshot[kRoleTableOutputs + n] = static_cast<BYTE>(r);

    UpdateRoleMenu();
    CMenu* popup = g_roleMenu.GetSubMenu(0);
    if (!popup)
        return;
    g_roleMenuOpen = 1;
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.left, rc.bottom + 2, this);
    g_roleMenuOpen = 0;
}

void COutRoute_Dlg::UpdateRoleMenu()
{
    CMenu* popup = g_roleMenu.GetSubMenu(0);
    if (!popup)
        return;
    const int own = m_roleSnapshot[kRoleTableOutputs + m_nOutput];
    for (int code = 0; code < kRoleCodeCount; ++code) {
        const UINT id = kRoleCommand + static_cast<UINT>(code);
        if (code == 0) {
            popup->EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED);
            continue;
        }
        if (code == own) {
            popup->CheckMenuItem(id, MF_BYCOMMAND | MF_CHECKED);
            popup->EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED);
            continue;
        }
        switch (m_roleSnapshot[code]) {
        case kRoleTaken:
            popup->CheckMenuItem(id, MF_BYCOMMAND | MF_CHECKED);
            popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
            break;
        case kRoleBlocked:
            popup->CheckMenuItem(id, MF_BYCOMMAND | MF_UNCHECKED);
            popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
            break;
        case kRoleFree:
            popup->CheckMenuItem(id, MF_BYCOMMAND | MF_UNCHECKED);
            popup->EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED);
            break;
        default:
            break;
        }
    }
}

void COutRoute_Dlg::OnRoleCommand(UINT nID)
{
    const int role = static_cast<int>(nID - kRoleCommand);
    if (RoleAt(m_nOutput) == role)
        return;
    Post(WM_OUTSTRIP_ROLE, static_cast<WPARAM>(m_nOutput), static_cast<LPARAM>(role));
}

// ------------------------------------------------------------ copy and paste

void COutRoute_Dlg::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (CMenu* popup = m_menuCopyPaste.GetSubMenu(0)) {
        const BOOL cn = IsChineseUi();
        // Texts first: replacing an entry also resets its state.
        popup->ModifyMenu(0, MF_BYPOSITION | MF_STRING, kCopyCommand, cn ? "复制" : "Copy");
        popup->ModifyMenu(1, MF_BYPOSITION | MF_STRING, kPasteCommand, cn ? "粘贴" : "Paste");
        popup->EnableMenuItem(1, MF_BYPOSITION | (g_copySource.index < 0 ? MF_GRAYED : MF_ENABLED));
        POINT cursor{0, 0};
        GetCursorPos(&cursor);
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    }
    CDialog::OnRButtonDown(nFlags, point);
}

void COutRoute_Dlg::OnCopyCommand()
{
    g_copySource.Select(m_nOutput);
}

void COutRoute_Dlg::OnPasteCommand()
{
    OnPaste(0, TRUE);
}

LRESULT COutRoute_Dlg::OnCopy(WPARAM, LPARAM)
{
    g_copySource.Select(m_nOutput);
    return 0;
}

BOOL COutRoute_Dlg::ConfirmPaste(int source, int target)
{
    CString text;
    if (IsChineseUi())
        text = CString("是否拷贝") + OutputName(source) + "的数据到" + OutputName(target);
    else
        text = CString("Whether copy ") + OutputName(source) + " data to " + OutputName(target);
    return AfxMessageBox(text, MB_YESNO, kCodePromptCaption) == IDYES;
}

LRESULT COutRoute_Dlg::OnPaste(WPARAM, LPARAM lParam)
{
    const int target = m_nOutput;
    if (HasLinkPartner(target)) {
        CString text;
        m_btnRole.GetWindowText(text);
        if (IsChineseUi())
            text += "已经联调,禁止通道拷贝";
        AfxMessageBox(text, MB_OK, kCodeAppName);
        return 0;
    }
    const int source = g_copySource.index;
    if (source < 0 || source == target)
        return 0;
    if (!ConfirmPaste(source, target))
        return 0;
    Post(WM_OUTSTRIP_PASTE, static_cast<WPARAM>(source), static_cast<LPARAM>(target));
    if (lParam && !(m_nLinkedMark && g_selectedOutput == target))
        Post(WM_OUTSTRIP_SELECT, static_cast<WPARAM>(target), 0);
    return 0;
}

// ------------------------------------------------------------ keys

LRESULT COutRoute_Dlg::OnEditKey(WPARAM wParam, LPARAM lParam)
{
    Post(WM_NUMEDIT_KEY, wParam, lParam);
    return 0;
}

BOOL COutRoute_Dlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_LBUTTONDOWN)
        SetFocus();
    if (pMsg->message == WM_KEYDOWN) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        if (GetKeyState(VK_CONTROL) < 0) {
            if (key == 'C')
                PostMessage(WM_OUTSTRIP_COPY, 0, 0);
            else if (key == 'V')
                PostMessage(WM_OUTSTRIP_PASTE, 0, 0);
        }
        if (key == VK_RETURN || key == VK_TAB) {
            CWnd* focus = GetFocus();
            if (focus && focus->GetClassName().CompareNoCase("Edit") == 0) {
                const WPARAM id = static_cast<WPARAM>(focus->GetDlgCtrlID());
                if (key == VK_RETURN)
                    Post(WM_FIELD_ENTER, id, 0);
                else
                    Post(WM_NUMEDIT_KEY, id, VK_RIGHT);
            }
            return TRUE;
        }
        if (key == VK_ESCAPE) {
            // Leaving the field applies what was typed; the key goes on
            // without the dialog's own handling (no cancel).
            SetFocus();
            return FALSE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}
