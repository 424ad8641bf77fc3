// The text statics: see-through captions, alignment, colours, styles to
// text flags, and repainting the parent under them.
#include <vector>

#include "ButtonTestSupport.h"
#include "ControlWindowFixture.h"
#include "controls/FontStatic.h"
#include "controls/TransparentStatic.h"

namespace {

using buttontest::ColumnsNear;

// Drives caption windows on a painted page and judges them by the pixels they leave. A test
// creates a label as a child of page, changes it through its setters, empties the queue with
// h.RunUntilIdle(), and then reads colours with Px or finds the inked columns with ColumnsNear.
// Pixels must be read after the queue has run, since the repaints wait there. page.m_paints counts
// the parent's repaints, so comparing it with an earlier value tells whether a setter asked for
// one. The style table alone needs no window, as it calls a static function.
class CTextStaticsTest : public CControlWindowTest {};

TEST_F(CTextStaticsTest, FontStaticDrawsCentredBlackOverThePageAndAlignsByItsFlags)
{
    CFontStatic label;
    ASSERT_TRUE(label.Create("Caption", WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 50), &page, 1433));
    h.RunUntilIdle();
    EXPECT_TRUE(label.GetStyle() & SS_NOTIFY);
    // The page shows through around the text.
    EXPECT_EQ(Px(&label, 1, 1), kPageColour);
    auto black = ColumnsNear(&label, RGB(0, 0, 0), 200, 30);
    ASSERT_FALSE(black.empty());
    // The label is 200 wide, so ink from column 70 to 131 gives a middle of 100. The tolerance of
    // 4 allows for uneven space around the glyphs.
    const int mid = (black.front() + black.back()) / 2;
    EXPECT_NEAR(mid, 100, 4);

    // Alignment setters leave the repaint to the caller; the page repaints
    // under the caption (the old text would show through otherwise).
    label.SetAlignLeft(1);
    page.Invalidate();
    h.RunUntilIdle();
    black = ColumnsNear(&label, RGB(0, 0, 0), 200, 30);
    ASSERT_FALSE(black.empty());
    EXPECT_LT(black.front(), 4);
    label.SetStyleFlags(0x20);  // centre wins
    page.Invalidate();
    h.RunUntilIdle();
    black = ColumnsNear(&label, RGB(0, 0, 0), 200, 30);
    EXPECT_NEAR((black.front() + black.back()) / 2, 100, 4);
    label.SetStyleFlags(0xC0);  // right over left
    page.Invalidate();
    h.RunUntilIdle();
    black = ColumnsNear(&label, RGB(0, 0, 0), 200, 30);
    // Columns run from 0 to 199, so the ink must end within the last five.
    EXPECT_GT(black.back(), 194);
}

TEST_F(CTextStaticsTest, FontStyleAppliesFlagsAndRepaintsOnlyForANewColour)
{
    CFontStatic label;
    ASSERT_TRUE(label.Create("Caption", WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 50), &page, 1433));
    label.SetAlignLeft(1);
    h.RunUntilIdle();
    // Read after the queue is empty, so that the paints caused by creating the label are not
    // counted below.
    const int paints = page.m_paints;
    label.SetFontStyle("", 18, RGB(0, 0, 0), 0x21);  // same colour
    h.RunUntilIdle();
    EXPECT_EQ(label.GetFontHeight(), 18);
    EXPECT_EQ(page.m_paints, paints);
    EXPECT_LT(ColumnsNear(&label, RGB(0, 0, 0), 200, 30).front(), 4);  // still left
    // Only the colour differs from the call before, yet the page now repaints and the flags 0x21
    // become visible as centred text.
    label.SetFontStyle("", 18, RGB(0, 0, 128), 0x21);
    h.RunUntilIdle();
    EXPECT_GT(page.m_paints, paints);
    const auto navy = ColumnsNear(&label, RGB(0, 0, 128), 200, 30);
    ASSERT_FALSE(navy.empty());
    EXPECT_NEAR((navy.front() + navy.back()) / 2, 100, 4);
    // A filled background stays on.
    label.SetBackColor(RGB(230, 230, 230));
    h.RunUntilIdle();
    EXPECT_EQ(Px(&label, 1, 1), RGB(230, 230, 230));
    label.SetTextColor(RGB(255, 0, 0));
    h.RunUntilIdle();
    EXPECT_EQ(Px(&label, 1, 1), RGB(230, 230, 230));
}

