// The second line-A editor's output bars headless, eight on a page that
// records what they post: the background by state, hover by the pointer
// and by the 50-ms timer, the selected and linked looks of their buttons,
// clicks, keys, the role menu, paste and the lock.
#include <gmock/gmock.h>

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "controls/RoleMenu.h"
#include "controls/SharedFonts.h"
#include "model/CopySource.h"
#include "model/ImageDefaults.h"
#include "model/OutputLinks.h"
#include "model/SpeakerRoles.h"
#include "model/UiLanguage.h"
#include "model/ViewState.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Cursor.h"
#include "resources/Resources.h"
#include "support/UiHarness.h"
#include "w740/ui/OutRoute_Dlg.h"
#include "w740/ui/OutStripResources.h"

namespace w740test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One message as the page received it. The defaulted comparison lets the matchers check whole
// lists of posts, including their order.
struct SBarPost {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const SBarPost&) const = default;
};

// GoogleTest finds this operator through the type's namespace and uses it in failure texts. The
// message number is printed in hex and the stream set back to decimal for the parameters.
std::ostream& operator<<(std::ostream& os, const SBarPost& p)
{
    return os << "{0x" << std::hex << p.message << std::dec << ", " << p.wParam << ", " << p.lParam << "}";
}

constexpr COLORREF kBarPageFill = RGB(12, 14, 17);
// A point of a bar's own surface, left of its buttons.
const CPoint kBarSurface(20, 25);

// The output page as the bars see it: eight bars in a column, each with its
// own image set, and a record of what they post.
class CBarPage : public CWnd {
public:
    // Filled by WindowProc in order of arrival and emptied by the fixture's TakePosted.
    std::vector<SBarPost> posted;
    std::unique_ptr<w740::COutRoute_Dlg> bars[8];

    BOOL Build(bool images)
    {
        // Without images the page's own fill shows through the bars.
        const DWORD clip = images ? WS_CLIPCHILDREN : 0;
        // The client area is 220 by 460. Eight bars of 192 by 29 end at x = 196 and y = 292, which
        // leaves free page to the right and below for a pointer that must be over no bar.
        if (!CreateEx(0, nullptr, "outputs", WS_POPUP | WS_VISIBLE | clip, CRect(40, 40, 260, 500), nullptr, 0))
            return FALSE;
        for (int i = 0; i < 8; ++i) {
            bars[i] = std::make_unique<w740::COutRoute_Dlg>();
            w740::COutRoute_Dlg& b = *bars[i];
            if (!b.Create(w740::COutRoute_Dlg::IDD, this))
                return FALSE;
            const UINT n = static_cast<UINT>(i);
            if (images) {
                // Bar n takes the nth image of each series. The order of these calls' arguments
                // matches the slots in the fixture's SlotImage: plain, hovered, a second use of
                // the hovered image, selected, disabled, linked, linked and hovered.
                b.SetLinkedBitmaps(2770 + n, 2780 + n);
                b.SetBackgroundBitmaps(400 + n, 420 + n, 420 + n, 410 + n);
                b.SetDisabledBitmap(633 + n);
            }
            b.SetOutputIndex(i);
            b.SetOwner(this, nullptr);
            // Without images there is no background to take a size from, so the size of the real
            // images, 192 by 29, is given directly.
            const int h = images ? b.GetBackgroundHeight() : 29;
            const int w = images ? b.GetBackgroundWidth() : 192;
            // Bars stand 37 pixels apart, 29 of height and 8 of gap, so bar 7 starts at y = 4 + 7
            // * 37 = 263.
            b.MoveWindow(4, 4 + i * (h + 8), w, h);
            b.ShowWindow(SW_SHOW);
            b.ShowRoleName();
        }
        return TRUE;
    }
    void Destroy()
    {
        // The bars go before their parent window. The null check covers a Build that stopped
        // halfway, and the reset leaves the array ready for another Build.
        for (auto& b : bars) {
            if (b && b->m_hWnd)
                b->DestroyWindow();
            b.reset();
        }
        if (m_hWnd)
            DestroyWindow();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        // The listed messages are recorded and go no further, so no real page logic runs. The two
        // given by number are recorded as well, so that a bar sending one would break the exact
        // lists the tests expect.
        case WM_OUTSTRIP_SELECT:
        case w740::WM_OUTBAR_ON:
        case WM_OUTSTRIP_ROLE:
        case WM_OUTSTRIP_PASTE:
        case 0x6BC:
        case 0x6BD:
            posted.push_back({message, wParam, lParam});
            return 0;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        // The erase paints the known page colour; the test of bars without images looks for it
        // through them.
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, kBarPageFill);
        return TRUE;
    }
    // Constructing the paint DC validates the update region; without it WM_PAINT would keep coming
    // and the message loop would not become idle.
    void OnPaint() override { CPaintDC dc(this); }
};

