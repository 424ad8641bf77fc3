// The grid's title tip window and drop target, headless: when they come
// into being and go, what the tip's class and window are, and how drag
// events reach (or do not reach) the grid through the window layer.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GridFixture.h"
#include "platform/base/Trace.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/OleDataObject.h"

namespace {

constexpr UINT kTipDialog = 9311;
constexpr UINT kTipGridItem = 2724;

class CAttachingDialog : public CDialog {
public:
    CGridCtrl m_grid{7, 2, 1, 1};
    void DoDataExchange(CDataExchange* pDX) override { DDX_AttachGrid(pDX, kTipGridItem, m_grid); }
};

// The terminator is added by hand because a CF_TEXT block ends at its first null byte and
// std::string does not count its own. Callers use the returned object after the local source is
// gone.
COleDataObject TextData(const std::string& text)
{
    COleDataSource source;
    source.CacheGlobalData(CF_TEXT, text + std::string(1, '\0'));
    COleDataObject data;
    data.Attach(source);
    return data;
}

// A 4 x 3 grid with one fixed row and column, editable, drag and drop on,
// texts "r,c" in every cell.
void Fill(CGridCtrl& g)
{
    g.SetRowCount(4);
    g.SetColumnCount(3);
    g.SetFixedRowCount(1);
    g.SetFixedColumnCount(1);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            // Fill has to run after Make, since creating the window gives the rows and columns
            // fresh sizes. With rows 20 high and columns 50 wide, the point (75, 30) falls in row
            // 1 (20 to 39) and column 1 (50 to 99).
            g.SetRowHeight(row, 20);
            g.SetColumnWidth(col, 50);
            g.SetItemText(row, col, (std::to_string(row) + "," + std::to_string(col)).c_str());
        }
    g.m_bDragDrop = TRUE;
}

// Fixed cells are counted too, so 1 means that exactly one cell in the whole grid is lit, and 0
// that no highlight was left behind.
int DropLit(const CGridCtrl& g)
{
    int lit = 0;
    for (int row = 0; row < g.GetRowCount(); ++row)
        for (int col = 0; col < g.GetColumnCount(); ++col)
            if (g.GetItemState(row, col) & GRIDCELL_DROPHILITED)
                ++lit;
    return lit;
}

using CGridTipDropTest = CGridWindowTest;

TEST_F(CGridTipDropTest, TheTitleTipIsAHiddenTopmostToolPopupOfItsOwnClass)
{
    CTitleTip unmade;
    unmade.Hide();  // no window: nothing happens
    EXPECT_EQ(unmade.m_hWnd, nullptr);

    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(TITLETIP_CLASSNAME, &wc));
    EXPECT_EQ(wc.style, CS_SAVEBITS);
    // A class background may be a system colour index plus one in place of a brush handle; the one
    // keeps index 0 apart from a null brush.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wc.hbrBackground), static_cast<std::uintptr_t>(COLOR_INFOBK + 1));

    CGridCtrl grid(3, 3, 1, 1);
    Make(grid);
    CTitleTip& tip = grid.m_TitleTip;
    ASSERT_NE(tip.m_hWnd, nullptr);
    EXPECT_EQ(tip.m_pParentWnd, &grid);
    EXPECT_EQ(tip.GetClassName(), TITLETIP_CLASSNAME);
    EXPECT_EQ(tip.GetStyle(), static_cast<DWORD>(WS_POPUP | WS_BORDER));
    // Only these two bits are compared, so other extended style bits do not matter here.
    EXPECT_EQ(tip.GetExStyle() & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    // The tip knows its grid through m_pParentWnd alone. For a popup, GetParent would name the
    // owner, so null means that destroying the grid's window does not take the tip's window along.
    EXPECT_EQ(tip.GetParent(), nullptr);
    EXPECT_FALSE(tip.IsWindowVisible());
    // The desktop's default place and size.
    CRect placed;
    tip.GetWindowRect(&placed);
    EXPECT_EQ(placed, CRect(0, 0, 400, 300));

    // Hiding lets go of the mouse the tip holds.
    tip.SetCapture();
    ASSERT_EQ(::GetCapture(), tip.m_hWnd);
    tip.ShowWindow(SW_SHOWNA);
    tip.Hide();
    EXPECT_NE(::GetCapture(), tip.m_hWnd);
    EXPECT_FALSE(tip.IsWindowVisible());

    // The scroll handlers hide it.
    for (UINT message : {WM_VSCROLL, WM_HSCROLL}) {
        // Shown again in each round; otherwise the second message would pass on the hidden state
        // left by the first.
        tip.ShowWindow(SW_SHOWNA);
        grid.SendMessage(message, SB_LINEDOWN, 0);
        EXPECT_FALSE(tip.IsWindowVisible()) << message;
    }

    // The window goes with the grid's.
    const HWND tipWindow = tip.m_hWnd;
    grid.DestroyWindow();
    EXPECT_TRUE(::IsWindow(tipWindow));  // the tip lives as long as its object
}

