// The main form's side of the strips panel (the choice of the output
// edited, the curve points dragged on the display, the refresh of every
// strip from the model) and what the panel asks of the form.
#include "controls/RefreshScope.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBBuild.h"

namespace lineb {

namespace {

// Curve points of the crossover on the display.
constexpr int kStripHighPassPoint = 31;
constexpr int kStripLowPassPoint = 32;

}  // namespace

void CDSP827View::BindData()
{
    CDSP827Doc* doc = GetDSP827Doc();
    m_pModel = doc ? doc->GetModel() : nullptr;
}

// ---------------------------------------------------------------- the panel's commands

LRESULT CDSP827View::OnSliderMoving(WPARAM wParam, LPARAM)
{
    m_strips.OnSliderMoving(static_cast<UINT>(wParam));
    return 1;
}

LRESULT CDSP827View::OnSliderMoved(WPARAM wParam, LPARAM)
{
    m_strips.OnSliderMoved(static_cast<UINT>(wParam));
    return 1;
}

void CDSP827View::OnStripCommand(UINT nID)
{
    m_strips.OnCommand(nID);
}

CFontStatic& CDSP827View::ChannelLabel(int n)
{
    return m_delays.DelayLabel(n);
}

// ---------------------------------------------------------------- curves and selection

void CDSP827View::OnChannelButton(int n)
{
    if (n != m_nCurrentOutput)
        SelectOutputForMode(n);
}

void CDSP827View::SelectOutputForMode(int n)
{
    if (g_viewMode == 1 || g_viewMode == 2)
        SelectOutput(n);
}

void CDSP827View::SelectOutput(int n)
{
    // Nothing changes for an index that names no output (not even the keys
    // of the current one).
    if (n < 0 || n >= kOutputCount)
        return;
    const int c = m_nCurrentOutput;
    m_strips.ShowSelection(c, n, m_mixing.IsAllLinked(), m_mixing.IsPairLinked(c / 2), m_mixing.IsPairLinked(n / 2));
    m_nCurrentOutput = n;

    g_currentPage = 3;
    g_selectedOutput = n;
    if (COutputDlg* page = GetOutputPage())
        page->ShowOutput(n);
    m_crossover.Refresh();
    m_graph.ShowOutputChannel(n);
    m_graph.SetMode(CFStatic::modeOutput);
}

LRESULT CDSP827View::OnCurvePointMoved(WPARAM wParam, LPARAM)
{
    ApplyCurvePoint(static_cast<int>(wParam));
    return 0;
}

void CDSP827View::ApplyCurvePoint(int point)
{
    if (g_currentPage != 3)
        return;
    if (point >= 0 && point < kStripHighPassPoint) {
        if (COutputDlg* page = GetOutputPage())
            page->ApplyCurveBand(point);
        return;
    }
    if (point != kStripHighPassPoint && point != kStripLowPassPoint)
        return;
    ::CKTV_OutData* out = m_pModel ? m_pModel->GetOutputChannel(g_selectedOutput) : nullptr;
    CFilter* filter = !out ? nullptr : point == kStripHighPassPoint ? out->GetHighPass() : out->GetLowPass();
    if (!filter)
        return;
    // The filter's frequency as the curve left it, shown as a load shows it.
    m_crossover.TakeCurveFrequency(point == kStripHighPassPoint, static_cast<int>(filter->GetFreq()));
    m_graph.Redraw(-1);
}

// ---------------------------------------------------------------- full refresh

void CDSP827View::RefreshAllControls()
{
    CRefreshScope scope;
    BindData();
    if (!m_pModel)
        return;
    m_strips.ShowMaster(*m_pModel);
    // A build's delay edits may keep the listening position's delays.
    const SLineBFormSwitches& form = LineBBuild().form;
    for (int n = 0; n < kOutputCount; ++n) {
        ::CKTV_OutData* out = m_pModel->GetOutputChannel(n);
        if (!out)
            continue;
        m_strips.ShowOutput(n, *out);
        const int mixLevels[4] = {out->GetMixLevel1(), out->GetMixLevel2(), out->GetMixLevel3(), out->GetMixLevel4()};
        m_mixing.ShowMixLevels(n, mixLevels);
        if (form.delaySpinsFromOutputDelays)
            m_delays.ShowOutputDelay(n, out->GetDelay());
    }
    if (g_currentPage == 3 && g_selectedOutput >= 0 && g_selectedOutput < kOutputCount) {
        m_strips.ShowCurveKey(g_selectedOutput);
        if (COutputDlg* page = GetOutputPage())
            page->LoadSelectedOutput();
    }
    // A program loaded or read starts unlinked.
    m_mixing.ClearOutputLinks();
    m_crossover.Refresh();
    m_graph.Redraw(-1);
}

}  // namespace lineb