class W740OutRouteDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        // The overlay is a member whose address is installed, so TearDown has to remove it before
        // the fixture object ends.
        overlay.artworkSet = "W740";
        overlay.tables = w740::OutStripResourceRows();
        InstallResourceOverlay(&overlay);
        g_chineseUi = 0;
        g_selectedOutput = 0;
        g_roleMenuOpen = 0;
        ResetParameterImage();
        g_copySource.Clear();
        g_fontArial14.CreateFont(14, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
        // The menu object is global and may still hold a menu from an earlier test, so it is
        // emptied before LoadMenu attaches a new one.
        g_roleMenu.DestroyMenu();
        ASSERT_TRUE(g_roleMenu.LoadMenu(107));
        // The roles have to be in the table before the page is built, because Build shows each
        // bar's role name.
        SetRoles({1, 5, 7, 11, 15, 18, 21, 24});
        // Message boxes are recorded and answered at once with the answer member, Yes by default,
        // so a test does not wait for a user. The handler captures this fixture and is therefore
        // replaced in TearDown.
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT) {
            boxes.push_back(text.GetString());
            return answer;
        });
        // The pointer goes back where it was: other tests rely on where it
        // is not.
        GetCursorPos(&m_pointerBefore);
        // This mover reports success and does nothing else. It stays installed until TearDown has
        // put the pointer back.
        SetCursorMover([](int, int) { return TRUE; });
        ASSERT_TRUE(page.Build(true));
        h.RunUntilIdle();
        // Whatever the bars posted while being built is dropped, so a test sees only its own
        // posts.
        page.posted.clear();
    }
    void TearDown() override
    {
        // The windows go first, while the overlay, the role menu and the font are still there for
        // any last message handled by the loop.
        page.Destroy();
        h.RunUntilIdle();
        SetCursorPos(m_pointerBefore.x, m_pointerBefore.y);
        SetCursorMover(nullptr);
        AfxSetMessageBoxHandler(m_previousBox);
        InstallResourceOverlay(nullptr);
        g_copySource.Clear();
        g_roleMenuOpen = 0;
        g_chineseUi = 0;
        for (int i = 0; i < 8; ++i)
            g_outputLinkGroup[i] = i;
        g_roleMenu.DestroyMenu();
        g_fontArial14.DeleteObject();
    }

    static void SetRoles(std::initializer_list<int> roles)
    {
        // Roles are written from output 0 on, and outputs beyond the list keep the reset value.
        // The list may hold at most eight, one for each output.
        ResetRoleTable();
        int n = 0;
        for (int r : roles)
            g_roleTable[kRoleTableOutputs + n++] = static_cast<BYTE>(r);
        ApplyOutputRoles();
    }
    w740::COutRoute_Dlg& B(int n) { return *page.bars[n]; }
    std::vector<SBarPost> TakePosted()
    {
        // Posts reach the page only when the message loop runs, so it is run before the record is
        // taken. The record is then emptied, so each check covers just the actions since the last
        // one.
        h.RunUntilIdle();
        std::vector<SBarPost> out = page.posted;
        page.posted.clear();
        return out;
    }
    // The image of background slot s of bar n.
    static UINT SlotImage(int n, int slot)
    {
        // For example, slot 5 of bar 2 is image 2772. Slots 1 and 2 hold the same image.
        const UINT firsts[7] = {400, 420, 420, 410, 633, 2770, 2780};
        return firsts[slot] + static_cast<UINT>(n);
    }
    // A pixel of a window against the same pixel of an image.
    static bool Shows(CWnd* w, UINT bitmap, int x, int y)
    {
        QImage img;
        // An image that cannot be loaded counts as not shown, so the check fails instead of
        // reading an empty picture.
        if (!LoadResourceImage(RT_BITMAP, bitmap, img))
            return false;
        const QRgb p = img.pixel(x, y);
        // The same coordinates are used in window and image, so this holds only for an image drawn
        // unscaled from the window's top left corner.
        return CUiHarness::Pixel(w, x, y) == RGB(qRed(p), qGreen(p), qBlue(p));
    }
    // The background slot bar n shows, by its left stripe; -1 for none.
    int ShownSlot(int n)
    {
        // Slot 2 is left out because its image is the same as slot 1's. Both sample points must
        // match, and the first slot that fits is returned.
        for (int slot : {0, 1, 3, 4, 5, 6})
            if (Shows(&B(n), SlotImage(n, slot), 2, 25) && Shows(&B(n), SlotImage(n, slot), 100, 25))
                return slot;
        return -1;
    }
    void PointerAway()
    {
        // (215, 455) lies on the page, right of and below all the bars.
        h.MouseMove(&page, CPoint(215, 455));
        h.RunUntilIdle();
    }
    void PointerOver(int n, CPoint at = kBarSurface)
    {
        h.MouseMove(&B(n), at);
        h.RunUntilIdle();
    }
    // The pointer moved without a mouse message (as under a timer).
    void PointerTo(CWnd* w, CPoint at)
    {
        // Only the cursor position changes, so a bar can notice it by its timer but not by a move
        // message.
        CPoint screen = at;
        w->ClientToScreen(&screen);
        ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
    }
    void Repaint(int n)
    {
        B(n).Invalidate();
        h.RunUntilIdle();
    }
    std::string RoleText(int n)
    {
        CString t;
        B(n).GetRoleButton().GetWindowText(t);
        return t.GetString();
    }

    SResourceOverlay overlay;
    CUiHarness h;
    CBarPage page;
    std::vector<std::string> boxes;
    int answer = IDYES;

