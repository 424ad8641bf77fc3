// One character of a label in the second font: where a text is cut (by
// characters, never inside one), where the three parts go, and both label
// kinds drawing so by pixels, plain where the index does not cut the text.
#include <functional>
#include <string>
#include <vector>

#include "ControlWindowFixture.h"
#include "controls/FontStatic.h"
#include "controls/SecondFontChar.h"
#include "controls/TransparentStatic.h"
#include "support/SecondFontCharPixels.h"

namespace {

// Checks the drawing of one label character in a second font at three levels: splitting the text,
// placing the three parts, and the finished pixels of two label kinds. The first two call the
// shared functions directly, and the third compares real labels with a reference drawing from the
// test support code. The levels agree on one rule: an index that does not cut the text gives no
// parts and no layout, and the label draws as if the mode were off.
class CSpecialCharTest : public CControlWindowTest {};

TEST_F(CSpecialCharTest, TheTextIsCutAroundTheCharacterCountedInCharacters)
{
    // The index starts at 0 and counts characters, not bytes. A Chinese character takes several
    // bytes in a char string, so index 1 in the fifth row must skip the whole first character. An
    // index equal to the length, such as 4 in a text of four, is already past the end.
    struct {
        const char* name;
        const char* text;
        int index;
        bool cut;
        const char* left;
        const char* special;
        const char* right;
    } const cases[] = {
        {"first", "ABCD", 0, true, "", "A", "BCD"},
        {"last", "ABCD", 3, true, "ABC", "D", ""},
        {"middle", "ABCD", 2, true, "AB", "C", "D"},
        {"the model word's tenth", "DSP 827-A2:名字", 9, true, "DSP 827-A", "2", ":名字"},
        {"Chinese characters count once", "名字ab", 1, true, "名", "字", "ab"},
        {"a Chinese character as the one", "ab名字", 2, true, "ab", "名", "字"},
        {"one character", "X", 0, true, "", "X", ""},
        {"past the end", "ABCD", 4, false, "", "", ""},
        {"far past the end", "名字", 9, false, "", "", ""},
        {"before the start", "ABCD", -1, false, "", "", ""},
        {"empty text", "", 0, false, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SSpecialCharParts parts;
        // The parts are compared after a successful cut and not otherwise, so the test fixes
        // nothing about their content when the function returns false.
        ASSERT_EQ(SplitAtSpecialChar(c.text, c.index, parts), c.cut);
        if (!c.cut)
            continue;
        EXPECT_EQ(std::string(parts.left.GetString()), c.left);
        EXPECT_EQ(std::string(parts.special.GetString()), c.special);
        EXPECT_EQ(std::string(parts.right.GetString()), c.right);
    }
}

TEST_F(CSpecialCharTest, ThePartsGoAfterEachOtherInTheNormalFontTheCharacterLower)
{
    // An off-screen surface gives a DC for measuring text without any window.
    CSurface surface(300, 40);
    CDC dc(surface);
    CFont normal;
    normal.CreateFont(16, 0, 0, 0, 900, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, FF_SWISS, "Arial");
    dc.SelectObject(&normal);
    const int h = dc.GetTextExtent("DSP 827-A2").cy;
    // The character is lowered by h / 5 - 1 in whole numbers. A height of at least 11 makes that
    // at least 1, so the test cannot pass with a character that is not lowered; a height of 18
    // would give 2.
    ASSERT_GT(h, 10);
    struct {
        const char* text;
        int index;
        const char* left;     // measured for the character's place
        const char* through;  // measured for the right part's place
    } const cases[] = {
        {"DSP 827-A2", 0, "", "D"},
        {"DSP 827-A2", 9, "DSP 827-A", "DSP 827-A2"},
        {"DSP 827-A2", 4, "DSP ", "DSP 8"},
        {"名字ab", 1, "名", "名字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + std::string(" at ") + std::to_string(c.index));
        SSpecialCharLayout layout;
        ASSERT_TRUE(LayoutSpecialChar(dc, c.text, c.index, layout));
        // An empty left part counts as width 0 and is not measured.
        const int leftWidth = *c.left ? dc.GetTextExtent(c.left).cx : 0;
        EXPECT_EQ(layout.left, CPoint(0, 0));
        EXPECT_EQ(layout.special, CPoint(leftWidth, h / 5 - 1));
        // Kerning is off: the character's own width follows the left part.
        EXPECT_EQ(layout.right, CPoint(dc.GetTextExtent(c.through).cx, 0));
    }
    SSpecialCharLayout layout;
    EXPECT_FALSE(LayoutSpecialChar(dc, "DSP", 3, layout));
    EXPECT_FALSE(LayoutSpecialChar(dc, "", 0, layout));
}

// Both label kinds with the mode on draw the rule's picture at their
// top-left corner whatever their alignment; an index that does not cut
// the text draws it as with the mode off. Nothing repaints by the call.
TEST_F(CSpecialCharTest, BothLabelKindsDrawTheCharacterInTheSecondFont)
{
    CFont dialogFont;
    dialogFont.CreateFont(16, 0, 0, 0, 900, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
    // The font label's own: Arial of its height, normal weight.
    CFont labelFont;
    labelFont.CreateFont(20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
    CFontStatic fontLabel;
    CTransparentStatic plainLabel;
    ASSERT_TRUE(fontLabel.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 250, 40), &page, 1873));
    // This label is centred on purpose: with the mode on, the text must still start at the
    // top-left corner.
    ASSERT_TRUE(plainLabel.Create("", WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(10, 60, 250, 90), &page, 2284));
    fontLabel.SetFontSize(20);
    plainLabel.SetFont(&dialogFont);
    plainLabel.SetTextColor(RGB(172, 172, 174));
    h.RunUntilIdle();
    struct SLabel {
        const char* name;
        CWnd* label;
        CFont* font;
        COLORREF ink;
        // The labels are handled through CWnd pointers, so the mode setter of each class is
        // wrapped in a function that the loop can call.
        std::function<void(int, int)> setSpecial;
    } const labels[] = {
        {"font label", &fontLabel, &labelFont, RGB(0, 0, 0), [&](int m, int i) { fontLabel.SetSpecialChar(m, i); }},
        {"transparent label", &plainLabel, &dialogFont, RGB(172, 172, 174),
         [&](int m, int i) { plainLabel.SetSpecialChar(m, i); }},
    };
    // Read while the labels have no text, so it holds just what lies behind them. Both labels are
    // 240 by 30 pixels on the same page, so one background serves for both.
    const std::vector<COLORREF> background = testsupport::ClientPixels(&fontLabel);
    struct {
        const char* text;
        int index;
        bool cut;
    } const cases[] = {
        {"DSP 827-A2:曲目", 9, true}, {"DSP 827-A2", 0, true}, {"DSP 827-A2", 9, true},
        {"DSP 827-A2", 10, false},    {"", 0, false},
    };
    for (const SLabel& l : labels) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(l.name) + ": " + c.text + " at " + std::to_string(c.index));
            CRect rc;
            l.label->GetClientRect(&rc);
            // The mode goes off first, so the picture taken below is the plain drawing of this
            // row's text. Without this, the setting of the previous row would leak into it.
            l.setSpecial(0, 0);
            l.label->SetWindowText(c.text);
            page.Invalidate();
            h.RunUntilIdle();
            const std::vector<COLORREF> plain = testsupport::ClientPixels(l.label);

            l.setSpecial(1, c.index);
            h.RunUntilIdle();
            EXPECT_EQ(testsupport::ClientPixels(l.label), plain) << "the call alone repaints nothing";
            // The page has to be invalidated by hand, because setting the mode leaves the old
            // pixels in place, as the check just above shows.
            page.Invalidate();
            h.RunUntilIdle();
            const std::vector<COLORREF> shown = testsupport::ClientPixels(l.label);
            const std::vector<COLORREF> want =
                c.cut ? testsupport::SpecialCharDrawing(background, rc.Width(), rc.Height(), *l.font, l.ink, c.text,
                                                        c.index)
                      : plain;
            EXPECT_EQ(testsupport::FirstDifference(shown, want, rc.Width()), "");
            // Guards against a reference and a label that both ignore the mode: they would match
            // each other, but they would also match the plain drawing.
            if (c.cut && *c.text) {
                EXPECT_NE(shown, plain) << "neither centred nor in one font";
            }
        }
    }
    for (const SLabel& l : labels) {
        // The last row left both labels with an empty text, so they get a full one again for the
        // saved picture.
        l.label->SetWindowText("DSP 827-A2:曲目");
        l.setSpecial(1, 9);
    }
    page.Invalidate();
    h.RunUntilIdle();
    EXPECT_TRUE(CUiHarness::SavePng(&page, SCREENSHOT_DIR "/special_char_labels.png"));
}

}  // namespace
