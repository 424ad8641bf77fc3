#pragma once
// Pictures drawn by their own routines, outside the main artwork table: a
// page's set is drawn whole by one function and added to the table's.
#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>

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
// Line B's: its form's keys, the delay manager's, and DSP827A's own set.
std::vector<SDrawnImage> DrawLineBArt();

// A set that takes another's pictures over where it draws none of its own,
// less the ids it leaves out.
struct SDerivedArtSet {
    const char* set;
    const char* base;
    std::vector<unsigned> without;
};
std::vector<SDerivedArtSet> DerivedArtSets();

// The main table's looks, for pictures drawn in other files: a form's
// background (title in captionEn, a second title in captionCn when it
// differs), two-state keys, a captioned key (state 0 normal, 1 hover, 2
// pressed) of the main form or of a page, a fader's track.
enum class EArtFace {
    formSkin,
    toggleOff,
    toggleOffHot,
    toggleOn,
    toggleOnHot,
    toggleAlert,
    toggleAlertHot,
    formKey,
    pageKey,
    faderTrack,
};
QImage DrawArtFace(EArtFace face, int width, int height, const char* captionEn, const char* captionCn, bool chinese,
                   int state = 0);

// The launcher's backgrounds, editor keys and bar tile.
std::vector<SDrawnImage> DrawLauncherArt();

// The generator's face: Liberation Sans, or the CJK face.
QFont ArtFace(int pixels, int weight, bool cjk);
// The pages' pieces: a framed panel with its title set into the top edge,
// the ground of a page (the panel gradient with fine rack lines).
void DrawArtPanel(QPainter& p, const QRect& r, const char* title, bool cjk);
void DrawArtGround(QPainter& p, const QImage& img);
