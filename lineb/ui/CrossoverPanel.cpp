// The main form's crossover controls of the selected output, with their
// links.
#include "lineb/ui/CrossoverPanel.h"

#include <utility>

#include "controls/RefreshScope.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/OutputDlg.h"
#include "model/Filter.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "platform/ui/DataExchange.h"

namespace lineb {

namespace {

// The fields' number kind: a frequency.
constexpr int kCrossoverFreqKind = 8;

// Refills a selector with the texts given, keeping its selection.
template <std::size_t N>
void CrossoverRefill(CComBoxBtn& box, const char* const (&texts)[N])
{
    // The index is read before the list is emptied and put back by position. The texts must
    // therefore stand in the same order in both languages: index 1 is "Bessel" in one and "贝塞尔" in
    // the other.
    const int selected = box.GetCurSel();
    box.ResetContent();
    for (const char* text : texts)
        box.AddString(text);
    box.SetCurSel(selected);
}

// The position in this table is the design code itself: OnSelector hands the index to SetDesign
// unmapped, so choosing "Butter_W" stores 2. Another order would change what is stored, not only
// what is shown.
const char* const kCrossoverDesignsEn[] = {"Link_Ril", "Bessel", "Butter_W"};
const char* const kCrossoverDesignsCn[] = {"宁克", "贝塞尔", "巴特沃斯"};
// Slopes work the same way: the index is the code, so "18dB/Oct" stores 1 and the last entry,
// "OFF", stores 7.
const char* const kCrossoverSlopesEn[] = {"12dB/Oct", "18dB/Oct", "24dB/Oct", "30dB/Oct",
                                          "36dB/Oct", "42dB/Oct", "48dB/Oct", "OFF"};
const char* const kCrossoverSlopesCn[] = {"12dB/Oct", "18dB/Oct", "24dB/Oct", "30dB/Oct",
                                          "36dB/Oct", "42dB/Oct", "48dB/Oct", "关闭"};

}  // namespace

// ------------------------------------------------------------ set-up

void CCrossoverPanel::Bind(CDataExchange* pDX)
{
    // InitControls and Refresh work on the windows attached here, so the binding has to come
    // first.
    DDX_Control(pDX, 5500, m_editHighPass);
    DDX_Control(pDX, 5501, m_spinHighPass);
    DDX_Control(pDX, 5502, m_editLowPass);
    DDX_Control(pDX, 5503, m_spinLowPass);
    DDX_Control(pDX, 5510, m_comboHighPassDesign);
    DDX_Control(pDX, 5511, m_comboHighPassSlope);
    DDX_Control(pDX, 5512, m_comboLowPassDesign);
    DDX_Control(pDX, 5513, m_comboLowPassSlope);
}

void CCrossoverPanel::InitControls()
{
    // The designs and slopes of the selected output.
    static const char* const kDesigns[] = {"宁克", "贝塞尔", "巴特沃斯"};
    // These are only the first texts. ApplyLanguage replaces them by index, so both arrays must
    // keep the count and order of the language tables above.
    static const char* const kSlopes[] = {"12dB/Oct", "18dB/Oct", "24dB/Oct", "30dB/Oct",
                                          "36dB/Oct", "42dB/Oct", "48dB/Oct", "OFF"};
    struct SCrossoverList {
        CComBoxBtn* box;
        UINT list;
        bool slopes;
    };
    const SCrossoverList lists[] = {{&m_comboHighPassDesign, kHighPassDesignList, false},
                                    {&m_comboHighPassSlope, kHighPassSlopeList, true},
                                    {&m_comboLowPassDesign, kLowPassDesignList, false},
                                    {&m_comboLowPassSlope, kLowPassSlopeList, true}};
    for (const SCrossoverList& l : lists) {
        l.box->SetBitmaps(240, 241);
        l.box->EnableMouseMoveNotify(TRUE);
        // The id given here is the one OnDropListSelect compares with to find the selector again.
        l.box->CreateDropList(m_host.GetFormWnd(), l.list);
        l.box->ResetContent();
        if (l.slopes) {
            for (const char* text : kSlopes)
                l.box->AddString(text);
        } else {
            for (const char* text : kDesigns)
                l.box->AddString(text);
        }
    }
    // The pairs hold pointers, so the loop sets up the members themselves and not copies of them.
    for (auto [edit, spin] : {std::pair{&m_editHighPass, &m_spinHighPass}, std::pair{&m_editLowPass, &m_spinLowPass}}) {
        edit->SetKind(kCrossoverFreqKind, "");
        spin->SetBuddy(edit);
        // Both fields take the same full range. That the high-pass stays at or below the low-pass
        // is not a matter of the range but is settled in OnFreq at each change.
        spin->SetRange32(20, 20000);
    }
}

void CCrossoverPanel::ApplyLanguage(bool chinese)
{
    CrossoverRefill(m_comboHighPassDesign, chinese ? kCrossoverDesignsCn : kCrossoverDesignsEn);
    CrossoverRefill(m_comboLowPassDesign, chinese ? kCrossoverDesignsCn : kCrossoverDesignsEn);
    CrossoverRefill(m_comboHighPassSlope, chinese ? kCrossoverSlopesCn : kCrossoverSlopesEn);
    CrossoverRefill(m_comboLowPassSlope, chinese ? kCrossoverSlopesCn : kCrossoverSlopesEn);
}

// ------------------------------------------------------------ the model

::CKTV_OutData* CCrossoverPanel::SelectedOutput() const
{
    // Null without a document or with a selection outside 0 to kOutputCount - 1. The methods that
    // call this return on null before they touch the model.
    CKTV_Data* model = m_host.GetFormModel();
    if (!model || g_selectedOutput < 0 || g_selectedOutput >= kOutputCount)
        return nullptr;
    return model->GetOutputChannel(g_selectedOutput);
}

template <typename TOp>
void CCrossoverPanel::ForLinkedOutputs(int index, TOp op)
{
    // Copied once, so the range check and the whole loop work with the same output even if the
    // selection changes meanwhile.
    const int sel = g_selectedOutput;
    if (sel < 0 || sel >= kOutputCount)
        return;
    // One lock spans the loop, so whoever reads the model under the same lock sees either none or
    // all of the linked outputs changed. op runs with the lock held and should stay short.
    CModelLock lock;
    for (int o = 0; o < kOutputCount; ++o) {
        // Equal group numbers are the whole test, and no number stands for "not linked". With
        // groups 1, 1, 2, 3, 4, 5 and output 0 selected, only output 1 is reached.
        if (o == sel || g_outputLinkGroup[o] != g_outputLinkGroup[sel] || !g_outputChannels[o])
            continue;
        // An output without a band at this index is passed over.
        if (CFilter* f = g_outputChannels[o]->GetBand(index))
            op(f);
    }
}

void CCrossoverPanel::Refresh()
{
    ::CKTV_OutData* out = SelectedOutput();
    if (!out)
        return;
    CRefreshScope refresh;
    m_pHighPass = out->GetHighPass();
    m_pLowPass = out->GetLowPass();
    {
        // The six values are read under one lock so that they belong together. The controls are
        // set after it is released, so no control code runs while the model is held.
        CModelLock lock;
        m_nHighPassDesign = m_pHighPass->GetDesign();
        m_nHighPassFreq = m_pHighPass->GetFreq();
        m_nHighPassSlope = m_pHighPass->GetSlope();
        m_nLowPassDesign = m_pLowPass->GetDesign();
        m_nLowPassFreq = m_pLowPass->GetFreq();
        m_nLowPassSlope = m_pLowPass->GetSlope();
    }
    // Design and slope codes serve directly as list positions, the reverse of what OnSelector
    // stores.
    m_comboHighPassDesign.SetCurSel(m_nHighPassDesign);
    m_spinHighPass.SetPos(m_nHighPassFreq);
    m_comboHighPassSlope.SetCurSel(m_nHighPassSlope);
    m_comboLowPassDesign.SetCurSel(m_nLowPassDesign);
    m_spinLowPass.SetPos(m_nLowPassFreq);
    m_comboLowPassSlope.SetCurSel(m_nLowPassSlope);
    m_host.ShowBypassAllMirror(out->UpdateAllBandsBypassed());
}

// ------------------------------------------------------------ the controls

void CCrossoverPanel::OnSelector(CComBoxBtn& box, BOOL highPass, BOOL slope)
{
    ::CKTV_OutData* out = SelectedOutput();
    // A negative index means that nothing is selected; the model then keeps its value.
    const int s = box.GetCurSel();
    if (!out || s < 0)
        return;
    CFilter* f = highPass ? out->GetHighPass() : out->GetLowPass();
    {
        // The lock ends with this block, before SyncLinked has ForLinkedOutputs take it again and
        // before the curve is redrawn.
        CModelLock lock;
        if (slope)
            f->SetSlope(s, TRUE);
        else
            f->SetDesign(s, TRUE);
    }
    if (highPass) {
        m_pHighPass = f;
        (slope ? m_nHighPassSlope : m_nHighPassDesign) = s;
    } else {
        m_pLowPass = f;
        (slope ? m_nLowPassSlope : m_nLowPassDesign) = s;
    }
    // SyncLinked reads the value back through the getter instead of taking s, so the linked
    // outputs get what the filter really holds. It must therefore follow the setter above.
    if (slope)
        SyncLinked(highPass, &CFilter::GetSlope, &CFilter::SetSlope);
    else
        SyncLinked(highPass, &CFilter::GetDesign, &CFilter::SetDesign);
    m_host.RedrawCurve(highPass ? COutputDlg::kHighPassPoint : COutputDlg::kLowPassPoint);
}

// This handler and the three after it only tell OnSelector which selector was used, which filter
// it belongs to (TRUE for high-pass) and which value it sets (TRUE for slope). A choice from a
// drop list arrives here as well, through OnDropListSelect.
void CCrossoverPanel::OnHighPassDesignChanged()
{
    OnSelector(m_comboHighPassDesign, TRUE, FALSE);
}

void CCrossoverPanel::OnHighPassSlopeChanged()
{
    OnSelector(m_comboHighPassSlope, TRUE, TRUE);
}

void CCrossoverPanel::OnLowPassDesignChanged()
{
    OnSelector(m_comboLowPassDesign, FALSE, FALSE);
}

void CCrossoverPanel::OnLowPassSlopeChanged()
{
    OnSelector(m_comboLowPassSlope, FALSE, TRUE);
}

void CCrossoverPanel::OnHighPassFreqChanged()
{
    OnFreq(TRUE);
}

void CCrossoverPanel::OnLowPassFreqChanged()
{
    OnFreq(FALSE);
}

// The high-pass never above the low-pass: the field just changed gives way.
void CCrossoverPanel::OnFreq(BOOL highPass)
{
    ::CKTV_OutData* out = SelectedOutput();
    if (!out)
        return;
    // Both positions are needed whichever field changed, because the one is held against the
    // other.
    const int hp = m_spinHighPass.GetPos();
    const int lp = m_spinLowPass.GetPos();
    int freq = highPass ? hp : lp;
    // With the low-pass at 500, a high-pass raised to 800 is set back to 500; with the high-pass
    // at 500, a low-pass lowered to 300 goes back up to 500. Equal frequencies are allowed and
    // pass unchanged.
    if (lp < hp) {
        freq = highPass ? lp : hp;
        (highPass ? m_spinHighPass : m_spinLowPass).SetPos(freq);
    }
    CFilter* f = highPass ? out->GetHighPass() : out->GetLowPass();
    (highPass ? m_pHighPass : m_pLowPass) = f;
    (highPass ? m_nHighPassFreq : m_nLowPassFreq) = freq;
    {
        // The filter gets the frequency after the correction, so field, cached value and model
        // agree.
        CModelLock lock;
        f->SetFreq(freq, TRUE);
    }
    SyncLinked(highPass, &CFilter::GetFreq, &CFilter::SetFreq);
    m_host.RedrawCurve(highPass ? COutputDlg::kHighPassPoint : COutputDlg::kLowPassPoint);
}

// freq reaches only the field here. The linked outputs are given what the selected output's filter
// holds, so the drag must have stored its frequency there before this call.
void CCrossoverPanel::TakeCurveFrequency(BOOL highPass, int freq)
{
    {
        CRefreshScope refresh;
        (highPass ? m_spinHighPass : m_spinLowPass).SetPos(freq);
    }
    SyncLinked(highPass, &CFilter::GetFreq, &CFilter::SetFreq);
}

// The links read the selected output's filter, so the curve's drags of the
// crossover points use them as they are.
void CCrossoverPanel::SyncLinked(BOOL highPass, int (CFilter::*get)() const, void (CFilter::*set)(int, BOOL))
{
    ::CKTV_OutData* out = SelectedOutput();
    if (!out)
        return;
    // Read once before the loop; the lambda carries the value and the setter to each linked
    // filter.
    const int v = ((highPass ? out->GetHighPass() : out->GetLowPass())->*get)();
    // The band index comes from the selected output and is used on the others, which relies on the
    // crossover filters having the same index on every output.
    ForLinkedOutputs(highPass ? out->GetHighPassIndex() : out->GetLowPassIndex(),
                     [v, set](CFilter* f) { (f->*set)(v, TRUE); });
}

BOOL CCrossoverPanel::OnDropListSelect(UINT list, LPARAM entry)
{
    struct SSelector {
        UINT list;
        CComBoxBtn* box;
        void (CCrossoverPanel::*handler)();
    };
    // Ties each drop list to its selector and handler, so a new list needs one more row and no
    // further branch.
    const SSelector selectors[] = {
        {kHighPassDesignList, &m_comboHighPassDesign, &CCrossoverPanel::OnHighPassDesignChanged},
        {kHighPassSlopeList, &m_comboHighPassSlope, &CCrossoverPanel::OnHighPassSlopeChanged},
        {kLowPassDesignList, &m_comboLowPassDesign, &CCrossoverPanel::OnLowPassDesignChanged},
        {kLowPassSlopeList, &m_comboLowPassSlope, &CCrossoverPanel::OnLowPassSlopeChanged},
    };
    // A list of the panel's answers TRUE even when the entry is refused: with three designs,
    // entries -1 and 3 run no handler. The handler is not given the entry but reads the selector's
    // own selection, so the selector must already have taken the choice.
    for (const SSelector& s : selectors) {
        if (list != s.list)
            continue;
        // Only an entry the list holds is taken.
        if (entry >= 0 && entry < s.box->GetCount())
            (this->*s.handler)();
        return TRUE;
    }
    return FALSE;
}

}  // namespace lineb
