#pragma once
// The main view's tab strip: gradient or flat tab fills in fixed colours,
// its own 20-pixel font, labels cut with an ellipsis, three-dimensional
// borders; one set of look flags for every instance.
#include "controls/OwnerDrawTabCtrl.h"
#include "platform/gdi/Font.h"

class CSkinTabCtrl : public COwnerDrawTabCtrl {
public:
    CSkinTabCtrl();

    enum : DWORD {
        kTabBorders = 0x01,
        kColouredTabs = 0x02,
        kHighlightSelected = 0x04,
        kGradient = 0x08,
        kBordersOnAll = 0x10,
    };
    static constexpr int kMaxLabel = 99;

    static void SetLookFlags(BOOL bSet, DWORD flags);
    static DWORD GetLookFlags();
    static COLORREF Darker(COLORREF clr, float factor);
    static COLORREF Lighter(COLORREF clr, float factor);
    // Cuts label to width (one line, end ellipsis) in the context's font.
    static void MeasureText(CString& label, CDC* pDC, int width);

    int GetLastDrawnTab() const { return m_nLastTab; }
    CFont& GetTabFont() { return m_font; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void DrawMainBorder(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void DrawItemBorder(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    COLORREF GetTabColor(BOOL bSelected) override;
    COLORREF GetTabTextColor(BOOL bSelected) override;
    void PreSubclassWindow() override;

private:
    int m_nLastTab = 3;
    CFont m_font;
};
