/*
 * Provides what output strips have in common: the role key and its menu, the on key, background
 * images, and copying one output onto another. Role choices, pastes and selections are not carried
 * out here but posted to the owner window as output numbers and role codes; without a created
 * owner window they are dropped. The role table, role menu, copy source and selected output are
 * globals shared between strips, so the menu has to be brought up to date at each opening. Derived
 * strips add their own behaviour through virtual methods for muting, enabling, selection and keys.
 */
#include "pages/OutStripBase.h"

#include <cstring>

#include "controls/RoleMenu.h"
#include "controls/SharedFonts.h"
#include "model/CopySource.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiApi.h"

namespace {

enum : UINT {
    kStripRoleBmp = 594, kStripRoleHotBmp = 595, kStripRolePressedBmp = 596, kStripRoleDisabledBmp = 641,
    kStripCopyPasteMenu = 171,
    kStripRoleLabelEn = 6200, kStripRoleLabelCn = 6300,
};

constexpr COLORREF kStripRoleText = RGB(220, 220, 220);
constexpr COLORREF kStripRoleTextHot = RGB(255, 102, 0);
constexpr COLORREF kStripRoleTextDisabled = RGB(210, 210, 210);
constexpr UINT kStripCodeAppName = 0;
constexpr UINT kStripCodePromptCaption = static_cast<UINT>(-2);

// The table has two parts: a state for each role code and, from kRoleTableOutputs on, the code
// each output holds. An output number out of range gives 0, the same as an output without a role.
int StripRoleAt(int output)
{
    return (output >= 0 && output < kOutputChannelCount) ? g_roleTable[kRoleTableOutputs + output] : 0;
}

CString StripOutputName(int output)
{
    return (output >= 0 && output < kOutputChannelCount) ? g_outputLabels[output] : CString();
}

}  // namespace

BEGIN_MESSAGE_MAP(COutStripBase, CDialog)
    ON_BN_CLICKED(COutStripBase::kOnId, &COutStripBase::OnMuteButton)
    ON_BN_CLICKED(COutStripBase::kRoleId, &COutStripBase::OnRoleButton)
    ON_COMMAND_RANGE(COutStripBase::kRoleCommand, COutStripBase::kRoleCommand + kRoleCodeCount - 1,
                     &COutStripBase::OnRoleCommand)
    ON_COMMAND(COutStripBase::kCopyCommand, &COutStripBase::OnCopyCommand)
    ON_COMMAND(COutStripBase::kPasteCommand, &COutStripBase::OnPasteCommand)
    ON_MESSAGE(WM_OUTSTRIP_COPY, &COutStripBase::OnCopy)
    ON_MESSAGE(WM_OUTSTRIP_PASTE, &COutStripBase::OnPaste)
END_MESSAGE_MAP()

COutStripBase::COutStripBase(UINT nIDTemplate, CWnd* pOwner) : CDialog(nIDTemplate, pOwner), m_pOwner(pOwner) {}

COutStripBase::~COutStripBase() = default;

void COutStripBase::SetOwner(CWnd* pOwner, IOutStripOwner* pPage)
{
    // Two links to the owner: the window receives posted messages, the interface is for direct
    // calls such as asking for the model.
    m_pOwner = pOwner;
    m_pOwnerPage = pPage;
}

void COutStripBase::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kRoleId, m_btnRole);
    DDX_Control(pDX, kOnId, m_btnOn);
}

void COutStripBase::SetPlainRoleLook()
{
    m_btnRole.SetBitmaps(kStripRoleBmp, kStripRoleHotBmp, kStripRolePressedBmp, kStripRolePressedBmp,
                         kStripRolePressedBmp, kStripRolePressedBmp);
    m_btnRole.SetTextColors(kStripRoleText, kStripRoleTextHot, kStripRoleTextHot, kStripRoleText, kStripRoleText,
                            kStripRoleText);
}

