#include "controls/FStatic.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QThread>
#include <QThreadPool>

#include "controls/MemDC.h"
#include "model/Conversions.h"
#include "model/Effect_Data.h"
#include "model/KTV_OutData.h"
#include "model/MIC_InData.h"
#include "model/ModelLock.h"
#include "model/Music_InData.h"
#include "model/OutputLinks.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/UiLanguage.h"
#include "model/ViewState.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/PngImage.h"
#include "platform/ui/UiApi.h"

namespace {

bool IsCrossover(const CFilter* f)
{
    return f->GetKind() == CFilter::kindHighPass || f->GetKind() == CFilter::kindLowPass;
}

// The model's curve as the anti-aliased layer takes it, on a grid of 1/64
// pixel (the layer's own precision): a change far below what shows, as a
// band's far tail brings, leaves the point as it was.
std::vector<SPointF> ToPoints(const SCurvePointF* curve)
{
    auto snap = [](float v) { return std::round(v * 64.0f) / 64.0f; };
    std::vector<SPointF> out(CKTVEQ::kCurvePoints);
    for (int i = 0; i < CKTVEQ::kCurvePoints; ++i)
        out[static_cast<size_t>(i)] = SPointF{snap(curve[i].X), snap(curve[i].Y)};
    return out;
}

}  // namespace

CFStatic::CFStatic() : CFStatic(SResponseGraphLook()) {}

CFStatic::CFStatic(const SResponseGraphLook& look) : m_look(look)
{
    LoadCursors();
    DrawBypassSignAhead(m_look);
}

CFStatic::~CFStatic()
{
    m_pNotifyWnd = nullptr;
    m_linkBitmap.DeleteObject();
}

void CFStatic::LoadCursors()
{
    // The three shapes are standard ones, always at hand: no fallback is
    // looked for.
    OutputDebugString("hand cursor: system\n");
    m_hCursorMove = LoadCursor(nullptr, IDC_SIZEALL);
    m_hCursorWE = LoadCursor(nullptr, IDC_SIZEWE);
    m_hCursorNS = LoadCursor(nullptr, IDC_SIZENS);
}

int CFStatic::ViewMode() const
{
    return m_look.viewMode ? *m_look.viewMode : g_viewMode;
}

bool CFStatic::ViewModeDrawsGraph() const
{
    const int mode = ViewMode();
    return mode == 1 || mode == 2;
}

BOOL CFStatic::LoadBitmap(UINT nID, UINT)
{
    m_linkBitmap.DeleteObject();
    m_linkBitmap.LoadBitmap(nID);
    return TRUE;
}

void CFStatic::PreSubclassWindow()
{
    // The graph takes the pointer: a static without the notify style is
    // transparent to it.
    ModifyStyle(0, SS_NOTIFY);
    CStatic::PreSubclassWindow();
}

// ---------------------------------------------------------------- set-up

void CFStatic::Layout()
{
    GetClientRect(&m_clientRect);
    m_plotRect = m_clientRect;
    m_plotRect.DeflateRect(m_look.insetLeft, m_look.insetTop, m_look.insetRight, m_look.insetBottom);
    m_allBypassSign = CPngImage();  // drawn again for the new plot
    m_gridX.clear();
    for (int hz : m_look.gridHz)
        m_gridX.push_back(GridX(hz));
}

int CFStatic::GridX(int hz) const
{
    return FreqToX(hz, m_plotRect.Width()) + m_look.insetLeft;
}

namespace {

template <class Channel>
void HandPlotTo(CChannelRoute<Channel>* route, const CRect& plot)
{
    if (!route)
        return;
    CModelLock lock;
    for (int i = 0; i < route->GetSize(); ++i)
        route->GetChannel(i)->SetGraphRect(plot);
}

}  // namespace

void CFStatic::SetDataSource(const SGraphSource& source, int graphType)
{
    if (!source.effect || !GetSafeHwnd())
        return;
    m_source = source;
    Layout();
    m_laidOut = true;
    SetTimer(kGraphTimer, m_look.noticeMs);
    m_noticeTimerQuiet = false;
    if (source.handPlot)
        source.handPlot(m_plotRect);
    else if (graphType == modeMusic)
        HandPlotTo(source.musicRoute, m_plotRect);
    else if (graphType == modeOutput)
        HandPlotTo(source.outRoute, m_plotRect);
}

void CFStatic::ShowEffect()
{
    if (!m_source.effect)
        return;
    m_pEq = &m_source.effect->GetEQ();
    m_pActiveFilter = nullptr;
    m_mode = modeEffect;
    m_channelCode = 0;
    Redraw(-1);
}

void CFStatic::ShowMicChannel(int i)
{
    CMIC_InData* mic = m_source.micRoute ? m_source.micRoute->GetChannel(i) : nullptr;
    if (!mic)
        return;
    m_pMic = mic;
    m_pEq = &mic->GetEq();
    m_pActiveFilter = nullptr;
    m_mode = modeMic;
    m_channelCode = 256 + i;
    Redraw(-1);
}

void CFStatic::ShowMusicChannel(int i)
{
    CMusic_InData* music = m_source.musicRoute ? m_source.musicRoute->GetChannel(i) : nullptr;
    if (!music)
        return;
    m_pMusic = music;
    m_pEq = &music->GetEq();
    m_pActiveFilter = nullptr;
    m_mode = modeMusic;
    m_channelCode = m_look.musicChannelCodeBase + i;
    Redraw(-1);
}

void CFStatic::ShowOutputChannel(int i)
{
    CKTV_OutData* out = m_source.outRoute ? m_source.outRoute->GetChannel(i) : nullptr;
    if (!out)
        return;
    m_pOutput = out;
    m_pEq = &out->GetEq();
    m_pActiveFilter = nullptr;
    m_mode = modeOutput;
    m_channelCode = 768 + i;
    m_outputIndex = i;
    Redraw(-1);
}

void CFStatic::SetMode(int mode)
{
    m_mode = mode;
    Redraw(-1);
}

BOOL CFStatic::EnableWindow(BOOL bEnable)
{
    if (m_look.enableRepaints)
        InvalidateRect(&m_clientRect, FALSE);
    return CWnd::EnableWindow(bEnable);
}

void CFStatic::ClearActiveFilter(BOOL bEnable)
{
    m_pActiveFilter = nullptr;
    EnableWindow(bEnable);
    UpdateWindow();
}

void CFStatic::KillGraphTimer()
{
    KillTimer(kGraphTimer);
    m_noticeTimerQuiet = false;
}

void CFStatic::OnDestroy()
{
    KillTimer(kGraphTimer);
    CStatic::OnDestroy();
}

BOOL CFStatic::IsOutputShownLinked() const
{
    return m_mode == modeOutput && m_pOutput && g_outputLinkOn && IsOutputLinked(m_outputIndex);
}

// ---------------------------------------------------------------- drawing

void CFStatic::OnPaint()
{
    {
        CPaintDC dc(this);  // only validates: both drawings use their own context
    }
    if (!m_laidOut)
        Layout();  // no data source: the empty grid over the current size
    DrawBackground();
    m_drawnLinked = -1;
    if (m_hold)
        m_heldWhole = true;
    Redraw(m_highlightedBand);
}