TEST_F(CGridTipDropTest, TheTipClassIsRegisteredOncePerProcess)
{
    // Marked by a style of its own: a second registration would replace it.
    WNDCLASS marked{};
    // When no earlier test has registered the class, the right side builds a temporary CTitleTip,
    // whose constructor registers it, and then asks again. The test therefore works alone as well
    // as after others.
    ASSERT_TRUE(GetClassInfo(TITLETIP_CLASSNAME, &marked) || (CTitleTip(), GetClassInfo(TITLETIP_CLASSNAME, &marked)));
    const UINT style = marked.style;
    marked.style = style | CS_DBLCLKS;
    marked.lpszClassName = TITLETIP_CLASSNAME;
    // This rests on AfxRegisterClass replacing a class of the same name; if it kept the old one,
    // the style check at the end would fail.
    ASSERT_TRUE(AfxRegisterClass(&marked));
    {
        // Two grids, each with a tip of its own, give the class two more chances to be registered.
        // The block ends their lives before the class is looked up and restored.
        CGridCtrl first(2, 2);
        CGridCtrl second(2, 2);
        Make(first, 100, 100, 1);
        Make(second, 100, 100, 2);
        EXPECT_EQ(first.m_TitleTip.GetClassName(), TITLETIP_CLASSNAME);
        EXPECT_EQ(second.m_TitleTip.GetClassName(), TITLETIP_CLASSNAME);
    }
    WNDCLASS now{};
    ASSERT_TRUE(GetClassInfo(TITLETIP_CLASSNAME, &now));
    EXPECT_EQ(now.style, style | CS_DBLCLKS);
    // Class registrations are shared by the whole process, so the unmarked style goes back for the
    // tests that follow.
    marked.style = style;
    AfxRegisterClass(&marked);
}

TEST_F(CGridTipDropTest, TipAndDropTargetComeWithTheWindowByEitherWay)
{
    struct SCase {
        const char* name;
        bool dialog;
        BOOL showTips;
        BOOL dragDrop;
    };
    // Drag and drop is on in just one of the four cases, yet the target is expected to be
    // registered in all of them. Tips are on in one case and off in one for each way of getting a
    // window.
    for (const SCase c : {SCase{"created", false, TRUE, FALSE}, SCase{"created without tips", false, FALSE, TRUE},
                          SCase{"attached to a dialog control", true, TRUE, FALSE},
                          SCase{"attached without tips", true, FALSE, FALSE}}) {
        SCOPED_TRACE(c.name);
        CAttachingDialog dlg;
        // Both grids are built in each round, but only the one the case picks gets a window.
        CGridCtrl created(3, 3, 1, 1);
        CGridCtrl& grid = c.dialog ? dlg.m_grid : created;
        // The options are set before the window exists because the tip's window is made, or left
        // out, at the moment the grid gets its own.
        grid.m_bShowTips = c.showTips;
        grid.m_bDragDrop = c.dragDrop;
        if (c.dialog) {
            SDialogTemplate t;
            t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
            t.units = CRect(0, 0, 200, 120);
            t.fontFace = "MS Sans Serif";
            t.pointSize = 8;
            t.Add(GRIDCTRL_CLASSNAME, "", kTipGridItem, 5, 5, 180, 100, WS_CHILD | WS_VISIBLE | WS_BORDER);
            AfxRegisterDialogTemplate(kTipDialog, &t);
            ASSERT_TRUE(dlg.Create(kTipDialog, &page));
            // Passing null takes the template back once the dialog stands, so the registration
            // does not outlast the local t and the next case can use the same id.
            AfxRegisterDialogTemplate(kTipDialog, nullptr);
        } else {
            Make(grid);
        }
        ASSERT_NE(grid.m_hWnd, nullptr);
        EXPECT_EQ(grid.m_TitleTip.m_hWnd != nullptr, c.showTips == TRUE);
        // Registered whatever the drag-and-drop option says.
        EXPECT_TRUE(grid.m_DropTarget.m_bRegistered);
        EXPECT_EQ(grid.m_DropTarget.m_pGridCtrl, &grid);
        EXPECT_EQ(COleDropTarget::FromWindow(grid.m_hWnd), &grid.m_DropTarget);
        EXPECT_FALSE(grid.m_DropTarget.Register(&grid));  // a second time

        // The handle is copied first because the grid object gives up its own when the window is
        // destroyed.
        const HWND window = grid.m_hWnd;
        grid.DestroyWindow();
        EXPECT_FALSE(grid.m_DropTarget.m_bRegistered);
        EXPECT_EQ(COleDropTarget::FromWindow(window), nullptr);
        if (dlg.m_hWnd)
            dlg.DestroyWindow();
    }
}