void COutStripBase::SetUpRoleButtonAndMenu()
{
    SetPlainRoleLook();
    m_btnRole.SetDisabledBitmaps(kStripRoleDisabledBmp, kStripRoleDisabledBmp);
    m_btnRole.SetDisabledTextColor(kStripRoleTextDisabled);
    m_btnRole.SetFonts(&g_fontArial14, &g_fontArial14, &g_fontArial14, &g_fontArial14, &g_fontArial14,
                       &g_fontArial14);
    m_btnRole.SetDisabledFont(&g_fontArial14);
    // Loaded once and kept; OnRButtonDown rewrites its entries at each opening.
    m_menuCopyPaste.LoadMenu(kStripCopyPasteMenu);
}

// ------------------------------------------------------------ images

void COutStripBase::SetBackgroundBitmaps(UINT normal, UINT hover, UINT, UINT selected)
{
    // The hover image fills slots 1 and 2, and the unnamed third argument is ignored. Slot 0 is
    // normal and 3 selected; the setters below fill 4 with the disabled image and 5 and 6 with the
    // linked pair.
    const UINT ids[4] = {normal, hover, hover, selected};
    for (int i = 0; i < 4; ++i) {
        m_bmBackground[i].DeleteObject();
        m_bmBackground[i].LoadBitmap(ids[i]);
    }
    // The strip's size follows the selected image, and stays as it was when that image fails to
    // load.
    if (m_bmBackground[3].GetSafeHandle()) {
        const CSize size = m_bmBackground[3].GetSize();
        m_nBkHeight = size.cy;
        m_nBkWidth = size.cx;
    }
}

void COutStripBase::SetLinkedBitmaps(UINT linked, UINT linkedHover)
{
    m_bmBackground[5].DeleteObject();
    m_bmBackground[5].LoadBitmap(linked);
    m_bmBackground[6].DeleteObject();
    m_bmBackground[6].LoadBitmap(linkedHover);
}

void COutStripBase::SetDisabledBitmap(UINT disabled)
{
    m_bmBackground[4].DeleteObject();
    m_bmBackground[4].LoadBitmap(disabled);
}

// One slot gives the picture and the other the extent to copy. BitBlt does not scale, so a picture
// larger than the extent is cut off.
void COutStripBase::PaintBackground(int slot, int sizeSlot)
{
    // Must exist even when there is nothing to draw, since it validates the window and ends the
    // run of WM_PAINT messages.
    CPaintDC dc(this);
    CBitmap& bmp = m_bmBackground[slot];
    CBitmap& sized = m_bmBackground[sizeSlot];
    if (!bmp.GetSafeHandle() || !sized.GetSafeHandle())
        return;
    const CSize size = sized.GetSize();
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&bmp);
    dc.BitBlt(0, 0, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    // Takes the bitmap out of the memory context again, so that the setters above can delete it
    // later.
    mem.SelectObject(old);
}

BOOL COutStripBase::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// ------------------------------------------------------------ role label, lock

void COutStripBase::ShowRoleName()
{
    int role = StripRoleAt(m_nOutput);
    if (role < 0 || role >= kRoleCodeCount)
        role = 0;  // a damaged code names no speaker
    CString label;
    // The texts are numbered in step with the role codes: role 3 loads 6203 in English and 6303 in
    // Chinese, and role 0 has a text of its own.
    label.LoadString((IsChineseUi() ? kStripRoleLabelCn : kStripRoleLabelEn) + static_cast<UINT>(role));
    m_btnRole.SetWindowText(label);
}

