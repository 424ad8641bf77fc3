// The output page's template: the frame's own controls, the band rows, the
// crossover, the speaker layout with its delay fields, the links, master and
// polarity controls. Laid out in pixels over the page's 1248 x 652
// background and written in the template's dialog units (Arial 7: 5 x 11).
// The strips are made and placed by the page.
#include "platform/base/String.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/TemplateFrame.h"

namespace {

constexpr DWORD kOutShown = WS_VISIBLE;
constexpr DWORD kOutButton = kOutShown | WS_TABSTOP | BS_PUSHBUTTON;
// The sounding buttons draw only as owner-drawn controls.
constexpr DWORD kOwnerDrawn = kOutShown | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kOutField = WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL;  // + kOutShown where shown
constexpr DWORD kPicture = SS_BITMAP;

// Pixels of Arial 7's dialog units, rounded to the nearest unit.
int UnitsX(int px) { return (px * 4 + 2) / 5; }
int UnitsY(int px) { return (px * 8 + 5) / 11; }

struct CPixelLayout {
    SDialogTemplate& t;
    CPixelLayout& Add(const char* cls, const char* text, UINT id, int x, int y, int w, int h, DWORD style)
    {
        t.Add(cls, text, id, UnitsX(x), UnitsY(y), UnitsX(w), UnitsY(h), style);
        return *this;
    }
};

CString Number(int n)
{
    CString s;
    s.Format("%d", n);
    return s;
}

}  // namespace

