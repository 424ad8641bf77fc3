// The output page's equaliser section: the band rows of the shown output
// (ten, or four on outputs 5 and 6), the kinds of its first and last band
// with their shelf slopes, bypass by band and of all bands, the graphic /
// parametric switch with its row layouts, the reset of the frequencies and
// the bands the graph drags. Every change goes into the output's filters
// and is repeated on the outputs linked with it; the filters mark their
// groups for the link.
#include "controls/BandRow.h"
#include "controls/RefreshScope.h"
#include "controls/SharedFonts.h"
#include "link/LinkGlobals.h"
#include "model/Conversions.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/ModelProfile.h"
#include "model/OutputLinks.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "pages/OutputDlg.h"
#include "pages/PageHost.h"
#include "pages/PromptBox.h"
#include "platform/base/Trace.h"
#include "platform/ui/AfxMessageBox.h"

namespace {

// The kind buttons' ids name the first of three consecutive faces, so a kind takes its own number
// and the next two: 2830 to 2832 for the peak, 2833 to 2835 for the low shelf.
enum : UINT {
    kFaderPeq = 610, kFaderPeqFirst = 615, kFaderGeq = 614, kFaderGeqFirst = 616,
    kThumb = 611, kThumbGrey = 612, kThumbActive = 613,
    kLampOff = 8830, kLampOffHover = 8831, kLampOn = 8832, kLampOnHover = 8833,
    kKindPeq = 2830, kKindLowShelf = 2833, kKindHighShelf = 2836,
    kShelfFace = 2827, kShelfFaceHot = 2828,
    kLegendEn = 797, kLegendCn = 796,
};

constexpr COLORREF kLabelColour = RGB(255, 255, 255);
constexpr COLORREF kLabelHighlight = RGB(255, 0, 0);
// Below the gain field that took the frequency's place, in graphic mode.
constexpr int kGeqFaderGap = 4;

constexpr const char* kShelfSlopes[] = {"6dB", "12dB", "18dB", "24dB"};

// Takes the first of three consecutive faces: for 2833 the button gets 2833, 2834 and 2835, the
// third filling the remaining four places. A new kind must bring its faces in this order.
void SetKindImages(CBitButton& b, UINT first)
{
    // Latched shows the lit face.
    b.SetBitmaps(first, first + 1, first + 2, first + 2, first + 2, first + 2);
}

// A stored choice outside the selector's list selects nothing.
void ShowChoice(CComBoxBtn& box, int index)
{
    if (index >= 0 && index < box.GetCount())
        box.SetCurSel(index);
    else
        box.ClearSel();
}

}  // namespace

// ------------------------------------------------------------ set-up

SBandRow COutputDlg::Row(int n)
{
    // Gathers the addresses of row n's controls for the shared row helpers. The order must be the
    // one SBandRow expects, and n is not checked here, so callers pass an index that lies within
    // the control arrays.
    return {&m_editFreq[n], &m_spinFreq[n], &m_editQ[n], &m_spinQ[n],
            &m_editGain[n], &m_spinGain[n], &m_sliderGain[n], &m_btnBypass[n]};
}

