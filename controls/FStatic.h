#pragma once
// The frequency-response graph: one channel's equaliser (the effect block,
// the microphone, a music input or an output) as its summed response on a
// 20 Hz..20 kHz by +-12 dB grid, with its bands' numbers, the filled area
// and text of the selected band and its bandwidth edges. The model computes
// every curve, handle and polygon; the graph draws them and turns the
// pointer into the model's drag operations. The owner learns of changes
// from message 1124 (band, channel code), posted on the graph's timer
// (200 ms unless the look says otherwise), and of the focus leaving from
// 1125. The look holds what other editors draw or do differently.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls/ResponseGraphLook.h"
#include "model/GraphSource.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/PngImage.h"
#include "platform/gdi/PointF.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Static.h"

class CDC;
class CFilter;
class CGraphics;
class CKTVEQ;

constexpr UINT WM_GRAPH_BAND_CHANGED = 1124;
constexpr UINT WM_GRAPH_FOCUS_LOST = 1125;

class CFStatic : public CStatic {
public:
    enum Mode { modeEmpty = 0, modeEffect = 1, modeMic = 2, modeMusic = 3, modeOutput = 4 };
    static constexpr UINT_PTR kGraphTimer = 3;
    static constexpr UINT kGraphTimerMs = 200;
    // Filter indices of a music or output channel's high-pass and low-pass.
    static constexpr int kHighPassIndex = 31;
    static constexpr int kLowPassIndex = 32;

    CFStatic();
    explicit CFStatic(const SResponseGraphLook& look);
    ~CFStatic() override;

    // Starts drawing the "All Bypass" sign of look in the language now on a
    // helper thread, for the first graph drawn to find it ready. Only with
    // an application's fonts at hand; a sign started already is kept.
    static void DrawBypassSignAhead(const SResponseGraphLook& look);

    void SetNotifyWnd(CWnd* pWnd);
    // The linked-output mark; the second argument has no effect.
    BOOL LoadBitmap(UINT nID, UINT nUnused = 0);
    // Keeps what it draws and lays the plot out over the client rectangle;
    // the music (3) and output (4) graph types hand the plot to those
    // channels (or the source hands it to all of its model's). Starts the
    // notice timer. Once, after the window exists; a source without an
    // effect block is none.
    void SetDataSource(const SGraphSource& source, int graphType);

    // Each shows one channel with no band selected and redraws; an index
    // outside its route (or no model) changes nothing.
    void ShowEffect();
    void ShowMicChannel(int i);
    void ShowMusicChannel(int i);
    void ShowOutputChannel(int i);
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // Highlights band (-1 none; an index outside the filter set highlights
    // nothing) and draws the plot.
    void Redraw(int band);
    // A page loading another channel holds the drawings its settings ask
    // for; at the release the plot is drawn once, only where it changed
    // (the whole graph is painted again where that cannot be told).
    void HoldDrawing();
    void ReleaseDrawing();
    // Invalidates the client without erasing, then enables or disables.
    virtual BOOL EnableWindow(BOOL bEnable = TRUE);
    void ClearActiveFilter(BOOL bEnable);
    void KillGraphTimer();

    // State the owners read.
    CFilter* GetActiveFilter() const { return m_pActiveFilter; }
    void SetActiveFilter(CFilter* pFilter) { m_pActiveFilter = pFilter; }
    int GetHighlightedBand() const { return m_highlightedBand; }
    int GetLastBandIndex() const { return m_lastBandIndex; }
    int GetChannelCode() const { return m_channelCode; }
    int GetOutputIndex() const { return m_outputIndex; }
    BOOL IsPointerOverHandle() const { return m_pointerOver; }
    BOOL IsChangePending() const { return m_changePending; }
    BOOL IsButtonReleased() const { return m_buttonReleased; }
    void ClearButtonReleased() { m_buttonReleased = FALSE; }
    const CRect& GetPlotRect() const { return m_plotRect; }
    // How often a drag and its release are reported to the owner.
    UINT GetNoticeMs() const { return m_look.noticeMs; }
    const std::vector<int>& GetGridPositions() const { return m_gridX; }
    // The linked-output mark shows (output mode, the output linked).
    BOOL IsOutputShownLinked() const;

    void PreSubclassWindow() override;
    void OnPaint() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnDestroy() override;

private:
    // What a channel's plot shows, gathered before it is drawn. A drag step
    // compares it with what the plot shows now and draws again only where
    // the two differ.
    struct SPlotCurve {
        DWORD argb = 0;
        float width = 0;
        bool beziers = false;  // else straight segments
        std::vector<SPointF> points;
    };
    struct SPlotText {
        CString text;
        CRect rect;
        UINT format = 0;
        COLORREF colour = 0;
    };
    // An output's curve on the layer under the shown one.
    struct SLayerCurve {
        CKTV_OutData* out = nullptr;
        DWORD argb = 0;
        float width = 0;
    };
    struct SPlotScene {
        bool valid = false;
        CRect plot;
        int mode = modeEmpty;
        bool channelMode = false;
        const CFilter* selected = nullptr;
        std::vector<CPoint> polygon;  // the selected band's area
        CRect polygonBox;             // what its outline and fill reach
        bool layered = false;  // the other outputs' layer under the curves
        std::vector<std::uint32_t> layerKey;
        std::vector<SLayerCurve> layerCurves;  // valid while the model lock is held
        std::vector<SPlotCurve> curves;  // in drawing order
        bool allBypassed = false;
        BOOL chinese = FALSE;
        std::vector<SPlotText> labels;  // in drawing order
        bool edges = false;
        COLORREF edgeColour = 0;
        CRect leftEdge;
        CRect rightEdge;
        bool hasSelectedText = false;
        SPlotText selectedText;
    };

