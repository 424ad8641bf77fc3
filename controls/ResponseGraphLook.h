#pragma once
// What the response graph draws with: its insets, scale, texts and colours.
// Editors that draw the graph differently (colours, a denser scale, no link
// mark) give their own look instead of changing the control.
#include <vector>

#include "platform/base/Point.h"
#include "platform/base/Types.h"

struct SGraphFreqText {
    int hz;            // where on the frequency axis
    const char* text;
    int dx;            // added to the frequency's x pixel
};

struct SResponseGraphLook {
    // The plot inside the client rectangle. The model places its curve
    // points and handles with the same left and top offsets.
    int insetLeft = 40;
    int insetTop = 10;
    int insetRight = 10;
    int insetBottom = 20;

    // Vertical grid lines; the first lies on the plot's left border and is
    // not drawn.
    std::vector<int> gridHz = {20,  30,  40,  50,  60,  70,  80,   90,   100,  200,  300,  400,  500, 600,
                               700, 800, 900, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
    // Horizontal grid lines 1..gridRows: the plot height in channelParts
    // parts in the music and output modes, in otherParts parts otherwise.
    int channelParts = 8;
    int otherParts = 12;
    int gridRows = 8;

    // Level scale, top to bottom: the first at the client top + levelTopY,
    // the last at the plot height, text i at i * levelRowStride parts of the
    // plot height (divided by levelParts, 0 for texts - 1) + levelStepY.
    int levelTextX = 6;
    int levelTopY = 5;
    int levelStepY = 3;
    int levelParts = 0;
    int levelRowStride = 1;
    std::vector<const char*> levelTexts = {"+12", "+9", "+6", "+3", "0dB", "-3", "-6", "-9", "-12"};
    // Frequency scale along the plot's bottom.
    std::vector<SGraphFreqText> freqTexts = {{20, "20", -10},     {50, "50", -8},     {100, "100", -10},
                                             {200, "200", -10},   {500, "500", -10},  {1000, "1K", -8},
                                             {2000, "2K", -8},    {5000, "5K", -8},   {10000, "10K", -10},
                                             {20000, "20K", -15}};

    COLORREF background = RGB(0, 0, 0);
    // The client rectangle's own frame around the background.
    COLORREF outerFrame = RGB(0, 0, 0);
    COLORREF scaleText = RGB(100, 100, 100);  // level scale
    COLORREF freqText = RGB(100, 100, 100);   // frequency scale
    // The plot's frame in the effect and microphone modes, and in the music
    // and output modes.
    // The client's background corners are rounded this much (0: square);
    // the parent shows in the corners.
    int backgroundCorner = 0;
    COLORREF frame = RGB(0, 180, 0);
    COLORREF channelFrame = RGB(0, 180, 0);
    COLORREF emptyFrame = RGB(255, 255, 255);
    COLORREF grid = RGB(21, 100, 21);
    COLORREF bandFill = RGB(68, 86, 98);
    COLORREF label = RGB(255, 255, 255);
    COLORREF selected = RGB(255, 0, 0);

    // The empty plot's frame.
    int emptyFrameWidth = 1;

    float curveWidth = 2.0f;
    float groupCurveWidth = 3.0f;

    // The all-bypassed sign: outline glow widths 1..glowWidths, then fill.
    const char* allBypassEn = "All Bypass";
    const char* allBypassCn = "直通";
    const char* allBypassFace = "Arial";
    float allBypassEm = 48.0f;
    DWORD allBypassGlow = 0x205E6874;
    int allBypassGlowWidths = 7;
    DWORD allBypassFill = 0xFF9B9B9B;

    // The output mode labels and scans every band of the output's set, not
    // only the ones the model says it shows.
    BOOL everyOutputBand = FALSE;

    // The linked-output mark (output mode).
    BOOL showLinkIcon = TRUE;
    CPoint linkIconAt = CPoint(50, 15);

    // How the graph behaves.
    // The owner hears of changes (1124) at most once per this period.
    UINT noticeMs = 200;
    // After a release every tick posts 1124 again, until the owner clears it.
    bool noticeOnRelease = true;
    // Losing the focus posts 1125.
    bool focusLossNotice = true;
    // Enabling or disabling repaints the graph.
    bool enableRepaints = true;
    // A highlighted band of a music or output channel becomes the active one.
    bool highlightActivates = true;
    // Left-right and up-down cursors over edges, crossovers and GEQ bands;
    // else the size-all cursor over every handle.
    bool edgeCursors = true;
    // An output the view mode hides shows the empty plot (else nothing).
    bool hiddenOutputDrawsEmpty = true;
    // Channel code of music channel n: base + n.
    int musicChannelCodeBase = 0;
    // The view mode the graph follows (1 or 2 show outputs and take the
    // pointer); null: the first editor's.
    const int* viewMode = nullptr;
    // Per output: its curve is drawn, in its own colour, in the empty plot
    // and under the shown output. Null: the shown output's speaker group
    // in the group colour, while the group display is on.
    const int* lineFlags = nullptr;
    // The shown output's curve and bandwidth edges in its own colours.
    bool outputOwnColours = false;
};