void CFStatic::DrawBackground()
{
    CDC* dc = GetDC();
    if (!dc)
        return;
    {
        // Drawn straight into the window's pixels, which nobody sees before
        // the drawing is done: a buffer of the graph's size would only be
        // copied over them, and kept for a drawing that comes once a page.
        const int corner = m_look.backgroundCorner;
        CDC& mem = *dc;
        CPen pen(PS_SOLID, 1, m_look.outerFrame);
        CBrush brush(m_look.background);
        CPen* oldPen = mem.SelectObject(&pen);
        CBrush* oldBrush = mem.SelectObject(&brush);
        if (corner > 0)
            mem.RoundRect(&m_clientRect, CPoint(corner, corner));
        else
            mem.Rectangle(&m_clientRect);
        mem.SetBkColor(m_look.background);
        mem.SetTextColor(m_look.scaleText);

        // A scale text whose place would cut it at the client's edge moves
        // in just far enough to show whole.
        auto put = [&mem, this](int x, int y, const CString& text) {
            const CSize size = mem.GetTextExtent(text);
            x = std::max(m_clientRect.left, std::min(x, m_clientRect.right - static_cast<int>(size.cx)));
            y = std::max(m_clientRect.top, std::min(y, m_clientRect.bottom - static_cast<int>(size.cy)));
            mem.TextOut(x, y, text);
        };
        const int plotH = m_plotRect.Height();
        const int n = static_cast<int>(m_look.levelTexts.size());
        const int parts = m_look.levelParts > 0 ? m_look.levelParts : n - 1;
        for (int i = 0; i < n; ++i) {
            int y;
            if (i == 0)
                y = m_clientRect.top + m_look.levelTopY;
            else if (i == n - 1)
                y = plotH;
            else
                y = i * m_look.levelRowStride * (plotH / parts) + m_look.levelStepY;
            put(m_look.levelTextX, y, CString(m_look.levelTexts[static_cast<size_t>(i)]));
        }
        mem.SetTextColor(m_look.freqText);
        for (const SGraphFreqText& t : m_look.freqTexts)
            put(GridX(t.hz) + t.dx, m_plotRect.bottom, CString(t.text));

        mem.SelectObject(oldPen);
        mem.SelectObject(oldBrush);
    }
    ReleaseDC(dc);
}

void CFStatic::Redraw(int band)
{
    if (!m_pEq || band < -1 || band >= m_pEq->GetSize())
        band = -1;  // nothing of the set to highlight
    m_highlightedBand = band;
    if (!m_laidOut && m_plotRect.IsRectEmpty())
        return;  // nothing to draw on yet
    DrawPlot();
}

void CFStatic::RedrawChanged()
{
    m_highlightedBand = -1;
    if (!m_laidOut && m_plotRect.IsRectEmpty())
        return;
    DrawPlot(true);
}

void CFStatic::HoldDrawing()
{
    m_hold = true;
    m_heldDraw = false;
    m_heldWhole = false;
}

void CFStatic::ReleaseDrawing()
{
    if (!m_hold)
        return;
    m_hold = false;
    const bool whole = m_heldWhole || !m_heldDraw;
    m_heldDraw = m_heldWhole = false;
    if (!m_hWnd)
        return;
    // The plot alone is drawn again only over a drawing of the same kind
    // still on it, with the link icon as it was.
    const bool linked = IsOutputShownLinked();
    const bool hidden = m_mode == modeOutput && !ViewModeDrawsGraph();
    const bool drawn = m_pEq && m_mode >= modeEffect && m_mode <= modeOutput && !hidden;
    if (whole || !m_laidOut || !drawn || !m_scene.valid || m_drawnLinked != (linked ? 1 : 0)) {
        Invalidate(FALSE);
        return;
    }
    DrawPlot(true);
}

void CFStatic::DrawPlot(bool changedOnly)
{
    if (m_hold) {
        m_heldDraw = true;
        return;
    }
    const bool hidden = m_mode == modeOutput && !ViewModeDrawsGraph();
    if (hidden && !m_look.hiddenOutputDrawsEmpty)
        return;  // the view mode shows no output: the plot is left as it is
    // A graph nobody sees is drawn whole when it is shown (showing paints
    // it); until then only what the drawing leaves in the model is done.
    // A paint already on its way draws the whole graph again: a drawing
    // now would be covered by it, so it waits for that paint too (a page
    // that shows another channel redraws the graph once, not after every
    // setting it loads).
    const bool visible = IsWindowVisible() != FALSE && !GetUpdateRect(nullptr);
    CDC* dc = visible ? GetDC() : nullptr;
    if (visible && !dc)
        return;
    BOOL drawLinkIcon = FALSE;
    {
        CModelLock lock;
        const bool channelMode = m_mode == modeMusic || m_mode == modeOutput;
        const bool drawn = m_pEq && m_mode >= modeEffect && m_mode <= modeOutput && !hidden;
        if (!drawn) {
            m_scene = SPlotScene();
            m_drawnLinked = -1;
            if (dc) {
                CMemDC mem(dc, &m_plotRect, FALSE);
                CPen* oldPen = mem.GetCurrentPen();
                CBrush* oldBrush = mem.GetCurrentBrush();
                DrawEmptyPlot(&mem);
                mem.SelectObject(oldPen);
                mem.SelectObject(oldBrush);
                mem.Flush();
            }
        } else {
            CFilter* selected = nullptr;
            if (m_highlightedBand >= 0) {
                selected = m_pEq->GetAt(m_highlightedBand);
                if (channelMode && m_look.highlightActivates) {
                    m_pActiveFilter = selected;
                    m_lastBandIndex = m_highlightedBand;
                    WakeNoticeTimer();
                }
            } else {
                selected = m_pActiveFilter;
            }
            // Nothing drawn: the next drawing is whole.
            SPlotScene next = CollectScene(selected, channelMode, dc);
            std::vector<CRect> areas;
            if (dc && (!changedOnly || !ChangedAreas(m_scene, next, areas)))
                areas.assign(1, m_plotRect);
            m_scene = std::move(next);
            for (const CRect& area : areas) {
                CMemDC mem(dc, &area, FALSE);
                CPen* oldPen = mem.GetCurrentPen();
                CBrush* oldBrush = mem.GetCurrentBrush();
                PaintScene(&mem, m_scene, area);
                mem.SelectObject(oldPen);
                mem.SelectObject(oldBrush);
                mem.Flush();
            }
            drawLinkIcon = !areas.empty() && m_look.showLinkIcon && IsOutputShownLinked();
            if (!areas.empty())
                m_drawnLinked = IsOutputShownLinked() ? 1 : 0;
            m_scene.layerCurves.clear();
        }
    }
    if (!dc)
        return;
    ReleaseDC(dc);
    if (drawLinkIcon)
        DrawLinkIcon();
}