// Prepares the controls of the full set of rows and works out both places of the gain field and
// the fader. It reads where the controls stand now, so it must run before LayoutBandRows moves any
// of them.
void COutputDlg::InitBandRows()
{
    for (int n = 0; n < m_nBandRows; ++n) {
        SetUpBandRow(Row(n));
        CBitmapSlider& fader = m_sliderGain[n];
        fader.SetBitmapChannel(kFaderPeq, 0, FALSE);
        fader.SetBitmapThumb(kThumb, kThumbActive, TRUE);
        fader.SetMargins(4, 1, 1, 1);

        // Parametric: the template's places; graphic: the gain field takes
        // the frequency field's place and the fader the Q and gain rows'
        // below it, in the column the hidden fields leave.
        CRect freq;
        // GetWindowRect answers in screen coordinates; the rectangles are turned into page
        // coordinates before they are kept, because LayoutBandRows moves child windows by them.
        m_editFreq[n].GetWindowRect(&freq);
        ScreenToClient(&freq);
        m_editGain[n].GetWindowRect(&m_rcGainPeq[n]);
        ScreenToClient(&m_rcGainPeq[n]);
        fader.GetWindowRect(&m_rcFaderPeq[n]);
        ScreenToClient(&m_rcFaderPeq[n]);
        // Both graphic rectangles keep the parametric size, and just the top left corner changes.
        // With a frequency field from y 80 to y 100, the gain field would go to y 80 and the fader
        // to y 104.
        m_rcGainGeq[n] = CRect(freq.TopLeft(), m_rcGainPeq[n].Size());
        m_rcFaderGeq[n] = CRect(CPoint(freq.left, freq.bottom + kGeqFaderGap), m_rcFaderPeq[n].Size());

        m_labelBand[n].SetFontStyle("", m_nLabelHeight, kLabelColour, 0);
        CXPButton& lamp = m_btnBypass[n];
        lamp.SetBitmaps(kLampOn, kLampOnHover, kLampOnHover, kLampOff, kLampOffHover, kLampOffHover);
        lamp.EnableMouseMoveNotify(TRUE);
    }
    SetKindImages(m_btnFirstKindA, kKindPeq);
    SetKindImages(m_btnFirstKindB, kKindLowShelf);
    SetKindImages(m_btnLastKindA, kKindPeq);
    SetKindImages(m_btnLastKindB, kKindHighShelf);
    // Selector 0 belongs to the first band. Selectors 1 and 2 are the last band's in the ten-row
    // and the four-row layout; ShowBands hides the one not in use, so both can send the same
    // report.
    const UINT reports[3] = {kFirstShelfReport, kLastShelfReport, kLastShelfReport};
    for (int i = 0; i < 3; ++i) {
        CComBoxBtn& box = m_comboShelf[i];
        box.SetBitmaps(kShelfFace, kShelfFaceHot);
        box.SetDisabledBitmap(kShelfFace);
        box.SetTextColors(RGB(220, 220, 220), RGB(255, 102, 0));
        // The font is shared and may not have been created; the selector is then left with the
        // font it has.
        if (g_fontArial14.GetSafeHandle())
            box.SetFonts(&g_fontArial14, &g_fontArial14);
        box.CreateDropList(this, reports[i]);
        box.EnableMouseMoveNotify(TRUE);
        for (const char* text : kShelfSlopes)
            box.AddString(text);
        box.SetCurSel(0);
    }
    // The legend's selected state carries the language of its picture, not a choice of the user.
    m_picGeq.SetDisabledBitmaps(kLegendEn, kLegendCn);
    m_picGeq.SetSelected(IsChineseUi());
}

// ------------------------------------------------------------ showing

CFilter* COutputDlg::Band(int n) const
{
    // Answers null when no output is shown or n lies outside the laid-out rows, so callers test
    // one pointer instead of repeating the range check.
    return m_pCurrent && n >= 0 && n < LaidOutRows() ? m_pCurrent->GetBand(n) : nullptr;
}

void COutputDlg::DetachFaders()
{
    // The filters of every output may point at these faders from an
    // earlier showing; only the shown output's may move them.
    for (CKTV_OutData* out : g_outputChannels) {
        if (!out)
            continue;
        // A filter is released only if it holds this very row's fader; one that points at another
        // slider is left alone.
        for (int n = 0; n < LaidOutRows(); ++n) {
            CFilter* f = out->GetBand(n);
            if (f && f->GetSlider() == &m_sliderGain[n])
                f->SetSlider(nullptr);
        }
    }
}

void COutputDlg::OnDestroy()
{
    // The filters belong to the model's outputs and not to this page, so they must let go of the
    // faders while these still exist. Otherwise they would keep pointers into a destroyed dialog.
    DetachFaders();
    CDialog::OnDestroy();
}

void COutputDlg::ShowBands()
{
    if (!m_pCurrent)
        return;
    CRefreshScope refresh;
    // Must come before the rows are shown: DetachFaders goes over the shown output as well, and
    // run afterwards it would take away the faders its filters hold by then.
    DetachFaders();
    for (int n = 0; n < m_nBandCount; ++n) {
        if (CFilter* f = Band(n))
            ShowBandRowFilter(Row(n), f);
    }
    ShowEdgeBandKind(0);
    ShowEdgeBandKind(LastBand());
    // The other layout's last-band selector never shows.
    m_comboShelf[m_nBandCount == 4 ? 1 : 2].ShowWindow(SW_HIDE);
    // The ShowEdgeBandKind calls above may still have used the mode of the output shown before.
    // LayoutBandRows goes over the fields of all shown rows again with the mode read here.
    m_nGeqMode = m_pCurrent->GetGeqMode();
    LayoutBandRows(m_nGeqMode ? TRUE : FALSE);
}