void COutStripBase::EnableStrip(BOOL enable)
{
    // Without a role the whole strip follows the flag, down to its own window.
    if (StripRoleAt(m_nOutput) == 0) {
        m_btnRole.EnableWindow(enable);
        m_btnOn.EnableWindow(enable);
        EnableOwnControls(enable);
        Invalidate();
        EnableWindow(enable);
        return;
    }
    if (!enable) {
        // An output with a role keeps its levels editable; only its role is locked.
        m_btnRole.EnableWindow(FALSE);
        return;
    }
    // The on key may still be off from a time when the output had no role. Testing first avoids
    // enabling again what is already enabled.
    if (!m_btnOn.IsWindowEnabled()) {
        m_btnOn.EnableWindow(TRUE);
        EnableOwnControls(TRUE);
    }
    // A disabled role key also stands for a strip window that may be disabled, so the two are
    // enabled together.
    if (!m_btnRole.IsWindowEnabled()) {
        m_btnRole.EnableWindow(TRUE);
        Invalidate();
        EnableWindow(TRUE);
    }
}

void COutStripBase::EnableOwnControls(BOOL) {}

// ------------------------------------------------------------ posting

void COutStripBase::Post(UINT message, WPARAM wParam, LPARAM lParam)
{
    // An owner that is not set, or has no window yet, makes this a quiet no-op.
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->PostMessage(message, wParam, lParam);
}

void COutStripBase::PostSelect()
{
    // Dropped only if the strip is both marked and already selected; a selected strip without the
    // mark posts again.
    if (CarriesSelection() && g_selectedOutput == m_nOutput)
        return;
    Post(WM_OUTSTRIP_SELECT, static_cast<WPARAM>(m_nOutput), 0);
}

// ------------------------------------------------------------ role menu

void COutStripBase::OnRoleButton()
{
    if (m_nOutput < 0 || m_nOutput >= kOutputChannelCount)
        return;
    CRect rc;
    m_btnRole.GetWindowRect(&rc);

    // The menu offers what the other seven outputs leave: a snapshot taken
    // with this output's role out of the table.
    BYTE saved[kRoleTableSize];
    std::memcpy(saved, g_roleTable, sizeof saved);
    // The role is released while the table still names it for this output, and only then is the
    // entry cleared. After the snapshot the same steps run with 0 and the old role exchanged.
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
    // The snapshot was taken with this entry cleared; UpdateRoleMenu needs the real code back to
    // find the output's own role.
    m_roleSnapshot[kRoleTableOutputs + n] = static_cast<BYTE>(r);

    // Comes after the table is restored, so the early return below leaves no trace in it.
    UpdateRoleMenu();
    CMenu* popup = g_roleMenu.GetSubMenu(0);
    if (!popup)
        return;
    // TrackPopupMenu returns only when the menu has closed, so the flag is set for just the time
    // it is open.
    g_roleMenuOpen = 1;
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.left, rc.bottom + 2, this);
    g_roleMenuOpen = 0;
}

void COutStripBase::UpdateRoleMenu()
{
    CMenu* popup = g_roleMenu.GetSubMenu(0);
    if (!popup)
        return;
    // Relies on OnRoleButton having checked the output number and filled the snapshot.
    const int own = m_roleSnapshot[kRoleTableOutputs + m_nOutput];
    for (int code = 0; code < kRoleCodeCount; ++code) {
        const UINT id = kRoleCommand + static_cast<UINT>(code);
        // Code 0 stays selectable whatever other outputs hold, so a role can be given up at any
        // time.
        if (code == 0) {
            popup->EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED);
            continue;
        }
        // The output's own role is ticked but not greyed; choosing it again is dropped in
        // OnRoleCommand.
        if (code == own) {
            popup->CheckMenuItem(id, MF_BYCOMMAND | MF_CHECKED);
            popup->EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED);
            continue;
        }
        // A taken role is ticked and grey, a blocked one only grey. Each case sets both the tick
        // and the grey state, because the shared menu still carries what the last strip left
        // there.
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

void COutStripBase::OnRoleCommand(UINT nID)
{
    // The command ids follow the role codes, so kRoleCommand + 5 means role 5.
    const int role = static_cast<int>(nID - kRoleCommand);
    if (StripRoleAt(m_nOutput) == role)
        return;
    // The table and the label stay as they are here; they change only if the page accepts the
    // role.
    Post(WM_OUTSTRIP_ROLE, static_cast<WPARAM>(m_nOutput), static_cast<LPARAM>(role));
}

