// The window layer inside Qt's event loop: posted messages through the pump
// (also in our modal loop and in Qt's nested loops), the blit, and input
// from Qt events.
#include <clocale>
#include <cstring>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <gmock/gmock.h>

#include "platform/base/MessageQueue.h"
#include "platform/base/Runtime.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/Rgn.h"
#include "platform/host/HostWidget.h"
#include "platform/host/QtHost.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"
#include "support/PumpHost.h"

using ::testing::ElementsAre;

namespace {

QWidget* HostOf(CWnd* w)
{
    const HWND h = w->m_hWnd;
    for (QWidget* q : QApplication::topLevelWidgets()) {
        auto* hw = dynamic_cast<CHostWidget*>(q);
        if (hw && hw->isVisible()) {
            RECT r{};
            ::GetWindowRect(h, &r);
            if (q->geometry() == QRect(r.left, r.top, r.right - r.left, r.bottom - r.top))
                return q;
        }
    }
    return nullptr;
}

class CPaintedWnd : public CWnd {
public:
    COLORREF fill = RGB(0, 0, 0);
    std::vector<std::string> log;

    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, fill);
    }
    void OnLButtonDown(UINT, CPoint p) override { log.push_back("ldown " + std::to_string(p.x) + "," + std::to_string(p.y)); }
    void OnKeyDown(UINT c, UINT, UINT) override { log.push_back("key " + std::to_string(c)); }
    void OnChar(UINT c, UINT, UINT) override { log.push_back("char " + std::to_string(c)); }
    BOOL OnMouseWheel(UINT, short delta, CPoint) override
    {
        log.push_back("wheel " + std::to_string(delta));
        return TRUE;
    }
    UINT OnGetDlgCode() override { return DLGC_WANTCHARS | DLGC_WANTTAB; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP + 3) {
            CDC* dc = GetDC();
            dc->FillSolidRect(0, 0, 10, 10, RGB(255, 0, 0));
            ReleaseDC(dc);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CSequenceWnd : public CWnd {
public:
    std::vector<WPARAM> seen;
    int modalAt = -1;
    int qtLoopAt = -1;
    int qtLoopEnd = -1;
    int endAt = -1;
    int last = -1;
    int maxDepth = 0;
    int depth = 0;
    QEventLoop* qtLoop = nullptr;

protected:
    LRESULT OnSeq(WPARAM n, LPARAM)
    {
        seen.push_back(n);
        const int i = static_cast<int>(n);
        if (i == modalAt) {
            ++depth;
            maxDepth = std::max(maxDepth, depth);
            RunModalLoop();
            --depth;
        } else if (i == qtLoopAt) {
            // A Qt nested loop (as a file dialog runs one) keeps our messages coming.
            ++depth;
            maxDepth = std::max(maxDepth, depth);
            QEventLoop loop;
            qtLoop = &loop;
            loop.exec();
            qtLoop = nullptr;
            --depth;
        }
        if (i == qtLoopEnd && qtLoop)
            qtLoop->quit();
        if (i == endAt)
            EndModalLoop(1);
        if (i == last)
            PostQuitMessage(3);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSequenceWnd, CWnd)
    ON_MESSAGE(WM_APP + 1, &CSequenceWnd::OnSeq)
END_MESSAGE_MAP()

TEST(UiHostTest, WorkerPostsArriveInOrderThroughQtsLoopAndNestedLoops)
{
    CSequenceWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "seq", WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 40), nullptr, 0));
    constexpr int kCount = 6000;
    w.modalAt = 1000;
    w.qtLoopAt = 2000;
    w.qtLoopEnd = 3000;
    w.endAt = 4000;
    w.last = kCount - 1;
    const HWND h = w.m_hWnd;
    std::thread worker([h] {
        for (int i = 0; i < kCount; ++i)
            ::PostMessage(h, WM_APP + 1, static_cast<WPARAM>(i), 0);
    });
    // A safety net only: the loop ends by WM_QUIT long before.
    QTimer::singleShot(60000, [] { QCoreApplication::exit(99); });
    const int code = CQtHost::Instance()->Run();
    worker.join();
    EXPECT_EQ(code, 3);
    EXPECT_EQ(w.maxDepth, 2);
    ASSERT_EQ(w.seen.size(), static_cast<size_t>(kCount));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(w.seen[static_cast<size_t>(i)], static_cast<WPARAM>(i));
    w.DestroyWindow();
    PumpHost();
}

