// The music input page's equaliser section: the band rows of the shown
// channel, the graphic/parametric switch, bypass of all bands, the reset,
// the link with the response graph and the keyboard walk over the fields.
// Every edit goes into the channel's filters, which mark their groups for
// the link; only bypass-all sends the whole channel at once.
#include "controls/BandRow.h"
#include "controls/RefreshScope.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/ModelLock.h"
#include "model/Music_InData.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "pages/InPutDlg.h"
#include "pages/PageHost.h"
#include "platform/base/Trace.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiApi.h"

namespace {

// Only the first rows are ever shown; the rest exist for bypass-all.
constexpr int kShownBands = 15;

// The fader's channel picture depends on the band's place among the shown rows: band 0 takes the
// first picture, 14 the last and 1 to 13 the middle one, with a separate set for each of the two
// modes.
enum : UINT {
    kFaderSetUp = 610,
    kFaderGeqMid = 620, kInFaderGeqFirst = 621, kFaderGeqLast = 622,
    kFaderPeqMid = 623, kInFaderPeqFirst = 624, kFaderPeqLast = 625,
    kInThumb = 626, kInThumbActive = 627, kThumbDisabled = 628,
    kInLampOff = 8830, kInLampOffHover = 8831, kInLampOn = 8832, kInLampOnHover = 8833,
};

}  // namespace

// ------------------------------------------------------------ set-up

SBandRow CInPutDlg::Row(int n)
{
    // The order of the pointers must follow SBandRow. The index is not checked here, so n has to
    // be 0..30 before this is called.
    return {&m_freqEdit[n], &m_freqSpin[n], &m_qEdit[n], &m_qSpin[n],
            &m_gainEdit[n], &m_gainSpin[n], &m_bandFader[n], &m_bandBypass[n]};
}

// Needs the controls' windows to exist, and has to run before LayoutBandRows, which moves the gain
// fields and faders to the rectangles captured here. Once a layout has moved the controls, their
// original places can be read from these rectangles alone.
void CInPutDlg::InitBandRows()
{
    const SInputPageProfile& look = EditorProfile().inputPage;
    for (int n = 0; n < kBands; ++n) {
        SetUpBandRow(Row(n));
        // GetWindowRect answers in screen coordinates, so each rectangle is converted to the
        // page's client area, the coordinates a child window is moved in.
        m_freqEdit[n].GetWindowRect(&m_rcFreq[n]);
        ScreenToClient(&m_rcFreq[n]);
        CRect rcQ;
        m_qEdit[n].GetWindowRect(&rcQ);
        ScreenToClient(&rcQ);
        m_gainEdit[n].GetWindowRect(&m_rcGain[n]);
        ScreenToClient(&m_rcGain[n]);

        CBitmapSlider& fader = m_bandFader[n];
        fader.SetBitmapChannel(kFaderSetUp, kFaderSetUp, FALSE);
        fader.SetBitmapThumb(kInThumb, kInThumbActive, TRUE);
        fader.SetBitmapThumbDisabled(kThumbDisabled);
        fader.SetMargins(n == 0 ? 0 : look.faderMarginLeft, 1, 1, 1);
        fader.GetWindowRect(&m_rcFader[n]);
        ScreenToClient(&m_rcFader[n]);
        // The tall place differs from the normal one in its top edge alone, raised to that of the
        // Q field. Graphic mode hides the Q field and so leaves that space to the fader.
        m_rcFaderTall[n] = m_rcFader[n];
        m_rcFaderTall[n].top = rcQ.top;

        m_bandLabel[n].SetFontStyle("", look.labelHeight, look.labelColour, 1);

        CXPButton& lamp = m_bandBypass[n];
        lamp.SetBitmaps(kInLampOn, kInLampOnHover, kInLampOnHover, kInLampOff, kInLampOffHover, kInLampOffHover);
        lamp.EnableMouseMoveNotify(TRUE);
        // Bands 0 and 1 keep the lamp position of the dialog template. From band 2 on the lamp is
        // aligned to its fader's left edge plus the profile's offset, with one more pixel for band
        // 10; its top and size stay as they were.
        if (n >= 2) {
            CRect rc;
            lamp.GetWindowRect(&rc);
            ScreenToClient(&rc);
            const int left = m_rcFader[n].left + look.bypassOffset + (n == 10 ? 1 : 0);
            lamp.MoveWindow(left, rc.top, rc.Width(), rc.Height(), TRUE);
        }
    }
}

