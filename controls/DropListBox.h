#pragma once
// The list inside a drop-down popup: dark rows, a highlight that follows
// the pointer, and optional header rows that open a group (bold, centred,
// a line after the text). One record per row, in row order. While its
// popup shows, Up, Down, Home, End, the page keys and a typed first letter
// move the highlight over the rows that are no headers, Return chooses the
// highlighted row, Escape closes the popup unchanged.
#include <vector>

#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "platform/ui/ListBox.h"

class CDropListBox : public CListBox {
public:
    static constexpr COLORREF kBackground = 0x32221B;
    static constexpr COLORREF kHighlight = 0x8A850D;
    static constexpr COLORREF kWhite = 0xFFFFFF;

    CDropListBox();

    struct SRecord {
        BYTE header = 0;
        COLORREF text = kWhite;
        COLORREF highlightText = kWhite;
    };

    int AddString(LPCTSTR lpszItem);
    int InsertString(int nIndex, LPCTSTR lpszItem);
    // A group above the next one returns -1; the next group's first row is
    // its header.
    int AddItem(LPCTSTR lpszItem, int nGroup, COLORREF text, COLORREF highlightText);
    // A header takes its group's rows with it (returns 1); a plain row
    // returns the remaining count; -1 past the end.
    int DeleteString(UINT nIndex);
    void ResetContent();
    // Only the first call counts: the font, its bold copy for headers, and
    // the row height from the font.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    void SetBkColor(COLORREF clr);
    void SetHighlightColor(COLORREF clr);
    void SetChosenIndex(int index) { m_chosen = index; }
    int GetChosenIndex() const { return m_chosen; }
    int GetGroupCount() const { return m_groups; }
    // The record of a row, or null.
    const SRecord* Record(int index) const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnCancelMode() override;

protected:
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void DrawListItem(CDC* pDC, CRect rc, const CString& text, const SRecord& record, bool highlighted);
    int AddRecord(int at, const SRecord& record, LPCTSTR text);
    // The popup while it shows, else null.
    class CDropWnd* OpenPopup() const;
    // The nearest row from index on, step 1 or -1, that is no header; -1: none.
    int PlainRow(int index, int step) const;

    bool m_bHiding = false;
    int m_groups = 0;
    int m_chosen = 0;
    std::vector<SRecord> m_records;
    CFont* m_pFont = nullptr;
    CFont m_headerFont;
    CPen m_pen;
    CBrush m_background;
    CBrush m_highlight;
};
