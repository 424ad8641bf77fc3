#pragma once
// Whether a window shows every control whole: each visible control inside
// its parent's client area, no two visible siblings over each other, every
// line of text drawn (by any control, at the font it is drawn with) inside
// the part of the window it may show in, a response graph's texts that
// reach into its plot (tags, band numbers, a band's text) wholly inside the
// plot, every value field whole at the longest text its range gives, with
// the focus and without, every picture key at least as large as its
// picture (keys that stretch their picture are scaled to it), and a
// top-level window no larger than a 1366 x 768 screen. The window is painted
// whole once while the texts are looked at; each value field is then shown
// at its longest text, painted, given the focus and painted again, and left
// with its value and the focus as they were.
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

namespace testsupport {

// A known exception, with its reason. window: the name the check was given
// (the screenshot's name; a name ending in "*" stands for every name that
// begins so, "*" alone for any). idA, idB: dialog control ids of two
// siblings allowed to lie over each other; idB = -1: control idA may lie
// outside its parent, and its texts may be cut.
struct LayoutAllow {
    std::string window;
    int idA;
    int idB;
    std::string why;
};

// One readable line per fault: the window's name, the control (id, class,
// text), what is wrong and the rectangles. Empty: the window is whole.
// Controls that lie over a group box, a frame or a rectangle wholly inside
// it are not counted as overlapping it. The rows of a list may show in part
// at its foot (they scroll); their width counts.
std::vector<std::string> CheckLayout(CWnd& top, const std::string& window, const std::vector<LayoutAllow>& allow);

// <build>/screenshots/layout/<window>.png: the window as painted with its
// children (cut out of its top-level window's surface for a child window).
void SaveLayoutShot(CWnd& top, const std::string& window);

}  // namespace testsupport
