#include "support/DropListWays.h"

#include <functional>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"
#include "support/HostInput.h"
#include "support/UiHarness.h"

namespace testsupport {

namespace {

// The screen under the popup, less what it shares with the box.
CRect UnderPopup(const CRect& popup, const CRect& box)
{
    CRect r = popup;
    if (r.top < box.bottom && r.bottom > box.bottom)
        r.top = box.bottom;
    else if (r.bottom > box.top && r.top < box.top)
        r.bottom = box.top;
    return r;
}

QRect ToQ(const CRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

void RunTheWays(CUiHarness& ui, const SDropListOnScreen& list, const std::string& dir, std::string& chosen)
{
    CWnd* top = list.box->GetTopLevelParent();
    CRect window;
    top->GetWindowRect(&window);
    CRect face;
    list.box->GetWindowRect(&face);
    const QPoint onBox(face.CenterPoint().x, face.CenterPoint().y);
    const QPoint desktop(1580, 980);  // on no window of the program

    // Another window of the program, away from the editor's (the
    // "other window" cases below press on it and activate it).
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP, CRect(1300, 20, 1500, 120), nullptr, 0));
    other.ShowWindow(SW_SHOWNA);

    // What the input leads to in the window, then what it leads to beyond.
    const auto quick = [&] {
        for (int i = 0; i < 2; ++i) {
            QCoreApplication::processEvents();
            ui.RunUntilIdle();
        }
    };
    const auto settle = [&] {
        quick();
        list.settle();
        quick();
    };
    // The pointer over the box and away again, so its face is not lit.
    const auto rest = [&] {
        PointerMove(onBox);
        quick();
        PointerMove(list.elsewhere);
        quick();
    };
    // Each opening click lands beside the last one, never making a double
    // click of the two however quick they come.
    int opening = 0;
    const auto open = [&] {
        PointerClick(onBox + QPoint(++opening % 2 ? -6 : 6, 0));
        quick();
        CWnd* popup = list.popup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->IsWindowVisible());
        ASSERT_TRUE(HostShown(popup));
        ASSERT_NE(UiDropDownList(), nullptr);
    };
    const auto choose = [&](int row) {
        open();
        PointerMove(list.rowAt(row));
        PointerClick(list.rowAt(row));
        settle();
        rest();
    };
    // The pictures show the list's neighbourhood.
    CRect near = face;
    const auto save = [&](const QImage& screen, const std::string& way) {
        EXPECT_TRUE(screen.copy(ToQ(near)).save(QString::fromStdString(dir + "/" + list.name + "_" + way + ".png")));
    };

    // Where it starts, and what a click on the next row (the one before at
    // the end) makes of it: Return on that row must make the same.
    ASSERT_TRUE(Activate(top));
    rest();
    const int start = list.choice();
    const int next = start + 1 < list.rows ? start + 1 : start - 1;
    ASSERT_GE(start, 0);
    ASSERT_GE(next, 0);
    list.mark();
    const std::string unchanged = list.outcome();
    const QImage before = ScreenPicture();

    ASSERT_NO_FATAL_FAILURE(open());
    CRect popupRect;
    list.popup()->GetWindowRect(&popupRect);
    const CRect under = UnderPopup(popupRect, face);
    near.UnionRect(face, popupRect);
    near.InflateRect(60, 30);
    near.IntersectRect(near, window);
    const QImage opened = ScreenPicture();
    // The list is drawn where it drops.
    EXPECT_GT(Differing(before, opened, under), under.Width() * under.Height() / 4);
    save(opened, "open");
    PointerMove(list.rowAt(next));
    PointerClick(list.rowAt(next));
    settle();
    rest();
    EXPECT_EQ(list.choice(), next);
    chosen = list.outcome();
    EXPECT_NE(chosen, unchanged);
    const QImage clicked = ScreenPicture();
    EXPECT_GT(Differing(before, clicked, face), 0);  // the box shows another row
    ASSERT_NO_FATAL_FAILURE(choose(start));
    ASSERT_EQ(list.choice(), start);

    const bool downward = next > start;
    using Step = std::function<void()>;
    struct SWay {
        const char* name;
        Step close;
        bool takes;
    };
    const SWay ways[] = {
        {"escape", [&] { KeyClick(downward ? Qt::Key_Down : Qt::Key_Up); KeyClick(Qt::Key_Escape); }, false},
        {"return", [&] { KeyClick(downward ? Qt::Key_Down : Qt::Key_Up); KeyClick(Qt::Key_Return); }, true},
        {"click_elsewhere", [&] { PointerClick(list.elsewhere); }, false},
        {"click_other_window", [&] { PointerClick(QPoint(1400, 70)); }, false},
        {"click_desktop", [&] { PointerClick(desktop); }, false},
        {"window_loses_focus", [&] { Activate(&other); settle(); }, false},
        {"program_loses_activation", [&] { COtherProgram elsewhere; settle(); }, false},
    };
    for (const SWay& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(Activate(top));
        rest();
        list.mark();
        const QImage shown = ScreenPicture();
        ASSERT_NO_FATAL_FAILURE(open());
        KeyClick(downward ? Qt::Key_Down : Qt::Key_Up);
        KeyClick(downward ? Qt::Key_Up : Qt::Key_Down);  // the highlight moves and comes back
        settle();
        EXPECT_TRUE(list.popup()->IsWindowVisible());
        way.close();
        settle();
        ASSERT_TRUE(Activate(top));
        rest();
        // Gone: no popup, nothing held, the screen where it was as before.
        CWnd* popup = list.popup();
        EXPECT_FALSE(popup && popup->IsWindowVisible());
        EXPECT_FALSE(popup && HostShown(popup));
        EXPECT_EQ(UiDropDownList(), nullptr);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        const QImage after = ScreenPicture();
        save(after, way.name);
        EXPECT_EQ(list.choice(), way.takes ? next : start);
        EXPECT_EQ(list.outcome(), way.takes ? chosen : unchanged);
        const QImage& expected = way.takes ? clicked : shown;
        EXPECT_EQ(Differing(expected, after, under), 0);
        EXPECT_EQ(Differing(expected, after, face), 0);
        if (way.takes) {
            ASSERT_NO_FATAL_FAILURE(choose(start));
            ASSERT_EQ(list.choice(), start);
        }
    }
    other.DestroyWindow();
    settle();
}

}  // namespace

std::string CheckTheWaysOfClosing(CUiHarness& ui, const SDropListOnScreen& list, const std::string& dir)
{
    std::string chosen;
    RunTheWays(ui, list, dir, chosen);
    return chosen;
}

}  // namespace testsupport
