// The output page's links and master: the front, rear and sub pair links
// with the marks of the selected output's link partners, the strip lock
// that holds the strips until the processor's speaker roles are known, a
// strip's paste, the master volume, the output polarity, the level page
// key and the connect key's copy.
#include <algorithm>
#include <mutex>

#include "controls/LinkDlgs.h"
#include "controls/RefreshScope.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/OutputLinks.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/MasterVolume.h"
#include "pages/OutputDlg.h"
#include "pages/PageHost.h"
#include "platform/base/Trace.h"
#include "platform/ui/UiApi.h"

namespace {

// Joins and parts outputs, shows who is linked with whom, and keeps the master level's controls in
// step with its stored word. Outputs with the same number in g_outputLinkGroup are partners; the
// pair buttons change these numbers, and the marks are drawn from them. Copies between outputs go
// through the page host, bundled into one transfer. A master change is stored first and shown on
// the other control afterwards. While g_firstDataPending is set the strips are disabled, and
// clearing it must be followed by UpdateOutputBlocks to enable them.
enum : UINT {
    kMasterChannelBmp = 357, kMasterThumbBmp = 358, kMasterThumbActiveBmp = 282,
    kStepDownBmp = 775, kStepUpBmp = 773,
};

constexpr int kMasterKind = 25;  // "%0.0fdB" of value - 60, "OFF" at 0

}  // namespace

void COutputDlg::InitLinksAndMaster()
{
    m_spinMaster.SetBuddy(&m_editMaster);
    m_spinMaster.SetRange32(0, kMasterWordMax);
    m_editMaster.SetStep(1.0);
    // With this offset a word of 45 reads as -15dB.
    m_editMaster.SetOffset(60.0);
    m_editMaster.SetKind(kMasterKind, "");
    m_editMaster.SetLimitText(6);
    m_editMaster.SetBuddySlider(&m_sliderMaster);
    m_sliderMaster.SetBitmapChannel(kMasterChannelBmp, kMasterChannelBmp, FALSE);
    m_sliderMaster.SetBitmapThumb(kMasterThumbBmp, kMasterThumbActiveBmp, TRUE, CBitmapSlider::kKeyFromPixel, 0, 0);
    m_sliderMaster.SetRange(0, kMasterWordMax);
    m_sliderMaster.SetMargins(27, 0, 0, 0);
    m_sliderMaster.SetBuddyEdit(&m_editMaster);
    m_sliderMaster.EnableMouseMoveNotify(TRUE);

    m_btnMasterOn.SetBitmaps(529, 530, 531, 526, 527, 528);
    m_btnMasterOn.EnableMouseMoveNotify(TRUE);
    m_btnMasterDown.SetBitmaps(kStepDownBmp, kStepDownBmp + 1, kStepDownBmp + 1, 0, 0, 0);
    m_btnMasterUp.SetBitmaps(kStepUpBmp, kStepUpBmp + 1, kStepUpBmp + 1, 0, 0, 0);
    for (CStatic& mark : m_picLinkMark)
        mark.ShowWindow(SW_HIDE);

    // Called only under the lock, because without it UpdateOutputBlocks would take its other
    // branch and reset the output links.
    if (IsStripLockOn())
        UpdateOutputBlocks();
}

CBitButton& COutputDlg::PairLinkButton(int first)
{
    // Any value but 0 and 2 gives the sub button, so OnPairLinkButton checks its argument before
    // it asks.
    return first == 0 ? m_btnFrontLink : first == 2 ? m_btnRearLink : m_btnSubLink;
}

// ------------------------------------------------------------ pair links

void COutputDlg::OnPairLinkButton(int first)
{
    if (first != 0 && first != 2 && first != 4)
        return;
    const int a = first, b = first + 1;
    CBitButton& button = PairLinkButton(first);
    const int sel = g_selectedOutput;
    if (button.GetSelected()) {
        // Unlinking: each output takes its own group back; nothing is sent.
        g_outputLinkGroup[a] = a;
        g_outputLinkGroup[b] = b;
        button.SetSelected(FALSE);
        // The selected output is left out because SetPartnerMarks gives this mark to the partners,
        // not to the output they are shown for.
        if (sel != b)
            m_strips[b].SetLinkedMark(FALSE);
        if (sel != a)
            m_strips[a].SetLinkedMark(FALSE);
        return;
    }

    CCH_Link_Dlg dlg(this);
    dlg.m_nPairKind = first / 2;
    if (dlg.DoModal() != IDOK) {
        button.SetSelected(FALSE);
        return;
    }
    button.SetSelected(TRUE);
    // The dialog's choice 1 makes the second output the reference. For the rear pair that is
    // reference 3 and follower 2, so output 2 joins group 3.
    const int reference = dlg.m_nChoice == 1 ? b : a;
    const int follower = reference == a ? b : a;
    BOOL changed = FALSE;
    // The processor hears the mute, the copy and the restore in one run:
    // nothing else is queued between them. Unlinked, nothing is queued.
    RunAsOneTransfer([&] {
        // Read once, so that the restore is sent exactly when the mute was, even if the link state
        // changes during the copy.
        const BOOL linked = m_pView && m_pView->IsLinkRunning();
        if (linked)
            m_pView->SendMasterMute(FALSE);
        changed = JoinOutputGroup(reference, follower);
        if (linked)
            m_pView->SendMasterMute(TRUE);
    });
    if (changed)
        ShowJoinedOutput();
    if (sel == a || sel == b) {
        m_strips[a].GetChannelButton().SetSelected(TRUE);
        m_strips[b].GetChannelButton().SetSelected(TRUE);
    }
}

