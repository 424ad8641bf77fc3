#pragma once
// A progress bar whose done part is a tiled picture instead of the standard
// blocks; without a picture it is the standard bar. The bar keeps its own
// range, step and position beside the control's (user-interface thread
// only) and paints the rest of its inside in the control's background
// colour, so a step back leaves no tiles behind. A subclass may draw over
// the bar in OnDrawText.
#include "platform/gdi/Bitmap.h"
#include "platform/ui/ProgressCtrl.h"

class CDC;

class CBitmapProgressCtrl : public CProgressCtrl {
public:
    CBitmapProgressCtrl() = default;
    ~CBitmapProgressCtrl() override;

    // The tile from a bitmap resource at its own size; 0 success, 1 when it
    // cannot be loaded or has no size.
    int SetBitmap(UINT nIdResource, BOOL bRepaint = TRUE);
    // Takes the tile (the previous one is deleted); 0 success, 1 when its
    // size cannot be read or is empty (the handle is then deleted). Null
    // only removes the tile. With repaint the bar is redrawn.
    int SetBitmap(HBITMAP hBitmap, BOOL bRepaint = TRUE);
    // Deletes the tile (or only forgets it).
    void FreeBitmap(BOOL bDelete);

    // The range (passed to the control in 16 bits); span |upper - lower|, 1
    // for an empty range.
    void SetRange(int nLower, int nUpper);
    void SetStep(int nStep);
    // Clamped to the range.
    void SetPos(int nPos);
    // One step; past the upper bound it starts again from the lower one.
    void StepIt();

    int GetPosition() const { return m_nPos; }
    int GetLower() const { return m_nLower; }
    int GetUpper() const { return m_nUpper; }
    int GetSpan() const { return m_nSpan; }
    int GetStepSize() const { return m_nStep; }
    HBITMAP GetTile() const { return m_tile.GetHandle(); }
    CSize GetTileSize() const { return CSize(m_nTileWidth, m_nTileHeight); }
    // How far the bar is, 0..100: (position - lower) x 100 / span.
    int GetPercent() const;

    void OnPaint() override;

protected:
    // After each painting with a tile: the percentage, the client rectangle
    // and the done rectangle. Draws nothing here.
    virtual void OnDrawText(CDC* pDC, int nPercent, const CRect& client, const CRect& done, BOOL bVertical);

private:
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nSpan = 100;
    int m_nStep = 10;
    int m_nPos = 0;
    CBitmap m_tile;
    int m_nTileWidth = 0;
    int m_nTileHeight = 0;
};
