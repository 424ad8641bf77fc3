#pragma once
// A look at every line of text a context draws, for checks that every text
// fits the place it is drawn in (a layout test). No observer is installed in
// the programs; drawing costs one pointer test then.
#include <QRect>
#include <QRegion>
#include <QString>

#include "platform/gdi/GdiDefs.h"

class CSurface;

struct STextDrawn {
    HDC dc = nullptr;
    bool memory = false;        // drawn into a bitmap, not a window's surface
    const CSurface* surface = nullptr;
    QString text;               // the line as drawn (after any ellipsis)
    QRect cell;                 // surface pixels: the line's advance by the font's height
    QRect logical;              // the same in the context's logical coordinates
    QRegion shown;              // surface pixels the drawing could touch (clip, drawing box, surface)
    bool shortened = false;     // an ellipsis replaced part of the line
};

using TextDrawnObserver = void (*)(const STextDrawn& drawn, void* context);
// One observer at a time, on the UI thread; null removes it.
void SetTextDrawnObserver(TextDrawnObserver observer, void* context);