TEST(UiHostTest, SurfaceIsPaintedBeforeTheWindowShowsAndBlitsChanges)
{
    CPaintedWnd w;
    w.fill = RGB(0, 128, 255);
    ASSERT_TRUE(w.CreateEx(0, nullptr, "blit", WS_POPUP | WS_VISIBLE, CRect(30, 20, 130, 80), nullptr, 0));
    PumpHost();
    QWidget* host = HostOf(&w);
    ASSERT_NE(host, nullptr);
    QImage shot = host->grab().toImage();
    // On a high-density screen the 96-dpi pixels are blown up whole.
    const qreal ratio = host->devicePixelRatioF();
    EXPECT_EQ(shot.size(), QSize(qRound(100 * ratio), qRound(60 * ratio)));
    EXPECT_EQ(QColor(shot.pixel(shot.width() - 1, shot.height() - 1)), QColor(0, 128, 255));
    EXPECT_EQ(QColor(shot.pixel(50, 30)), QColor(0, 128, 255));
    w.fill = RGB(255, 255, 0);
    w.Invalidate();
    PumpHost();
    shot = host->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(255, 255, 0));
    // Drawing outside painting is shown too, and stays.
    w.PostMessage(WM_APP + 3);
    PumpHost();
    shot = host->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(qRound(5 * ratio), qRound(5 * ratio))), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(qRound(10 * ratio), qRound(10 * ratio))), QColor(255, 255, 0));
    EXPECT_EQ(QColor(shot.pixel(qRound(50 * ratio), qRound(30 * ratio))), QColor(255, 255, 0));
    w.DestroyWindow();
    PumpHost();
}

// A window with an owner (the transfer window, every dialog) is transient
// for its owner's window: the desktop keeps it above the editor.
TEST(UiHostTest, AnOwnedWindowIsTransientForItsOwner)
{
    CWnd owner, owned;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(owned.CreateEx(0, nullptr, "owned", WS_POPUP, CRect(20, 20, 120, 60), &owner, 0));
    owned.ShowWindow(SW_SHOWNOACTIVATE);
    PumpHost();
    QWidget* ownerHost = HostOf(&owner);
    QWidget* ownedHost = HostOf(&owned);
    ASSERT_NE(ownerHost, nullptr);
    ASSERT_NE(ownedHost, nullptr);
    ASSERT_NE(ownedHost->windowHandle(), nullptr);
    EXPECT_EQ(ownedHost->windowHandle()->transientParent(), ownerHost->windowHandle());
    owned.DestroyWindow();
    owner.DestroyWindow();
    PumpHost();
}

// The platform activating one of the layer's windows makes it the active
// window even when Qt gives none of its widgets the keyboard focus with it
// (a second window, while another had the focus); a Qt window that is none
// of the layer's taking the keys is the program's losing them: a window
// holding the pointer lets it go.
TEST(UiHostTest, ThePlatformsActivationReachesTheLayer)
{
    CPaintedWnd first, second;
    ASSERT_TRUE(first.CreateEx(0, nullptr, "first", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(second.CreateEx(0, nullptr, "second", WS_POPUP, CRect(300, 0, 500, 100), nullptr, 0));
    second.ShowWindow(SW_SHOWNA);
    PumpHost();
    HostOf(&first)->windowHandle()->requestActivate();
    PumpHost();
    ASSERT_EQ(CWnd::GetActiveWindow(), &first);
    HostOf(&second)->windowHandle()->requestActivate();
    PumpHost();
    EXPECT_EQ(CWnd::GetActiveWindow(), &second);
    HostOf(&first)->windowHandle()->requestActivate();
    PumpHost();
    EXPECT_EQ(CWnd::GetActiveWindow(), &first);

    first.SetCapture();
    {
        QWidget elsewhere;  // another program's window, as far as the layer knows
        elsewhere.setGeometry(600, 0, 100, 100);
        elsewhere.show();
        elsewhere.activateWindow();
        PumpHost();
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
    second.DestroyWindow();
    first.DestroyWindow();
    PumpHost();
}

TEST(UiHostTest, QtInputBecomesWindowMessages)
{
    CPaintedWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_POPUP | WS_VISIBLE, CRect(10, 10, 210, 110), nullptr, 0));
    CPaintedWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(50, 20, 100, 60), &top, 1));
    PumpHost();
    QWidget* host = HostOf(&top);
    ASSERT_NE(host, nullptr);
    child.SetFocus();

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(55, 25), QPointF(65, 35), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(host, &press);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
    QCoreApplication::sendEvent(host, &tab);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(host, &a);
    QInputMethodEvent im;
    im.setCommitString(QString::fromUtf8("中文"));
    QCoreApplication::sendEvent(host, &im);
    PumpHost();
    EXPECT_THAT(child.log, ElementsAre("ldown 5,5", "key 9", "char 9", "key 65", "char 97", "char 20013", "char 25991"));
    EXPECT_TRUE(host->inputMethodQuery(Qt::ImEnabled).toBool());

    // The wheel arrives in whole notches, one message each, whatever Qt
    // gathered into one event; fine movement adds up to notches.
    child.log.clear();
    const auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(55, 25), QPointF(65, 35), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(host, &e);
    };
    wheel(240);
    wheel(-120);
    wheel(40);
    wheel(40);
    wheel(-40);  // turned back: the gathered 80 is dropped
    wheel(-80);
    wheel(60);
    wheel(60);
    PumpHost();
    EXPECT_THAT(child.log, ElementsAre("wheel 120", "wheel 120", "wheel -120", "wheel -120", "wheel 120"));

    // The window's shape reaches the host (shown only where a display has masks).
    CRgn rgn;
    ASSERT_TRUE(rgn.CreateEllipticRgn(0, 0, 200, 100));
    top.SetWindowRgn(rgn, TRUE);
    EXPECT_FALSE(host->mask().isEmpty());
    EXPECT_FALSE(host->mask().contains(QPoint(1, 1)));
    top.DestroyWindow();
    PumpHost();
}

