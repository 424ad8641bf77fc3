#include "w740/ui/PageTemplates.h"

#include <algorithm>
#include <climits>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ControlDefs.h"
#include "resources/DialogTemplates.h"
#include "resources/TemplateFrame.h"

namespace w740 {

namespace {

SDialogItem* PtFind(SDialogTemplate& t, UINT id)
{
    for (SDialogItem& item : t.items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// Control id to (x, y); a size of 0 keeps the template's.
void PtPlace(SDialogTemplate& t, UINT id, int x, int y, int cx = 0, int cy = 0)
{
    SDialogItem* item = PtFind(t, id);
    if (!item)
        return;
    const int w = cx > 0 ? cx : item->units.Width();
    const int h = cy > 0 ? cy : item->units.Height();
    item->units = CRect(x, y, x + w, y + h);
}

// Controls first..first+count-1 evenly from (x0, y0) to (x1, y1).
void PtLine(SDialogTemplate& t, UINT first, int count, int x0, int y0, int x1, int y1, int cx = 0, int cy = 0)
{
    for (int k = 0; k < count; ++k) {
        const int x = count > 1 ? x0 + ((x1 - x0) * k * 2 + (count - 1)) / (2 * (count - 1)) : x0;
        const int y = count > 1 ? y0 + ((y1 - y0) * k * 2 + (count - 1)) / (2 * (count - 1)) : y0;
        PtPlace(t, first + static_cast<UINT>(k), x, y, cx, cy);
    }
}

// A plan of controls (the ranges given) moved into the area whose top-left
// corners run from (x0, y0) to (x1, y1), scaled so that it keeps its shape.
struct SPtRange {
    UINT first;
    int count;
};
void PtMapPlan(SDialogTemplate& t, std::initializer_list<SPtRange> ranges, int x0, int y0, int x1, int y1,
               int cx = 0, int cy = 0)
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const SPtRange& r : ranges) {
        for (int k = 0; k < r.count; ++k) {
            if (const SDialogItem* item = PtFind(t, r.first + static_cast<UINT>(k))) {
                left = std::min(left, static_cast<int>(item->units.left));
                top = std::min(top, static_cast<int>(item->units.top));
                right = std::max(right, static_cast<int>(item->units.left));
                bottom = std::max(bottom, static_cast<int>(item->units.top));
            }
        }
    }
    if (left > right)
        return;
    const int w = std::max(1, right - left), h = std::max(1, bottom - top);
    for (const SPtRange& r : ranges) {
        for (int k = 0; k < r.count; ++k) {
            const UINT id = r.first + static_cast<UINT>(k);
            if (const SDialogItem* item = PtFind(t, id)) {
                const int x = x0 + ((static_cast<int>(item->units.left) - left) * (x1 - x0) * 2 + w) / (2 * w);
                const int y = y0 + ((static_cast<int>(item->units.top) - top) * (y1 - y0) * 2 + h) / (2 * h);
                PtPlace(t, id, x, y, cx, cy);
            }
        }
    }
}

// Each key of keys that lies over one of others further right moves left
// until it ends a unit short of that one.
void PtKeepLeftOf(SDialogTemplate& t, SPtRange keys, SPtRange others)
{
    for (int k = 0; k < keys.count; ++k) {
        SDialogItem* key = PtFind(t, keys.first + static_cast<UINT>(k));
        if (!key)
            continue;
        for (int o = 0; o < others.count; ++o) {
            const SDialogItem* other = PtFind(t, others.first + static_cast<UINT>(o));
            CRect both;
            if (other && other->units.left > key->units.left && both.IntersectRect(key->units, other->units))
                key->units.OffsetRect(other->units.left - 1 - key->units.right, 0);
        }
    }
}

const SDialogTemplate& LevelPageTemplate740()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = LevelPageTemplate();
        d.units = CRect(0, 0, 856, 413);
        // The eight output strips across the top.
        PtLine(d, 2696, 8, 31, 43, 523, 43);
        PtLine(d, 3050, 8, 27, 69, 519, 69, 56, 78);
        PtLine(d, 3030, 8, 31, 164, 523, 164, 40, 11);
        PtLine(d, 3060, 8, 31, 176, 523, 176, 40, 14);
        PtLine(d, 3070, 8, 31, 192, 523, 192, 40, 14);
        PtLine(d, 2791, 8, 31, 203, 523, 203);
        PtLine(d, 4800, 8, 27, 210, 521, 210, 39, 8);
        // The six music strips and the master below them.
        PtLine(d, 3020, 6, 52, 247, 654, 247, 15, 12);
        PtLine(d, 3000, 6, 64, 328, 665, 328, 33, 12);
        PtLine(d, 4460, 6, 55, 342, 658, 342);
        PtPlace(d, 2568, 766, 330, 36, 12);
        PtPlace(d, 2570, 759, 251);
        PtPlace(d, 2755, 763, 343);
        PtPlace(d, 2771, 149, 6, 15, 12);
        // The delay plan at the right: fields, then speaker and link buttons
        // over the same plan, and the unit buttons under it.
        PtMapPlan(d, {{6000, 15}}, 589, 5, 779, 207, 44, 12);
        PtMapPlan(d, {{6040, 24}, {6800, 12}}, 635, 29, 761, 187);
        // The plan is narrower than line A's, its keys are not: the link
        // keys of the right side stay clear of the speakers beside them.
        PtKeepLeftOf(d, {6800, 12}, {6040, 24});
        PtLine(d, 2683, 3, 787, 184, 787, 211, 50, 9);
        return d;
    }();
    return t;
}

