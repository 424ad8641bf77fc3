// The output page's crossover: the shown output's high-pass and low-pass
// filters with their design, slope and corner frequency, the on buttons
// that park a filter at the end of the band (20 Hz, 20000 Hz) and bring it
// back, and the graph's drags of the two filters (its bands 31 and 32).
// Every change is repeated on the outputs linked with the shown one.
#include "controls/RefreshScope.h"
#include "controls/SharedFonts.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/OutputDlg.h"

namespace {

constexpr int kBandStart = 20, kBandEnd = 20000;
// The tweeter roles' high-pass never goes below this.
constexpr int kTweeterFloor = 1000;
// Slope codes run from 0 to 3 and design codes from 0 to 2. The face table and the loops over the
// slope buttons are sized by the first, so a further slope needs its faces and button ids as well.
constexpr int kSlopeCount = 4, kDesignCount = 3;

enum : UINT {
    kOnNormal = 798, kOnHover = 799, kOnPressed = 787, kOnLit = 887, kOnLitHover = 886, kOnLitPressed = 888,
};

// Normal, hover and chosen face of the slope buttons, slope code 0..3.
constexpr UINT kSlopeFaces[kSlopeCount][3] = {{808, 810, 809}, {811, 813, 812}, {878, 879, 880}, {881, 882, 883}};

// An index must lie within both the known codes and the filled list. Design 3 clears the selection
// even if the list were longer, and a list not yet filled selects nothing.
void ShowChoiceWithin(CComBoxBtn& box, int index, int count)
{
    if (index >= 0 && index < count && index < box.GetCount())
        box.SetCurSel(index);
    else
        box.ClearSel();
}

}  // namespace

void COutputDlg::InitCrossover()
{
    InitCrossoverFields();
    m_btnHpfOn.SetBitmaps(kOnNormal, kOnHover, kOnPressed, kOnLit, kOnLitHover, kOnLitPressed);
    m_btnLpfOn.SetBitmaps(kOnNormal, kOnHover, kOnPressed, kOnLit, kOnLitHover, kOnLitPressed);
    for (int s = 0; s < kSlopeCount; ++s) {
        const UINT* face = kSlopeFaces[s];
        m_btnHpfSlope[s].SetBitmaps(face[0], face[1], face[2], face[2], face[2], face[2]);
        m_btnLpfSlope[s].SetBitmaps(face[0], face[1], face[2], face[2], face[2], face[2]);
    }
}

void COutputDlg::InitCrossoverFields()
{
    struct SField {
        CNumEdit& edit;
        CNumSpin& spin;
    };
    // The struct holds references, so although f is a copy in each round, the calls reach the
    // page's own controls.
    for (SField f : {SField{m_editHpf, m_spinHpf}, SField{m_editLpf, m_spinLpf}}) {
        f.spin.SetBuddy(&f.edit);
        f.spin.SetRange32(kBandStart, kBandEnd);
        f.edit.SetKind(8, "");
        f.edit.SetLimitText(7);
        if (g_fontArial14.GetSafeHandle())
            f.edit.SetFont(&g_fontArial14);
    }
}

// ------------------------------------------------------------ showing

void COutputDlg::ShowSlopeButtons(CBitButton* buttons, int slope)
{
    // Touches only the buttons whose state differs. A slope outside 0 to 3, such as the -1 of a
    // selector without a choice, leaves all four unlatched.
    for (int s = 0; s < kSlopeCount; ++s) {
        if (buttons[s].GetSelected() != (s == slope))
            buttons[s].SetSelected(s == slope);
    }
}

void COutputDlg::ShowDesignSelector(CComBoxBtn& box, CFilter* f)
{
    // At slope code 0 the design cannot be chosen, yet the selector still shows the one the filter
    // has.
    box.EnableWindow(f->GetSlope() != 0);
    ShowChoiceWithin(box, f->GetDesign(), kDesignCount);
}

