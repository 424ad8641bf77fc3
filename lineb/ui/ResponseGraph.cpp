/*
 * Hands the shared response graph its line B settings and its data. The look is built once and
 * shared by all callers, while a source is made anew on each call. The source holds pointers into
 * the model and a callback that refers to it, so the model must outlive every copy of the source.
 */
#include "lineb/ui/ResponseGraph.h"

#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"

namespace lineb {

const SResponseGraphLook& LineBGraphLook()
{
    static const SResponseGraphLook look = [] {
        SResponseGraphLook l;
        l.insetLeft = 35;
        l.insetTop = 10;
        l.insetRight = 10;
        l.insetBottom = 20;
        l.backgroundCorner = 8;
        l.otherParts = 8;
        // Five texts on every other of eight rows.
        l.levelTexts = {"+20", "+10", "0dB", "-10", "-20"};
        // The scale spans 40 dB over eight rows, 5 dB each; a stride of 2 puts the texts 10 dB
        // apart, on rows 0, 2, 4, 6 and 8.
        l.levelParts = 8;
        l.levelRowStride = 2;
        // "20" at x = 30, at the plot's left edge less 5.
        l.freqTexts = {{20, "20", -5},     {50, "50", -8},     {100, "100", -10}, {200, "200", -10},
                       {500, "500", -10},  {1000, "1K", -8},   {2000, "2K", -8},  {5000, "5K", -8},
                       {10000, "10K", -10}, {20000, "20K", -15}};
        l.emptyFrame = RGB(255, 0, 0);
        l.emptyFrameWidth = 10;
        l.selected = RGB(255, 255, 255);
        l.showLinkIcon = FALSE;
        l.noticeMs = 50;
        l.noticeOnRelease = false;
        l.focusLossNotice = false;
        l.enableRepaints = false;
        l.highlightActivates = false;
        l.edgeCursors = false;
        l.hiddenOutputDrawsEmpty = false;
        l.musicChannelCodeBase = 512;
        // The address is stored, not the value, so a later change of the view mode shows without
        // rebuilding the look.
        l.viewMode = &g_viewMode;
        l.lineFlags = g_lineFlags;
        l.outputOwnColours = true;
        return l;
    }();
    return look;
}

SGraphSource LineBGraphSource(CKTV_Data& model)
{
    SGraphSource source;
    source.effect = model.GetEffectData();
    source.micRoute = &model.GetMicRoute();
    source.musicRoute = &model.GetMusicRoute();
    source.outRoute = &model.GetOutRoute();
    // Counted at the time of the call and not followed afterwards.
    source.outputCount = model.GetOutRoute().GetSize();
    source.handPlot = [&model](const CRect& plot) {
        model.SetGraphRect(plot.left, plot.top, plot.right, plot.bottom);
    };
    return source;
}

}  // namespace lineb
