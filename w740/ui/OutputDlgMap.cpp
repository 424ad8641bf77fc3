// This editor's output map on its output page: one role button per output
// with a role, the role change from a bar's menu, the lock that holds the
// bars, the left/right link, the reset to empty or default roles, and the
// map files.
#include <algorithm>

#include "controls/BandRow.h"
#include "controls/LinkDlgs.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/ModelProfile.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "model/SpeakerGroups.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/OutputMapLoader.h"
#include "pages/OutputRoleWidgets.h"
#include "pages/PageHost.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/DataExchange.h"
#include "shell/ReMap_Dlg.h"
#include "w740/OutputMapLock.h"
#include "w740/ui/OutputDlg.h"

namespace w740 {

namespace {

// The map keys' pictures by language (Chinese, English): lock and link with
// their latched looks, reset, load and save with three states.
struct SMapKeyImages {
    UINT cn[6];
    UINT en[6];
};
// Row k belongs to m_btnMap[k] and to control id kLockMap + k, so rows, keys and ids must keep one
// order. Each row lists its ids in the argument order of SetBitmaps, and keys with three pictures
// fill the other slots with 0.
constexpr SMapKeyImages kMapKeyImages[5] = {
    {{4394, 4392, 4390, 4411, 4393, 4393}, {600, 599, 597, 4412, 607, 607}},
    {{4399, 4397, 4395, 4413, 4398, 4398}, {604, 603, 601, 4414, 608, 608}},
    {{4403, 4402, 4402, 0, 0, 0}, {4407, 4406, 4406, 0, 0, 0}},
    {{4930, 4931, 4932, 0, 0, 0}, {4940, 4941, 4942, 0, 0, 0}},
    {{4933, 4934, 4935, 0, 0, 0}, {4943, 4944, 4945, 0, 0, 0}},
};

// The role byte of an output. A code at or above kRoleCodeCount reads as 0, no role, so the result
// can go straight to the role widgets and buttons. The output number is not checked here; callers
// pass 0 to kStripCount - 1.
int MapRoleOf(int output)
{
    const int role = g_roleTable[kRoleTableOutputs + output];
    return role < kRoleCodeCount ? role : 0;
}

const CString& MapCaption()
{
    return IsChineseUi() ? g_titlePromptCn : g_titlePromptEn;
}

CString MapText(const char* chinese, const char* english)
{
    return IsChineseUi() ? chinese : english;
}

}  // namespace

void COutputDlg::DoDataExchange(CDataExchange* pDX)
{
    ::COutputDlg::DoDataExchange(pDX);
    for (int i = 0; i < kChannelButtons; ++i)
        DDX_Control(pDX, kChannelButton + static_cast<UINT>(i), ChannelButton(i));
    for (int k = 0; k < 3; ++k)
        DDX_Control(pDX, kLinkMark + static_cast<UINT>(k), LinkMarkPicture(k));
    for (int k = 0; k < 5; ++k)
        DDX_Control(pDX, kLockMap + static_cast<UINT>(k), m_btnMap[k]);
}

BOOL COutputDlg::OnInitDialog()
{
    ::COutputDlg::OnInitDialog();
    // Start-up loaded the Chinese menu; an English start shows the English one.
    LoadRoleMenu();
    ApplyLanguageImages();
    ApplyMapKeyImages();
    // Line A's role pictures on the role buttons.
    for (int role = 1; role < kRoleCodeCount; ++role) {
        const SOutputRoleWidgets& w = OutputRoleWidgets(role);
        CBtnPng& b = RoleButton(role);
        b.LoadImages(w.buttonImage, w.buttonImage + 1, w.buttonImage + 2);
        // A selected button uses the third picture for all three states, so its look does not
        // change while it stays selected.
        b.LoadSelectedImages(w.buttonImage + 2, w.buttonImage + 2, w.buttonImage + 2);
    }
    RefreshMapButtons();
    // The lock is applied at start only when it is on. With the flag off, ApplyMapLock takes its
    // unlocking path, which also undoes the links.
    if (g_outputMapLocked) {
        LockButton().SetSelected(TRUE);
        ApplyMapLock();
    }
    return TRUE;
}

void COutputDlg::ApplyMapKeyImages()
{
    const BOOL cn = IsChineseUi();
    for (int k = 0; k < 5; ++k) {
        const UINT* ids = cn ? kMapKeyImages[k].cn : kMapKeyImages[k].en;
        // Keys that have no window yet are passed over, so a language change before the page
        // exists does nothing here.
        if (m_btnMap[k].m_hWnd)
            m_btnMap[k].SetBitmaps(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5]);
    }
}