// Moves controls and swaps pictures without touching the filters or the mode button, so the caller
// keeps those in step. In graphic mode the gain field takes the place of the hidden frequency
// field; parametric mode puts everything back from the captured rectangles.
void CInPutDlg::LayoutBandRows(BOOL geq)
{
    for (int n = 0; n < kShownBands; ++n) {
        CBitmapSlider& fader = m_bandFader[n];
        if (geq) {
            m_freqEdit[n].ShowWindow(SW_HIDE);
            m_qEdit[n].ShowWindow(SW_HIDE);
            MoveTopLeft(m_gainEdit[n], m_rcFreq[n]);
            MoveTopLeft(fader, m_rcFaderTall[n]);
            fader.SetBitmapThumb(kInThumb, kInThumbActive, TRUE);
            // With 15 shown bands, n = 0 gives picture 621, n = 14 gives 622 and anything between
            // gives 620.
            fader.SetBitmapChannel(n == 0 ? kInFaderGeqFirst : n == kShownBands - 1 ? kFaderGeqLast : kFaderGeqMid,
                                   0, FALSE);
        } else {
            m_freqEdit[n].ShowWindow(SW_SHOW);
            m_qEdit[n].ShowWindow(SW_SHOW);
            MoveTopLeft(m_gainEdit[n], m_rcGain[n]);
            MoveTopLeft(fader, m_rcFader[n]);
            fader.SetBitmapChannel(n == 0 ? kInFaderPeqFirst : n == kShownBands - 1 ? kFaderPeqLast : kFaderPeqMid,
                                   0, FALSE);
        }
    }
    m_btnLegend.ShowWindow(geq ? SW_SHOW : SW_HIDE);
}

// ------------------------------------------------------------ showing

CFilter* CInPutDlg::Band(int n) const
{
    // Null stands for no shown channel or an index outside 0..30. The commit handlers rely on it
    // as their range check and return before they index a control array.
    return m_pChannel && n >= 0 && n < kBands ? m_pChannel->GetBand(n) : nullptr;
}

void CInPutDlg::DetachFaders()
{
    if (!m_pChannel)
        return;
    for (int n = 0; n < kBands; ++n) {
        CFilter* f = m_pChannel->GetBand(n);
        // A filter whose slider is not this page's fader for the band is left alone, so a link
        // made for another control survives.
        if (f && f->GetSlider() == &m_bandFader[n])
            f->SetSlider(nullptr);
    }
}

// Changes the shown channel in a fixed order: the faders are detached while m_pChannel still names
// the old channel, then the pointer is replaced, then mode, layout and values are read from the
// new one.
void CInPutDlg::LoadBands()
{
    // The channel shown before no longer moves these faders.
    DetachFaders();
    // A missing model or a selected channel outside 0..5 leaves no channel. The rows then keep
    // their last values, but edits do nothing because Band returns null.
    m_pChannel = m_pModel && IsChannel(g_selectedMusicInput) ? m_pModel->GetMusicChannel(g_selectedMusicInput)
                                                             : nullptr;
    // The pointer may still name a filter of the channel shown before, so it is dropped with that
    // channel.
    m_pFilter = nullptr;
    if (!m_pChannel) {
        HighlightBandLabel(0, FALSE);
        HighlightField(0, 0, FALSE);
        return;
    }
    m_bAllBypassed = m_pChannel->UpdateAllBandsBypassed();
    m_btnBypassAll.SetSelected(m_bAllBypassed);
    m_nGeqMode = m_pChannel->GetGeqMode();
    // The keyboard walk asks this button, not m_nGeqMode, which mode is on; the button must
    // therefore agree with the layout chosen on the next line.
    m_btnEqMode.SetSelected(m_nGeqMode ? TRUE : FALSE);
    LayoutBandRows(m_nGeqMode ? TRUE : FALSE);
    {
        // Values from a file or the device beyond the fields' ranges show
        // clamped, quietly; the filters keep theirs.
        CRefreshScope refresh;
        for (int n = 0; n < kShownBands; ++n) {
            if (CFilter* f = m_pChannel->GetBand(n))
                ShowBandRowFilter(Row(n), f);
        }
    }
    HighlightBandLabel(0, FALSE);
    HighlightField(0, 0, FALSE);
}