private:
    MessageBoxHandler m_previousBox;
    POINT m_pointerBefore{0, 0};
};

TEST_F(W740OutRouteDlgTest, TheBarTakesTheSizeOfItsSelectedImageAndItsTwoButtonsStandOnOneLine)
{
    // Narrow enough to stand at x 1055 inside the output page's 1248 pixels.
    EXPECT_EQ(B(0).GetBackgroundWidth(), 192);
    EXPECT_EQ(B(0).GetBackgroundHeight(), 29);
    CRect role, on;
    B(0).GetRoleButton().GetWindowRect(&role);
    B(0).GetOnButton().GetWindowRect(&on);
    B(0).ScreenToClient(&role);
    B(0).ScreenToClient(&on);
    // 39,5 and 125,5 dialog units of Arial 7 (5 x 11).
    EXPECT_EQ(role.TopLeft(), CPoint(49, 7));
    EXPECT_EQ(on.TopLeft(), CPoint(156, 7));
    EXPECT_LE(on.right, B(0).GetBackgroundWidth());
    EXPECT_TRUE(B(0).GetRoleButton().IsWindowVisible());
    EXPECT_TRUE(B(0).GetOnButton().IsWindowVisible());
    // Roles 1 and 24, the first and last that SetUp writes.
    EXPECT_EQ(RoleText(0), "FL-Tweeter");
    EXPECT_EQ(RoleText(7), "Subwoofer");
}

