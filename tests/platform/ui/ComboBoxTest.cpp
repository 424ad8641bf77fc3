// The combo box's drop-down forms: strings and selection, the edit part,
// the keys that step the selection and the field's height from the font.
#include <gmock/gmock.h>

#include "platform/gdi/Font.h"
#include "platform/ui/ComboBox.h"
#include "support/UiHarness.h"
#include "TestWnd.h"

using ::testing::ElementsAre;

namespace {

class CComboParent : public CTestWnd {
public:
    using CTestWnd::CTestWnd;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        switch (HIWORD(wParam)) {
        case CBN_SELCHANGE: Note("selchange"); break;
        case CBN_EDITCHANGE: Note("editchange"); break;
        case CBN_DROPDOWN: Note("dropdown"); break;
        case CBN_CLOSEUP: Note("closeup"); break;
        default: break;
        }
        return CTestWnd::OnCommand(wParam, lParam);
    }
};

class CUiComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 200)));
        font.CreatePointFont(80, "Arial");
    }
    std::vector<std::string> Notices() const
    {
        std::vector<std::string> r;
        for (const auto& s : log)
            if (s == "p:selchange" || s == "p:editchange" || s == "p:dropdown" || s == "p:closeup")
                r.push_back(s.substr(2));
        return r;
    }

    CUiHarness h;
    Log log;
    CComboParent parent{"p", &log};
    CComboBox combo;
    CFont font;
};

TEST_F(CUiComboBoxTest, DropDownHasAnEditPartThatTakesTypingAndTheFieldHeightComesFromTheFont)
{
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 150, 110), &parent, 5));
    combo.SetFont(&font);
    CRect rc;
    combo.GetWindowRect(&rc);
    EXPECT_EQ(combo.GetDroppedHeight(), 100);
    EXPECT_LT(rc.Height(), 30);  // the field only, not the dropped list
    ASSERT_NE(combo.GetEditPart(), nullptr);
    EXPECT_EQ(combo.GetEditPart()->GetDlgCtrlID(), static_cast<int>(kComboEditId));
    combo.AddString("AUX1");
    combo.AddString("AUX2");
    combo.SetCurSel(1);
    CString s;
    combo.GetWindowText(s);
    EXPECT_EQ(s, "AUX2");
    EXPECT_TRUE(Notices().empty());  // SetCurSel reports nothing
    combo.SetFocus();
    h.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), combo.GetEditPart());
    h.Type(combo.GetEditPart(), "x");
    h.RunUntilIdle();
    combo.GetWindowText(s);
    EXPECT_EQ(s, "x");
    EXPECT_THAT(Notices(), ElementsAre("editchange"));
    combo.SetWindowText("typed");
    combo.GetEditPart()->GetWindowText(s);
    EXPECT_EQ(s, "typed");
    // The arrow button at the right edge: button face, a dark triangle.
    CRect client;
    combo.GetClientRect(&client);
    const CPoint mid(client.right - 2 - GetSystemMetrics(SM_CXVSCROLL) / 2, client.Height() / 2);
    EXPECT_EQ(CUiHarness::Pixel(&combo, mid.x, mid.y), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(CUiHarness::Pixel(&combo, mid.x - 6, mid.y - 4), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(CUiHarness::Pixel(&combo, 3, 3), GetSysColor(COLOR_WINDOW));
    h.RunUntilIdle();
    CUiHarness::SavePng(&parent, SCREENSHOT_DIR "/combo_box_dropdown.png");
}

TEST_F(CUiComboBoxTest, StringsSelectionAndKeysOfADropDownList)
{
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 150, 110), &parent, 5));
    EXPECT_EQ(combo.GetEditPart(), nullptr);
    EXPECT_EQ(combo.AddString("b"), 0);
    EXPECT_EQ(combo.AddString("c"), 1);
    EXPECT_EQ(combo.InsertString(0, "a"), 0);
    EXPECT_EQ(combo.InsertString(9, "z"), CB_ERR);
    combo.SetItemData(2, 42);
    EXPECT_EQ(combo.GetItemData(2), 42u);
    EXPECT_EQ(combo.FindStringExact(-1, "C"), 2);
    EXPECT_EQ(combo.SetCurSel(7), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), -1);
    combo.SetCurSel(1);
    combo.SetFocus();
    h.Key(&combo, VK_DOWN);
    h.Key(&combo, VK_DOWN);  // already the last: no change
    h.Key(&combo, VK_UP);
    h.RunUntilIdle();
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_THAT(Notices(), ElementsAre("selchange", "selchange"));
    EXPECT_EQ(combo.DeleteString(1), 2);
    EXPECT_EQ(combo.GetCurSel(), -1);
    CString s;
    EXPECT_EQ(combo.GetLBText(1, s), 1);
    EXPECT_EQ(s, "c");
    EXPECT_EQ(combo.GetLBTextLen(5), CB_ERR);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
}

