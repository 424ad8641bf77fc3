#pragma once
// A grid as a child of a plain page, with the harness, and what the grid
// tells its owner.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/GridCtrl.h"
#include "support/UiHarness.h"

// The invariants every operation keeps.
inline void ExpectConsistent(CGridCtrl& g, const std::string& step)
{
    SCOPED_TRACE(step);
    ASSERT_EQ(g.m_Rows.size(), static_cast<size_t>(g.m_nRows));
    ASSERT_EQ(g.m_RowHeights.size(), static_cast<size_t>(g.m_nRows));
    ASSERT_EQ(g.m_ColWidths.size(), static_cast<size_t>(g.m_nCols));
    for (const auto& row : g.m_Rows) {
        ASSERT_TRUE(row);
        ASSERT_EQ(row->size(), static_cast<size_t>(g.m_nCols));
        for (const CGridCtrlCell* cell : *row)
            ASSERT_NE(cell, nullptr);
    }
    EXPECT_GE(g.m_nFixedRows, 0);
    EXPECT_LE(g.m_nFixedRows, g.m_nRows);
    EXPECT_GE(g.m_nFixedCols, 0);
    EXPECT_LE(g.m_nFixedCols, g.m_nCols);
    CGridCellMap marked;
    for (int row = 0; row < g.GetRowCount(); ++row)
        for (int col = 0; col < g.GetColumnCount(); ++col)
            if (g.GetItemState(row, col) & GRIDCELL_SELECTED)
                marked[{row, col}] = CGridCellPos(row, col);
    EXPECT_EQ(g.GetSelectedCells().size(), marked.size());
    for (const auto& [key, pos] : g.GetSelectedCells())
        EXPECT_TRUE(marked.count({pos.row, pos.col})) << pos.row << "," << pos.col;
    const CGridCellPos focus = g.GetFocusCell();
    EXPECT_TRUE(focus == CGridCellPos(-1, -1) || g.IsValid(focus)) << focus.row << "," << focus.col;
}

// A window that notes the grid's notices: (code, row, column, control id).
class CNoticeOwner : public CWnd {
public:
    struct SNotice {
        int code;
        int row;
        int col;
        UINT_PTR id;
        HWND from;
    };
    std::vector<SNotice> notices;
    LRESULT answer = 0;

    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* nm = reinterpret_cast<const GRIDNOTIFY*>(lParam);
        notices.push_back({static_cast<int>(nm->hdr.code), nm->row, nm->col, nm->hdr.idFrom, nm->hdr.hwndFrom});
        if (pResult)
            *pResult = answer;
        return TRUE;
    }
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const SNotice& n : notices)
            codes.push_back(n.code);
        return codes;
    }
};

// A grid that notes the scroll steps sent to it (its own scrolling comes
// with its drawing).
class CScrollNotingGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    std::vector<std::pair<UINT, UINT>> steps;  // (message, code)
    void OnHScroll(UINT nSBCode, UINT, CScrollBar*) override { steps.emplace_back(WM_HSCROLL, nSBCode); }
    void OnVScroll(UINT nSBCode, UINT, CScrollBar*) override { steps.emplace_back(WM_VSCROLL, nSBCode); }
};

class CGridWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 300), nullptr, 0));
        h.RunUntilIdle();
    }
    void TearDown() override
    {
        if (page.m_hWnd)
            page.DestroyWindow();
    }
    // Creates grid as page's child of the given client size.
    void Make(CGridCtrl& grid, int width = 300, int height = 200, UINT id = 77)
    {
        ASSERT_TRUE(grid.Create(CRect(0, 0, width, height), &page, id, WS_CHILD | WS_VISIBLE));
    }

    CUiHarness h;
    CNoticeOwner page;
};