TEST_F(W740OutRouteDlgTest, TheBackgroundByDisabledMenuSelectedHoveredAndLinked)
{
    struct SCase {
        bool disabled, menu, selected, hovered, linked;
        int slot;
    };
    // The rows fix an order of precedence: disabled wins over everything, then an open role menu
    // forces the plain image, then linked chooses 5 or 6 by hover, then selected gives 3 whether
    // hovered or not, and only after that does hover alone give 1.
    const SCase cases[] = {
        {false, false, false, false, false, 0}, {false, false, false, true, false, 1},
        {false, false, true, false, false, 3},  {false, false, true, true, false, 3},
        {false, false, true, false, true, 5},   {false, false, false, false, true, 5},
        {false, false, true, true, true, 6},    {false, false, false, true, true, 6},
        {false, true, false, false, false, 0},  {false, true, false, true, false, 0},
        {false, true, true, false, false, 0},   {false, true, true, true, true, 0},
        {true, false, false, false, false, 4},  {true, false, true, true, false, 4},
        {true, false, true, false, true, 4},    {true, true, false, true, true, 4},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "disabled " << c.disabled << " menu " << c.menu << " selected "
                                        << c.selected << " hovered " << c.hovered << " linked " << c.linked);
        w740::COutRoute_Dlg& b = B(2);
        // The menu flag is cleared before the pointer moves away, since moves are ignored while a
        // menu is open and the hover of the previous case would remain.
        g_roleMenuOpen = 0;
        b.EnableWindow(TRUE);
        b.SetLinkedState(FALSE);
        b.SetSelected(FALSE);
        PointerAway();
        ASSERT_FALSE(b.IsHovered());
        // Hover comes before the link because a linked bar ignores pointer moves.
        if (c.hovered)
            PointerOver(2);
        if (c.linked)
            b.SetLinkedState(TRUE);
        // SetSelected is called only when the flag differs from the one wanted. The asserts
        // further down confirm that the combination was really reached.
        if (b.IsSelected() != (c.selected ? TRUE : FALSE))
            b.SetSelected(c.selected);
        if (c.disabled)
            b.EnableWindow(FALSE);
        // The menu flag is set last, as the hovering move above would have no effect with it set.
        // Writing the global repaints nothing, hence the Repaint that follows.
        g_roleMenuOpen = c.menu;
        Repaint(2);
        ASSERT_EQ(b.IsHovered(), c.hovered);
        ASSERT_EQ(b.IsSelected(), c.selected);
        ASSERT_EQ(b.IsLinked(), c.linked);
        EXPECT_EQ(ShownSlot(2), c.slot);
    }
    // While a role menu is open, moves over a bar do nothing.
    g_roleMenuOpen = 0;
    B(3).EnableWindow(TRUE);
    PointerAway();
    g_roleMenuOpen = 1;
    PointerOver(3);
    EXPECT_FALSE(B(3).IsHovered());
    EXPECT_FALSE(B(3).GetOnButton().GetHighlight());
}

TEST_F(W740OutRouteDlgTest, HoverByThePointerOrForALinkedBarOnlyByTheTimer)
{
    // A move lights the on button; leaving clears it.
    PointerOver(4);
    EXPECT_TRUE(B(4).IsHovered());
    EXPECT_TRUE(B(4).GetOnButton().GetHighlight());
    EXPECT_TRUE(Shows(&B(4).GetOnButton(), 443, 2, 2));  // switched off: its highlight image
    EXPECT_EQ(ShownSlot(4), 1);
    PointerAway();
    EXPECT_FALSE(B(4).IsHovered());
    EXPECT_FALSE(B(4).GetOnButton().GetHighlight());
    EXPECT_EQ(ShownSlot(4), 0);

    // A linked bar ignores moves; the timer hovers it while the pointer is
    // inside, and clears it once the pointer is out.
    B(5).SetLinkedState(TRUE);
    PointerOver(5);
    EXPECT_FALSE(B(5).IsHovered());
    // The move left the pointer inside the bar, so one timer period is enough for the bar to find
    // it there.
    h.Advance(w740::COutRoute_Dlg::kHoverTimerMs);
    EXPECT_TRUE(B(5).IsHovered());
    EXPECT_TRUE(B(5).GetOnButton().GetHighlight());
    EXPECT_EQ(ShownSlot(5), 6);
    // The pointer leaves without a move message, so only the timer can clear the hover.
    PointerTo(&page, CPoint(215, 455));
    h.Advance(w740::COutRoute_Dlg::kHoverTimerMs);
    EXPECT_FALSE(B(5).IsHovered());
    EXPECT_EQ(ShownSlot(5), 5);

    // Selecting stops the timer (linked afterwards, the bar stays quiet);
    // deselecting starts it again.
    B(6).SetSelected(TRUE);
    B(6).SetLinkedState(TRUE);
    PointerTo(&B(6), kBarSurface);
    // Four periods with the pointer inside and still no hover show that the timer is stopped and
    // not merely late.
    h.Advance(4 * w740::COutRoute_Dlg::kHoverTimerMs);
    EXPECT_FALSE(B(6).IsHovered());
    B(6).SetSelected(FALSE);
    B(6).SetLinkedState(TRUE);
    h.Advance(w740::COutRoute_Dlg::kHoverTimerMs);
    EXPECT_TRUE(B(6).IsHovered());

    // A plain bar is hovered by the timer too, when a move was missed.
    PointerTo(&B(7), kBarSurface);
    // No move message was sent to this bar, so the hover can only come from its timer.
    h.Advance(w740::COutRoute_Dlg::kHoverTimerMs);
    EXPECT_TRUE(B(7).IsHovered());
}