// Turns the role's control id into a button index by its distance from kChannelButton: an id of
// kChannelButton + 5 gives ChannelButton(5). A role without an id falls back to button 0, since a
// reference has to name some button; callers therefore keep role 0 away from this method.
CBtnPng& COutputDlg::RoleButton(int role)
{
    const UINT id = OutputRoleWidgets(role).channelButton;
    return ChannelButton(id ? static_cast<int>(id - kChannelButton) : 0);
}

// ------------------------------------------------------------ role buttons

void COutputDlg::RefreshMapButtons()
{
    if (!m_hWnd)
        return;
    RefreshRoleButtons();
    LockButton().SetSelected(g_outputMapLocked ? TRUE : FALSE);
    LinkLeftRightButton().SetSelected(g_outputLinkOn ? TRUE : FALSE);
}

void COutputDlg::RefreshRoleButtons()
{
    // All buttons are cleared and hidden first, because the loop below touches only buttons whose
    // role is in use and would leave old ones standing.
    for (int i = 0; i < kChannelButtons; ++i) {
        ChannelButton(i).SetSelected(FALSE);
        ChannelButton(i).ShowWindow(SW_HIDE);
    }
    for (int o = 0; o < kStripCount; ++o)
        ShowRoleButton(MapRoleOf(o), o == g_selectedOutput, o);
}

void COutputDlg::ShowRoleButton(int role, BOOL selected, int output)
{
    if (role <= 0 || role >= kRoleCodeCount)
        return;
    CBtnPng& b = RoleButton(role);
    b.SetSelected(selected);
    b.SetIndex(output);
    // Roles up to 21 drop their partners here; roles from 22 up keep the ones already set.
    if (role <= 21)
        b.SetPartners(nullptr, nullptr);
    b.ShowWindow(SW_SHOW);
}

void COutputDlg::HideRoleButton(int role)
{
    if (role <= 0 || role >= kRoleCodeCount)
        return;
    RoleButton(role).ShowWindow(SW_HIDE);
}

// Finds the roles to release in g_roleTable, so it must run before new codes are written there. It
// leaves the table bytes as they are; the caller follows with PutOutputRole for each output.
void COutputDlg::ReleaseAllRoles()
{
    for (int o = 0; o < kStripCount; ++o) {
        const int role = MapRoleOf(o);
        ReleaseRole(role, o);
        HideRoleButton(role);
    }
}

// ------------------------------------------------------------ link partners

void COutputDlg::SetPartnerLinkState(int output, BOOL on)
{
    if (output < 0 || output >= kStripCount)
        return;
    BOOL any = FALSE;
    for (int i = 0; i < kStripCount; ++i) {
        // Partners are the other outputs with the same group number. With groups 0, 0, 2, 3 and
        // output 0 given, only output 1 is marked; output 2 given finds no partner.
        if (i == output || g_outputLinkGroup[i] != g_outputLinkGroup[output])
            continue;
        any = TRUE;
        if (m_bars[i].m_hWnd)
            m_bars[i].SetLinkedState(on);
        const int role = MapRoleOf(i);
        if (role > 0)
            RoleButton(role).SetSelected(on);
    }
    // An output without partners shows no link pictures either.
    for (int k = 0; k < 3; ++k) {
        if (LinkMarkPicture(k).m_hWnd)
            LinkMarkPicture(k).ShowWindow(any && on ? SW_SHOW : SW_HIDE);
    }
    // The graph is touched only when a partner was found, for marking and for clearing alike.
    if (any && GetGraph())
        GetGraph()->ClearActiveFilter(TRUE);
}

void COutputDlg::MarkLinkedOutputs(int output)
{
    SetPartnerLinkState(output, TRUE);
}

void COutputDlg::ClearLinkedMarks(int output)
{
    SetPartnerLinkState(output, FALSE);
}

void COutputDlg::ReleasePairLinkButtons()
{
    // Changes the look of the key alone; g_outputLinkOn keeps its value.
    LinkLeftRightButton().SetSelected(FALSE);
}

// ------------------------------------------------------------ the lock