void CFStatic::DrawEmptyPlot(CDC* pDC)
{
    CBrush black(m_look.background);
    CPen frame(PS_SOLID, m_look.emptyFrameWidth, m_look.emptyFrame);
    pDC->SelectObject(&black);
    pDC->SelectObject(&frame);
    pDC->Rectangle(&m_plotRect);
    DrawGrid(pDC, m_look.otherParts);
    if (m_look.lineFlags && m_source.outRoute) {
        const int oldRop = pDC->SetROP2(R2_COPYPEN);
        DrawMarkedOutputCurves(pDC);
        pDC->SetROP2(oldRop);
    }
    pDC->SelectStockObject(BLACK_PEN);
    pDC->SelectStockObject(BLACK_BRUSH);
}

void CFStatic::DrawGrid(CDC* pDC, int parts, const CRect* clip)
{
    // The lines are one pixel wide and straight: cut to the clip, they set
    // the same pixels inside it.
    CRect area = m_plotRect;
    if (clip)
        area.IntersectRect(m_plotRect, *clip);
    CPen pen(PS_SOLID, 1, m_look.grid);
    CPen* old = pDC->SelectObject(&pen);
    for (size_t i = 1; i < m_gridX.size(); ++i) {
        if (m_gridX[i] < area.left || m_gridX[i] >= area.right)
            continue;
        pDC->MoveTo(m_gridX[i], area.top);
        pDC->LineTo(m_gridX[i], area.bottom);
    }
    const int h = m_plotRect.Height();
    for (int i = 1; i <= m_look.gridRows; ++i) {
        const int y = m_plotRect.top + h * i / parts;
        if (y < area.top || y >= area.bottom)
            continue;
        pDC->MoveTo(area.left, y);
        pDC->LineTo(area.right, y);
    }
    pDC->SelectObject(old);
}

CFStatic::SPlotScene CFStatic::CollectScene(CFilter* pSelected, bool channelMode, CDC* pDC)
{
    SPlotScene scene;
    scene.valid = pDC != nullptr;
    scene.plot = m_plotRect;
    scene.mode = m_mode;
    scene.channelMode = channelMode;
    scene.selected = pSelected;
    if (pSelected) {
        const CPoint* polygon = pSelected->GetPolygon();
        scene.polygon.assign(polygon, polygon + CFilter::kPolygonPoints);
        scene.polygonBox = CRect(polygon[0], polygon[0]);
        for (const CPoint& p : scene.polygon)
            scene.polygonBox.UnionRect(scene.polygonBox, CRect(p.x, p.y, p.x + 1, p.y + 1));
        scene.polygonBox.InflateRect(1, 1);
    }
    CollectCurves(scene);
    scene.allBypassed = (m_mode == modeMusic && m_pMusic->UpdateAllBandsBypassed()) ||
                        (m_mode == modeOutput && m_pOutput->UpdateAllBandsBypassed());
    scene.chinese = IsChineseUi() ? TRUE : FALSE;
    CollectBandLabels(scene, channelMode ? pSelected : nullptr);

    // The active band's bandwidth edges, filled with the band's colour.
    CFilter* active = m_pActiveFilter;
    if (active && active->GetKind() == CFilter::kindPeaking && !(channelMode && active->GetGeqMode())) {
        COLORREF edge = m_look.selected;
        if (m_mode == modeOutput && m_look.outputOwnColours && m_pOutput)
            edge = m_pOutput->GetCurveColor();
        else if (m_mode == modeEffect)
            edge = m_source.effect->GetHandleColor();
        else if (m_mode == modeMic && m_pMic)
            edge = m_pMic->GetCurveColor();
        scene.edges = true;
        scene.edgeColour = edge;
        scene.leftEdge = active->GetLeftEdgeRect();
        scene.rightEdge = active->GetRightEdgeRect();
    }
    if (pSelected) {
        scene.hasSelectedText = true;
        scene.selectedText = SPlotText{pSelected->FormatLabel(), pSelected->GetLabelRect(),
                                       DT_CENTER | DT_SINGLELINE | DT_VCENTER,
                                       channelMode ? m_look.selected : m_look.label};
    }
    if (pDC) {
        for (SPlotText& label : scene.labels)
            FitInPlot(*pDC, label);
        if (scene.hasSelectedText)
            FitInPlot(*pDC, scene.selectedText);
    }
    return scene;
}

void CFStatic::FitInPlot(CDC& dc, SPlotText& t) const
{
    // Where the text lands in its box, as DrawText puts a single line; the
    // plot's context draws in the default font, as the window's does. The
    // band numbers come again at every drag step: sizes are kept, a few.
    const std::string key = t.text.GetString();
    CSize size;
    if (const auto it = m_textExtents.find(key); it != m_textExtents.end()) {
        size = it->second;
    } else {
        size = dc.GetTextExtent(t.text);
        if (m_textExtents.size() >= 64)
            m_textExtents.clear();
        m_textExtents.emplace(key, size);
    }
    const CRect& box = t.rect;
    int x = box.left;
    if (t.format & DT_CENTER)
        x = box.left + (box.Width() - size.cx) / 2;
    else if (t.format & DT_RIGHT)
        x = box.right - size.cx;
    int y = box.top;
    if (t.format & DT_VCENTER)
        y = box.top + (box.Height() - size.cy) / 2;
    else if (t.format & DT_BOTTOM)
        y = box.bottom - size.cy;
    CRect cell(x, y, x + size.cx, y + size.cy);
    CRect inBox;
    inBox.IntersectRect(cell, box);
    const bool inPlot = cell.left >= m_plotRect.left && cell.top >= m_plotRect.top &&
                        cell.right <= m_plotRect.right && cell.bottom <= m_plotRect.bottom;
    if (inPlot && inBox == cell)
        return;
    // Near an end of the plot the box reaches past it: the text is moved
    // in just far enough to show whole, in a box of its own size.
    // A text larger than the plot keeps its left or top edge inside.
    const int dx = std::max(m_plotRect.left - cell.left, std::min(0, m_plotRect.right - cell.right));
    const int dy = std::max(m_plotRect.top - cell.top, std::min(0, m_plotRect.bottom - cell.bottom));
    cell.OffsetRect(dx, dy);
    t.rect = cell;
}

void CFStatic::CollectCurves(SPlotScene& scene)
{
    // The curve is read (and so summed) only for a drawing.
    auto add = [&scene](DWORD argb, float width, bool beziers, const auto& channel) {
        if (!scene.valid)
            return;
        SPlotCurve c{argb, width, beziers, ToPoints(channel.GetFineCurve())};
        scene.curves.push_back(std::move(c));
    };
    // The other outputs' curves (the marked ones, or the shown output's
    // speaker group) lie on a layer of their own, drawn again only when they
    // change.
    if (m_mode == modeOutput) {
        scene.layerCurves = LayerCurves(scene.layerKey, scene.valid);
        scene.layered = !scene.layerCurves.empty();
    }
    switch (m_mode) {
    case modeEffect:
        m_source.effect->UpdateCurve();
        add(m_source.effect->GetCurveColor().ToArgb(), m_look.curveWidth, true, *m_source.effect);
        break;
    case modeMic:
        m_pMic->RecalcResponseCurve();
        add(m_pMic->GetCurveGdiColor().ToArgb(), m_look.curveWidth, true, *m_pMic);
        break;
    case modeMusic:
        m_pMusic->RecalcResponseCurve();
        add(g_colorDynCurve.ToArgb(), m_look.curveWidth, true, *m_pMusic);
        break;
    case modeOutput: {
        if (m_look.lineFlags) {
            // The shown output on top of the marked ones, in its own colour.
            m_pOutput->RecalcResponseCurve();
            add(m_pOutput->GetCurveGdiColor().ToArgb(), m_look.curveWidth, false, *m_pOutput);
            break;
        }
        m_pOutput->RecalcResponseCurve();
        add(g_colorDynCurve.ToArgb(), m_look.curveWidth, false, *m_pOutput);
        break;
    }
    default: break;
    }
}