TEST_F(W740OutRouteDlgTest, TheSelectedAndPlainLooksOfTheTwoButtons)
{
    struct SCase {
        BOOL selected;
        UINT on[6];
        UINT role[3];
        COLORREF roleText;
    };
    const SCase cases[] = {{TRUE, {434, 435, 436, 437, 438, 439}, {591, 592, 593}, RGB(0, 200, 63)},
                           {FALSE, {440, 441, 442, 444, 445, 446}, {594, 595, 596}, RGB(220, 220, 220)}};
    for (const SCase& c : cases) {
        for (bool linked : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.selected << linked);
            w740::COutRoute_Dlg& b = B(1);
            // Both flags are cleared first, so each round sets only the one it tests.
            B(1).SetLinkedState(FALSE);
            B(1).SetSelected(FALSE);
            // The linked round passes the same value to the link instead of the selection: the
            // role button must look the same in both rounds, the on button must not.
            if (linked)
                b.SetLinkedState(c.selected);
            else
                b.SetSelected(c.selected);
            h.RunUntilIdle();
            for (int look = 0; look < 3; ++look)
                EXPECT_EQ(b.GetRoleButton().GetBitmapId(look), c.role[look]) << look;
            // The role button has only three different images; its looks 3 to 5 repeat the third.
            for (int look = 3; look < 6; ++look)
                EXPECT_EQ(b.GetRoleButton().GetBitmapId(look), c.role[2]) << look;
            // The on button follows selection only, never the link.
            const UINT* on = linked ? cases[1].on : c.on;
            for (int look = 0; look < 6; ++look)
                EXPECT_EQ(b.GetOnButton().GetBitmapId(look), on[look]) << look;
            // Looks 6 and 7 of the on button are the same in all four rounds.
            EXPECT_EQ(b.GetOnButton().GetBitmapId(6), 642u);
            EXPECT_EQ(b.GetOnButton().GetBitmapId(7), 643u);
            // The ids above only show what was assigned; this pixel shows that the image is also
            // painted.
            EXPECT_TRUE(Shows(&b.GetRoleButton(), c.role[0], 2, 2));
            CRect r;
            b.GetRoleButton().GetClientRect(&r);
            // Pixels in exactly the expected text colour are counted. A few are enough, so the
            // check does not depend on the shape of the letters.
            int inked = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    inked += CUiHarness::Pixel(&b.GetRoleButton(), x, y) == c.roleText;
            EXPECT_GT(inked, 3);
        }
    }
}

