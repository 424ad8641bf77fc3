#pragma once
// What the drop-list checks (DropListWays.h) need to know of a skinned
// selector, and the writes a simulated processor took, as text to compare.
#include <cstdio>
#include <string>
#include <vector>

#include "controls/ComBoxBtn.h"
#include "controls/DropWnd.h"
#include "support/DropListWays.h"
#include "support/HostInput.h"
#include "tools/dspsim/SimProcessor.h"

namespace testsupport {

// The selector and its popup list; the caller adds where to click
// elsewhere, how to settle and what counts as the outcome.
inline SDropListOnScreen SkinnedSelectorOnScreen(const char* name, CComBoxBtn& box)
{
    SDropListOnScreen list;
    list.name = name;
    list.box = &box;
    list.popup = [&box]() -> CWnd* { return box.GetDropWnd(); };
    list.choice = [&box] { return box.GetCurSel(); };
    list.rows = box.GetCount();
    list.rowAt = [&box](int row) {
        CRect r;
        box.GetDropWnd()->GetListBox()->GetItemRect(row, &r);
        return ScreenOf(box.GetDropWnd()->GetListBox(), r.CenterPoint());
    };
    return list;
}

// The frames of the log that keep() takes, each as "[block/item/group: bytes]".
template <class TKeep>
std::string FramesTaken(const std::vector<dspsim::SFrameRecord>& log, TKeep keep)
{
    std::string s;
    for (const dspsim::SFrameRecord& r : log) {
        if (!keep(r))
            continue;
        char head[32];
        std::snprintf(head, sizeof head, "[%d/%d/%d:", r.frame.block, r.frame.item, r.frame.group);
        s += head;
        for (BYTE b : r.frame.payload) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", b);
            s += hex;
        }
        s += "]";
    }
    return s;
}

}  // namespace testsupport