// Callers' work writes to their local variables by reference and they read the result straight
// after, so the work must have finished when this returns.
void COutputDlg::RunAsOneTransfer(const std::function<void()>& work)
{
    // Without a host nothing is queued, so there is no run to keep whole.
    if (m_pView)
        m_pView->RunAsOneTransfer(work);
    else
        work();
}

BOOL COutputDlg::JoinOutputGroup(int group, int output)
{
    // JoinLinkGroup gets the group table to work on and a callback for the copying. Without a host
    // the callback does nothing. The result tells the callers whether the page needs redrawing.
    return JoinLinkGroup(group, output, g_outputLinkGroup, kStripCount, [this](int from, int to) {
        if (m_pView)
            m_pView->CopyOutput(from, to);
    });
}

void COutputDlg::ShowJoinedOutput()
{
    ShowChannel();
    if (m_pGraph)
        m_pGraph->Redraw(-1);
}

void COutputDlg::LinkOutputTo(int group, int output)
{
    BOOL changed = FALSE;
    RunAsOneTransfer([&] { changed = JoinOutputGroup(group, output); });
    if (changed)
        ShowJoinedOutput();
}

void COutputDlg::ReleasePairLinkButtons()
{
    // Only the buttons change here; the link groups must be reset separately.
    m_btnFrontLink.SetSelected(FALSE);
    m_btnRearLink.SetSelected(FALSE);
    m_btnSubLink.SetSelected(FALSE);
}

// ------------------------------------------------------------ partner marks

void COutputDlg::SetPartnerMarks(int output, BOOL on)
{
    if (output < 0 || output >= kStripCount || !m_strips[output].m_hWnd)
        return;
    BOOL any = FALSE;
    const int group = g_outputLinkGroup[output];
    for (int i = 0; i < kStripCount; ++i) {
        // Partners are those with the same group number: with groups 0, 0, 2 and output 0 given,
        // output 1 is marked and output 2 is not.
        if (i == output || g_outputLinkGroup[i] != group)
            continue;
        any = TRUE;
        m_strips[i].SetLinkedMark(on);
        m_strips[output].SetLinkMark(on);
        m_strips[i].SetLinkMark(on);
        LatchChannelButtonOf(i, on);
    }
    // An output without partners shows no marks either.
    const BOOL show = any && on;
    for (CStatic& mark : m_picLinkMark)
        mark.ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (any && m_pGraph)
        m_pGraph->Redraw(-1);
}

void COutputDlg::MarkLinkedOutputs(int output)
{
    SetPartnerMarks(output, TRUE);
}

// Finds the partners from the groups as they are now, so it has to run before the groups change,
// or former partners keep their marks.
void COutputDlg::ClearLinkedMarks(int output)
{
    SetPartnerMarks(output, FALSE);
}

// ------------------------------------------------------------ paste

LRESULT COutputDlg::OnPasteOutput(WPARAM wParam, LPARAM lParam)
{
    const int source = static_cast<int>(wParam), target = static_cast<int>(lParam);
    // The numbers come in as message parameters and index outputs, so a bad one ends the paste
    // before anything is copied.
    if (source < 0 || source >= kStripCount || target < 0 || target >= kStripCount)
        return 0;
    if (m_pView)
        m_pView->CopyOutputWithRoleLimits(source, target);
    ShowChannel();
    return 0;
}

// ------------------------------------------------------------ strip lock

void COutputDlg::SelectFirstOutputWithRole()
{
    // A selected output that has a role stays selected. If no output has one, the selection does
    // not move either.
    if (GetOutputRole(g_selectedOutput) != 0)
        return;
    for (int o = 0; o < kStripCount; ++o) {
        if (GetOutputRole(o) != 0) {
            SelectOutput(o);
            return;
        }
    }
}

BOOL COutputDlg::IsStripLockOn() const
{
    return g_firstDataPending != 0;
}

void COutputDlg::EndStripLockFlag()
{
    // Clears the flag only; the strips stay disabled until UpdateOutputBlocks runs.
    g_firstDataPending = 0;
}

void COutputDlg::EnableStrips(BOOL enable)
{
    for (COutRoute_Dlg& s : m_strips) {
        if (s.m_hWnd)
            s.EnableStrip(enable);
    }
}