TEST_F(W740OutRouteDlgTest, ClicksPostToThePageAndTheOnButtonTogglesNothing)
{
    struct SCase {
        const char* name;
        int bar;
        int selected;  // g_selectedOutput
        int flag;      // 0 none, 1 SetSelected, 2 SetLinkedState
        bool posts;
    };
    // A click is swallowed only in the rows where the bar is flagged, as selected or linked, and
    // its output is also the selected one. The last row shows that the flag alone does not hold
    // the post back.
    const SCase cases[] = {
        {"plain bar", 3, 0, 0, true},
        {"the selected output's bar", 0, 0, 1, false},
        {"a linked bar of another output", 2, 0, 2, true},
        {"a linked bar of the selected output", 0, 0, 2, false},
        {"selected flag, another output selected", 4, 1, 1, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_selectedOutput = c.selected;
        if (c.flag == 1)
            B(c.bar).SetSelected(TRUE);
        else if (c.flag == 2)
            B(c.bar).SetLinkedState(TRUE);
        // The click lands left of the buttons, so the bar itself receives it.
        h.Click(&B(c.bar), kBarSurface);
        if (c.posts)
            EXPECT_THAT(TakePosted(), ElementsAre(SBarPost{WM_OUTSTRIP_SELECT, WPARAM(c.bar), 0}));
        else
            EXPECT_THAT(TakePosted(), IsEmpty());
        // The flags are cleared after each case because bar 0 is used more than once.
        B(c.bar).SetLinkedState(FALSE);
        B(c.bar).SetSelected(FALSE);
    }
    // The on button asks the page; the bar latches nothing itself.
    const BOOL was = B(3).GetOnButton().GetSelected();
    h.Click(&B(3).GetOnButton(), CPoint(5, 5));
    EXPECT_THAT(TakePosted(), ElementsAre(SBarPost{w740::WM_OUTBAR_ON, 3, 0}));
    EXPECT_EQ(B(3).GetOnButton().GetSelected(), was);
}

TEST_F(W740OutRouteDlgTest, RoleChoicePasteAndKeys)
{
    // A role other than the output's own is posted, its own is not.
    B(2).SendMessage(WM_COMMAND, COutStripBase::kRoleCommand + 7, 0);
    B(2).SendMessage(WM_COMMAND, COutStripBase::kRoleCommand + 3, 0);
    EXPECT_THAT(TakePosted(), ElementsAre(SBarPost{WM_OUTSTRIP_ROLE, 2, 3}));

    // Paste from the menu selects the target unless its bar is the
    // selected output's; Ctrl+V never does.
    struct SCase {
        const char* name;
        int selected;
        BOOL barSelected;
        bool fromMenu;
        std::vector<SBarPost> posted;
    };
    // A paste post carries the source output and then the target, here 1 and 3. When a select post
    // follows, it comes after the paste, and the comparison checks that order.
    const SCase cases[] = {
        {"menu", 0, FALSE, true, {{WM_OUTSTRIP_PASTE, 1, 3}, {WM_OUTSTRIP_SELECT, 3, 0}}},
        {"menu, selected flag, another output selected", 0, TRUE, true,
         {{WM_OUTSTRIP_PASTE, 1, 3}, {WM_OUTSTRIP_SELECT, 3, 0}}},
        {"menu, the selected output", 3, TRUE, true, {{WM_OUTSTRIP_PASTE, 1, 3}}},
        {"Ctrl+V", 0, FALSE, false, {{WM_OUTSTRIP_PASTE, 1, 3}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is chosen anew for each case, so no case depends on what an earlier paste
        // left in it.
        g_copySource.Select(1);
        g_selectedOutput = c.selected;
        B(3).SetSelected(c.barSelected);
        boxes.clear();
        if (c.fromMenu) {
            B(3).SendMessage(WM_COMMAND, COutStripBase::kPasteCommand, 0);
        } else {
            // The click goes to the bar before the keys do. It can post a select message of its
            // own, which is thrown away so that only the posts of Ctrl+V are compared.
            h.Click(&B(3), kBarSurface);
            TakePosted();
            h.KeyDown(&B(3), VK_CONTROL);
            h.Key(&B(3), 'V');
            h.KeyUp(&B(3), VK_CONTROL);
        }
        EXPECT_EQ(TakePosted(), c.posted);
        // The text counts channels from 1, so source 1 and target 3 read as CH2 and CH4. The box
        // is answered Yes, which lets the paste go ahead.
        EXPECT_THAT(boxes, ElementsAre("Whether copy CH2 data to CH4"));
        B(3).SetSelected(FALSE);
    }

    // Enter, Esc and Tab: the bar takes the focus (and hands it to its first
    // control, as a dialog does), the key goes on, and no field message
    // reaches the page.
    for (UINT key : {VK_RETURN, VK_ESCAPE, VK_TAB}) {
        SCOPED_TRACE(key);
        // The focus starts on the on button, so finding it on the role button afterwards proves
        // that it moved.
        B(4).GetOnButton().SetFocus();
        h.Key(&B(4), key);
        h.RunUntilIdle();
        EXPECT_EQ(::GetFocus(), B(4).GetRoleButton().GetSafeHwnd());
        // Enter and Esc would close an ordinary dialog; the bar has to stay visible.
        EXPECT_TRUE(B(4).IsWindowVisible());
        EXPECT_THAT(TakePosted(), IsEmpty());
    }
}

TEST_F(W740OutRouteDlgTest, TheLockByRoleAndABarWithARoleKeepsItsOnButton)
{
    struct SCase {
        int role;
        bool startLocked;  // everything disabled first (as a role-less output)
        BOOL enable;
        bool roleOn, onOn, barOn;
    };
    // With role 0, locking disables both buttons and the bar. With role 9, it disables the role
    // button alone. Unlocking brings everything back even when the bar had been locked completely
    // before.
    const SCase cases[] = {
        {0, false, FALSE, false, false, false}, {0, true, TRUE, true, true, true},
        {9, false, FALSE, false, true, true},   {9, true, TRUE, true, true, true},
        {9, false, TRUE, true, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.role << c.startLocked << c.enable);
        w740::COutRoute_Dlg& b = B(6);
        // The starting state is made with role 0, because only then does locking disable the whole
        // bar. The role under test is written afterwards.
        g_roleTable[kRoleTableOutputs + 6] = 0;
        b.EnableStrip(TRUE);
        if (c.startLocked)
            b.EnableStrip(FALSE);
        g_roleTable[kRoleTableOutputs + 6] = static_cast<BYTE>(c.role);
        b.EnableStrip(c.enable);
        h.RunUntilIdle();
        EXPECT_EQ(b.GetRoleButton().IsWindowEnabled() != FALSE, c.roleOn);
        EXPECT_EQ(b.GetOnButton().IsWindowEnabled() != FALSE, c.onOn);
        EXPECT_EQ(b.IsWindowEnabled() != FALSE, c.barOn);
        // The background follows the bar's own state: with only the role button locked it is still
        // the plain image.
        EXPECT_EQ(ShownSlot(6), c.barOn ? 0 : 4);
    }
}

TEST_F(W740OutRouteDlgTest, ADamagedRoleNamesNoneAndABarWithoutImagesPaintsNothing)
{
    // A role of 30 has no name, so the button shows the text for no role, in the language chosen
    // at the time of the call.
    g_roleTable[kRoleTableOutputs + 2] = 30;
    B(2).ShowRoleName();
    EXPECT_EQ(RoleText(2), "NULL");
    g_chineseUi = 1;
    B(2).ShowRoleName();
    EXPECT_EQ(RoleText(2), "空");

    // The page is taken down and built again without images. TearDown later destroys this second
    // one.
    page.Destroy();
    h.RunUntilIdle();
    ASSERT_TRUE(page.Build(false));
    h.RunUntilIdle();
    EXPECT_EQ(CUiHarness::Pixel(&B(0), 20, 25), kBarPageFill);
    EXPECT_EQ(CUiHarness::Pixel(&B(0), 200, 40), kBarPageFill);
}

TEST_F(W740OutRouteDlgTest, Screenshot)
{
    // Selected, linked, linked and hovered, hovered, disabled, plain.
    g_selectedOutput = 0;
    B(0).SetSelected(TRUE);
    B(1).SetLinkedState(TRUE);
    B(2).SetLinkedState(TRUE);
    // Bar 2 is linked and ignores moves, so its hover is brought about by the timer. The pointer
    // then goes on to bar 3, and as no further timer period passes, bar 2 keeps its hover for the
    // picture.
    PointerTo(&B(2), kBarSurface);
    h.Advance(w740::COutRoute_Dlg::kHoverTimerMs);
    PointerOver(3);
    // The role is removed before locking; with a role the bar would stay enabled and show its
    // plain image.
    g_roleTable[kRoleTableOutputs + 4] = 0;
    B(4).EnableStrip(FALSE);
    // The on button's own state has no influence on the background, so bar 5 still counts as
    // plain.
    B(5).GetOnButton().SetSelected(TRUE);
    h.RunUntilIdle();
    EXPECT_EQ(ShownSlot(0), 3);
    EXPECT_EQ(ShownSlot(1), 5);
    EXPECT_EQ(ShownSlot(2), 6);
    EXPECT_EQ(ShownSlot(3), 1);
    EXPECT_EQ(ShownSlot(4), 4);
    EXPECT_EQ(ShownSlot(5), 0);
    EXPECT_TRUE(CUiHarness::SavePng(&page, SCREENSHOT_DIR "/w740_output_bars.png"));
}

}  // namespace
}  // namespace w740test