// With full set, the on state and the remembered frequencies are taken from the filters too.
// ShowCrossover passes FALSE, which leaves the on buttons and what they come back to untouched.
void COutputDlg::ShowCrossoverFilters(BOOL full)
{
    if (!m_pCurrent)
        return;
    CRefreshScope refresh;
    const int sel = g_selectedOutput;
    // The list is filled before the loop below, because ShowChoiceWithin checks the slope against
    // the number of entries.
    m_comboHpfSlope.ResetContent();
    for (const char* text : kSlopeTexts)
        m_comboHpfSlope.AddString(text);

    struct SSide {
        CFilter* filter;
        int end;
        int& on;
        int* remembered;
        int* typed;
        CBitButton& onButton;
        CNumSpin& spin;
        CComBoxBtn& design;
        CComBoxBtn& slope;
        CBitButton* slopeButtons;
        int& shownFreq;
        int& shownDesign;
        int& shownSlope;
    };
    m_pHpfFilter = m_pCurrent->GetHighPass();
    m_pLpfFilter = m_pCurrent->GetLowPass();
    SSide sides[2] = {
        {m_pHpfFilter, kBandStart, m_nHpfOn, m_rememberedHpf, m_typedHpf, m_btnHpfOn, m_spinHpf, m_comboHpfDesign,
         m_comboHpfSlope, m_btnHpfSlope, m_nHpfFreq, m_nHpfDesign, m_nHpfSlope},
        {m_pLpfFilter, kBandEnd, m_nLpfOn, m_rememberedLpf, m_typedLpf, m_btnLpfOn, m_spinLpf, m_comboLpfDesign,
         m_comboLpfSlope, m_btnLpfSlope, m_nLpfFreq, m_nLpfDesign, m_nLpfSlope},
    };
    for (SSide& s : sides) {
        if (!s.filter)
            continue;
        s.shownFreq = s.filter->GetFreq();
        s.shownDesign = s.filter->GetDesign();
        s.shownSlope = s.filter->GetSlope();
        // The thumbs depend on both filters, so they are coloured once, in the low-pass round, and
        // not twice.
        if (&s == &sides[1])
            ColourFaderThumbs();
        if (full) {
            // A filter at its end of the band counts as off, and its frequency is not remembered.
            // A high-pass seen at 120 Hz and later at 20 Hz keeps 120 as the place its button
            // returns to.
            if (s.shownFreq == s.end) {
                s.on = 0;
                s.onButton.SetSelected(FALSE);
            } else {
                s.on = 1;
                s.remembered[sel] = s.typed[sel] = s.shownFreq;
                s.onButton.SetSelected(TRUE);
            }
        }
        s.spin.SetPos(s.shownFreq);
        ShowDesignSelector(s.design, s.filter);
        // A slope from a file or the device outside the list chooses nothing.
        ShowChoiceWithin(s.slope, s.shownSlope, kSlopeCount);
        ShowSlopeButtons(s.slopeButtons, s.shownSlope);
    }
}

void COutputDlg::ShowCrossover()
{
    if (!m_hWnd || !m_pModel)
        return;
    m_pCurrent = m_pModel->GetOutputChannel(g_selectedOutput);
    ShowCrossoverFilters(FALSE);
    m_graph.Redraw(-1);
}

// ------------------------------------------------------------ design and slope

void COutputDlg::OnDesignChoice(CComBoxBtn& box, CFilter* f, int index, int band)
{
    HighlightBandLabel(0, FALSE);
    const int design = box.GetCurSel();
    // No choice, a code out of range or the design already set writes nothing; the label is
    // cleared and the graph redrawn in any case.
    if (f && design >= 0 && design < kDesignCount && design != f->GetDesign()) {
        {
            CModelLock lock;
            f->SetDesign(design, TRUE);
        }
        ForLinkedFilters(index, [design](CFilter* p) { p->SetDesign(design, TRUE); });
    }
    m_graph.Redraw(band);
}

void COutputDlg::OnSlopeChoice(CComBoxBtn& design, CComBoxBtn& slopeBox, CBitButton* buttons, CFilter* f, int index,
                               int band)
{
    HighlightBandLabel(0, FALSE);
    const int slope = slopeBox.GetCurSel();
    // A slope the filter already has ends here with a redraw, so OnCrossoverFreq can call the
    // slope handlers after each change of frequency without writing the same slope again.
    if (!f || slope < 0 || slope >= kSlopeCount || slope == f->GetSlope()) {
        m_graph.Redraw(band);
        return;
    }
    {
        // The filter itself turns a Bessel design into Butterworth at slope 0.
        CModelLock lock;
        f->SetSlope(slope, TRUE);
    }
    // Comes after SetSlope, since the filter may have changed its design there and the selector is
    // enabled by the new slope.
    ShowDesignSelector(design, f);
    ShowSlopeButtons(buttons, slope);
    ForLinkedFilters(index, [slope](CFilter* p) { p->SetSlope(slope, TRUE); });
    m_graph.Redraw(band);
}