void COutputDlg::UpdateOutputBlocks()
{
    if (IsStripLockOn()) {
        EnableStrips(FALSE);
        SelectFirstOutputWithRole();
        return;
    }
    EnableStrips(TRUE);
    if (m_pView) {
        m_pView->ResetOutputLinks();
    } else {
        // Without a host the page resets the links itself: in the model, in the on-flag and on the
        // pair buttons.
        if (m_pModel)
            m_pModel->InitOutputLinks();
        g_outputLinkOn = 0;
        ReleasePairLinkButtons();
    }
}

void COutputDlg::UnlockStripsIfNoRoles()
{
    if (!IsStripLockOn())
        return;
    // With a role assigned the lock stays on and only the selection moves. Without one the lock
    // ends here.
    if (HasAssignedRole()) {
        SelectFirstOutputWithRole();
        return;
    }
    EndStripLockFlag();
    UpdateOutputBlocks();
}

// ------------------------------------------------------------ master volume

void COutputDlg::ShowMasterVolume()
{
    if (!m_hWnd)
        return;
    CRefreshScope refresh;
    int word = ReadMasterWord();
    if (word < 0 || word > kMasterWordMax) {
        TRACE("output page: master word %d outside 0..%d, shown clamped\n", word, kMasterWordMax);
        // Only the shown value is limited; the stored word is not written back.
        word = std::clamp(word, 0, kMasterWordMax);
    }
    m_nMaster = word;
    m_spinMaster.SetPos(word);
    // The slider runs opposite to the word, so this page sets and reads it through the inverted
    // calls.
    m_sliderMaster.SetInvertedPos(word);
    m_btnMasterOn.SetSelected(ReadMasterOn());
}

void COutputDlg::StoreMaster(int value)
{
    BOOL switchedOn = FALSE;
    // A refused level leaves button and host untouched. Storing one may also switch the master on,
    // which the button then has to show.
    if (!StoreMasterLevel(value, switchedOn))
        return;
    m_nMaster = value;
    if (switchedOn)
        m_btnMasterOn.SetSelected(TRUE);
    if (m_pView)
        m_pView->MarkSystemItem5Changed(TRUE);
}

void COutputDlg::OnMasterFaderMoved()
{
    const int value = m_sliderMaster.GetInvertedPos();
    if (value == ReadMasterWord())
        return;
    // Stored before the spin moves: should the spin report the change, OnMasterValue finds the
    // word already equal and stops, so the two controls do not keep setting each other.
    StoreMaster(value);
    m_spinMaster.SetPos(value);
}

void COutputDlg::OnMasterValue()
{
    const int value = m_spinMaster.GetPos();
    if (value == ReadMasterWord())
        return;
    StoreMaster(value);
    m_sliderMaster.SetInvertedPos(value);
}

void COutputDlg::OnMasterOnButton()
{
    const BOOL on = !m_btnMasterOn.GetSelected();
    StoreMasterOn(on);
    if (m_pView)
        m_pView->MarkSystemItem5Changed(TRUE);
    m_btnMasterOn.SetSelected(on);
}

// The steps start from the stored master word, so a level set on the level
// page meanwhile is stepped, not overwritten.
void COutputDlg::StepMaster(int step)
{
    const int value = ReadMasterWord() + step;
    // A step past either end is dropped, not limited: at word 0 a step down gives -1 and changes
    // nothing.
    if (value < 0 || value > kMasterWordMax)
        return;
    m_spinMaster.SetPos(value);
    m_sliderMaster.SetInvertedPos(value);
    // Reads the level back from the spin, so the spin has to be set before this call.
    OnMasterValue();
}

void COutputDlg::OnMasterStepDown()
{
    StepMaster(-1);
}

void COutputDlg::OnMasterStepUp()
{
    StepMaster(1);
}

// ------------------------------------------------------------ polarity, keys

void COutputDlg::OnPolarityButton()
{
    const int p = m_btnPolarity.GetSelected() ? 0 : 1;
    m_nPolarity = p;
    m_btnPolarity.SetSelected(p == 1);
    m_picPolarityMinus.ShowWindow(p == 1 ? SW_SHOW : SW_HIDE);
    m_picPolarityPlus.ShowWindow(p == 1 ? SW_HIDE : SW_SHOW);
    // The model gets the polarity before the strips are refreshed. With no current output only the
    // page's button and pictures change.
    if (m_pCurrent)
        m_pCurrent->SetPolarity(p);
    for (COutRoute_Dlg& s : m_strips) {
        if (s.m_hWnd)
            s.RefreshPolarity();
    }
}

void COutputDlg::OnLevelPageButton()
{
    if (m_pView)
        m_pView->ShowLevelPage();
}

void COutputDlg::OnConnectCopyButton()
{
    if (m_pView)
        m_pView->OnConnectButton();
}