BOOL COutputDlg::IsStripLockOn() const
{
    return g_outputMapLocked != 0;
}

// Clears the flag and the key but leaves the bars as they are. A caller that wants them enabled
// again runs ApplyMapLock afterwards, as UnlockMapAfterReset does.
void COutputDlg::EndStripLockFlag()
{
    g_outputMapLocked = 0;
    if (m_hWnd)
        LockButton().SetSelected(FALSE);
}

void COutputDlg::EnableStrips(BOOL enable)
{
    for (w740::COutRoute_Dlg& bar : m_bars) {
        if (bar.m_hWnd)
            bar.EnableStrip(enable);
    }
}

void COutputDlg::OnLockMap()
{
    if (g_outputMapLocked) {
        if (AskQuestion(MapText("是否解锁输出配置?", "Whether unlocked output map?"), MB_YESNO, MapCaption()) !=
            IDYES)
            return;
    } else {
        // Locking moves the selection from a role-less output to the first one with a role, so at
        // least one role must exist.
        if (!HasAssignedRole()) {
            AskQuestion(MapText("所有输出配置为空，输出配置不能锁定。",
                                "All output map is empty, the output map could not be locked."),
                        MB_OK, MapCaption());
            return;
        }
        if (AskQuestion(MapText("是否锁定输出配置?", "Whether locking output map?"), MB_YESNO, MapCaption()) != IDYES)
            return;
        // The roles may have gone while the question was open.
        if (!HasAssignedRole()) {
            AfxMessageBox(MapText("所有输出配置为空!", "All output map is null!"));
            return;
        }
    }
    // The flag changes before ApplyMapLock, which sets the bars by its new value.
    g_outputMapLocked = g_outputMapLocked ? 0 : 1;
    LockButton().SetSelected(g_outputMapLocked);
    ApplyMapLock();
}

// ------------------------------------------------------------ left/right link

void COutputDlg::OnLinkLeftRight()
{
    if (g_outputLinkOn) {
        // The map stays locked; only the link goes.
        LinkLeftRightButton().SetSelected(FALSE);
        g_outputLinkOn = 0;
        if (GetView())
            GetView()->ResetOutputLinks();
        return;
    }
    if (!PairMirrorRoles()) {
        AfxMessageBox(MapText("没有左右通道可以联调!", "No link L&R output !"));
        return;
    }
    CAll_Link_Dlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    // Linked outputs need a locked map, so linking turns the lock on by itself, without the
    // question OnLockMap asks.
    if (!g_outputMapLocked) {
        g_outputMapLocked = 1;
        LockButton().SetSelected(TRUE);
        ApplyMapLock();
    }
    // The page is redrawn only when the host reports that it copied settings in the chosen
    // direction. Without ordered pairs or a host nothing is copied, and the link still comes on.
    if (PairMirrorRolesOrdered() && m_pMapHost && m_pMapHost->CopyLinkedPairs(dlg.m_nDirection))
        ShowOutput();
    g_outputLinkOn = 1;
    LinkLeftRightButton().SetSelected(TRUE);
    MarkLinkedOutputs(g_selectedOutput);
}

// ------------------------------------------------------------ roles

