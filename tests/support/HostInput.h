#pragma once
// The editors under the Qt host, offscreen, as a user meets them: input
// delivered to the program's Qt windows as the windowing system delivers it
// (a press to the Qt window under the pointer, or to the one that grabs the
// pointer, also when it falls on the desktop; keys to the window that has
// the keyboard), and the screen as the user sees it, each window drawn by
// its own Qt window.
#include <memory>

#include <QImage>
#include <QPoint>
#include <QString>

#include "platform/base/Rect.h"

class CWnd;
class QWidget;

namespace testsupport {

// The Qt window showing w's top-level window, or null.
QWidget* HostOf(CWnd* w);
// Whether w's top-level window is on the screen (its Qt window shown).
bool HostShown(CWnd* w);
// A client point of w on the screen.
QPoint ScreenOf(CWnd* w, CPoint client);

// The left button at a screen point. The windowing system's target: the Qt
// window that grabs the pointer, else the program's topmost window there;
// none (nothing happens) on the desktop with no grab.
void PointerPress(QPoint screen);
void PointerRelease(QPoint screen);
void PointerClick(QPoint screen);
void PointerMove(QPoint screen);
// A key pressed and let go on the window that has the keyboard; text: what
// it types.
void KeyClick(int qtKey, const QString& text = {});
// The windowing system gives w's Qt window the keyboard (a click on its
// frame, Alt+Tab). A window not on the screen (its Qt window not shown yet)
// fails the case instead: false.
bool Activate(CWnd* w);

// Another program's window, which takes the keyboard from the program while
// it is there (a Qt window that is none of the window layer's).
class COtherProgram {
public:
    COtherProgram();
    ~COtherProgram();

private:
    std::unique_ptr<QWidget> m_window;
};

// The program's windows as they are on a screen of this size: the bottom
// first (owners before the windows they own, topmost ones last), each as
// its Qt window draws it; the rest black.
QImage ScreenPicture(QSize size = QSize(1600, 1000));
// The pixels of a screen rectangle of two pictures that differ.
int Differing(const QImage& a, const QImage& b, const CRect& screen);

}  // namespace testsupport
