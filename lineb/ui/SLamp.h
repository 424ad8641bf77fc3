#pragma once
// Line B's output level lamp: a column of ten cells lit from the bottom,
// the top cell in its own colour, drawn through a context of its own only
// when a cell changed, so the status replies can set it at any time. A new
// lamp shows all ten lit until its first level.
#include "platform/ui/Static.h"

namespace lineb {

class CSLamp : public CStatic {
public:
    static constexpr int kCells = 10;
    static constexpr COLORREF kBackground = 0x76554C;
    static constexpr COLORREF kLit = 0x24993D;
    static constexpr COLORREF kTopLit = 0x5BD0DC;

    CSLamp();

    // The client area and the cell height; once the window exists (again
    // after a resize).
    void CalcLayout();
    // 0 and 1 light none, n = 2..9 the bottom n cells; 16 (or 17) adds the
    // top cell to those; 10..15 and codes outside 0..25 change nothing.
    void SetLevel(int code);
    void Draw();
    BOOL IsLit(int cell) const { return cell >= 0 && cell < kCells && m_wanted[cell]; }

    // Counted by tests to see that unchanged levels are not drawn.
    virtual void OnDrawn() {}

    void OnPaint() override;

private:
    CRect m_rcCell;
    CRect m_rcClient;
    int m_nCellHeight = 0;
    BYTE m_wanted[kCells];
    BYTE m_drawn[kCells];
    BOOL m_bChanged = TRUE;
};

}  // namespace lineb
