#pragma once
// A drop-down list on an editor's own window, opened by a click and closed
// each way a desktop closes one, through the program's Qt windows as the
// windowing system delivers input (HostInput): Escape, Down or Up and
// Return, a click elsewhere in its window, on another window of the
// program, on the desktop, its window losing the keyboard, the program
// losing it. Each time the list is gone, by state and by pixels (the screen
// where it was as before it opened), and what the list holds and what the
// program made of it (sent) is as it was, or, after Return, as a click on
// the same row makes it. Pictures go to dir as NAME_open.png and
// NAME_<way>.png. Returns what a choice of the row after the first (before
// it, at the end) made of it.
#include <functional>
#include <string>

#include <QPoint>

#include "platform/base/Rect.h"

class CWnd;
class CUiHarness;

namespace testsupport {

struct SDropListOnScreen {
    std::string name;                        // of the pictures
    CWnd* box = nullptr;                     // a click on it opens the list
    std::function<CWnd*()> popup;            // the list's popup window
    std::function<int()> choice;             // the row the box holds
    int rows = 0;
    std::function<QPoint(int row)> rowAt;    // a row on the screen while the list is down
    QPoint elsewhere;                        // a point elsewhere in the box's window, on nothing that takes a click
    // Runs the program until what a choice leads to is done (sent, shown).
    std::function<void()> settle;
    // From here on, what the program makes of a choice counts.
    std::function<void()> mark = [] {};
    // What the program made of the choice since the mark (the model, what it
    // sent), as text.
    std::function<std::string()> outcome;
};

std::string CheckTheWaysOfClosing(CUiHarness& ui, const SDropListOnScreen& list, const std::string& dir);

}  // namespace testsupport