// ------------------------------------------------------------ copy and paste

void COutStripBase::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (CMenu* popup = m_menuCopyPaste.GetSubMenu(0)) {
        const BOOL cn = IsChineseUi();
        // Texts first: replacing an entry also resets its state.
        popup->ModifyMenu(0, MF_BYPOSITION | MF_STRING, kCopyCommand, cn ? "复制" : "Copy");
        popup->ModifyMenu(1, MF_BYPOSITION | MF_STRING, kPasteCommand, cn ? "粘贴" : "Paste");
        // A negative index means that no output has been copied yet, so Paste is greyed.
        popup->EnableMenuItem(1, MF_BYPOSITION | (g_copySource.index < 0 ? MF_GRAYED : MF_ENABLED));
        POINT cursor{0, 0};
        GetCursorPos(&cursor);
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    }
    CDialog::OnRButtonDown(nFlags, point);
}

void COutStripBase::OnCopyCommand()
{
    g_copySource.Select(m_nOutput);
}

void COutStripBase::OnPasteCommand()
{
    // TRUE marks a paste from the menu, which also selects the target; Ctrl+V arrives with 0 and
    // leaves the selection alone.
    OnPaste(0, TRUE);
}

LRESULT COutStripBase::OnCopy(WPARAM, LPARAM)
{
    g_copySource.Select(m_nOutput);
    return 0;
}

BOOL COutStripBase::ConfirmPaste(int source, int target)
{
    CString text;
    if (IsChineseUi())
        text = CString("是否拷贝") + StripOutputName(source) + "的数据到" + StripOutputName(target);
    else
        text = CString("Whether copy ") + StripOutputName(source) + " data to " + StripOutputName(target);
    return AfxMessageBox(text, MB_YESNO, kStripCodePromptCaption) == IDYES;
}

LRESULT COutStripBase::OnPaste(WPARAM, LPARAM lParam)
{
    // A fixed copy keeps the question and the post on the same output, since the message boxes run
    // a message loop of their own.
    const int target = m_nOutput;
    // A linked target is refused with a message before anything else is looked at.
    if (HasLinkPartner(target)) {
        CString text;
        m_btnRole.GetWindowText(text);
        if (IsChineseUi())
            text += "已经联调,禁止通道拷贝";
        AfxMessageBox(text, MB_OK, kStripCodeAppName);
        return 0;
    }
    const int source = g_copySource.index;
    // With nothing copied, or a paste onto the source itself, it ends without a message.
    if (source < 0 || source == target)
        return 0;
    if (!ConfirmPaste(source, target))
        return 0;
    // Sent to the page this message carries source and target, while the one a strip posts to
    // itself carries zeros. It goes out before the selection, and posted messages keep their
    // order, so the page gets the paste first.
    Post(WM_OUTSTRIP_PASTE, static_cast<WPARAM>(source), static_cast<LPARAM>(target));
    // From the menu the target becomes the page's output too.
    if (lParam)
        PostSelect();
    return 0;
}

// ------------------------------------------------------------ keys

BOOL COutStripBase::PreTranslateMessage(MSG* pMsg)
{
    // Takes the focus out of an open field before the click is handled. The click is not consumed
    // and still reaches the control under it.
    if (pMsg->message == WM_LBUTTONDOWN)
        SetFocus();
    // GetKeyState is negative while the key is held down.
    if (pMsg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        if (key == 'C')
            PostMessage(WM_OUTSTRIP_COPY, 0, 0);
        else if (key == 'V')
            PostMessage(WM_OUTSTRIP_PASTE, 0, 0);
    }
    // Ctrl+C and Ctrl+V come here as well, so an edit field still gets them for its own text.
    return TranslateStripKey(pMsg);
}

BOOL COutStripBase::TranslateStripKey(MSG* pMsg)
{
    // An override must finish with this CDialog call too, not with the method above, which would
    // call it again.
    return CDialog::PreTranslateMessage(pMsg);
}