    void LoadCursors();
    int ViewMode() const;
    // Outputs are drawn and take the pointer only in view modes 1 and 2.
    bool ViewModeDrawsGraph() const;
    // Client and plot rectangles and grid columns from the client size.
    void Layout();
    int GridX(int hz) const;
    void DrawBackground();
    // Draws the plot; changedOnly draws only where it differs from the last
    // drawing (a drag step), when that drawing is still on the plot.
    void DrawPlot(bool changedOnly = false);
    // Redraw(-1) for a drag step.
    void RedrawChanged();
    // A scene that will not be drawn (no context: nobody sees the graph)
    // only marks the curves for summing again; they are summed when a
    // drawing reads them.
    SPlotScene CollectScene(CFilter* pSelected, bool channelMode, CDC* pDC);
    void CollectCurves(SPlotScene& scene);
    void CollectBandLabels(SPlotScene& scene, const CFilter* pSelected);
    // Keeps the text whole inside the plot (measured on pDC, whose font
    // the plot draws with): its box stays where the text fits in both.
    void FitInPlot(CDC& dc, SPlotText& t) const;
    // The areas (inside the plot) where next differs from prev; FALSE when
    // the whole plot is to be drawn.
    BOOL ChangedAreas(const SPlotScene& prev, const SPlotScene& next, std::vector<CRect>& areas) const;
    // Draws scene with every pixel inside clip as a whole drawing has it.
    void PaintScene(CDC* pDC, const SPlotScene& scene, const CRect& clip);
    void PaintCurve(CGraphics& g, const SPlotCurve& curve, const CRect& clip) const;
    // The width of the strips a curve is stroked in.
    static constexpr int kCurveStripWidth = 64;
    // The other outputs' curves drawn under the shown one: the marked
    // outputs in their own colours (the look's line flags), else the shown
    // output's speaker group in the group colour while the group display is
    // on; the key holds what they are drawn from (with read FALSE, not
    // their points, which stay to be summed).
    std::vector<SLayerCurve> LayerCurves(std::vector<std::uint32_t>& key, bool read = true);
    // Draws the layer again when its key changed.
    BOOL UpdateCurveLayer(const std::vector<std::uint32_t>& key, const std::vector<SLayerCurve>& curves);
    void DrawEmptyPlot(CDC* pDC);
    void DrawAllBypassLabel(CDC* pDC);
    void PrepareCurveSurface(CGraphics& g) const;
    // The outputs whose line flag is on, each in its own colour.
    void DrawMarkedOutputCurves(CDC* pDC);
    // The grid lines, only inside clip when given.
    void DrawGrid(CDC* pDC, int parts, const CRect* clip = nullptr);
    void DrawLinkIcon();
    // Filter indices a mode shows and scans (mode 4 leaves out the bands
    // an output does not have).
    BOOL IsOutputBandShown(int i) const;
    // The pointer tracking of a move.
    void Track(CPoint point);
    void Scan(CPoint point);
    void TrackBand(CFilter* f, CPoint point);
    BOOL TrackEdge(CFilter* f, CPoint point, BOOL left);
    void TrackCrossover(CFilter* f, CPoint point);
    CFilter* CrossoverPartner(const CFilter* f) const;
    void PostNotice(UINT message, WPARAM wParam, LPARAM lParam);
    // Whether the next notice tick has anything to do; the timer rests
    // while it has not, and is woken by what gives it something.
    BOOL HasNoticeWork() const;
    void MarkChangePending();
    void WakeNoticeTimer();

    SResponseGraphLook m_look;

    CWnd* m_pNotifyWnd = nullptr;
    // What it draws; its effect block is null until a source is set.
    SGraphSource m_source;
    CMIC_InData* m_pMic = nullptr;
    CMusic_InData* m_pMusic = nullptr;
    CKTV_OutData* m_pOutput = nullptr;
    CKTVEQ* m_pEq = nullptr;
    CFilter* m_pActiveFilter = nullptr;
    HCURSOR m_hCursorMove = nullptr;
    HCURSOR m_hCursorWE = nullptr;
    HCURSOR m_hCursorNS = nullptr;
    std::vector<int> m_gridX;
    CRect m_clientRect;
    CRect m_plotRect;
    BOOL m_pointerOver = FALSE;
    BOOL m_lastDragResult = FALSE;
    BOOL m_changePending = FALSE;
    // -1 until the pointer finds a band: no notice names a band before.
    int m_lastBandIndex = -1;
    int m_highlightedBand = -1;
    int m_mode = modeEmpty;
    int m_channelCode = 0;
    int m_outputIndex = 0;
    BOOL m_buttonReleased = FALSE;
    // The notice timer rests while a tick would do nothing.
    bool m_noticeTimerQuiet = false;
    CBitmap m_linkBitmap;
    bool m_laidOut = false;
    // The all-bypassed sign, drawn once per language (the one for the
    // language at construction ahead, on a thread).
    CPngImage m_allBypassSign;
    CPoint m_allBypassAt;
    BOOL m_allBypassChinese = FALSE;
    // The other outputs' curves as last drawn, and what they were drawn
    // from (see LayerCurves).
    CPngImage m_curveLayer;
    std::vector<std::uint32_t> m_layerKey;
    // What the plot shows now (not valid: unknown, the next drawing is whole).
    SPlotScene m_scene;
    // Sizes of texts the plot wrote lately, in its context's font.
    mutable std::unordered_map<std::string, CSize> m_textExtents;
    // Whether the link icon was drawn with it (-1: unknown).
    int m_drawnLinked = -1;
    // Held drawings: asked for, and whether the background was painted over
    // the plot meanwhile.
    bool m_hold = false, m_heldDraw = false, m_heldWhole = false;
};