namespace {

// How far a stroke of this width (its miter joins included) and its
// anti-aliased rim reach beyond its points.
int FStaticStrokeReach(float width)
{
    return static_cast<int>(std::ceil(2.0f * width)) + 2;
}

bool FStaticSamePoint(const CPoint& a, const CPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

bool FStaticSamePoint(const SPointF& a, const SPointF& b)
{
    return a.X == b.X && a.Y == b.Y;
}

// Collects boxes of the runs of changed elements: element k covers the
// points [k * step, k * step + span] of both drawings.
template <class Point, class Box>
void FStaticChangedRuns(const std::vector<Point>& prev, const std::vector<Point>& next, int count, int step,
                        int span, bool wrap, Box&& box, int reach, std::vector<CRect>& areas)
{
    const int n = static_cast<int>(next.size());
    bool inRun = false;
    CRect run;
    auto flush = [&] {
        if (inRun) {
            run.InflateRect(reach, reach);
            areas.push_back(run);
        }
        inRun = false;
    };
    for (int k = 0; k < count; ++k) {
        bool changed = false;
        for (int j = 0; j <= span && !changed; ++j) {
            const int i = wrap ? (k * step + j) % n : k * step + j;
            changed = !FStaticSamePoint(prev[static_cast<size_t>(i)], next[static_cast<size_t>(i)]);
        }
        if (!changed) {
            flush();
            continue;
        }
        for (int j = 0; j <= span; ++j) {
            const int i = wrap ? (k * step + j) % n : k * step + j;
            for (const CRect& b : {box(prev[static_cast<size_t>(i)]), box(next[static_cast<size_t>(i)])}) {
                if (!inRun) {
                    run = b;
                    inRun = true;
                } else {
                    run.UnionRect(run, b);
                }
            }
        }
    }
    flush();
}

}  // namespace

namespace {

// A band's area runs from its baseline's left end along its response and
// back along the baseline. Cut to the columns of clip, closed down to the
// baseline left and right of them, it has the same inside and outline
// pixels within clip: a row there crosses the same edges, as many times
// through the points cut off at each end as through the closing line put
// in their place (each end and its closing line form a loop), and those
// lie outside the clip's columns with every pixel of theirs. The edges
// left out cost nothing. FALSE when the polygon is not of that shape, the
// raster operation depends on overlaps, or nothing would be cut.
bool FStaticPolygonPart(const std::vector<CPoint>& polygon, const CRect& clip, int rop, std::vector<CPoint>& part)
{
    const int n = static_cast<int>(polygon.size());
    if (n < 4 || rop != R2_COPYPEN || polygon.front().y != polygon.back().y ||
        polygon.front().x >= polygon.back().x)
        return false;
    // The points before a all lie left of the clip, those from b on at or
    // right of its right edge.
    int a = 0, b = n - 1;
    for (int i = 0; i < n && polygon[static_cast<size_t>(i)].x < clip.left; ++i)
        a = i;
    for (int i = n - 1; i >= 0 && polygon[static_cast<size_t>(i)].x >= clip.right; --i)
        b = i;
    if (a >= b || (a == 0 && b == n - 1))
        return false;
    const LONG baseline = polygon.front().y;
    part.clear();
    if (a > 0)
        part.emplace_back(polygon[static_cast<size_t>(a)].x, baseline);
    part.insert(part.end(), polygon.begin() + a, polygon.begin() + b + 1);
    if (b < n - 1)
        part.emplace_back(polygon[static_cast<size_t>(b)].x, baseline);
    return true;
}

}  // namespace

BOOL CFStatic::ChangedAreas(const SPlotScene& prev, const SPlotScene& next, std::vector<CRect>& areas) const
{
    areas.clear();
    if (!prev.valid || !next.valid || prev.plot != next.plot || prev.mode != next.mode ||
        prev.channelMode != next.channelMode || prev.selected != next.selected || prev.layered != next.layered ||
        prev.layerKey != next.layerKey || prev.allBypassed != next.allBypassed || prev.chinese != next.chinese ||
        prev.polygon.size() != next.polygon.size() || prev.curves.size() != next.curves.size() ||
        prev.labels.size() != next.labels.size() || prev.edges != next.edges ||
        prev.hasSelectedText != next.hasSelectedText)
        return FALSE;

    // The selected band's area: its outline in the fill colour, a whole
    // pixel wide.
    const int polygonPoints = static_cast<int>(next.polygon.size());
    FStaticChangedRuns(
        prev.polygon, next.polygon, polygonPoints, 1, 1, true,
        [](const CPoint& p) { return CRect(p.x, p.y, p.x + 1, p.y + 1); }, 2, areas);

    for (size_t c = 0; c < next.curves.size(); ++c) {
        const SPlotCurve& a = prev.curves[c];
        const SPlotCurve& b = next.curves[c];
        if (a.argb != b.argb || a.width != b.width || a.beziers != b.beziers || a.points.size() != b.points.size())
            return FALSE;
        const int step = b.beziers ? 3 : 1;
        const int segments = (static_cast<int>(b.points.size()) - 1) / step;
        FStaticChangedRuns(
            a.points, b.points, segments, step, step, false,
            [](const SPointF& p) {
                const int x = static_cast<int>(std::floor(p.X)), y = static_cast<int>(std::floor(p.Y));
                return CRect(x, y, x + 2, y + 2);
            },
            FStaticStrokeReach(b.width), areas);
    }

    auto addTexts = [&areas](const SPlotText& a, const SPlotText& b) {
        if (a.text == b.text && a.rect == b.rect && a.format == b.format && a.colour == b.colour)
            return;
        for (CRect r : {a.rect, b.rect}) {
            r.InflateRect(1, 1);
            areas.push_back(r);
        }
    };
    for (size_t i = 0; i < next.labels.size(); ++i)
        addTexts(prev.labels[i], next.labels[i]);
    if (next.hasSelectedText)
        addTexts(prev.selectedText, next.selectedText);
    if (next.edges && (prev.edgeColour != next.edgeColour || prev.leftEdge != next.leftEdge ||
                       prev.rightEdge != next.rightEdge)) {
        for (CRect r : {prev.leftEdge, prev.rightEdge, next.leftEdge, next.rightEdge}) {
            r.InflateRect(1, 1);
            areas.push_back(r);
        }
    }

    // Inside the plot, overlapping ones joined.
    std::vector<CRect> clipped;
    for (const CRect& r : areas) {
        CRect in;
        if (in.IntersectRect(r, m_plotRect))
            clipped.push_back(in);
    }
    bool joined = true;
    while (joined) {
        joined = false;
        for (size_t i = 0; i < clipped.size() && !joined; ++i) {
            for (size_t j = i + 1; j < clipped.size() && !joined; ++j) {
                CRect near = clipped[i];
                near.InflateRect(4, 4);
                CRect overlap;
                if (overlap.IntersectRect(near, clipped[j])) {
                    clipped[i].UnionRect(clipped[i], clipped[j]);
                    clipped.erase(clipped.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
            }
        }
    }
    if (clipped.size() > 8) {
        CRect all = clipped.front();
        for (const CRect& r : clipped)
            all.UnionRect(all, r);
        clipped.assign(1, all);
    }
    long long area = 0;
    for (const CRect& r : clipped)
        area += static_cast<long long>(r.Width()) * r.Height();
    if (area * 10 > static_cast<long long>(m_plotRect.Width()) * m_plotRect.Height() * 9)
        return FALSE;  // most of the plot: drawn whole in one go
    areas = std::move(clipped);
    return TRUE;
}

void CFStatic::PaintScene(CDC* pDC, const SPlotScene& scene, const CRect& clip)
{
    CBrush black(m_look.background);
    CPen frame(PS_SOLID, 1, scene.channelMode ? m_look.channelFrame : m_look.frame);
    pDC->SelectObject(&black);
    pDC->SelectObject(&frame);
    pDC->Rectangle(&m_plotRect);

    CPen fillPen(PS_SOLID, 1, m_look.bandFill);
    CBrush fillBrush(m_look.bandFill);
    pDC->SelectObject(&fillBrush);
    CRect polygonIn;
    if (!scene.polygon.empty() && polygonIn.IntersectRect(scene.polygonBox, clip)) {
        pDC->SelectObject(&fillPen);
        std::vector<CPoint> part;
        const std::vector<CPoint>& drawn =
            FStaticPolygonPart(scene.polygon, clip, pDC->GetROP2(), part) ? part : scene.polygon;
        pDC->Polygon(drawn.data(), static_cast<int>(drawn.size()));
    }

    DrawGrid(pDC, scene.channelMode ? m_look.channelParts : m_look.otherParts, &clip);

    const int oldRop = pDC->SetROP2(R2_COPYPEN);
    if (scene.layered && UpdateCurveLayer(scene.layerKey, scene.layerCurves))
        m_curveLayer.Draw(pDC, m_plotRect.left, m_plotRect.top);
    {
        CGraphics g(pDC);
        PrepareCurveSurface(g);
        for (const SPlotCurve& curve : scene.curves)
            PaintCurve(g, curve, clip);
    }
    if (scene.allBypassed)
        DrawAllBypassLabel(pDC);
    pDC->SetROP2(oldRop);

    pDC->SetBkColor(m_look.background);
    pDC->SetTextColor(m_look.label);
    pDC->SetBkMode(TRANSPARENT);
    // Each text is cut at its box: the ones outside the clip leave it as it is.
    auto drawText = [&](const SPlotText& t) {
        CRect r;
        if (!r.IntersectRect(t.rect, clip))
            return;
        r = t.rect;
        pDC->SetTextColor(t.colour);
        pDC->DrawText(t.text, &r, t.format);
    };
    for (const SPlotText& label : scene.labels)
        drawText(label);

    if (scene.edges) {
        CPen edgePen(PS_SOLID, 1, scene.edgeColour);
        pDC->SelectObject(&edgePen);
        pDC->Rectangle(&scene.leftEdge);
        pDC->Rectangle(&scene.rightEdge);
        pDC->SelectStockObject(BLACK_PEN);
    }
    if (scene.hasSelectedText)
        drawText(scene.selectedText);
    pDC->SelectStockObject(BLACK_PEN);
    pDC->SelectStockObject(BLACK_BRUSH);
}

void CFStatic::PaintCurve(CGraphics& g, const SPlotCurve& curve, const CRect& clip) const
{
    const int n = static_cast<int>(curve.points.size());
    const int step = curve.beziers ? 3 : 1;
    const int segments = (n - 1) / step;
    if (segments <= 0)
        return;
    CRect area;
    if (!area.IntersectRect(clip, m_plotRect))
        return;
    // The rasteriser's work grows with the square of the cells a pixel row
    // of the stroke holds: the curve is stroked in strips of the plot's
    // width, each cut to its strip, with the segments that reach into it and
    // one more at each end (what lies beyond them is too far away to touch a
    // pixel inside). Each pixel is covered by one strip and gets what a
    // whole stroke gives it.
    const float reach = static_cast<float>(FStaticStrokeReach(curve.width));
    const CGraphicsPen pen(curve.argb, curve.width);
    for (int left = area.left; left < area.right; left += kCurveStripWidth) {
        const CRect strip(left, area.top, std::min<int>(left + kCurveStripWidth, area.right), area.bottom);
        const float lo = static_cast<float>(strip.left) - reach, hi = static_cast<float>(strip.right) + reach;
        int first = segments, last = -1;
        for (int k = 0; k < segments; ++k) {
            float a = curve.points[static_cast<size_t>(k * step)].X, b = a;
            for (int j = 1; j <= step; ++j) {
                const float x = curve.points[static_cast<size_t>(k * step + j)].X;
                a = std::min(a, x);
                b = std::max(b, x);
            }
            if (b >= lo && a <= hi) {
                first = std::min(first, k);
                last = std::max(last, k);
            }
        }
        if (last < 0)
            continue;
        first = std::max(0, first - 1);
        last = std::min(segments - 1, last + 1);
        const SPointF* from = curve.points.data() + first * step;
        const int count = (last - first + 1) * step + 1;
        g.SetClip(strip);
        if (curve.beziers)
            g.DrawBeziers(pen, from, count);
        else
            g.DrawLines(pen, from, count);
    }
    g.SetClip(m_plotRect);
}

void CFStatic::PrepareCurveSurface(CGraphics& g) const
{
    g.SetSmoothingMode(CGraphics::SmoothingModeAntiAlias);
    g.SetPageUnit(CGraphics::UnitPixel);
    g.SetClip(m_plotRect);
}

std::vector<CFStatic::SLayerCurve> CFStatic::LayerCurves(std::vector<std::uint32_t>& key, bool read)
{
    // The key: the plot size, then per output its index, colour, width and
    // points.
    std::vector<SLayerCurve> curves;
    key = {static_cast<std::uint32_t>(m_plotRect.Width()), static_cast<std::uint32_t>(m_plotRect.Height())};
    const bool group = !m_look.lineFlags && m_mode == modeOutput && g_lineSet;
    for (int i = 0; i < m_source.outputCount && (m_look.lineFlags || group); ++i) {
        CKTV_OutData* out = nullptr;
        if (m_look.lineFlags)
            out = m_look.lineFlags[i] ? m_source.outRoute->GetChannel(i) : nullptr;
        else if (i != m_outputIndex && IsSameSpeakerGroup(m_outputIndex, i))
            out = m_source.outRoute->GetChannel(i);
        if (!out || (m_mode == modeOutput && out == m_pOutput))
            continue;
        out->RecalcResponseCurve();
        const SLayerCurve curve{out, group ? g_colorDynGrid.ToArgb() : out->GetCurveGdiColor().ToArgb(),
                                group ? m_look.groupCurveWidth : m_look.curveWidth};
        curves.push_back(curve);
        key.push_back(static_cast<std::uint32_t>(i));
        key.push_back(curve.argb);
        key.push_back(std::bit_cast<std::uint32_t>(curve.width));
        if (!read)
            continue;
        const SCurvePointF* points = out->GetFineCurve();
        for (int j = 0; j < CKTVEQ::kCurvePoints; ++j) {
            key.push_back(std::bit_cast<std::uint32_t>(points[j].X));
            key.push_back(std::bit_cast<std::uint32_t>(points[j].Y));
        }
    }
    return curves;
}

BOOL CFStatic::UpdateCurveLayer(const std::vector<std::uint32_t>& key, const std::vector<SLayerCurve>& curves)
{
    // A drag changes the shown output only, which is drawn over them anyway:
    // the others are drawn again only when a curve, a colour or the plot
    // differs from the last time.
    if (key == m_layerKey && !m_curveLayer.IsNull())
        return TRUE;
    m_layerKey = key;
    if (!m_curveLayer.Create(m_plotRect.Width(), m_plotRect.Height()))
        return FALSE;
    CGraphics g(&m_curveLayer);
    g.SetSmoothingMode(CGraphics::SmoothingModeAntiAlias);
    g.SetPageUnit(CGraphics::UnitPixel);
    for (const SLayerCurve& curve : curves) {
        auto pts = ToPoints(curve.out->GetFineCurve());
        for (SPointF& p : pts) {
            p.X -= static_cast<float>(m_plotRect.left);
            p.Y -= static_cast<float>(m_plotRect.top);
        }
        g.DrawLines(CGraphicsPen(curve.argb, curve.width), pts.data(), static_cast<int>(pts.size()));
    }
    return TRUE;
}

void CFStatic::DrawMarkedOutputCurves(CDC* pDC)
{
    std::vector<std::uint32_t> key;
    const std::vector<SLayerCurve> curves = LayerCurves(key);
    if (!curves.empty() && UpdateCurveLayer(key, curves))
        m_curveLayer.Draw(pDC, m_plotRect.left, m_plotRect.top);
}

namespace {

// The width of the strips the all-bypass sign's glow is stroked in.
constexpr int kSignStripWidth = 48;

// What the all-bypass sign is drawn from.
struct SBypassSignKey {
    CString text;
    CString face;
    float em = 0;
    int glowWidths = 0;
    DWORD glow = 0;
    DWORD fill = 0;
    bool operator==(const SBypassSignKey&) const = default;
};

SBypassSignKey BypassSignKey(const SResponseGraphLook& look, BOOL chinese)
{
    return {CString(chinese ? look.allBypassCn : look.allBypassEn), CString(look.allBypassFace), look.allBypassEm,
            look.allBypassGlowWidths, look.allBypassGlow, look.allBypassFill};
}

// The sign as drawn, with where its box lies against the text's origin. The
// origin is always a whole pixel, so the picture is the same for every plot:
// the graphs of all pages share it.
struct SBypassSignPicture {
    CPngImage picture;
    CPoint offset;
    bool drawn = false;
};

struct SBypassSign {
    SBypassSignKey key;
    std::shared_future<SBypassSignPicture> picture;
};

std::mutex& BypassSignsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::shared_ptr<SBypassSign>>& BypassSigns()
{
    static std::vector<std::shared_ptr<SBypassSign>> signs;
    return signs;
}

// The sign for key centred on the origin. It touches nothing but its own
// picture and fonts, so any thread may draw it.
SBypassSignPicture DrawBypassSign(const SBypassSignKey& key)
{
    SBypassSignPicture out;
    const SPointF origin{0.0f, 0.0f};
    CGraphicsPath placed;
    placed.AddString(key.text, key.face.GetString(), CGraphicsPath::FontStyleRegular, key.em, origin,
                     CGraphicsPath::StringAlignmentCenter);
    const int margin = (key.glowWidths + 1) / 2 + 1;
    const QRect box = placed.GetBounds().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    out.offset = CPoint(box.left(), box.top());
    if (!out.picture.Create(box.width(), box.height()))
        return out;
    CGraphicsPath path(CGraphicsPath::FillModeAlternate);
    path.AddString(key.text, key.face.GetString(), CGraphicsPath::FontStyleRegular, key.em,
                   SPointF{static_cast<float>(-box.left()), static_cast<float>(-box.top())},
                   CGraphicsPath::StringAlignmentCenter);
    {
        // The rasteriser's work grows faster than the outline it is given: each
        // glow stroke is drawn in strips of the picture, each cut to its strip
        // and given only the figures (letter outlines) whose stroke reaches
        // into it. A round-joined stroke keeps within half its width of the
        // figure, so those left out add nothing inside the strip, and every
        // pixel gets what one stroke of the whole text gives it.
        const std::vector<CGraphicsPath> figures = path.Figures();
        std::vector<QRectF> bounds;
        for (const CGraphicsPath& figure : figures)
            bounds.push_back(figure.GetBounds());
        CGraphics g(&out.picture);
        g.SetSmoothingMode(CGraphics::SmoothingModeAntiAlias);
        CGraphicsPen glow(key.glow);
        glow.SetLineJoin(CGraphicsPen::LineJoinRound);
        for (int w = 1; w <= key.glowWidths; ++w) {
            glow.SetWidth(static_cast<float>(w));
            const double reach = w / 2.0 + 2.0;
            for (int left = 0; left < box.width(); left += kSignStripWidth) {
                const int right = std::min(left + kSignStripWidth, box.width());
                CGraphicsPath part(CGraphicsPath::FillModeAlternate);
                for (size_t i = 0; i < figures.size(); ++i) {
                    if (bounds[i].right() + reach >= left && bounds[i].left() - reach <= right)
                        part.AddPath(figures[i]);
                }
                if (part.IsEmpty())
                    continue;
                g.SetClip(CRect(left, 0, right, box.height()));
                g.DrawPath(glow, part);
            }
        }
    }
    CGraphics g(&out.picture);
    g.SetSmoothingMode(CGraphics::SmoothingModeAntiAlias);
    g.FillPath(key.fill, path);
    out.drawn = true;
    return out;
}

// The sign for key: one already drawn or being drawn, else one started now.
// It is drawn on a thread of Qt's pool: the rasteriser hands the spans of a
// large fill to that pool and waits for them, hundreds of times for the
// sign's strokes, except on the pool's own threads, where it fills them at
// once.
std::shared_ptr<SBypassSign> FindBypassSign(const SBypassSignKey& key)
{
    std::unique_lock lock(BypassSignsMutex());
    auto& signs = BypassSigns();
    for (const auto& s : signs) {
        if (s->key == key)
            return s;
    }
    auto sign = std::make_shared<SBypassSign>();
    sign->key = key;
    auto drawn = std::make_shared<std::promise<SBypassSignPicture>>();
    sign->picture = drawn->get_future().share();
    signs.push_back(sign);
    lock.unlock();
    auto draw = [key, drawn] {
        SBypassSignPicture picture;
        try {
            picture = DrawBypassSign(key);
        } catch (...) {
            picture = SBypassSignPicture();  // not drawn: tried again at the next drawing
        }
        drawn->set_value(std::move(picture));
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread()))
        draw();  // a task of the pool does not wait for the pool
    else
        pool->start(draw);
    return sign;
}

// A sign that could not be drawn is forgotten, to be tried again.
void ForgetBypassSign(const std::shared_ptr<SBypassSign>& sign)
{
    std::lock_guard lock(BypassSignsMutex());
    auto& signs = BypassSigns();
    signs.erase(std::remove(signs.begin(), signs.end(), sign), signs.end());
}

}  // namespace

void CFStatic::DrawBypassSignAhead(const SResponseGraphLook& look)
{
    if (qGuiApp)
        FindBypassSign(BypassSignKey(look, IsChineseUi() ? TRUE : FALSE));
}

void CFStatic::DrawAllBypassLabel(CDC* pDC)
{
    // The glow is seven strokes of a large text outline: drawn once per
    // language into a picture, which every redraw blends in.
    const BOOL chinese = IsChineseUi() ? TRUE : FALSE;
    if (m_allBypassSign.IsNull() || m_allBypassChinese != chinese) {
        const CPoint origin(m_plotRect.Width() / 2, m_plotRect.Height() / 3);
        m_allBypassChinese = chinese;
        const std::shared_ptr<SBypassSign> sign = FindBypassSign(BypassSignKey(m_look, chinese));
        const SBypassSignPicture& drawn = sign->picture.get();
        if (!drawn.drawn) {
            // Not the other language's sign in its place: none, and another
            // try at the next paint.
            ForgetBypassSign(sign);
            m_allBypassSign = CPngImage();
            return;
        }
        m_allBypassSign = drawn.picture;
        m_allBypassAt = CPoint(origin.x + drawn.offset.x, origin.y + drawn.offset.y);
    }
    m_allBypassSign.Draw(pDC, m_allBypassAt.x, m_allBypassAt.y);
}

BOOL CFStatic::IsOutputBandShown(int i) const
{
    if (m_mode != modeOutput || m_look.everyOutputBand)
        return TRUE;
    if (!m_source.outputShownBands)
        return TRUE;
    return i < m_source.outputShownBands(m_outputIndex) || i >= kHighPassIndex;
}

void CFStatic::CollectBandLabels(SPlotScene& scene, const CFilter* pSelected)
{
    int last = m_pEq->GetSize() - 1;
    if (m_mode == modeMusic && ViewMode() == 1)
        last = std::min(last, 14);
    for (int i = last; i >= 0; --i) {
        if (!IsOutputBandShown(i))
            continue;
        CFilter* f = m_pEq->GetAt(i);
        CString text;
        switch (f->GetKind()) {
        case CFilter::kindHighPass: text = "H"; break;
        case CFilter::kindLowPass: text = "L"; break;
        default: text = CString(std::to_string(i + 1)); break;
        }
        const CRect r = f->GetHandleRect();
        UINT align = DT_CENTER;
        if (r.right == m_plotRect.right)
            align = DT_LEFT;
        else if (f->GetFreq() <= 20)
            align = DT_RIGHT;
        else if (f->GetFreq() >= 20000)
            align = DT_LEFT;
        COLORREF colour = m_look.label;
        if (m_mode == modeMusic || m_mode == modeOutput)
            colour = pSelected && f == pSelected ? m_look.selected : m_look.label;
        scene.labels.push_back(SPlotText{text, r, align | DT_SINGLELINE | DT_VCENTER, colour});
    }
}

void CFStatic::DrawLinkIcon()
{
    if (!m_linkBitmap.GetSafeHandle())
        return;
    CDC* dc = GetDC();
    if (!dc)
        return;
    CDC src;
    src.CreateCompatibleDC(dc);
    CBitmap* old = src.SelectObject(&m_linkBitmap);
    BITMAP bm{};
    m_linkBitmap.GetBitmap(&bm);
    dc->BitBlt(m_look.linkIconAt.x, m_look.linkIconAt.y, bm.bmWidth, bm.bmHeight, &src, 0, 0, SRCCOPY);
    src.SelectObject(old);
    ReleaseDC(dc);
}

// ---------------------------------------------------------------- pointer

BOOL CFStatic::OnSetCursor(CWnd*, UINT, UINT)
{
    CFilter* f = m_pActiveFilter;
    if (f && m_pointerOver && m_look.edgeCursors) {
        if (f->m_leftEdgeHit || f->m_rightEdgeHit || IsCrossover(f)) {
            ::SetCursor(m_hCursorWE);
            return TRUE;
        }
        if (f->GetGeqMode()) {
            ::SetCursor(m_hCursorNS);
            return TRUE;
        }
    }
    ::SetCursor(m_pointerOver && m_hCursorMove ? m_hCursorMove : LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CFStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_pEq && m_mode >= modeEffect && m_mode <= modeOutput && ViewModeDrawsGraph())
        Track(point);
    CStatic::OnMouseMove(nFlags, point);
}

void CFStatic::Scan(CPoint point)
{
    const int n = m_mode == modeMusic ? std::min(15, m_pEq->GetSize()) : m_pEq->GetSize();
    for (int i = 0; i < n; ++i) {
        if (!IsOutputBandShown(i))
            continue;
        CFilter* f = m_pEq->GetAt(i);
        if (f->GetHandleRect().PtInRect(point)) {
            m_pActiveFilter = f;
            f->m_handleHit = 1;
            m_lastBandIndex = i;
            WakeNoticeTimer();
            Redraw(-1);
            m_pointerOver = TRUE;
            return;
        }
    }
    m_pointerOver = FALSE;
}

void CFStatic::Track(CPoint point)
{
    CModelLock lock;
    CFilter* f = m_pActiveFilter;
    if (!f)
        Scan(point);
    else if (IsCrossover(f))
        TrackCrossover(f, point);
    else
        TrackBand(f, point);
}

void CFStatic::TrackBand(CFilter* f, CPoint point)
{
    if (!f->GetHandleRect().PtInRect(point) && f->m_handleDragOn) {
        m_lastDragResult = f->DragBandPoint(point);
        if (m_lastDragResult)
            MarkChangePending();
        RedrawChanged();
        m_pointerOver = FALSE;
        return;
    }
    if (f->GetHandleRect().PtInRect(point)) {
        f->m_handleHit = 1;
        f->m_leftEdgeHit = 0;
        f->m_rightEdgeHit = 0;
        if (f->m_handleDragOn) {
            m_lastDragResult = f->DragBandPoint(point);
            if (m_lastDragResult) {
                MarkChangePending();
                RedrawChanged();
            }
        }
        m_pointerOver = TRUE;
        return;
    }
    if (f->GetGeqMode()) {
        Scan(point);
        return;
    }
    if (TrackEdge(f, point, TRUE) || TrackEdge(f, point, FALSE))
        return;
    Scan(point);
}

BOOL CFStatic::TrackEdge(CFilter* f, CPoint point, BOOL left)
{
    const CRect& r = left ? f->GetLeftEdgeRect() : f->GetRightEdgeRect();
    int& hit = left ? f->m_leftEdgeHit : f->m_rightEdgeHit;
    int& drag = left ? f->m_leftEdgeDragOn : f->m_rightEdgeDragOn;
    int& otherHit = left ? f->m_rightEdgeHit : f->m_leftEdgeHit;
    int& otherDrag = left ? f->m_rightEdgeDragOn : f->m_leftEdgeDragOn;
    const bool inside = r.PtInRect(point);
    if (!inside && drag) {
        m_lastDragResult = f->DragBandwidthEdge(point);
        MarkChangePending();
        RedrawChanged();
        m_pointerOver = FALSE;
        return TRUE;
    }
    if (!inside)
        return FALSE;
    f->m_handleHit = 0;
    hit = 1;
    otherHit = 0;
    otherDrag = 0;
    if (drag) {
        m_lastDragResult = f->DragBandwidthEdge(point);
        MarkChangePending();
        RedrawChanged();
    }
    m_pointerOver = TRUE;
    return TRUE;
}

CFilter* CFStatic::CrossoverPartner(const CFilter* f) const
{
    const bool high = f->GetKind() == CFilter::kindHighPass;
    switch (m_mode) {
    case modeEffect: return high ? m_source.effect->GetLowPass() : m_source.effect->GetHighPass();
    case modeMic: return m_pMic ? (high ? m_pMic->GetLowPass() : m_pMic->GetHighPass()) : nullptr;
    case modeMusic: return m_pMusic ? (high ? m_pMusic->GetLowPass() : m_pMusic->GetHighPass()) : nullptr;
    case modeOutput: return m_pOutput ? (high ? m_pOutput->GetLowPass() : m_pOutput->GetHighPass()) : nullptr;
    default: return nullptr;
    }
}

void CFStatic::TrackCrossover(CFilter* f, CPoint point)
{
    const CFilter* partner = CrossoverPartner(f);
    const int partnerHz = partner ? partner->GetFreq() : 0;
    if (!f->GetHandleRect().PtInRect(point)) {
        if (!f->m_handleDragOn) {
            // Let go as soon as the pointer leaves the handle.
            f->m_handleHit = 0;
            m_pActiveFilter = nullptr;
            m_pointerOver = FALSE;
            return;
        }
        m_lastDragResult = f->DragCrossover(point, partnerHz);
        if (m_lastDragResult)
            MarkChangePending();
        RedrawChanged();
        m_pointerOver = TRUE;
        return;
    }
    // Over its handle the filter can be taken (again) by a press, also when
    // it became active by being highlighted rather than by the scan.
    f->m_handleHit = 1;
    if (f->m_handleDragOn) {
        m_lastDragResult = f->DragCrossover(point, partnerHz);
        if (m_lastDragResult) {
            MarkChangePending();
            RedrawChanged();
        }
    }
    m_pointerOver = TRUE;
}

void CFStatic::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_source.effect) {
        CStatic::OnLButtonDown(nFlags, point);  // no data: the pointer is not the graph's
        return;
    }
    SetFocus();
    SetCapture();
    if (m_pEq && m_mode >= modeEffect && m_mode <= modeOutput && m_pointerOver && m_pActiveFilter) {
        CModelLock lock;
        CFilter* f = m_pActiveFilter;
        if (f->m_handleHit) {
            f->m_handleDragOn = 1;
            f->BeginPointDrag(point);
        } else if (f->GetKind() == CFilter::kindPeaking) {
            if (f->m_leftEdgeHit) {
                f->m_leftEdgeDragOn = 1;
                f->BeginEdgeDrag(point.x);
            } else if (f->m_rightEdgeHit) {
                f->m_rightEdgeDragOn = 1;
                f->BeginEdgeDrag(point.x);
            }
        }
    }
    m_buttonReleased = FALSE;
    CStatic::OnLButtonDown(nFlags, point);
}