void CInPutDlg::ShowBandBypass(BOOL bypassed, int n)
{
    // Checked before Row, which would otherwise form addresses outside the control arrays.
    if (n < 0 || n >= kBands)
        return;
    ShowBandRowBypassed(Row(n), bypassed);
}

void CInPutDlg::RefreshBypassAllButton()
{
    if (!m_pChannel)
        return;
    m_bAllBypassed = m_pChannel->UpdateAllBandsBypassed();
    m_btnBypassAll.SetSelected(m_bAllBypassed);
}

void CInPutDlg::SelectBand(int n)
{
    HighlightBandLabel(n, TRUE);
    m_graph.Redraw(n);
}

// ------------------------------------------------------------ commits

void CInPutDlg::OnFreqCommand(UINT nID)
{
    // Field and spin of a band share this handler, and the id tells them apart: 3554 is below 3700
    // and gives 3554 - 3550 = 4, while 3704 gives 3704 - 3700 = 4. An index out of range ends at
    // the null check in Band.
    OnBandFreqChanged(static_cast<int>(nID < kFreqSpinFirstId ? nID - kFreqFieldFirstId : nID - kFreqSpinFirstId));
}

void CInPutDlg::OnQCommand(UINT nID)
{
    // The same split for Q: field 3602 and spin 3752 both give band 2.
    OnBandQChanged(static_cast<int>(nID < kQSpinFirstId ? nID - kQFieldFirstId : nID - kQSpinFirstId));
}

void CInPutDlg::OnGainCommand(UINT nID)
{
    // The same split for gain: field 3657 and spin 3807 both give band 7.
    OnBandGainChanged(static_cast<int>(nID < kGainSpinFirstId ? nID - kGainFieldFirstId : nID - kGainSpinFirstId));
}

void CInPutDlg::OnLampCommand(UINT nID)
{
    OnBandBypassButton(static_cast<int>(nID - kBypassLampFirstId));
}

// Row is 0 for frequency, 1 for Q and 2 for gain. The commits come here even when the value did
// not change, so touching a field still selects its band.
void CInPutDlg::EndBandCommit(int n, int row)
{
    m_graph.Redraw(n);
    HighlightBandLabel(n, TRUE);
    HighlightField(n, row, TRUE);
}

void CInPutDlg::OnBandFreqChanged(int n)
{
    CFilter* f = Band(n);
    if (!f)
        return;
    m_pFilter = f;
    // The value comes from the spin's position, not from the field's text.
    m_nFreq = m_freqSpin[n].GetPos();
    {
        // The link thread reads the marks the setters make.
        CModelLock lock;
        // An unchanged value skips the setter, so no group is marked for the link without need.
        if (m_nFreq != f->GetFreq())
            f->SetFreq(m_nFreq, TRUE);
    }
    EndBandCommit(n, 0);
}

void CInPutDlg::OnBandQChanged(int n)
{
    CFilter* f = Band(n);
    if (!f)
        return;
    m_pFilter = f;
    // The Q row works with a bandwidth index, so this number is a position in a series and not the
    // Q value itself.
    m_nBwIndex = m_qSpin[n].GetPos();
    {
        CModelLock lock;
        if (m_nBwIndex != f->GetBandwidthIndex())
            f->SetBandwidthIndex(m_nBwIndex);
    }
    EndBandCommit(n, 1);
}