TEST_F(CUiComboBoxTest, DroppedListChoosesByClickAndClosesUnchangedOtherwise)
{
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 150, 110), &parent, 5));
    combo.SetFont(&font);
    for (const char* t : {"AUX1", "AUX2", "AUX3"})
        combo.AddString(t);
    combo.SetCurSel(0);
    h.RunUntilIdle();
    CWnd* list = nullptr;
    // The centre of row n of the dropped list, in the combo's client coordinates.
    const auto row = [&](int n) {
        CRect lr;
        list->GetClientRect(&lr);
        list->ClientToScreen(&lr);
        CPoint p(lr.left + 20, lr.top + n * (lr.Height() / 3) + lr.Height() / 6);
        combo.ScreenToClient(&p);
        return p;
    };
    struct SCase {
        const char* how;
        int selAfter;
        std::vector<std::string> notices;
    };
    const SCase cases[] = {
        {"entry", 2, {"dropdown", "selchange", "closeup"}},
        {"outside", 2, {"dropdown", "closeup"}},
        {"again", 2, {"dropdown", "closeup"}},
        {"escape", 2, {"dropdown", "closeup"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.how);
        log.clear();
        h.Click(&combo, CPoint(10, 5));
        h.RunUntilIdle();
        EXPECT_TRUE(combo.GetDroppedState());
        list = combo.GetDroppedList();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->IsWindowVisible());
        CRect lr, cr;
        list->GetWindowRect(&lr);
        combo.GetWindowRect(&cr);
        EXPECT_EQ(lr.top, cr.bottom);
        EXPECT_EQ(lr.Width(), cr.Width());
        const std::string how = c.how;
        if (how == "entry") {
            h.MouseMove(&combo, row(2));
            h.RunUntilIdle();
            // The row under the pointer is highlighted.
            CPoint at = row(2);
            combo.ClientToScreen(&at);
            list->ScreenToClient(&at);
            EXPECT_EQ(CUiHarness::Pixel(list, 1, at.y), GetSysColor(COLOR_HIGHLIGHT));
            EXPECT_EQ(CUiHarness::Pixel(list, 1, 2), GetSysColor(COLOR_WINDOW));
            h.Click(&combo, row(2));
        } else if (how == "outside") {
            h.Click(&combo, CPoint(200, 150));
        } else if (how == "again") {
            h.Click(&combo, CPoint(10, 5));
        } else {
            h.Key(&combo, VK_ESCAPE);
        }
        h.RunUntilIdle();
        EXPECT_FALSE(combo.GetDroppedState());
        EXPECT_FALSE(list->IsWindowVisible());
        EXPECT_EQ(combo.GetCurSel(), c.selAfter);
        EXPECT_EQ(Notices(), c.notices);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }

    // An empty list drops one empty row; a click on it changes nothing.
    combo.ResetContent();
    log.clear();
    h.Click(&combo, CPoint(10, 5));
    h.RunUntilIdle();
    list = combo.GetDroppedList();
    ASSERT_NE(list, nullptr);
    CRect lr;
    list->GetClientRect(&lr);
    EXPECT_GT(lr.Height(), 8);
    EXPECT_LT(lr.Height(), 30);
    CPoint empty(lr.Width() / 2, lr.Height() / 2);
    list->ClientToScreen(&empty);
    combo.ScreenToClient(&empty);
    h.Click(&combo, empty);
    h.RunUntilIdle();
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"dropdown", "closeup"}));
}

}  // namespace