// Like an editor's skinned main window: frameless, a child with a sunken
// edge over the whole of it and the skin inside that edge, and a shape that
// leaves out the 2-pixel band of the edge. The Qt window shows the shape's
// bounds only, so where a display does not honour shapes (the off-screen
// grab here) no unpainted band shows; input and moves keep the window's own
// coordinates.
TEST(UiHostTest, AShapedFramelessWindowShowsNoBandItsShapeLeavesOut)
{
    const CRect frameRect(100, 80, 344, 219);
    CPaintedWnd frame;
    frame.fill = RGB(255, 0, 255);  // never shown: the children cover it
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, frameRect, nullptr, 0));
    CWnd edged;
    ASSERT_TRUE(edged.CreateEx(WS_EX_CLIENTEDGE, nullptr, "edged", WS_CHILD | WS_VISIBLE,
                               CRect(0, 0, frameRect.Width(), frameRect.Height()), &frame, 1));
    CRect inside;
    edged.GetClientRect(&inside);
    CPaintedWnd skin;
    skin.fill = RGB(30, 60, 90);
    ASSERT_TRUE(skin.CreateEx(0, nullptr, "skin", WS_CHILD | WS_VISIBLE, inside, &edged, 2));
    PumpHost();
    QWidget* host = HostOf(&frame);
    ASSERT_NE(host, nullptr);
    CRgn rgn;
    ASSERT_TRUE(rgn.CreateRectRgn(2, 2, frameRect.Width() - 2, frameRect.Height() - 2));
    frame.SetWindowRgn(rgn, TRUE);
    PumpHost();

    EXPECT_EQ(host->geometry(), QRect(frameRect.left + 2, frameRect.top + 2, frameRect.Width() - 4, frameRect.Height() - 4));
    EXPECT_TRUE(host->mask().isEmpty());  // the rectangle itself: nothing to mask
    const QImage shot = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(SCREENSHOT_DIR);
    shot.save(SCREENSHOT_DIR "/frameless_shaped_window.png");
    const qreal ratio = host->devicePixelRatioF();
    ASSERT_EQ(shot.size(), QSize(qRound((frameRect.Width() - 4) * ratio), qRound((frameRect.Height() - 4) * ratio)));
    int other = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            other += QColor(shot.pixel(x, y)) != QColor(30, 60, 90);
    EXPECT_EQ(other, 0);

    // A press at the shown window's corner is at the skin's corner.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(frameRect.left + 2, frameRect.top + 2),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(host, &press);
    PumpHost();
    EXPECT_THAT(skin.log, ElementsAre("ldown 0,0"));

    // Moved by the program or by the desktop, the shown part goes along.
    frame.SetWindowPos(nullptr, 150, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpHost();
    EXPECT_EQ(host->pos(), QPoint(152, 92));
    host->move(300, 200);
    PumpHost();
    CRect wr;
    frame.GetWindowRect(&wr);
    EXPECT_EQ(wr.TopLeft(), CPoint(298, 198));

    // Without a shape the whole window shows again.
    frame.SetWindowRgn(nullptr, TRUE);
    PumpHost();
    EXPECT_EQ(host->geometry(), QRect(298, 198, frameRect.Width(), frameRect.Height()));
    frame.DestroyWindow();
    PumpHost();
}

}  // namespace

namespace {

// A handler that waits in a PeekMessage loop for input still inside Qt.
class CPollingWnd : public CWnd {
public:
    bool clicked = false;
    bool sawClickWhilePolling = false;

protected:
    LRESULT OnPoll(WPARAM, LPARAM)
    {
        MSG msg;
        for (int spins = 0; spins < 2000000 && !clicked; ++spins) {
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        sawClickWhilePolling = clicked;
        return 0;
    }
    void OnLButtonDown(UINT, CPoint) override { clicked = true; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPollingWnd, CWnd)
    ON_MESSAGE(WM_APP + 9, &CPollingWnd::OnPoll)
END_MESSAGE_MAP()

TEST(UiHostTest, APeekMessageLoopKeepsQtInputComing)
{
    CPollingWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "poll", WS_POPUP | WS_VISIBLE, CRect(300, 300, 360, 340), nullptr, 0));
    PumpHost();
    QWidget* host = HostOf(&w);
    ASSERT_NE(host, nullptr);
    // The click is still a Qt event when the handler starts polling.
    QCoreApplication::postEvent(host, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(305, 305),
                                                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    w.SendMessage(WM_APP + 9);
    EXPECT_TRUE(w.sawClickWhilePolling);
    w.DestroyWindow();
    PumpHost();
}

// Qt's start-up applied the environment's locale; the host's start-up puts
// the decimal point back.
TEST(UiHostStartup, NumbersUseTheCLocaleAfterStartUp)
{
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0.3f", 5.396);
    EXPECT_STREQ(buf, "5.396");
    EXPECT_DOUBLE_EQ(std::atof("5.375"), 5.375);
}

}  // namespace