// Expects the caller to have put the new code in m_nGainPos. The lock covers just the write to the
// filter; the controls are updated after it is released.
void CInPutDlg::ApplyGainCode(int n, CFilter* f)
{
    // 200 bypasses the band, any other code clears its bypass.
    {
        CModelLock lock;
        f->SetGainPos(m_nGainPos);
    }
    // Read back from the filter, because setting the gain code can change the bypass as well.
    m_bBypass = f->IsBypassed() ? TRUE : FALSE;
    ShowBandBypass(m_bBypass, n);
    RefreshBypassAllButton();
}

void CInPutDlg::OnBandGainChanged(int n)
{
    CFilter* f = Band(n);
    if (!f)
        return;
    m_pFilter = f;
    m_nGainPos = m_gainSpin[n].GetPos();
    // The fader follows the spin even when the filter already holds this code.
    m_bandFader[n].SetInvertedPos(m_nGainPos);
    if (m_nGainPos != f->GetGainPos())
        ApplyGainCode(n, f);
    EndBandCommit(n, 2);
}

void CInPutDlg::OnBandFaderMoved(int n)
{
    CFilter* f = Band(n);
    if (!f)
        return;
    m_pFilter = f;
    m_nGainPos = m_bandFader[n].GetInvertedPos();
    if (m_nGainPos != f->GetGainPos()) {
        // The opposite direction of OnBandGainChanged: here the fader leads and the spin, with its
        // field, is brought into line.
        m_gainSpin[n].SetPos(m_nGainPos);
        ApplyGainCode(n, f);
    }
    EndBandCommit(n, 2);
}

LRESULT CInPutDlg::OnSliderMoving(WPARAM wParam, LPARAM)
{
    if (wParam >= kFaderFirstId && wParam < kFaderFirstId + kBands)
        OnBandFaderMoved(static_cast<int>(wParam - kFaderFirstId));
    return 1;
}

LRESULT CInPutDlg::OnSliderMoved(WPARAM wParam, LPARAM)
{
    // The last position is committed once more when the move ends, and then the focus goes to the
    // highlighted field. OnSliderMoving leaves the focus alone while the move goes on.
    if (wParam >= kFaderFirstId && wParam < kFaderFirstId + kBands)
        OnBandFaderMoved(static_cast<int>(wParam - kFaderFirstId));
    FocusHighlightedField();
    return 1;
}

void CInPutDlg::FocusHighlightedField()
{
    // With nothing highlighted the focus stays where it is.
    if (m_pHighlightedField && m_pHighlightedField->GetSafeHwnd())
        m_pHighlightedField->SetFocus();
}

void CInPutDlg::OnBandBypassButton(int n)
{
    CFilter* f = Band(n);
    if (!f)
        return;
    m_pFilter = f;
    // The request is the opposite of what the lamp shows, not of what the filter holds.
    const BOOL requested = m_bandBypass[n].GetState() ? FALSE : TRUE;
    {
        CModelLock lock;
        f->SetBypass(requested);
    }
    // The filter is asked again instead of trusting the request. If its bypass is cleared, spin
    // and fader are set to the gain code it now holds.
    if (f->IsBypassed()) {
        ShowBandBypass(TRUE, n);
    } else {
        CRefreshScope refresh;
        m_gainSpin[n].SetPos(f->GetGainPos());
        m_bandFader[n].SetInvertedPos(f->GetGainPos());
        m_bandBypass[n].SetState(FALSE);
    }
    RefreshBypassAllButton();
    EndBandCommit(n, 2);
    FocusHighlightedField();
}

// ------------------------------------------------------------ commands