// The kind buttons and shelf selector of band 0 or the last band; a kind
// outside the band's pair (from a file or the device) latches neither.
void COutputDlg::ShowEdgeBandKind(int band)
{
    CFilter* f = Band(band);
    if (!f)
        return;
    const BOOL first = band == 0;
    // The first band can be a peak or a low shelf, the last one a peak or a high shelf. A high
    // shelf stored in band 0 therefore leaves both buttons unlatched and the slope selector
    // hidden.
    const int shelf = first ? CFilter::kindLowShelf : CFilter::kindHighShelf;
    const int kind = f->GetKind();
    CBitButton& peq = first ? m_btnFirstKindA : m_btnLastKindA;
    CBitButton& shelfButton = first ? m_btnFirstKindB : m_btnLastKindB;
    CComBoxBtn& selector = first ? m_comboShelf[0] : LastShelfSelector();
    peq.SetSelected(kind == CFilter::kindPeaking);
    shelfButton.SetSelected(kind == shelf);
    if (kind == shelf) {
        ShowChoice(selector, f->GetSlope());
        selector.ShowWindow(SW_SHOW);
    } else {
        selector.ShowWindow(SW_HIDE);
    }
    // The Q field depends on the kind just shown, so the row's fields are settled after the
    // buttons.
    ShowRowFields(band);
}

// Frequency and Q fields show in the parametric layout; a shelf has no Q.
void COutputDlg::ShowRowFields(int n)
{
    if (!IsShownBand(n))
        return;
    const BOOL geq = m_nGeqMode != 0;
    BOOL q = !geq;
    if (CFilter* f = Band(n)) {
        // A shelf counts only at its own end of the row. A first band that holds a high shelf
        // keeps its Q field, as a peak does.
        if ((n == 0 && f->GetKind() == CFilter::kindLowShelf) ||
            (n == LastBand() && f->GetKind() == CFilter::kindHighShelf))
            q = FALSE;
    }
    m_editFreq[n].ShowWindow(geq ? SW_HIDE : SW_SHOW);
    m_editQ[n].ShowWindow(q ? SW_SHOW : SW_HIDE);
}