LRESULT COutputDlg::OnRoleMessage(WPARAM wParam, LPARAM lParam)
{
    OnRoleChanged(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

void COutputDlg::OnRoleChanged(int output, int role)
{
    if (output < 0 || output >= kStripCount || role < 0 || role >= kRoleCodeCount)
        return;
    // The old role is read and released before the table byte is overwritten; afterwards MapRoleOf
    // would return the new role and the old button would stay visible.
    const int old = MapRoleOf(output);
    ReleaseRole(old, output);
    HideRoleButton(old);
    g_roleTable[kRoleTableOutputs + output] = static_cast<BYTE>(role);
    ShowRoleButton(role, output == g_selectedOutput, output);
    AssignRole(role, 0);
    if (m_bars[output].m_hWnd)
        m_bars[output].ShowRoleName();
    {
        // The inner block ends the model lock before the view is called.
        CModelLock lock;
        g_systemSettings[kSysOutputRoles + output] = static_cast<BYTE>(role);
    }
    // The view presets the output's crossover for the role and sends the routing.
    if (GetView())
        GetView()->SendOutputRouting(output, FALSE);
    // Comes after SendOutputRouting, so that the fields show the crossover preset made there.
    // Other outputs are not on the page and need no reload.
    if (output == g_selectedOutput)
        LoadCrossover();
    RebuildGroupsForMap();
}

// Sets one output's role as part of a whole new map. It neither releases the old role nor sends
// anything: ReleaseAllRoles has to come first, and the groups, the crossover fields and the
// routing follow once, after the last output.
void COutputDlg::PutOutputRole(int output, int role)
{
    g_roleTable[kRoleTableOutputs + output] = static_cast<BYTE>(role);
    ShowRoleButton(role, output == g_selectedOutput, output);
    AssignRole(role, 0);
    if (m_bars[output].m_hWnd)
        m_bars[output].ShowRoleName();
    // Taken only after the button and bar work, and held to the end for both the channel's role
    // and the settings byte. Without a model or channel the settings byte is still written.
    CModelLock lock;
    if (CKTV_OutData* out = GetModel() ? GetModel()->GetOutputChannel(output) : nullptr)
        out->SetSpeakerRole(role);
    g_systemSettings[kSysOutputRoles + output] = static_cast<BYTE>(role);
}

// Runs after the role codes are in place, so a map change over several outputs rebuilds the groups
// once instead of per output.
void COutputDlg::RebuildGroupsForMap()
{
    g_speakerGroups.Build([this] {
        if (LinkIndicator().m_hWnd)
            LinkIndicator().ShowWindow(SW_HIDE);
    });
    UpdateDelayEditMode();
    if (GetGraph())
        GetGraph()->ClearActiveFilter(TRUE);
}

void COutputDlg::UnlockMapAfterReset()
{
    // The routing goes out whether or not the map was locked; only the steps after it depend on
    // the lock.
    if (GetView())
        GetView()->SendOutputRouting(0, TRUE);
    if (!g_outputMapLocked)
        return;
    EndStripLockFlag();
    ApplyMapLock();
}

// ------------------------------------------------------------ reset

void COutputDlg::OnResetMap()
{
    CReMap_Dlg dlg(this);
    dlg.DoModal();
    const int result = dlg.m_nResult;
    // Any other result, such as a closed dialog, leaves the map untouched.
    if (result != CReMap_Dlg::kEmptiedResult && result != CReMap_Dlg::kDefaultResult)
        return;
    // Every old role goes before any new one is set. If outputs 0 and 1 swapped roles 3 and 4 one
    // at a time, output 0 would show button 4 and the release of output 1's old role would hide it
    // again.
    ReleaseAllRoles();
    const BOOL defaults = result == CReMap_Dlg::kDefaultResult;
    for (int o = 0; o < kStripCount; ++o)
        PutOutputRole(o, defaults ? ModelProfile().defaultOutputRoles[o] : 0);
    LoadCrossover();
    RebuildGroupsForMap();
    UnlockMapAfterReset();
}

// ------------------------------------------------------------ map files

void COutputDlg::OnLoadMap()
{
    IOutputMapLoader* loader = GetMapLoader();
    if (!loader || !loader->LoadOutputMapFile())
        return;
    ReleaseAllRoles();
    for (int o = 0; o < kStripCount; ++o) {
        int role = 0;
        {
            // Held for the read alone; PutOutputRole below takes the lock itself.
            CModelLock lock;
            // A code above the last role stands for no speaker, on the processor too.
            role = g_systemSettings[kSysOutputRoles + o];
            if (role >= kRoleCodeCount)
                role = 0;
        }
        PutOutputRole(o, role);
        // A tweeter is never left with a crossover that lets the low end through.
        BYTE record[8];
        // The repair works on a copy of the output's first 8 map bytes, so g_outputMap keeps what
        // was loaded and the channel gets the repaired record.
        std::copy(g_outputMap[o], g_outputMap[o] + 8, record);
        if (IsTweeterRole(role))
            RepairTweeterCrossover(record);
        // PutOutputRole gave the channel its role only; this adds the crossover that belongs to
        // it.
        if (CKTV_OutData* out = GetModel() ? GetModel()->GetOutputChannel(o) : nullptr)
            out->SetSpeakerRoleAndCrossover(role, record);
    }
    LoadCrossover();
    RebuildGroupsForMap();
    UnlockMapAfterReset();
}

void COutputDlg::OnSaveMap()
{
    if (m_pMapHost)
        m_pMapHost->SaveOutputMapFile();
}

}  // namespace w740