void COutputDlg::OnHpfDesign()
{
    if (m_pCurrent)
        OnDesignChoice(m_comboHpfDesign, m_pCurrent->GetHighPass(), m_pCurrent->GetHighPassIndex(), kHpfBand);
}

void COutputDlg::OnLpfDesign()
{
    if (m_pCurrent)
        OnDesignChoice(m_comboLpfDesign, m_pCurrent->GetLowPass(), m_pCurrent->GetLowPassIndex(), kLpfBand);
}

void COutputDlg::OnHpfSlope()
{
    if (m_pCurrent)
        OnSlopeChoice(m_comboHpfDesign, m_comboHpfSlope, m_btnHpfSlope, m_pCurrent->GetHighPass(),
                      m_pCurrent->GetHighPassIndex(), kHpfBand);
}

void COutputDlg::OnLpfSlope()
{
    if (m_pCurrent)
        OnSlopeChoice(m_comboLpfDesign, m_comboLpfSlope, m_btnLpfSlope, m_pCurrent->GetLowPass(),
                      m_pCurrent->GetLowPassIndex(), kLpfBand);
}

void COutputDlg::OnHpfSlopeButton(UINT nID)
{
    const UINT ids[kSlopeCount] = {kHpfSlopeButton0, kHpfSlopeButton1, kHpfSlopeButton2, kHpfSlopeButton3};
    for (int s = 0; s < kSlopeCount; ++s) {
        if (ids[s] == nID) {
            ShowSlopeButtons(m_btnHpfSlope, s);
            // The selector is set first because OnHpfSlope takes the slope from it; button and
            // selector thus share one path into the filter.
            m_comboHpfSlope.SetCurSel(s);
            OnHpfSlope();
        }
    }
}

void COutputDlg::OnLpfSlopeButton(UINT nID)
{
    const UINT ids[kSlopeCount] = {kLpfSlopeButton0, kLpfSlopeButton1, kLpfSlopeButton2, kLpfSlopeButton3};
    for (int s = 0; s < kSlopeCount; ++s) {
        if (ids[s] == nID) {
            ShowSlopeButtons(m_btnLpfSlope, s);
            m_comboLpfSlope.SetCurSel(s);
            OnLpfSlope();
        }
    }
}

// ------------------------------------------------------------ frequencies

COutputDlg::SCrossoverSide COutputDlg::Side(BOOL high)
{
    // Gathers what one side needs, so that the frequency, on button and drag code serves both
    // filters. The partner is the other filter, used as the limit. m_pCurrent must be checked
    // before the call; the filters may still be null.
    if (high)
        return {m_pCurrent->GetHighPass(), m_pCurrent->GetLowPass(), m_pCurrent->GetHighPassIndex(), kHpfBand,
                kBandStart, m_nHpfOn, m_nHpfFreq, m_rememberedHpf, m_typedHpf, m_btnHpfOn, m_spinHpf, m_editHpf,
                m_comboHpfSlope, m_btnHpfSlope};
    return {m_pCurrent->GetLowPass(), m_pCurrent->GetHighPass(), m_pCurrent->GetLowPassIndex(), kLpfBand, kBandEnd,
            m_nLpfOn, m_nLpfFreq, m_rememberedLpf, m_typedLpf, m_btnLpfOn, m_spinLpf, m_editLpf, m_comboLpfSlope,
            m_btnLpfSlope};
}