void CFStatic::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_source.effect) {
        CStatic::OnLButtonUp(nFlags, point);
        return;
    }
    ReleaseCapture();
    m_buttonReleased = TRUE;
    WakeNoticeTimer();
    if (m_pEq && m_mode >= modeEffect && m_mode <= modeOutput && m_pActiveFilter) {
        CModelLock lock;
        CFilter* f = m_pActiveFilter;
        if (!f->m_handleHit) {
            if (f->m_leftEdgeHit) {
                f->m_leftEdgeDragOn = 0;
                f->m_leftEdgeHit = 0;
                m_pointerOver = FALSE;
            }
            if (f->m_rightEdgeHit) {
                f->m_rightEdgeHit = 0;
                f->m_rightEdgeDragOn = 0;
                m_pointerOver = FALSE;
            }
        } else {
            f->m_handleHit = f->m_leftEdgeHit = f->m_rightEdgeHit = 0;
            f->m_handleDragOn = f->m_leftEdgeDragOn = f->m_rightEdgeDragOn = 0;
            m_pointerOver = FALSE;
        }
    }
    CStatic::OnLButtonUp(nFlags, point);
}

// ---------------------------------------------------------------- notices

void CFStatic::PostNotice(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pNotifyWnd && m_pNotifyWnd->GetSafeHwnd())
        m_pNotifyWnd->PostMessage(message, wParam, lParam);
}

