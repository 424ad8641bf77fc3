#pragma once
// A page-like parent window that fills its client with one colour, with
// the harness, for controls tested by state and pixels.
#include <gtest/gtest.h>

#include "platform/gdi/Brush.h"
#include "platform/gdi/PaintDC.h"
#include "support/UiHarness.h"

constexpr COLORREF kPageColour = RGB(10, 90, 40);

class CFilledPage : public CWnd {
public:
    COLORREF m_fill = kPageColour;
    int m_paints = 0;
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, m_fill);
        return TRUE;
    }
    void OnPaint() override
    {
        ++m_paints;
        CPaintDC dc(this);
    }
};

class CControlWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
        h.RunUntilIdle();
    }
    COLORREF Px(CWnd* w, int x, int y) { return CUiHarness::Pixel(w, x, y); }

    CUiHarness h;
    CFilledPage page;
};