const SDialogTemplate& InputPageTemplate740()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = InputPageTemplate();
        PtPlace(d, 3952, 9, 7, 825, 146);
        // The fifteen shown band rows under the graph; the hidden ones stay.
        constexpr int kRows = 15, kSpan = 650;
        // The band numbers as tall as their font.
        PtLine(d, 3500, kRows, 36, 167, 36 + kSpan, 167, 29, 12);
        const int fieldTop[3] = {183, 197, 211};
        for (int r = 0; r < 3; ++r) {
            const UINT field = 3550 + 50 * static_cast<UINT>(r), spin = 3700 + 50 * static_cast<UINT>(r);
            PtLine(d, field, kRows, 40, fieldTop[r], 40 + kSpan, fieldTop[r], 21, 8);
            PtLine(d, spin, kRows, 61, fieldTop[r], 61 + kSpan, fieldTop[r], 8, 8);
        }
        PtLine(d, 3850, kRows, 44, 222, 44 + kSpan, 222, 18, 14);
        // The lamps under the tall faders' 121 pixels.
        PtLine(d, 3900, kRows, 48, 285, 48 + kSpan, 285, 16, 12);
        // The channel buttons and the page's commands at the right.
        PtLine(d, 3960, 6, 858, 137, 858, 271);
        PtPlace(d, 3950, 740, 175);
        PtPlace(d, 3951, 740, 216);
        PtPlace(d, 3940, 740, 257);
        PtLine(d, 3956, 3, 858, 341, 858, 393);
        PtLine(d, 3980, 2, 859, 39, 859, 67);
        PtPlace(d, 3967, 731, 339);
        PtPlace(d, 3881, 13, 181);
        PtPlace(d, 3953, 741, 391);
        return d;
    }();
    return t;
}

// The output map's reset question: the text above three keys, emptied,
// default and cancel.
const SDialogTemplate& ReMapTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 200, 70, "提示", "Arial", 9);
        constexpr DWORD kKey = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        d.Add(WC_STATIC, "", 2861, 10, 12, 180, 20, WS_VISIBLE | SS_CENTER)
            .Add(WC_BUTTON, "", 2862, 16, 44, 50, 14, kKey)
            .Add(WC_BUTTON, "", 2863, 75, 44, 50, 14, kKey)
            .Add(WC_BUTTON, "", IDCANCEL, 134, 44, 50, 14, kKey | BS_DEFPUSHBUTTON);
        return d;
    }();
    return t;
}

}  // namespace

std::vector<SResourceTableEntry> PageTemplateRows()
{
    return {{RT_DIALOG, 522, &LevelPageTemplate740()},
            {RT_DIALOG, 382, &InputPageTemplate740()},
            {RT_DIALOG, 711, &ReMapTemplate()}};
}

}  // namespace w740