const SDialogTemplate& OutputPageTemplate()
{
    static const SDialogTemplate t = [] {
        // Created hidden; the view shows it.
        SDialogTemplate d = MakeTemplate(WS_CHILD | DS_SETFONT, 1195, 641, "", "Arial", 7);
        CPixelLayout p{d};

        p.Add(WC_STATIC, "", 4000, 8, 8, 980, 232, kOutShown | SS_NOTIFY);
        p.Add(WC_BUTTON, "", 5688, 1000, 168, 120, 72, kOutButton | WS_DISABLED);

        // Band rows: one column of 98 px per band, the fields on the left,
        // the fader (as wide as its picture, 50 px) on the right; rows
        // 10-14 hidden.
        for (int b = 0; b < 15; ++b) {
            const int x = 8 + 98 * (b % 10);
            const DWORD shown = b < 10 ? kOutShown : 0;
            const UINT i = static_cast<UINT>(b);
            const CString label = Number(b + 1);
            p.Add(WC_STATIC, label.GetString(), 5280 + i, x, 250, 40, 16, shown | SS_CENTER)
                .Add(WC_EDIT, "", 5200 + i, x, 270, 46, 18, kOutField | shown)
                .Add(UPDOWN_CLASS, "", 5240 + i, x + 46, 270, 2, 18, 0)
                .Add(WC_EDIT, "", 4500 + i, x, 294, 46, 18, kOutField | shown)
                .Add(UPDOWN_CLASS, "", 4540 + i, x + 46, 294, 2, 18, 0)
                .Add(WC_EDIT, "", 5000 + i, x, 318, 46, 18, kOutField | shown)
                .Add(UPDOWN_CLASS, "", 5040 + i, x + 46, 318, 2, 18, 0)
                .Add(WC_BUTTON, "BY", 5320 + i, x, 344, 40, 18, (kOwnerDrawn & ~kOutShown) | shown)
                .Add(WC_STATIC, "", 5100 + i, x + 48, 250, 50, 83, shown | SS_NOTIFY);
        }
        // The gain row's legend, shown in graphic mode only.
        p.Add(WC_BUTTON, "", 5311, 990, 270, 36, 16, (kOutButton & ~kOutShown) | WS_DISABLED);
        // Kind buttons of the first and the last band, shelf slope selectors.
        p.Add(WC_BUTTON, "", 2820, 8, 372, 42, 21, kOutButton)
            .Add(WC_BUTTON, "", 2818, 52, 372, 42, 21, kOutButton)
            .Add(WC_BUTTON, "", 2821, 990, 299, 42, 21, kOutButton)
            .Add(WC_BUTTON, "", 2822, 990, 327, 42, 21, kOutButton)
            .Add(WC_BUTTON, "", 2823, 8, 400, 80, 20, kOutButton)
            .Add(WC_BUTTON, "", 2824, 990, 355, 80, 20, kOutButton)
            .Add(WC_BUTTON, "", 2825, 400, 355, 80, 20, kOutButton & ~kOutShown);
        // Equaliser commands, one under the other (their pictures are 100
        // pixels wide).
        p.Add(WC_BUTTON, "ALLBYPASS", 1976, 1090, 252, 100, 26, kOwnerDrawn)
            .Add(WC_BUTTON, "", 5686, 1090, 312, 100, 26, kOwnerDrawn)
            .Add(WC_BUTTON, "", 5687, 1090, 282, 100, 26, kOwnerDrawn);

        // Crossover: high-pass above, low-pass below.
        constexpr UINT kHpfSlopes[4] = {2848, 2852, 2854, 2857};
        constexpr UINT kLpfSlopes[4] = {2849, 2853, 2856, 2858};
        for (int k = 0; k < 2; ++k) {
            const int y = k == 0 ? 12 : 92;
            p.Add(WC_EDIT, "", k == 0 ? 1004 : 1005, 1000, y, 60, 18, kOutField | kOutShown)
                .Add(UPDOWN_CLASS, "", k == 0 ? 1351 : 1352, 1060, y, 12, 18, 0)
                .Add(WC_BUTTON, "", k == 0 ? 2850 : 2851, 1070, y, 40, 18, kOutButton)
                .Add(WC_BUTTON, "", k == 0 ? 1010 : 1011, 1000, y + 26, 80, 20, kOutButton)
                .Add(WC_BUTTON, "", k == 0 ? 1012 : 1013, 1090, y + 26, 80, 20, kOutButton);
            for (int s = 0; s < 4; ++s)
                p.Add(WC_BUTTON, "", k == 0 ? kHpfSlopes[s] : kLpfSlopes[s], 1000 + 50 * s, y + 54, 46, 18, kOutButton);
        }

        // Speaker layout left of the strips, a room seen from above: front
        // ways at the top, centre between them, rear ways below, subwoofers
        // at the bottom; each channel button beside its delay field, group
        // links between the ways they join. All hidden until an output
        // holds their role; roles that share a field share its place.
        struct SPlace {
            int x, y;
        };
        // Channel buttons 4600..4623 (centre woofer, centre tweeter, centre
        // full, front left woofer, midrange, tweeter, mid-tweeter,
        // mid-woofer, full, front right likewise, rear left woofer,
        // tweeter, rear right woofer, tweeter, rear full left and right,
        // subwoofers left, right, mono).
        static const SPlace buttons[24] = {
            {110, 478}, {110, 456}, {110, 478}, {10, 500},  {10, 478},  {10, 456},  {10, 478},  {10, 478},
            {10, 478},  {282, 500}, {282, 478}, {282, 456}, {282, 478}, {282, 478}, {282, 478}, {10, 582},
            {10, 560},  {282, 582}, {282, 560}, {10, 582},  {282, 582}, {80, 612},  {176, 612}, {128, 590},
        };
        for (int k = 0; k < 24; ++k)
            p.Add(WC_BUTTON, "", 4600 + static_cast<UINT>(k), buttons[k].x, buttons[k].y, 15, 16, kOutButton & ~kOutShown);
        static const SPlace fields[15] = {
            {28, 456},  {28, 478},  {28, 500},  {236, 456}, {236, 478}, {236, 500}, {128, 456}, {128, 478},
            {28, 560},  {28, 582},  {236, 560}, {236, 582}, {98, 612},  {194, 612}, {146, 590},
        };
        for (int k = 0; k < 15; ++k) {
            const int x = fields[k].x, y = fields[k].y;
            p.Add(WC_EDIT, "", 6000 + static_cast<UINT>(k), x, y, 44, 18, kOutField)
                .Add(UPDOWN_CLASS, "", 6020 + static_cast<UINT>(k), x + 44, y, 4, 18, 0);
        }
        static const SPlace links[12] = {{76, 467},  {76, 467},  {76, 467},  {76, 489},  {200, 467}, {200, 467},
                                         {200, 467}, {200, 489}, {76, 571},  {200, 571}, {174, 467}, {146, 632}};
        for (int k = 0; k < 12; ++k)
            p.Add(WC_BUTTON, "", 6800 + static_cast<UINT>(k), links[k].x, links[k].y, 30, 16, kOutButton & ~kOutShown);
        // Delay unit, output-map import.
        p.Add(WC_BUTTON, "", 2683, 1090, 342, 36, 18, kOutButton)
            .Add(WC_BUTTON, "", 2684, 1130, 342, 36, 18, kOutButton)
            .Add(WC_BUTTON, "", 2685, 1170, 342, 36, 18, kOutButton)
            .Add(WC_BUTTON, "", 4704, 1090, 366, 80, 20, kOutButton)
            .Add(WC_BUTTON, "", 4703, 1172, 366, 72, 22, kOutButton);

        // Pair links with their marks; master; polarity; level page; connect.
        p.Add(WC_BUTTON, "", 4702, 1090, 394, 50, 20, kOutButton)
            .Add(WC_BUTTON, "", 4700, 1142, 394, 50, 20, kOutButton)
            .Add(WC_BUTTON, "", 4701, 1194, 394, 50, 20, kOutButton)
            .Add(WC_STATIC, "#708", 5080, 1090, 418, 50, 8, kOutShown | kPicture)
            .Add(WC_STATIC, "#708", 5081, 1142, 418, 50, 8, kOutShown | kPicture)
            .Add(WC_STATIC, "#708", 5082, 1194, 418, 50, 8, kOutShown | kPicture)
            .Add(WC_STATIC, "#539", 2571, 1090, 450, 50, 120, kOutShown | kPicture | SS_NOTIFY)
            .Add(WC_EDIT, "", 2572, 1150, 470, 52, 18, kOutField | kOutShown)
            .Add(UPDOWN_CLASS, "", 2573, 1202, 470, 12, 18, 0)
            .Add(WC_BUTTON, "", 2574, 1150, 494, 31, 14, kOutButton)
            .Add(WC_BUTTON, "", 2844, 1150, 516, 18, 23, kOutButton)
            .Add(WC_BUTTON, "", 2855, 1172, 516, 18, 23, kOutButton)
            .Add(WC_BUTTON, "", 4001, 1150, 552, 31, 14, kOutButton)
            .Add(WC_STATIC, "#5084", 5084, 1186, 550, 40, 18, kOutShown | kPicture)
            .Add(WC_STATIC, "#5085", 5085, 1186, 550, 40, 18, kPicture)
            .Add(WC_BUTTON, "", 5689, 1090, 600, 72, 22, kOutButton)
            // The connect key's copy: hidden and disabled, it only keeps the
            // connect key's pictures.
            .Add(WC_BUTTON, "", 2830, 1170, 600, 72, 22, (kOwnerDrawn & ~kOutShown) | WS_DISABLED);
        return d;
    }();
    return t;
}