void CFStatic::SetNotifyWnd(CWnd* pWnd)
{
    m_pNotifyWnd = pWnd;
    WakeNoticeTimer();
}

BOOL CFStatic::HasNoticeWork() const
{
    // A tick clears a pending change, and reports a release until the owner
    // has taken it; a notice names a band: none before the pointer found one.
    return m_pNotifyWnd &&
           (m_changePending || (m_buttonReleased && m_look.noticeOnRelease && m_lastBandIndex >= 0));
}

void CFStatic::MarkChangePending()
{
    m_changePending = TRUE;
    WakeNoticeTimer();
}

void CFStatic::WakeNoticeTimer()
{
    if (m_noticeTimerQuiet && HasNoticeWork()) {
        m_noticeTimerQuiet = false;
        QuietTimer(kGraphTimer, TIMER_AWAKE);
    }
}

void CFStatic::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kGraphTimer || !m_pNotifyWnd)
        return;
    BOOL post = FALSE;
    if (m_changePending) {
        m_changePending = FALSE;
        post = TRUE;
    } else if (m_buttonReleased && m_look.noticeOnRelease) {
        post = TRUE;
    }
    // A notice names a band: none before the pointer has found one.
    if (post && m_lastBandIndex >= 0)
        PostNotice(WM_GRAPH_BAND_CHANGED, static_cast<WPARAM>(m_lastBandIndex), m_channelCode);
    // Nothing for the next tick: the timer rests (keeping its beat) until
    // a drag, a release or a band found gives it some.
    if (!HasNoticeWork()) {
        m_noticeTimerQuiet = true;
        QuietTimer(kGraphTimer, TIMER_QUIET);
    }
}

void CFStatic::OnKillFocus(CWnd* pNewWnd)
{
    CStatic::OnKillFocus(pNewWnd);
    if (m_look.focusLossNotice)
        PostNotice(WM_GRAPH_FOCUS_LOST, 0, 0);
}
