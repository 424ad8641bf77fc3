#pragma once
// Pictures drawn by their own routines, outside the main artwork table: a
// page's set is drawn whole by one function and added to the table's.
#include <string>
#include <vector>

#include <QFont>
#include <QImage>

struct SDrawnImage {
    std::string type;  // "#2" bitmaps (no alpha), "PNG", or an editor's "<set>/#2"
    unsigned id;
    QImage image;
};

// The level and delay page's backgrounds, faders, buttons and labels.
std::vector<SDrawnImage> DrawLevelPageArt();
// The speaker plans' icons, group link buttons and delay unit buttons.
std::vector<SDrawnImage> DrawSpeakerPlanArt();
// The advanced settings dialog's backgrounds (English 788, Chinese 789).
std::vector<SDrawnImage> DrawAdvancedDialogArt();
// The W740 output bars' backgrounds, per output and state.
std::vector<SDrawnImage> DrawW740BarArt();
// W740's level and input page backgrounds (its own panels, both languages).
std::vector<SDrawnImage> DrawW740PageArt();
// The launcher's backgrounds, editor keys and bar tile.
std::vector<SDrawnImage> DrawLauncherArt();

// The generator's face: Liberation Sans, or the CJK face.
QFont ArtFace(int pixels, int weight, bool cjk);