void COutputDlg::OnCrossoverFreq(BOOL high)
{
    if (!m_pCurrent)
        return;
    SCrossoverSide s = Side(high);
    if (!s.filter || !s.partner)
        return;
    const int sel = g_selectedOutput;
    // The frequency now comes from the field, so the on button may take the typed value again.
    m_nChangedByGraph = 0;
    int f = s.spin.GetPos();
    // On a tweeter output a request for 20 Hz becomes 1000 Hz, and the field is corrected to
    // match. This also applies when the on button tries to park the high-pass.
    if (high && IsTweeterRole(GetOutputRole(sel)) && f < kTweeterFloor) {
        f = kTweeterFloor;
        s.spin.SetPos(f);
    }
    if (f != s.filter->GetFreq()) {
        // The high-pass stays at or below the low-pass, and the other way.
        const int bound = s.partner->GetFreq();
        // With the low-pass at 5000 Hz, a high-pass asked for 8000 Hz stops at 5000; with the
        // high-pass at 120 Hz, a low-pass asked for 80 Hz stops at 120. Equal frequencies are
        // allowed.
        if (high ? bound < f : f < bound) {
            f = bound;
            s.spin.SetPos(f);
        }
        {
            CModelLock lock;
            s.filter->SetFreq(f, TRUE);
        }
        s.shownFreq = f;
        s.typed[sel] = f;
        ColourFaderThumbs();
        ForLinkedFilters(s.index, [f](CFilter* p) { p->SetFreq(f, TRUE); });
        // The slope buttons follow the selector, whose slope is applied again.
        ShowSlopeButtons(s.slopeButtons, s.slope.GetCurSel());
        if (high)
            OnHpfSlope();
        else
            OnLpfSlope();
    }
    // The on button follows the filter, also when the tweeter's floor left
    // the frequency where it was.
    s.on = s.filter->GetFreq() != s.end ? 1 : 0;
    s.onButton.SetSelected(s.on);
    m_graph.Redraw(s.band);
    HighlightBandLabel(0, FALSE);
}

void COutputDlg::OnHpfFreq()
{
    OnCrossoverFreq(TRUE);
}

void COutputDlg::OnLpfFreq()
{
    OnCrossoverFreq(FALSE);
}

// ------------------------------------------------------------ on buttons

void COutputDlg::OnCrossoverOnButton(BOOL high)
{
    const int sel = g_selectedOutput;
    // The selection indexes the remembered and typed frequencies, which are kept by output, so it
    // is checked first.
    if (!m_pCurrent || sel < 0 || sel >= kStripCount)
        return;
    SCrossoverSide s = Side(high);
    // Typed 150 Hz on the high-pass: the first press remembers 150 and parks the filter at 20,
    // which becomes the typed value. The next press finds typed at the end of the band, keeps 150
    // and returns there. After a drag the remembered value is the graph's and is not replaced.
    if (s.typed[sel] != s.end && !m_nChangedByGraph)
        s.remembered[sel] = s.typed[sel];
    if (s.remembered[sel] == s.end)
        return;  // nowhere to come back to
    {
        CRefreshScope refresh;
        s.on = s.on ? 0 : 1;
        s.spin.SetPos(s.on ? s.remembered[sel] : s.end);
        s.onButton.SetSelected(s.on);
    }
    // The new position takes the same path as a typed one, so the tweeter's floor and the
    // partner's limit hold here too, and the on state is settled there from the filter.
    OnCrossoverFreq(high);
}

void COutputDlg::OnHpfOnButton()
{
    OnCrossoverOnButton(TRUE);
}

void COutputDlg::OnLpfOnButton()
{
    OnCrossoverOnButton(FALSE);
}

// ------------------------------------------------------------ graph

void COutputDlg::OnCrossoverDrag(int band)
{
    if (!m_pCurrent)
        return;
    SCrossoverSide s = Side(band == kHpfBand);
    if (!s.filter)
        return;
    const int sel = g_selectedOutput;
    m_nChangedByGraph = 1;
    HighlightBandLabel(0, FALSE);
    // The graph has already set the filter; the page takes over its frequency and passes it to the
    // linked outputs without applying the limits again.
    const int f = s.filter->GetFreq();
    s.on = f == s.end ? 0 : 1;
    // Remembered at each step of the drag, so that the on button brings the filter back to where
    // the graph left it.
    s.remembered[sel] = f;
    s.onButton.SetSelected(s.on);
    {
        CRefreshScope refresh;
        s.spin.SetPos(f);
    }
    s.shownFreq = f;
    ForLinkedFilters(s.index, [f](CFilter* p) {
        // A linked filter already at this frequency is not written again while the drag goes on.
        if (p->GetFreq() != f)
            p->SetFreq(f, TRUE);
    });
    ColourFaderThumbs();
    m_graph.Redraw(band);
    TrackField(&s.field);
    // The field is highlighted throughout the drag but gets the focus only at the release, which
    // is then cleared so that it is handled once.
    if (m_graph.IsButtonReleased()) {
        m_graph.ClearButtonReleased();
        s.field.SetFocus();
    }
}