TEST_F(CGridTipDropTest, RegisteringNeedsAGridWithAWindowOfItsOwn)
{
    CGridDropTarget target;
    EXPECT_FALSE(target.Register(nullptr));
    EXPECT_FALSE(target.m_bRegistered);
    EXPECT_EQ(target.m_pGridCtrl, nullptr);

    CGridCtrl windowless(3, 3);
    // The grid object exists but Make was not called, so there is no window handle to register on.
    EXPECT_FALSE(target.Register(&windowless));
    EXPECT_FALSE(target.m_bRegistered);

    // A window holds one target: the grid's own is there first.
    CGridCtrl grid(3, 3);
    Make(grid);
    EXPECT_FALSE(target.Register(&grid));
    EXPECT_FALSE(target.m_bRegistered);

    // A failed registration may be tried again.
    grid.m_DropTarget.Revoke();
    EXPECT_TRUE(target.Register(&grid));
    EXPECT_TRUE(target.m_bRegistered);
    EXPECT_EQ(COleDropTarget::FromWindow(grid.m_hWnd), &target);
    // Revoked by hand while the window still stands: grid is declared after target, so it is
    // destroyed first.
    target.Revoke();
}

TEST_F(CGridTipDropTest, EventsForAnotherWindowNeverReachTheGrid)
{
    CGridCtrl grid;
    Make(grid);
    Fill(grid);
    // Pending work runs and the notices so far are dropped, so whatever page holds later comes
    // from the drag events alone.
    h.RunUntilIdle();
    page.notices.clear();
    CGridDropTarget& target = grid.m_DropTarget;
    COleDataObject data = TextData("new");
    const CPoint cell(75, 30);  // cell (1, 1)

    // Data and point are ones the grid accepts further down, so the foreign window is the only
    // reason for these refusals.
    EXPECT_EQ(target.OnDragEnter(&page, &data, 0, cell), DROPEFFECT_NONE);
    EXPECT_EQ(target.OnDragOver(&page, &data, MK_CONTROL, cell), DROPEFFECT_NONE);
    EXPECT_EQ(target.OnDragScroll(&page, MK_CONTROL, cell), DROPEFFECT_NONE);
    EXPECT_FALSE(target.OnDrop(&page, &data, DROPEFFECT_MOVE, cell));
    target.OnDragLeave(&page);
    EXPECT_EQ(DropLit(grid), 0);
    EXPECT_EQ(grid.GetItemText(1, 1), CString("1,1"));
    EXPECT_TRUE(page.notices.empty());
    EXPECT_FALSE(grid.GetModified());

    // The grid's own window: its handlers answer, and the enter, leave and
    // drop steps leave their trace lines (over and scroll none).
    const std::string trace =
        (std::filesystem::temp_directory_path() / ("grid-drop-trace-" + std::to_string(::getpid()) + ".log")).string();
    SetTraceFile(trace.c_str());
    EXPECT_EQ(target.OnDragEnter(&grid, &data, 0, cell), DROPEFFECT_MOVE);
    EXPECT_EQ(DropLit(grid), 1);
    // The control key turns the move into a copy; without it the same point gives a move again.
    EXPECT_EQ(target.OnDragOver(&grid, &data, MK_CONTROL, cell), DROPEFFECT_COPY);
    EXPECT_EQ(target.OnDragScroll(&grid, 0, cell), DROPEFFECT_MOVE);
    target.OnDragLeave(&grid);
    EXPECT_EQ(DropLit(grid), 0);
    // Lights the cell again after the leave without a new enter, which is why the trace holds a
    // single enter line.
    EXPECT_EQ(target.OnDragOver(&grid, &data, 0, cell), DROPEFFECT_MOVE);
    EXPECT_TRUE(target.OnDrop(&grid, &data, DROPEFFECT_MOVE, cell));
    // Tracing ends before the file is read and removed, so no later line can go to it.
    SetTraceFile(nullptr);
    std::stringstream lines;
    lines << std::ifstream(trace).rdbuf();
    std::filesystem::remove(trace);
    EXPECT_EQ(lines.str(), "grid drop: enter\ngrid drop: leave\ngrid drop: drop\n");
    EXPECT_EQ(grid.GetItemText(1, 1), CString("new"));
}