void CInPutDlg::OnBypassAllButton()
{
    // The change is made in the channel first and the question asked afterwards, so No has to undo
    // it. Nothing is sent to the device until the answer is Yes.
    if (!m_pChannel)
        return;
    HighlightBandLabel(0, FALSE);
    HighlightField(0, 0, FALSE);
    m_graph.SetActiveFilter(nullptr);
    m_graph.Redraw(-1);

    const BOOL requested = m_btnBypassAll.GetSelected() ? FALSE : TRUE;
    m_pChannel->SetAllBandsBypass(requested);
    if (!requested && m_pChannel->UpdateAllBandsBypassed()) {
        // Every band is bypassed on its own: there is nothing to restore.
        m_pChannel->SetAllBandsBypass(TRUE);
        m_btnBypassAll.SetSelected(TRUE);
        return;
    }
    // The channel's actual state picks the question and is the value an undo reverses. After a
    // refused bypass, all is TRUE, so the bands are set back to not bypassed and the button is
    // released.
    const BOOL all = m_pChannel->UpdateAllBandsBypassed();
    const BOOL yes = all ? AskYesNo(g_msgBypassAllEqCn, g_msgBypassAllEqEn)
                         : AskYesNo(g_msgRestoreAllEqCn, g_msgRestoreAllEqEn);
    if (!yes) {
        m_pChannel->SetAllBandsBypass(all ? FALSE : TRUE);
        m_bAllBypassed = m_pChannel->UpdateAllBandsBypassed();
        m_btnBypassAll.SetSelected(all ? FALSE : TRUE);
        return;
    }
    {
        CRefreshScope refresh;
        // Covers all 31 bands and not just the 15 shown, since the bypass applies to the whole
        // channel.
        for (int n = 0; n < kBands; ++n) {
            CFilter* f = m_pChannel->GetBand(n);
            if (!f)
                continue;
            // When restoring, the spin and fader are given the filter's gain code again before the
            // bypass display is updated.
            if (!all) {
                m_gainSpin[n].SetPos(f->GetGainPos());
                m_bandFader[n].SetInvertedPos(f->GetGainPos());
            }
            ShowBandBypass(f->IsBypassed() ? TRUE : FALSE, n);
        }
    }
    if (m_pView)
        m_pView->SendMusicInput(g_selectedMusicInput);
    m_bAllBypassed = all;
    m_btnBypassAll.SetSelected(all);
    m_graph.Redraw(-1);
}

void CInPutDlg::OnResetEqButton()
{
    if (!AskYesNo(g_msgResetAllEqCn, g_msgResetAllEqEn))
        return;
    if (!m_pView) {
        TRACE("music input page: no view, equaliser not reset\n");
        return;
    }
    // The page changes no band itself; the reset is left to the view, which is why nothing happens
    // without one.
    m_pView->ResetInputEqFreqs(g_selectedMusicInput);
}

void CInPutDlg::OnEqModeButton()
{
    if (!m_pChannel)
        return;
    // The button's present state decides the direction and so the question; No leaves button,
    // layout and channel untouched.
    const BOOL requested = m_btnEqMode.GetSelected() ? FALSE : TRUE;
    const BOOL yes = requested ? AskYesNo(g_msgPeqToGeqCn, g_msgPeqToGeqEn) : AskYesNo(g_msgGeqToPeqCn, g_msgGeqToPeqEn);
    if (!yes)
        return;
    m_btnEqMode.SetSelected(requested);
    LayoutBandRows(requested);
    // The channel has its new mode before the view is asked to reset the frequencies. Without a
    // view the mode still changes, and just the frequencies stay as they are.
    m_pChannel->SetGeqMode(requested);
    m_nGeqMode = requested;
    if (m_pView)
        m_pView->ResetInputEqFreqs(g_selectedMusicInput);
    else
        TRACE("music input page: no view, band frequencies not reset\n");
    m_graph.Redraw(-1);
}

// ------------------------------------------------------------ graph

LRESULT CInPutDlg::OnGraphDrag(WPARAM wParam, LPARAM lParam)
{
    if (!IsChannel(g_selectedMusicInput) || lParam != static_cast<LPARAM>(g_selectedMusicInput))
        return 0;  // another channel's notice, or a stale one
    // WPARAM is unsigned, so a band of -1 arrives as a huge number and fails this one comparison.
    // The release below is still handled in that case.
    if (wParam < static_cast<WPARAM>(kBands))
        RefreshBandFromGraph(static_cast<int>(wParam));
    if (m_graph.IsButtonReleased()) {
        // Cleared whatever the band, or the graph would go on posting.
        m_graph.ClearButtonReleased();
        if (wParam < static_cast<WPARAM>(kBands))
            FocusHighlightedField();
    }
    return 0;
}

