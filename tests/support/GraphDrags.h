#pragma once
// A drag on a response graph as the user makes it: the pointer onto the
// filter's handle (from beside it), the button pressed there, a move to a point of the graph
// (beyond its plot, the filter stops at the plot's end) and the button let
// go there, and the graph's report of the release taken; the pointer stays
// where it was let go.
#include "controls/FStatic.h"
#include "model/Filter.h"
#include "model/ModelLock.h"
#include "support/UiHarness.h"

namespace testsupport {

inline void DragGraphHandle(CUiHarness& ui, CFStatic& graph, const CFilter& filter, CPoint to)
{
    CPoint from;
    {
        CModelLock lock;
        from = filter.GetHandleRect().CenterPoint();
    }
    // Two moves onto it: the first lets go of a crossover filter still
    // taken, the second finds the handle.
    ui.MouseMove(&graph, CPoint(from.x + 1, from.y));
    ui.RunUntilIdle();
    ui.MouseMove(&graph, from);
    ui.RunUntilIdle();
    ui.MouseDown(&graph, from);
    ui.RunUntilIdle();
    ui.MouseMove(&graph, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), MK_LBUTTON);
    ui.MouseMove(&graph, to, MK_LBUTTON);
    ui.RunUntilIdle();
    ui.MouseUp(&graph, to);
    ui.RunUntilIdle();
    // The graph reports the release on its next notice, long before a hand
    // could reach another control: what the owner does then (the focus to
    // the band's field) comes before whatever the test does next.
    ui.Advance(graph.GetNoticeMs());
}

}  // namespace testsupport
