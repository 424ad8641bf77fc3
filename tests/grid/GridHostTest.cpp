// The grid under the Qt host: Qt's drag events sent to the host widget of
// the grid's window (with Qt's own mime data) reach the grid's drop target
// or are refused; the title tip never shows; a drag out of the grid runs
// Qt's drag loop.
#include <string>
#include <vector>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <gmock/gmock.h>

#include "GridFixture.h"
#include "platform/base/MessageQueue.h"
#include "platform/host/HostWidget.h"
#include "support/PumpHost.h"

namespace {

// Only top-level widgets are looked at, and those that are not a CHostWidget are passed over, so
// the result is the program's windows now on the screen.
std::vector<QWidget*> VisibleHosts()
{
    std::vector<QWidget*> shown;
    for (QWidget* q : QApplication::topLevelWidgets())
        if (dynamic_cast<CHostWidget*>(q) && q->isVisible())
            shown.push_back(q);
    return shown;
}

// What a drag source would learn from the event once the handlers have run.
struct SResult {
    bool accepted;
    Qt::DropAction action;
};

// Drag events go to the page's host widget in its coordinates, never straight to the grid, so each
// test also covers the way from host to drop target. The page is 400 by 300 and the grid takes 300
// by 200 of it from (10, 10). Four rows of 20 and three columns of 50 fill only 150 by 80 of that,
// which leaves bare grid to aim at.
class CGridHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(40, 30, 440, 330), nullptr, 0));
        PumpHost();
        // Exactly one host must be visible, or the first entry might not be the page's.
        ASSERT_EQ(VisibleHosts().size(), 1u);
        host = VisibleHosts()[0];
        ASSERT_TRUE(grid.Create(CRect(10, 10, 310, 210), &page, 77, WS_CHILD | WS_VISIBLE));
        grid.SetRowCount(4);
        grid.SetColumnCount(3);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int row = 0; row < 4; ++row) {
            grid.SetRowHeight(row, 20);
            for (int col = 0; col < 3; ++col) {
                grid.SetColumnWidth(col, 50);
                grid.SetItemText(row, col, (std::to_string(row) + "," + std::to_string(col)).c_str());
            }
        }
        grid.m_bDragDrop = TRUE;
        PumpHost();
        // Notices sent while the grid was set up would otherwise be counted by the tests.
        page.notices.clear();
    }
    void TearDown() override
    {
        // One test destroys the grid itself, so its window may already be gone.
        if (grid.m_hWnd)
            grid.DestroyWindow();
        page.DestroyWindow();
        PumpHost();
    }
    // The host widget's point of a grid client point.
    QPointF At(int row, int col) const
    {
        // The grid's offset of 10, then whole cells of 50 by 20, then half a cell to reach the
        // middle. At(2, 1) is (10 + 50 + 25, 10 + 40 + 10), or (85, 60). This holds only while the
        // grid is not scrolled and keeps the sizes from SetUp.
        return QPointF(10 + 50 * col + 25, 10 + 20 * row + 10);
    }
    // Offers both copy and move, so the action that comes back is the receiver's choice. sendEvent
    // returns after the handlers have run, so the event already holds the answer.
    SResult Enter(const QPointF& at, const QMimeData& mime, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QDragEnterEvent e(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(host, &e);
        return {e.isAccepted(), e.dropAction()};
    }
    SResult Move(const QPointF& at, const QMimeData& mime, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QDragMoveEvent e(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(host, &e);
        return {e.isAccepted(), e.dropAction()};
    }
    void Leave()
    {
        QDragLeaveEvent e;
        QCoreApplication::sendEvent(host, &e);
    }
    // Pumps after the event, so that work the drop left in the queue is done before the caller
    // checks the grid.
    SResult Drop(const QPointF& at, const QMimeData& mime, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QDropEvent e(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(host, &e);
        PumpHost();
        return {e.isAccepted(), e.dropAction()};
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            for (int col = 0; col < grid.GetColumnCount(); ++col)
                texts.emplace_back(grid.GetItemText(row, col).GetString());
        return texts;
    }
    // The cells that carry the drop mark, in row order, so a test can compare the whole list and
    // catch a mark left behind on another cell.
    std::vector<CGridCellPos> Lit() const
    {
        std::vector<CGridCellPos> lit;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            for (int col = 0; col < grid.GetColumnCount(); ++col)
                if (grid.GetItemState(row, col) & GRIDCELL_DROPHILITED)
                    lit.emplace_back(row, col);
        return lit;
    }

    CNoticeOwner page;
    CGridCtrl grid;
    QWidget* host = nullptr;
};

TEST_F(CGridHostTest, TheHostAcceptsDropsAndShowsNoTitleTip)
{
    EXPECT_TRUE(host->acceptDrops());
    // The tip does have a window, so the check below proves that it stays hidden, not that it was
    // never created.
    ASSERT_NE(grid.m_TitleTip.m_hWnd, nullptr);
    // The page alone is on the screen.
    EXPECT_EQ(VisibleHosts(), std::vector<QWidget*>{host});
}

TEST_F(CGridHostTest, TextDroppedOnAnEditableCellFillsIt)
{
    struct SCase {
        const char* name;
        Qt::KeyboardModifiers mods;
        Qt::DropAction action;
        QByteArray text;
        const char* cell;
    };
    // The length 12 counts "before", the NUL and "after"; without it the byte array would itself
    // stop at the NUL. The last case starts at (2, 1): a lands there, b in (2, 2) and d in (3, 1),
    // while c would need column 3 and e and f rows 4 and 5, which a grid of 4 by 3 lacks.
    const SCase cases[] = {
        {"moved", Qt::NoModifier, Qt::MoveAction, "dropped", "dropped"},
        {"copied with Ctrl", Qt::ControlModifier, Qt::CopyAction, "copied", "copied"},
        {"a NUL ends the text", Qt::NoModifier, Qt::MoveAction, QByteArray("before\0after", 12), "before"},
        {"lines past the grid are dropped", Qt::NoModifier, Qt::MoveAction, "a\tb\tc\nd\ne\nf", "a"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one grid, so text, modified flag and notices are reset; otherwise a drop
        // that did nothing could pass on what the case before it left.
        grid.SetItemText(2, 1, "2,1");
        grid.SetModified(FALSE);
        page.notices.clear();
        QMimeData mime;
        mime.setData("text/plain", c.text);
        const SResult entered = Enter(At(2, 1), mime, c.mods);
        EXPECT_TRUE(entered.accepted);
        // With both actions on offer, a plain drag must come back as a move and one with Ctrl as a
        // copy.
        EXPECT_EQ(entered.action, c.action);
        EXPECT_EQ(Lit(), std::vector<CGridCellPos>{CGridCellPos(2, 1)});
        const SResult dropped = Drop(At(2, 1), mime, c.mods);
        EXPECT_TRUE(dropped.accepted);
        EXPECT_EQ(dropped.action, c.action);
        EXPECT_EQ(grid.GetItemText(2, 1), CString(c.cell));
        EXPECT_TRUE(grid.GetModified(2, 1));
        // At least two, not exactly two, because a text that spreads over several cells may bring
        // more notices. The first pair belongs to the cell under the pointer.
        ASSERT_GE(page.notices.size(), 2u);
        EXPECT_EQ(page.notices[0].code, GRIDN_BEGINEDIT);
        EXPECT_EQ(page.notices[1].code, GRIDN_ENDEDIT);
        EXPECT_EQ(page.notices[0].row, 2);
        EXPECT_EQ(page.notices[0].col, 1);
        EXPECT_TRUE(Lit().empty());
    }
    // The last case: its second column and row went into the cells beside
    // and below, the rest fell off the grid.
    EXPECT_EQ(grid.GetItemText(2, 2), CString("b"));
    EXPECT_EQ(grid.GetItemText(3, 1), CString("d"));
}

TEST_F(CGridHostTest, RefusedDropsLeaveTheGridAsItWas)
{
    struct SCase {
        const char* name;
        int row;
        int col;
        enum { kText, kUrls, kImage } data;
        BOOL dragDrop;
        BOOL editable;
        bool readOnly;
        QPointF point;  // used when row is -1
    };
    // The point (280, 190) is inside the grid but past its last cell, as the cells end at x 160
    // and y 90 on the page. The point (350, 250) is on the page but outside the grid, which ends
    // at (310, 210).
    const SCase cases[] = {
        {"a file list alone", 2, 1, SCase::kUrls, TRUE, TRUE, false, {}},
        {"an image alone", 2, 1, SCase::kImage, TRUE, TRUE, false, {}},
        {"a fixed cell", 0, 1, SCase::kText, TRUE, TRUE, false, {}},
        {"a fixed column", 2, 0, SCase::kText, TRUE, TRUE, false, {}},
        {"a read-only cell", 2, 1, SCase::kText, TRUE, TRUE, true, {}},
        {"outside the cells", -1, -1, SCase::kText, TRUE, TRUE, false, QPointF(280, 190)},
        {"beside the grid", -1, -1, SCase::kText, TRUE, TRUE, false, QPointF(350, 250)},
        {"drag and drop off", 2, 1, SCase::kText, FALSE, TRUE, false, {}},
        {"a grid that cannot be edited", 2, 1, SCase::kText, TRUE, FALSE, false, {}},
    };
    const std::vector<std::string> before = Texts();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        grid.m_bDragDrop = c.dragDrop;
        grid.m_bEditable = c.editable;
        if (c.readOnly)
            grid.SetItemState(2, 1, grid.GetItemState(2, 1) | GRIDCELL_READONLY);
        page.notices.clear();
        QMimeData mime;
        if (c.data == SCase::kText)
            mime.setText("refused");
        else if (c.data == SCase::kUrls)
            mime.setUrls({QUrl::fromLocalFile("/tmp/a.txt")});
        else
            mime.setImageData(QImage(4, 4, QImage::Format_RGB32));
        const QPointF at = c.row < 0 ? c.point : At(c.row, c.col);
        // Move and Drop are sent even though Enter was refused, so each step has to refuse by
        // itself and not lean on the one before.
        EXPECT_FALSE(Enter(at, mime).accepted);
        EXPECT_FALSE(Move(at, mime).accepted);
        EXPECT_FALSE(Drop(at, mime).accepted);
        EXPECT_EQ(Texts(), before);
        EXPECT_TRUE(page.notices.empty());
        EXPECT_FALSE(grid.GetModified());
        EXPECT_TRUE(Lit().empty());
        // Puts back what the case changed, since the next one runs on the same grid and must be
        // refused for its own reason alone.
        grid.SetItemState(2, 1, grid.GetItemState(2, 1) & ~GRIDCELL_READONLY);
        grid.m_bDragDrop = TRUE;
        grid.m_bEditable = TRUE;
    }
}

TEST_F(CGridHostTest, TheDropMarkFollowsThePointerAndGoesOnLeaving)
{
    QMimeData mime;
    mime.setText("x");
    EXPECT_TRUE(Enter(At(1, 1), mime).accepted);
    EXPECT_EQ(Lit(), std::vector<CGridCellPos>{CGridCellPos(1, 1)});
    EXPECT_TRUE(Move(At(3, 2), mime).accepted);
    EXPECT_EQ(Lit(), std::vector<CGridCellPos>{CGridCellPos(3, 2)});
    PumpHost();
    // Paints what is still pending, so the picture shows the mark in its present place.
    grid.UpdateWindow();
    CUiHarness::SavePng(&page, (std::string(SCREENSHOT_DIR) + "/grid-drop-mark.png").c_str());
    // Off the grid: nothing to drop on, and the mark goes.
    EXPECT_FALSE(Move(QPointF(350, 250), mime).accepted);
    EXPECT_TRUE(Lit().empty());
    // Leaving the cells does not end the drag: coming back without a new enter event marks a cell
    // again.
    EXPECT_TRUE(Move(At(2, 2), mime).accepted);
    EXPECT_EQ(Lit(), std::vector<CGridCellPos>{CGridCellPos(2, 2)});
    Leave();
    EXPECT_TRUE(Lit().empty());
    // Marking cells is not editing, so without a drop the owner hears nothing.
    EXPECT_TRUE(page.notices.empty());
}

TEST_F(CGridHostTest, ADestroyedGridTakesNoMoreDrops)
{
    // Taken before the window goes, to look up afterwards whether a drop target is still
    // registered under the old handle.
    const HWND window = grid.m_hWnd;
    grid.DestroyWindow();
    PumpHost();
    EXPECT_EQ(COleDropTarget::FromWindow(window), nullptr);
    QMimeData mime;
    mime.setText("late");
    // The page and its host live on, so the events still arrive, at the place where the grid used
    // to be.
    EXPECT_FALSE(Enter(At(2, 1), mime).accepted);
    EXPECT_FALSE(Drop(At(2, 1), mime).accepted);
    // The cell texts outlive the window, so a late drop that still reached the grid would show
    // here.
    EXPECT_EQ(grid.GetItemText(2, 1), CString("2,1"));
}

TEST_F(CGridHostTest, ADragOutOfTheGridRunsQtsDragLoop)
{
    grid.SetSelection(2, 1, 2, 2);
    // Returns only when the drag is over. As no target accepts it, the selected cells must keep
    // their texts and the mouse mode must be idle again.
    grid.OnBeginDrag();  // nothing takes the drop here: no effect
    EXPECT_EQ(grid.GetItemText(2, 1), CString("2,1"));
    EXPECT_EQ(grid.GetItemText(2, 2), CString("2,2"));
    EXPECT_EQ(grid.m_nMouseMode, MOUSE_IDLE);
    // Stops the test on an empty list, where back() would be undefined.
    ASSERT_FALSE(page.notices.empty());
    EXPECT_EQ(page.notices.back().code, GRIDN_BEGINDRAG);
}

}  // namespace