void COutputDlg::LayoutBandRows(BOOL geq)
{
    // The fields leave first, so that the page has painted their places
    // before the faders come there.
    m_nGeqMode = geq ? 1 : 0;
    for (int n = 0; n < m_nBandCount; ++n)
        ShowRowFields(n);
    // m_nGeqMode is the mode asked for, m_nLayoutGeq the layout the controls stand in. When they
    // agree nothing is moved or redrawn, but the fields above have still been refreshed, as
    // another output may have other kinds.
    if (m_nLayoutGeq == (geq ? 1 : 0))
        return;
    m_nLayoutGeq = geq ? 1 : 0;
    for (int n = 0; n < LaidOutRows(); ++n) {
        CBitmapSlider& fader = m_sliderGain[n];
        MoveTopLeft(m_editGain[n], geq ? m_rcGainGeq[n] : m_rcGainPeq[n]);
        MoveTopLeft(fader, geq ? m_rcFaderGeq[n] : m_rcFaderPeq[n]);
        // The first row has a channel picture of its own in either mode: 616 in graphic and 615 in
        // parametric, where the other rows take 614 and 610.
        const UINT channel = geq ? (n == 0 ? kFaderGeqFirst : kFaderGeq) : (n == 0 ? kFaderPeqFirst : kFaderPeq);
        fader.SetBitmapChannel(channel, 0, FALSE);
    }
    m_picGeq.ShowWindow(geq ? SW_SHOW : SW_HIDE);
    // The page paints the places the rows left before a fader that draws
    // itself at once could be painted over.
    RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Greys, in graphic mode, the faders of bands outside the range the crossover lets through. It
// takes the mode from the output, not from m_nGeqMode, so SetGeqMode has to come before this call.
void COutputDlg::ColourFaderThumbs()
{
    if (!m_pCurrent)
        return;
    const BOOL geq = m_pCurrent->GetGeqMode() != 0;
    const CFilter* hpf = m_pCurrent->GetHighPass();
    const CFilter* lpf = m_pCurrent->GetLowPass();
    for (int n = 0; n < LaidOutRows(); ++n) {
        const int nominal = m_pNominalFreqs[n];
        // Judged by the nominal frequency of the row, with both ends included. With the high-pass
        // at 100 Hz and the low-pass at 5000 Hz, a row of 63 Hz turns grey and one of 100 Hz does
        // not. If either filter is missing, no band counts as inside.
        const BOOL inside = hpf && lpf && nominal >= hpf->GetFreq() && nominal <= lpf->GetFreq();
        if (!geq || inside)
            m_sliderGain[n].SetBitmapThumb(kThumb, kThumbActive, TRUE);
        else
            m_sliderGain[n].SetBitmapThumb(kThumbGrey, kThumbGrey, TRUE);
    }
}

// Takes the selected output anew from the model and shows its rows, the bypass lamp and the mode
// button. Before the window or the model exists it does nothing; a selection without an output
// leaves m_pCurrent null, which the other methods test for.
void COutputDlg::ReloadBands()
{
    if (!m_hWnd || !m_pModel)
        return;
    m_pCurrent = m_pModel->GetOutputChannel(g_selectedOutput);
    if (!m_pCurrent)
        return;
    ShowBands();
    RefreshBypassAll();
    m_nGeqMode = m_pCurrent->GetGeqMode();
    m_btnEqMode.SetState(m_nGeqMode);
    // With FALSE the band number is ignored: these two calls just drop the red label and the
    // highlighted field left from the output shown before.
    HighlightBandLabel(0, FALSE);
    SetActiveBandEdit(0, 0, FALSE);
}

void COutputDlg::ShowBandBypassed(BOOL on, int n)
{
    if (n >= 0 && n < m_nBandRows)
        ShowBandRowBypassed(Row(n), on);
}

// Has to follow any change of a gain or a bypass, since a single band can change the answer for
// the whole output.
void COutputDlg::RefreshBypassAll()
{
    if (!m_pCurrent)
        return;
    m_nAllBypassed = m_pCurrent->UpdateAllBandsBypassed();
    m_btnBypassAll.SetState(m_nAllBypassed);
}

// At most one label is red. The old one is turned back first, so the same call moves the mark, and
// with FALSE or a row out of range it clears it.
void COutputDlg::HighlightBandLabel(int n, BOOL on)
{
    if (m_pHighlightedLabel)
        m_pHighlightedLabel->SetFontStyle("", m_nLabelHeight, kLabelColour, 0);
    m_pHighlightedLabel = nullptr;
    if (on && n >= 0 && n < m_nBandRows) {
        m_pHighlightedLabel = &m_labelBand[n];
        m_pHighlightedLabel->SetFontStyle("", m_nLabelHeight, kLabelHighlight, 0);
    }
}

void COutputDlg::FocusBandLabel(int n)
{
    HighlightBandLabel(n, TRUE);
    m_graph.Redraw(n);
}

// Moves the highlight to a field and remembers it, because the end of a fader or graph drag gives
// the keyboard focus to the remembered field. Null leaves no field highlighted.
void COutputDlg::TrackField(CNumEdit* field)
{
    if (m_pTrackedField)
        m_pTrackedField->SetHighlight(FALSE);
    m_pTrackedField = field;
    if (field)
        field->SetHighlight(TRUE);
}

// The second argument picks the field: 0 frequency, 1 Q, 2 gain. Any other value, a row out of
// range or FALSE ends in null, which clears the mark.
void COutputDlg::SetActiveBandEdit(int n, int which, BOOL on)
{
    CNumEdit* field = nullptr;
    if (on && n >= 0 && n < m_nBandRows) {
        CNumEdit* fields[3] = {&m_editFreq[n], &m_editQ[n], &m_editGain[n]};
        if (which >= 0 && which < 3)
            field = fields[which];
    }
    TrackField(field);
}

// ------------------------------------------------------------ links

void COutputDlg::ForLinkedFilters(int index, const std::function<void(CFilter*)>& op)
{
    const int sel = g_selectedOutput;
    // Checked before the selection is used as an index into the link groups.
    if (sel < 0 || sel >= kStripCount)
        return;
    // Outputs are linked when their group numbers are equal. The shown output is left out because
    // the callers have already changed it, or the graph has; op gets the filter at the same index
    // on each of the others.
    const int group = g_outputLinkGroup[sel];
    // Held for the whole pass, so op writes to the filters without taking the lock itself. The
    // callers end their own locked block before they come here.
    CModelLock lock;
    for (int o = 0; o < kStripCount; ++o) {
        if (o == sel || g_outputLinkGroup[o] != group || !g_outputChannels[o])
            continue;
        if (CFilter* f = g_outputChannels[o]->GetBand(index))
            op(f);
    }
}

// ------------------------------------------------------------ band commits

void COutputDlg::OnFreqCommand(UINT nID)
{
    // Field and spin of a row share one handler, and the id gives the row: kFreqField + 3 and
    // kFreqSpin + 3 both mean row 3. This, like the Q and gain handlers below, needs the field ids
    // to lie below the spin ids.
    OnBandFreqChanged(static_cast<int>(nID < kFreqSpin ? nID - kFreqField : nID - kFreqSpin));
}

void COutputDlg::OnQCommand(UINT nID)
{
    OnBandQChanged(static_cast<int>(nID < kQSpin ? nID - kQField : nID - kQSpin));
}

void COutputDlg::OnGainCommand(UINT nID)
{
    OnBandGainChanged(static_cast<int>(nID < kGainSpin ? nID - kGainField : nID - kGainSpin));
}

void COutputDlg::OnBypassCommand(UINT nID)
{
    OnBandBypassButton(static_cast<int>(nID - kBypass));
}

void COutputDlg::OnBandFreqChanged(int n)
{
    CFilter* f = IsShownBand(n) ? Band(n) : nullptr;
    if (!f)
        return;
    m_pCurrentFilter = f;
    // The spin is read whichever of the two controls reported.
    m_nFreq = m_spinFreq[n].GetPos();
    // An unchanged value is not written again, neither here nor on the linked outputs; the label
    // and the field are marked all the same.
    if (m_nFreq != f->GetFreq()) {
        {
            CModelLock lock;
            f->SetFreq(m_nFreq, TRUE);
        }
        const int hz = m_nFreq;
        ForLinkedFilters(n, [hz](CFilter* p) { p->SetFreq(hz, TRUE); });
    }
    FocusBandLabel(n);
    SetActiveBandEdit(n, 0, TRUE);
}

void COutputDlg::OnBandQChanged(int n)
{
    CFilter* f = IsShownBand(n) ? Band(n) : nullptr;
    if (!f)
        return;
    m_pCurrentFilter = f;
    // The control's position is an index of bandwidths, not a Q value, and it is passed on to the
    // linked filters as such.
    m_nBandwidth = m_spinQ[n].GetPos();
    if (m_nBandwidth != f->GetBandwidthIndex()) {
        {
            CModelLock lock;
            f->SetBandwidthIndex(m_nBandwidth);
        }
        const int index = m_nBandwidth;
        ForLinkedFilters(n, [index](CFilter* p) { p->SetBandwidthIndex(index); });
    }
    FocusBandLabel(n);
    SetActiveBandEdit(n, 1, TRUE);
}

// A gain code of 200 (0 dB) bypasses the band, any other clears its bypass.
void COutputDlg::ApplyGainPos(int n, CFilter* f, int pos)
{
    {
        CModelLock lock;
        f->SetGainPos(pos);
    }
    // The lamp is read back from the filter, because the gain code decides the bypass: moving from
    // 200 to 210 puts the lamp out. The linked filters get the code itself and so settle their
    // bypass in the same way.
    ShowBandBypassed(f->IsBypassed() ? TRUE : FALSE, n);
    ForLinkedFilters(n, [pos](CFilter* p) { p->SetGainPos(pos); });
    RefreshBypassAll();
}

void COutputDlg::OnBandGainChanged(int n)
{
    CFilter* f = IsShownBand(n) ? Band(n) : nullptr;
    if (!f)
        return;
    m_pCurrentFilter = f;
    m_nGainPos = m_spinGain[n].GetPos();
    // The fader is lined up before the comparison, so it follows the field even when the filter
    // already has this gain. OnBandFaderMoved does the same in the other direction, and both use
    // the inverted position to stay on the scale of the gain code.
    m_sliderGain[n].SetInvertedPos(m_nGainPos);
    if (m_nGainPos != f->GetGainPos())
        ApplyGainPos(n, f, m_nGainPos);
    FocusBandLabel(n);
    SetActiveBandEdit(n, 2, TRUE);
}

void COutputDlg::OnBandFaderMoved(int n)
{
    CFilter* f = IsShownBand(n) ? Band(n) : nullptr;
    if (!f)
        return;
    m_pCurrentFilter = f;
    m_nGainPos = m_sliderGain[n].GetInvertedPos();
    m_spinGain[n].SetPos(m_nGainPos);
    if (m_nGainPos != f->GetGainPos())
        ApplyGainPos(n, f, m_nGainPos);
    FocusBandLabel(n);
    SetActiveBandEdit(n, 2, TRUE);
}

LRESULT COutputDlg::OnSliderMoving(WPARAM wParam, LPARAM)
{
    if (wParam == kMasterFader) {
        OnMasterFaderMoved();
        return 1;
    }
    // Only a shown row's fader edits a band.
    const int n = static_cast<int>(wParam) - static_cast<int>(kGainFader);
    // The ids are cast to int before the subtraction, so an id just below kGainFader gives -1 and
    // is refused, where unsigned arithmetic would wrap to a huge row number.
    if (IsShownBand(n))
        OnBandFaderMoved(n);
    return 1;
}

LRESULT COutputDlg::OnSliderMoved(WPARAM wParam, LPARAM)
{
    if (wParam == kMasterFader) {
        OnMasterFaderMoved();
        m_editMaster.SetFocus();
        return 1;
    }
    const int n = static_cast<int>(wParam) - static_cast<int>(kGainFader);
    if (!IsShownBand(n))
        return 1;
    OnBandFaderMoved(n);
    // OnBandFaderMoved has just made the row's gain field the tracked one, so the focus lands
    // there once the fader is released.
    if (m_pTrackedField && m_pTrackedField->GetSafeHwnd())
        m_pTrackedField->SetFocus();
    return 1;
}

void COutputDlg::OnBandBypassButton(int n)
{
    CFilter* f = IsShownBand(n) ? Band(n) : nullptr;
    if (!f)
        return;
    m_pCurrentFilter = f;
    // The button asks for the opposite of what its lamp shows; the filter decides what comes of
    // it.
    const int requested = m_btnBypass[n].GetState() ? 0 : 1;
    {
        CModelLock lock;
        f->SetBypass(requested);
    }
    // A band at 0 dB stays bypassed whatever was asked.
    const int shown = f->IsBypassed() ? 1 : 0;
    if (shown) {
        ShowBandBypassed(TRUE, n);
    } else {
        CRefreshScope refresh;
        m_spinGain[n].SetPos(f->GetGainPos());
        m_sliderGain[n].SetInvertedPos(f->GetGainPos());
        m_btnBypass[n].SetState(FALSE);
    }
    // The result is passed on, not the request. If the user asks to clear the bypass of a band at
    // 0 dB, shown stays 1 and the linked bands are bypassed too.
    ForLinkedFilters(n, [shown](CFilter* p) { p->SetBypass(shown); });
    RefreshBypassAll();
    FocusBandLabel(n);
    SetActiveBandEdit(n, 2, TRUE);
    m_editGain[n].SetFocus();
}

// ------------------------------------------------------------ graph

LRESULT COutputDlg::OnGraphBandChanged(WPARAM wParam, LPARAM lParam)
{
    // Only notices about the shown output: a band of its shown rows, or its
    // high-pass or low-pass filter.
    if (!m_pCurrent || lParam != static_cast<LPARAM>(768 + g_selectedOutput))
        return 0;
    const int band = static_cast<int>(wParam);
    if (IsShownBand(band) || band == kHpfBand || band == kLpfBand) {
        OnGraphDrag(band);
    } else if (m_graph.IsButtonReleased()) {
        // Nothing to show, but the graph stops reporting the release.
        m_graph.ClearButtonReleased();
    }
    return 0;
}

void COutputDlg::OnGraphDrag(int band)
{
    if (band == kHpfBand || band == kLpfBand) {
        OnCrossoverDrag(band);
        return;
    }
    CFilter* f = IsShownBand(band) ? Band(band) : nullptr;
    if (!f)
        return;
    // Tells the crossover's on button that the last change came from the graph, so that it does
    // not put the last typed frequency in place of the remembered one.
    m_nChangedByGraph = 1;
    m_pCurrentFilter = f;
    // The graph has already moved the filter, so the values are read from it here and nothing is
    // written back to the shown output.
    m_nFreq = f->GetFreq();
    m_nBandwidth = f->GetBandwidthIndex();
    m_nGainPos = f->GetGainPos();
    {
        CRefreshScope refresh;
        ShowBandRowFilter(Row(band), f);
    }
    const int hz = m_nFreq, index = m_nBandwidth, gain = m_nGainPos;
    // A drag reports again and again and often changes only one of the three values, so each is
    // compared on its own and written where it differs.
    ForLinkedFilters(band, [hz, index, gain](CFilter* p) {
        if (p->GetFreq() != hz)
            p->SetFreq(hz, TRUE);
        if (p->GetBandwidthIndex() != index)
            p->SetBandwidthIndex(index);
        if (p->GetGainPos() != gain)
            p->SetGainPos(gain);
    });
    m_graph.Redraw(-1);
    RefreshBypassAll();
    HighlightBandLabel(band, TRUE);
    SetActiveBandEdit(band, 2, TRUE);
    // The focus moves only when the mouse button is up. Clearing the mark afterwards keeps one
    // release from being handled twice.
    if (m_graph.IsButtonReleased()) {
        m_graph.ClearButtonReleased();
        if (m_pTrackedField)
            m_pTrackedField->SetFocus();
    }
}

// ------------------------------------------------------------ kinds and shelf slopes

void COutputDlg::OnKindButton(UINT nID)
{
    switch (nID) {
    case kFirstKindA: SetEdgeBandKind(0, CFilter::kindPeaking); break;
    case kFirstKindB: SetEdgeBandKind(0, CFilter::kindLowShelf); break;
    case kLastKindA: SetEdgeBandKind(LastBand(), CFilter::kindPeaking); break;
    case kLastKindB: SetEdgeBandKind(LastBand(), CFilter::kindHighShelf); break;
    default: break;
    }
}

void COutputDlg::SetEdgeBandKind(int band, int kind)
{
    CFilter* f = Band(band);
    // Refuses the middle bands, which have no kind to choose, and a press on the kind the band
    // already has.
    if (!f || (band != 0 && band != LastBand()) || f->GetKind() == kind)
        return;
    m_pCurrentFilter = f;
    {
        // The filter keeps a low shelf at 2000 Hz or below, a high shelf at
        // 2000 Hz or above.
        CModelLock lock;
        f->SetShelfKind(kind);
    }
    m_nKind = kind;
    {
        CRefreshScope refresh;
        // The change of kind may have moved the frequency: a peak at 5000 Hz that becomes a low
        // shelf comes down to 2000 Hz or below. Frequency and Q are therefore shown again from the
        // filter.
        m_spinFreq[band].SetPos(f->GetFreq());
        m_spinQ[band].SetPos(f->GetBandwidthIndex());
        ShowEdgeBandKind(band);
    }
    if (kind != CFilter::kindPeaking) {
        CComBoxBtn& selector = band == 0 ? m_comboShelf[0] : LastShelfSelector();
        selector.SetFocus();
    }
    // Only the kind is passed on. Each linked filter brings its own frequency into the range of
    // the shelf, so linked bands with different frequencies are not made equal here.
    ForLinkedFilters(band, [kind](CFilter* p) {
        if (p->GetKind() != kind)
            p->SetShelfKind(kind);
    });
    FocusBandLabel(band);
    TrackField(nullptr);
}

void COutputDlg::OnShelfSlope(int band, CComBoxBtn& selector)
{
    CFilter* f = Band(band);
    const int slope = selector.GetCurSel();
    // The choice is the place in kShelfSlopes, so 2 means 18dB. A selector without a choice gives
    // a negative index and changes nothing.
    if (!f || slope < 0 || slope > 3)
        return;
    m_nShelfSlope = slope;
    if (slope != f->GetSlopeByte()) {
        {
            CModelLock lock;
            f->SetSlope(slope, TRUE);
        }
        ForLinkedFilters(band, [slope](CFilter* p) { p->SetSlope(slope, TRUE); });
    }
    FocusBandLabel(band);
    TrackField(nullptr);
}

void COutputDlg::OnFirstShelfSlope()
{
    OnShelfSlope(0, m_comboShelf[0]);
}

void COutputDlg::OnLastShelfSlope()
{
    OnShelfSlope(LastBand(), LastShelfSelector());
}

// ------------------------------------------------------------ commands

void COutputDlg::OnBypassAllButton()
{
    if (!m_pCurrent)
        return;
    HighlightBandLabel(0, FALSE);
    TrackField(nullptr);
    m_graph.SetActiveFilter(nullptr);
    m_graph.Redraw(-1);

    const int requested = m_btnBypassAll.GetState() ? 0 : 1;
    {
        CModelLock lock;
        // The bands are switched before the question is asked. The device and the linked outputs
        // wait for a Yes; a No is answered below with the opposite call.
        m_pCurrent->BypassBands(requested);
    }
    if (!requested && m_pCurrent->UpdateAllBandsBypassed()) {
        // Every band is at 0 dB: there is nothing to restore.
        {
            CModelLock lock;
            m_pCurrent->BypassBands(1);
        }
        m_nAllBypassed = m_pCurrent->UpdateAllBandsBypassed();
        m_btnBypassAll.SetState(TRUE);
        return;
    }
    // Taken from the bands and not from the request; it picks the question and is the value the
    // linked outputs receive.
    const int state = m_pCurrent->UpdateAllBandsBypassed() ? 1 : 0;
    const BOOL yes = state ? AskYesNo(g_msgBypassAllEqCn, g_msgBypassAllEqEn)
                           : AskYesNo(g_msgRestoreAllEqCn, g_msgRestoreAllEqEn);
    if (!yes) {
        {
            CModelLock lock;
            m_pCurrent->BypassBands(state ? 0 : 1);
        }
        m_nAllBypassed = m_pCurrent->UpdateAllBandsBypassed();
        m_btnBypassAll.SetState(state ? FALSE : TRUE);
        return;
    }
    {
        CRefreshScope refresh;
        for (int n = 0; n < LaidOutRows(); ++n) {
            CFilter* f = Band(n);
            if (!f)
                continue;
            // When the bands come back, gain field and fader are set from the filters too. A band
            // at 0 dB keeps its lamp lit even then, as the lamp follows the band's own bypass.
            if (!state) {
                m_spinGain[n].SetPos(f->GetGainPos());
                m_sliderGain[n].SetInvertedPos(f->GetGainPos());
            }
            ShowBandBypassed(f->IsBypassed() ? TRUE : FALSE, n);
        }
    }
    const int sel = g_selectedOutput;
    const int group = g_outputLinkGroup[sel];
    {
        CModelLock lock;
        for (int o = 0; o < kStripCount; ++o) {
            if (o != sel && g_outputLinkGroup[o] == group && g_outputChannels[o])
                g_outputChannels[o]->BypassBands(state);
        }
    }
    if (m_pView) {
        // Under this rule the shown output is muted and sent first, both within one transfer,
        // before the group goes out.
        if (m_rules.bypassPushFirst) {
            m_pView->RunAsOneTransfer([&] {
                m_pView->MuteOutputOnDevice(sel);
                m_pView->SendOutputUnlocked(sel);
            });
        }
        for (int o = 0; o < kStripCount; ++o) {
            // The shown output carries the group's number as well, so it is among those sent;
            // without the rule above this is its only sending.
            if (g_outputLinkGroup[o] == group)
                m_pView->SendOutput(o);
        }
    } else {
        TRACE("output page: no view, bypass of all bands not sent\n");
    }
    m_nAllBypassed = state;
    m_btnBypassAll.SetState(state);
    m_graph.Redraw(-1);
}

void COutputDlg::OnEqModeButton()
{
    if (!m_pCurrent)
        return;
    const int requested = m_btnEqMode.GetState() ? 0 : 1;
    const BOOL cn = IsChineseUi();
    const CString& text = requested ? (cn ? g_msgPeqToGeqCn : g_msgPeqToGeqEn)
                                    : (cn ? g_msgGeqToPeqCn : g_msgGeqToPeqEn);
    if (ShowPromptBox(nullptr, text, cn ? "提示" : "Prompting", MB_YESNO, 0, cn ? -2 : -3) != IDYES)
        return;
    // Nothing has changed until the user says yes. From here the order counts: the output must
    // have the new mode before ColourFaderThumbs, which reads it there.
    m_btnEqMode.SetState(requested);
    m_nGeqMode = requested;
    LayoutBandRows(requested);
    m_pCurrent->SetGeqMode(requested);
    ColourFaderThumbs();
    // Switching in either direction also resets the band frequencies, as the graphic rows have no
    // field to set them with.
    if (m_pView)
        m_pView->ResetOutputEqFreqs();
    else
        TRACE("output page: no view, band frequencies not reset\n");
    m_graph.Redraw(-1);
}

void COutputDlg::OnResetEqButton()
{
    const BOOL cn = IsChineseUi();
    if (ShowPromptBox(nullptr, cn ? g_msgResetAllEqCn : g_msgResetAllEqEn, cn ? "提示" : "Prompting", MB_YESNO, 0,
                      cn ? -2 : -3) != IDYES)
        return;
    // The same reset as after a mode switch, but the mode and the row layout stay as they are.
    if (m_pView)
        m_pView->ResetOutputEqFreqs();
    else
        TRACE("output page: no view, equaliser not reset\n");
    m_graph.Redraw(-1);
}