// The reverse of a commit: the filter already holds the new values, and they are copied to the
// working values and controls. Nothing is written to the filter, and the graph is not redrawn from
// here.
void CInPutDlg::RefreshBandFromGraph(int band)
{
    CFilter* f = Band(band);
    if (!f)
        return;
    m_pFilter = f;
    m_nFreq = f->GetFreq();
    m_nBwIndex = f->GetBandwidthIndex();
    m_nGainPos = f->GetGainPos();
    m_bBypass = f->IsBypassed() ? TRUE : FALSE;
    {
        // Set quietly as in LoadBands, so a value beyond a field's range shows clamped while the
        // filter keeps its own.
        CRefreshScope refresh;
        m_freqSpin[band].SetPos(m_nFreq);
        m_qSpin[band].SetPos(m_nBwIndex);
        m_gainSpin[band].SetPos(m_nGainPos);
        m_bandFader[band].SetInvertedPos(m_nGainPos);
        ShowBandBypass(m_bBypass, band);
    }
    RefreshBypassAllButton();
    HighlightBandLabel(band, TRUE);
    HighlightField(band, 2, TRUE);
}

LRESULT CInPutDlg::OnGraphBandPicked(WPARAM wParam, LPARAM lParam)
{
    // The channel must match as well as the band, so a notice meant for another channel cannot
    // move the focus. Row 2 is used below because the gain field is shown in both modes.
    if (!IsChannel(g_selectedMusicInput) || lParam != static_cast<LPARAM>(g_selectedMusicInput) ||
        wParam >= static_cast<WPARAM>(kBands))
        return 0;
    const int band = static_cast<int>(wParam);
    HighlightBandLabel(band, TRUE);
    HighlightField(band, 2, TRUE);
    FocusHighlightedField();
    return 0;
}

// ------------------------------------------------------------ keyboard

BOOL CInPutDlg::FieldOf(UINT id, int& band, int& row)
{
    const UINT firsts[3] = {kFreqFieldFirstId, kQFieldFirstId, kGainFieldFirstId};
    for (int r = 0; r < 3; ++r) {
        // Just the 15 shown fields of a row count: id 3603 gives band 3, row 1, while 3565, the
        // frequency field of band 15, is refused. On FALSE band and row keep the caller's values.
        if (id >= firsts[r] && id < firsts[r] + kShownBands) {
            band = static_cast<int>(id - firsts[r]);
            row = r;
            return TRUE;
        }
    }
    return FALSE;
}

CNumEdit* CInPutDlg::FieldAt(int band, int row)
{
    if (band < 0 || band >= kBands)
        return nullptr;
    switch (row) {
    case 0: return &m_freqEdit[band];
    case 1: return &m_qEdit[band];
    case 2: return &m_gainEdit[band];
    default: return nullptr;
    }
}

// The focus moves before the band is selected. Leaving the old field can commit it, and a commit
// highlights its own band; selecting last lets the new band win.
void CInPutDlg::FocusField(int band, int row)
{
    if (CNumEdit* field = FieldAt(band, row))
        field->SetFocus();
    SelectBand(band);
}

void CInPutDlg::FocusNextField(UINT id)
{
    int band = 0, row = 0;
    if (!FieldOf(id, band, row)) {
        // Accepts the id just before a row: 3549 is no field, but 3550 is band 0, so band becomes
        // -1 and the step of one below lands on band 0.
        if (!FieldOf(id + 1, band, row) || band != 0)
            return;
        band = -1;
    }
    if (IsGraphicMode()) {
        FocusField((band + 1) % kShownBands, 2);
        return;
    }
    // The three rows form one ring of 45 fields. Frequency of band 14 gives 15, which is Q of band
    // 0; gain of band 14 gives 30 + 14 + 1 = 45, which wraps to 0, the frequency of band 0.
    const int next = (row * kShownBands + band + 1) % (3 * kShownBands);
    FocusField(next % kShownBands, next / kShownBands);
}

