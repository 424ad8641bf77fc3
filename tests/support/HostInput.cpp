/*
 * Feeds mouse and key events into the program's Qt windows and draws those windows into one
 * picture. Pointer input goes through Pointer, which picks a target window from the current grab
 * or from the stacking order that ShownHosts works out; ScreenPicture paints in that same order,
 * so what is seen on top is also what is hit. Keys go to whichever window Qt holds as focused. The
 * button state and the event clock are kept from call to call, and pending events are processed
 * before each input returns.
 */
#include "support/HostInput.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>
#include <gtest/gtest.h>

#include "platform/host/HostWidget.h"
#include "platform/ui/Wnd.h"

namespace testsupport {

namespace {

// Qt's own double clicks come from event times: presses far apart make none.
ulong g_time = 1000;

std::vector<CHostWidget*> ShownHosts()
{
    std::vector<CHostWidget*> hosts;
    for (QWidget* q : QApplication::topLevelWidgets())
        if (auto* h = dynamic_cast<CHostWidget*>(q); h && h->isVisible())
            hosts.push_back(h);
    // Bottom to top: owners before what they own, topmost windows last.
    const auto rank = [](const QWidget* w) {
        // The rank is the number of parents, plus 1000 for a topmost window: a main window gets 0,
        // a dialog it owns 1, a topmost popup owned by that dialog 1002. Equal ranks keep Qt's own
        // order through the stable sort.
        int depth = 0;
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            ++depth;
        return ((w->windowFlags() & Qt::WindowStaysOnTopHint) ? 1000 : 0) + depth;
    };
    std::stable_sort(hosts.begin(), hosts.end(), [&](QWidget* a, QWidget* b) { return rank(a) < rank(b); });
    return hosts;
}

QWindow* PointerTarget(QPoint screen)
{
    // A grab wins wherever the point lies, which is how an open popup hears of a click outside it.
    if (QWidget* grabber = QWidget::mouseGrabber())
        return grabber->windowHandle();
    const std::vector<CHostWidget*> hosts = ShownHosts();
    for (auto it = hosts.rbegin(); it != hosts.rend(); ++it)
        if ((*it)->geometry().contains(screen))
            return (*it)->windowHandle();
    return nullptr;
}

void Pointer(QEvent::Type type, QPoint screen)
{
    static Qt::MouseButtons held;
    QWindow* w = PointerTarget(screen);
    if (type == QEvent::MouseButtonPress)
        g_time += 1000;
    else
        g_time += 1;
    // Updated before the check for a target, so a press or release that lands on no window still
    // changes what later moves report as held. Qt expects the state after the event, hence no
    // button on a release.
    if (type == QEvent::MouseButtonPress)
        held = Qt::LeftButton;
    else if (type == QEvent::MouseButtonRelease)
        held = Qt::NoButton;
    if (!w)
        return;
    const QPointF local = QPointF(screen - w->geometry().topLeft());
    qt_handleMouseEvent(w, local, QPointF(screen), held, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                        type, Qt::NoModifier, static_cast<int>(g_time));
    QCoreApplication::processEvents();
}

}  // namespace

QWidget* HostOf(CWnd* w)
{
    if (!w || !w->GetSafeHwnd())
        return nullptr;
    // A host shows a top-level window, so a child control is first traced up to its own.
    const HWND top = w->GetTopLevelParent()->GetSafeHwnd();
    for (QWidget* q : QApplication::topLevelWidgets())
        if (auto* h = dynamic_cast<CHostWidget*>(q); h && h->Window() == top)
            return h;
    return nullptr;
}

bool HostShown(CWnd* w)
{
    QWidget* h = HostOf(w);
    return h && h->isVisible();
}

QPoint ScreenOf(CWnd* w, CPoint client)
{
    POINT p = client;
    w->ClientToScreen(&p);
    return QPoint(p.x, p.y);
}

void PointerPress(QPoint screen)
{
    Pointer(QEvent::MouseButtonPress, screen);
}

void PointerRelease(QPoint screen)
{
    Pointer(QEvent::MouseButtonRelease, screen);
}

void PointerClick(QPoint screen)
{
    PointerPress(screen);
    PointerRelease(screen);
}

void PointerMove(QPoint screen)
{
    Pointer(QEvent::MouseMove, screen);
}

void KeyClick(int qtKey, const QString& text)
{
    // Looked up for each key, so a key sent after the focus has moved goes to the new window.
    QWindow* w = QGuiApplication::focusWindow();
    if (!w)
        return;  // no window of the program has the keyboard
    qt_handleKeyEvent(w, QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    qt_handleKeyEvent(w, QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QCoreApplication::processEvents();
}

bool Activate(CWnd* w)
{
    // The windowing system activates only what it shows: a window the layer
    // has shown and made active has no Qt window on the screen before its
    // first paint.
    QWidget* h = HostOf(w);
    QWindow* q = h && h->isVisible() ? h->windowHandle() : nullptr;
    if (!q) {
        ADD_FAILURE() << "a window not on the screen cannot be activated";
        return false;
    }
    q->requestActivate();
    QCoreApplication::processEvents();
    return true;
}

// A plain QWidget rather than a CHostWidget, so ShownHosts passes over it: it takes the keyboard
// but is neither drawn in ScreenPicture nor hit by the pointer.
COtherProgram::COtherProgram() : m_window(std::make_unique<QWidget>())
{
    m_window->setGeometry(1300, 800, 200, 100);
    m_window->show();
    m_window->activateWindow();
    QCoreApplication::processEvents();
}

COtherProgram::~COtherProgram()
{
    m_window.reset();
    // Lets the program handle the window's going before the test continues.
    QCoreApplication::processEvents();
}

QImage ScreenPicture(QSize size)
{
    QImage screen(size, QImage::Format_RGB32);
    screen.fill(Qt::black);
    QPainter p(&screen);
    // Later windows paint over earlier ones, so the bottom-to-top order decides what stays
    // visible.
    for (CHostWidget* h : ShownHosts())
        p.drawPixmap(h->geometry().topLeft(), h->grab());
    return screen;
}

// Right and bottom are exclusive, so (10,10)-(12,12) compares four pixels. The rectangle is
// clipped to a's size alone, so b must be at least as large; an empty rectangle gives 0.
int Differing(const QImage& a, const QImage& b, const CRect& r)
{
    int n = 0;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, a.height()); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, a.width()); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace testsupport