TEST_F(CTextStaticsTest, NewTextRepaintsThePageSoTheOldTextGoesAndAFontThatCannotBeMadeLeavesItEmpty)
{
    CFontStatic label;
    ASSERT_TRUE(label.Create("WWWWWWWWWW", WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 50), &page, 1433));
    h.RunUntilIdle();
    label.SetText("i");
    h.RunUntilIdle();
    const auto black = ColumnsNear(&label, RGB(0, 0, 0), 200, 30);
    ASSERT_FALSE(black.empty());
    // Any remains of the ten wide letters would stretch the inked span far beyond 8 columns.
    EXPECT_LT(black.back() - black.front(), 8);

    label.SetFontSize(100000);
    h.RunUntilIdle();
    h.Advance(10);
    label.Invalidate();
    h.RunUntilIdle();
    EXPECT_TRUE(ColumnsNear(&label, RGB(0, 0, 0), 200, 30).empty());
    EXPECT_EQ(Px(&label, 100, 15), kPageColour);
}

TEST_F(CTextStaticsTest, TransparentStaticFlagsFollowTheStaticStyles)
{
    struct Row {
        DWORD style;
        UINT flags;
    };
    // Word break is dropped as soon as a style asks for one line, an ellipsis or no wrapping.
    // 0xC000 holds both the 0x4000 and the 0x8000 bit and gives the union of their flags.
    const Row rows[] = {
        {SS_LEFT, DT_WORDBREAK},
        {SS_RIGHT, DT_RIGHT | DT_WORDBREAK},
        {SS_CENTER, DT_CENTER | DT_WORDBREAK},
        {SS_CENTER | SS_CENTERIMAGE, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {SS_NOPREFIX, DT_NOPREFIX | DT_WORDBREAK},
        {0x4000, DT_WORD_ELLIPSIS | DT_END_ELLIPSIS},
        {0x8000, DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS},
        {0xC000, DT_WORD_ELLIPSIS | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS},
        {SS_LEFTNOWORDWRAP, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CTransparentStatic::DrawFlagsFromStyle(r.style), r.flags) << std::hex << r.style;
}

TEST_F(CTextStaticsTest, TransparentStaticSkipsEqualTextWrapsLongTextAndShowsThePage)
{
    CTransparentStatic label;
    ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 100), &page, 2753));
    label.SetTextColor(RGB(255, 255, 255));
    label.SetText("one two three four five six");
    h.RunUntilIdle();
    EXPECT_EQ(Px(&label, 99, 79), kPageColour);
    // Wrapped: white pixels on more than one line.
    int rowsWithText = 0;
    bool inText = false;
    // Counts the changes from a blank pixel row to an inked one: ink in rows 2 to 12 and 16 to 26
    // counts as two lines.
    for (int y = 0; y < 80; ++y) {
        bool any = false;
        for (int x = 0; x < 100 && !any; ++x)
            any = GetRValue(Px(&label, x, y)) > 180;
        if (any && !inText)
            ++rowsWithText;
        inText = any;
    }
    EXPECT_GE(rowsWithText, 2);
    const int paints = page.m_paints;
    label.SetText("one two three four five six");
    h.RunUntilIdle();
    EXPECT_EQ(page.m_paints, paints);
    label.SetText("other");
    h.RunUntilIdle();
    EXPECT_GT(page.m_paints, paints);
}

}  // namespace