void CInPutDlg::FocusPrevField(UINT id)
{
    int band = 0, row = 0;
    if (!FieldOf(id, band, row))
        return;
    if (IsGraphicMode()) {
        FocusField((band + kShownBands - 1) % kShownBands, 2);
        return;
    }
    // 45 is added before the step back because % of a negative number is negative in C++. From the
    // frequency of band 0 this gives 44, so band 44 % 15 = 14 and row 44 / 15 = 2, the last gain
    // field.
    const int prev = (row * kShownBands + band + 3 * kShownBands - 1) % (3 * kShownBands);
    FocusField(prev % kShownBands, prev / kShownBands);
}

LRESULT CInPutDlg::OnFieldKey(WPARAM wParam, LPARAM lParam)
{
    const UINT id = static_cast<UINT>(wParam);
    if (lParam == VK_LEFT)
        FocusPrevField(id);
    else if (lParam == VK_RIGHT)
        FocusNextField(id);
    // The pointer leaves the graph, so a band under it does not follow the
    // keyboard's choice.
    CPoint pt;
    CRect rcGraph, rcClient;
    if (m_graph.GetSafeHwnd() && ::GetCursorPos(&pt)) {
        m_graph.GetWindowRect(&rcGraph);
        m_graph.GetClientRect(&rcClient);
        if (rcGraph.PtInRect(pt))
            ::SetCursorPos(rcGraph.left, rcClient.Height());
    }
    return 0;
}

LRESULT CInPutDlg::OnFieldEnter(WPARAM wParam, LPARAM)
{
    const UINT id = static_cast<UINT>(wParam);
    int band = 0, row = 0;
    if (!FieldOf(id, band, row))
        return 0;
    if (IsGraphicMode()) {
        FocusNextField(id);
        return 0;
    }
    // Enter walks down a band, unlike the right arrow, which walks along a row: frequency, Q,
    // gain, then the frequency of the next band. After the gain of band 14 it returns to band 0.
    if (row < 2)
        FocusField(band, row + 1);
    else
        FocusField((band + 1) % kShownBands, 0);
    return 0;
}

void CInPutDlg::OnTabKey()
{
    CWnd* focus = GetFocus();
    if (focus && focus->GetClassName().CompareNoCase("Edit") == 0)
        return;
    // The id before the row's first field, 3649 or 3549, which FocusNextField turns into a step
    // onto band 0.
    const UINT beforeRow = (IsGraphicMode() ? kGainFieldFirstId : kFreqFieldFirstId) - 1;
    // Posted, not sent, so it is handled after this method has returned: the label is cleared
    // first and the walk then selects its band.
    PostMessage(WM_NUMEDIT_KEY, beforeRow, VK_RIGHT);
    HighlightBandLabel(0, FALSE);
}

// Turns Enter and Tab in an edit field into posted messages that carry the field's id; an id that
// is no band field is dropped by FieldOf. The FALSE returned for these keys and Escape lets the
// key go on while skipping CDialog's own handling.
BOOL CInPutDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        auto focusIsEdit = [](CWnd* focus) { return focus && focus->GetClassName().CompareNoCase("Edit") == 0; };
        switch (key) {
        case VK_RETURN: {
            CWnd* focus = GetFocus();
            if (focusIsEdit(focus)) {
                const WPARAM id = static_cast<WPARAM>(focus->GetDlgCtrlID());
                // Graphic mode has one visible field per band, so Enter acts as the right arrow
                // there; parametric mode uses the walk down the band in OnFieldEnter.
                if (IsGraphicMode())
                    PostMessage(WM_NUMEDIT_KEY, id, VK_RIGHT);
                else
                    PostMessage(WM_BAND_FIELD_ENTER, id, 0);
            }
            return FALSE;
        }
        case VK_TAB: {
            CWnd* focus = GetFocus();
            // Tab steps like the right arrow in both modes. With no edit field focused the page
            // posts nothing here.
            if (focusIsEdit(focus))
                PostMessage(WM_NUMEDIT_KEY, static_cast<WPARAM>(focus->GetDlgCtrlID()), VK_RIGHT);
            return FALSE;
        }
        case VK_ESCAPE:
            // Leaving the field commits what was typed; the page stays.
            SetFocus();
            return FALSE;
        default: break;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}