TEST_F(CGridTipDropTest, TheScrollStepGivesTheKeysEffectAndNeverScrolls)
{
    // Forty rows and twenty columns do not fit into 200 by 120, so there is room to scroll. In a
    // grid that fits, the unchanged positions at the end would prove nothing.
    CGridCtrl grid(40, 20, 1, 1);
    Make(grid, 200, 120);
    grid.m_bDragDrop = TRUE;
    h.RunUntilIdle();
    CGridDropTarget& target = grid.m_DropTarget;
    struct SCase {
        DWORD keys;
        DROPEFFECT effect;
    };
    for (const SCase c : {SCase{0, DROPEFFECT_MOVE}, SCase{MK_CONTROL, DROPEFFECT_COPY},
                          SCase{MK_LBUTTON | MK_SHIFT, DROPEFFECT_MOVE}, SCase{MK_LBUTTON | MK_CONTROL, DROPEFFECT_COPY}}) {
        // Two points lie 2 pixels from opposite corners, where a drop target would normally start
        // to scroll, and one lies in the middle.
        for (const CPoint p : {CPoint(2, 2), CPoint(198, 118), CPoint(100, 60)}) {
            const DROPEFFECT e = target.OnDragScroll(&grid, c.keys, p);
            EXPECT_EQ(e, c.effect) << c.keys;
            EXPECT_EQ(e & DROPEFFECT_SCROLL, 0u);
        }
    }

    // Dragged along the edges through the window layer's dispatch: the
    // grid stays where it is.
    COleDataObject data = TextData("x");
    CDragOverWindows drag;
    CRect rc;
    grid.GetWindowRect(&rc);
    // These are screen coordinates, one or two pixels inside the bottom, right, top and left edges
    // in turn.
    for (const CPoint p : {CPoint(rc.left + 60, rc.bottom - 2), CPoint(rc.right - 2, rc.top + 30),
                           CPoint(rc.left + 60, rc.top + 1), CPoint(rc.left + 1, rc.top + 30)}) {
        // Five moves at the same place with time passing in between, so a scroll that starts only
        // after some hovering would show too.
        for (int i = 0; i < 5; ++i) {
            drag.Move(p, &data, MK_LBUTTON, DROPEFFECT_COPY | DROPEFFECT_MOVE);
            h.Advance(100);
        }
    }
    // Leaving clears the highlight that the last move set, which the count of 0 below depends on.
    drag.Leave();
    EXPECT_EQ(grid.GetScrollPosition(SB_VERT), 0);
    EXPECT_EQ(grid.GetScrollPosition(SB_HORZ), 0);
    EXPECT_EQ(DropLit(grid), 0);
}

} // namespace
