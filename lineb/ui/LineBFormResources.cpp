// Line B's main form, template 101: 786 x 378 units of Arial 8 (6 x 13), so
// 1179 x 614 pixels over the 1248 x 674 backgrounds. From the top: the
// title band (model label, command keys, connect key, window glyphs), the
// curve display, the row of the selected output's crossover and the form's
// commands, the tab that frames the output equaliser page, and the strips:
// the master column at the left, then one column per output, output 1
// first. What the program keeps but never shows is hidden here; the channel
// keys 8900+n are hidden by the form itself.
#include "lineb/ui/LineBResources.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/TabCtrl.h"
#include "resources/TemplateFrame.h"

namespace lineb {

namespace {

constexpr DWORD kFormShown = WS_VISIBLE;
// Two-state keys draw themselves; the bitmap buttons and the selectors
// make themselves owner-drawn.
constexpr DWORD kFormKey = WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kFormBitKey = WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kFormField = WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL;
constexpr DWORD kFormSpin = UDS_ARROWKEYS;
constexpr DWORD kFormFader = SS_NOTIFY;

// The strips' columns: the master's, then the outputs', in units.
constexpr int kStripTop = 262;
constexpr int kFirstOutputX = 78;
constexpr int kOutputColumn = 118;

void AddTitleBand(SDialogTemplate& d)
{
    d.Add(WC_STATIC, "", 2284, 300, 6, 180, 14, kFormShown | SS_CENTER)
        .Add(WC_EDIT, "", 1002, 300, 6, 180, 14, WS_TABSTOP | ES_AUTOHSCROLL)
        .Add(PROGRESS_CLASS, "", 1414, 300, 21, 180, 4, 0)
        .Add(WC_STATIC, "PosName", 1483, 120, 8, 100, 12, 0)
        .Add(WC_STATIC, "", 1873, 120, 8, 100, 12, 0)
        .Add(WC_STATIC, "", 1970, 4, 4, 16, 16, SS_BITMAP)
        .Add(WC_BUTTON, "Program", 8801, 486, 6, 50, 16, kFormShown | kFormKey)
        .Add(WC_BUTTON, "System", 8802, 540, 6, 50, 16, kFormShown | kFormKey)
        .Add(WC_BUTTON, "Quit", 8804, 594, 6, 50, 16, kFormShown | kFormKey)
        .Add(WC_BUTTON, "Connect", 1413, 650, 6, 54, 16, kFormShown | kFormKey)
        .Add(WC_BUTTON, "", 8800, 710, 6, 40, 12, kFormKey)
        .Add(WC_BUTTON, "Report", 8803, 710, 6, 40, 12, kFormKey)
        .Add(WC_BUTTON, "", 2282, 754, 4, 10, 9, kFormShown | kFormKey)
        .Add(WC_BUTTON, "", 2281, 768, 4, 10, 9, kFormShown | kFormKey);
    // The listening positions and the mode files.
    for (UINT k = 0; k < 4; ++k)
        d.Add(WC_BUTTON, "", 2066 + k, 230 + 16 * static_cast<int>(k), 8, 14, 10, kFormKey);
    d.Add(WC_BUTTON, "Open", 2070, 4, 20, 40, 12, kFormKey)
        .Add(WC_BUTTON, "Save", 2071, 46, 20, 40, 12, kFormKey)
        .Add(WC_STATIC, "", 2072, 120, 20, 100, 8, 0);
}

void AddCommandRow(SDialogTemplate& d)
{
    constexpr int y = 133;
    d.Add(WC_STATIC, "", 1000, 52, 30, 682, 99, kFormShown | SS_NOTIFY)
        .Add(WC_EDIT, "", 5500, 6, y, 40, 12, kFormShown | kFormField)
        .Add(UPDOWN_CLASS, "", 5501, 46, y, 4, 12, kFormSpin)
        .Add(WC_BUTTON, "", 5510, 50, y, 60, 12, kFormShown | kFormBitKey)
        .Add(WC_BUTTON, "", 5511, 112, y, 60, 12, kFormShown | kFormBitKey)
        .Add(WC_EDIT, "", 5502, 186, y, 40, 12, kFormShown | kFormField)
        .Add(UPDOWN_CLASS, "", 5503, 226, y, 4, 12, kFormSpin)
        .Add(WC_BUTTON, "", 5512, 230, y, 60, 12, kFormShown | kFormBitKey)
        .Add(WC_BUTTON, "", 5513, 292, y, 60, 12, kFormShown | kFormBitKey)
        .Add(WC_BUTTON, "Reset", 2228, 370, y, 48, 14, kFormShown | kFormKey)
        .Add(WC_BUTTON, "", 2299, 422, y, 48, 14, kFormShown | kFormKey)
        .Add(WC_BUTTON, "", 2306, 474, y, 48, 14, kFormShown | kFormKey)
        .Add(WC_BUTTON, "editDelay", 2246, 526, y, 10, 14, kFormKey)
        .Add(WC_BUTTON, "link12", 2247, 540, y, 36, 14, kFormShown | kFormKey)
        .Add(WC_BUTTON, "link34", 2248, 580, y, 36, 14, kFormShown | kFormKey)
        .Add(WC_BUTTON, "Link56", 2249, 660, y, 36, 14, kFormKey)
        .Add(WC_BUTTON, "linkall", 2250, 620, y, 36, 14, kFormShown | kFormKey)
        .Add(WC_BUTTON, "", 2064, 730, y, 50, 12, kFormShown | kFormBitKey);
    for (UINT k = 0; k < 3; ++k)
        d.Add(WC_BUTTON, "", 2285 + k, 700 + 10 * static_cast<int>(k), y, 8, 8, kFormBitKey);
    d.Add(WC_TABCONTROL, "", 1368, 0, 150, 786, 108, kFormShown | WS_TABSTOP);
}

void AddStrips(SDialogTemplate& d)
{
    constexpr int y = kStripTop;
    d.Add(WC_BUTTON, "", 2280, 6, y, 40, 12, kFormKey)
        .Add(WC_STATIC, "", 2227, 8, y + 14, 40, 80, kFormShown | kFormFader)
        .Add(WC_EDIT, "", 2225, 8, y + 96, 40, 12, kFormShown | kFormField)
        .Add(UPDOWN_CLASS, "", 2226, 48, y + 96, 4, 12, kFormSpin);
    for (UINT n = 0; n < 6; ++n) {
        const int x = kFirstOutputX + kOutputColumn * static_cast<int>(n);
        d.Add(WC_BUTTON, "", 6703 + n, x + 2, y, 54, 12, kFormShown | kFormKey)
            .Add(WC_BUTTON, "", 8900 + n, x + 2, y, 54, 12, kFormShown | kFormKey)
            .Add(WC_COMBOBOX, "", 8600 + n, x + 58, y, 56, 60, CBS_DROPDOWNLIST | WS_TABSTOP)
            .Add(WC_STATIC, "", 8650 + n, x + 2, y + 14, 33, 80, kFormShown | kFormFader)
            .Add(WC_EDIT, "", 8630 + n, x + 2, y + 96, 33, 12, kFormShown | kFormField)
            .Add(UPDOWN_CLASS, "", 8640 + n, x + 35, y + 96, 4, 12, kFormSpin)
            .Add(WC_BUTTON, "", 6052 + n, x + 40, y + 14, 27, 12, kFormShown | kFormKey)
            .Add(WC_BUTTON, "POL", 1944 + n, x + 70, y + 14, 27, 12, kFormShown | kFormKey)
            .Add(WC_BUTTON, "Line", 2103 + n, x + 100, y + 14, 14, 12, kFormKey);
        // Source-mix toggles: row r of six is 2313 + 6r + n, two by two.
        for (UINT r = 0; r < 4; ++r)
            d.Add(WC_BUTTON, "", 2313 + 6 * r + n, x + 40 + 30 * static_cast<int>(r % 2),
                  y + 30 + 14 * static_cast<int>(r / 2), 27, 12, kFormShown | kFormKey);
        d.Add(WC_EDIT, "", 2300 + n, x + 40, y + 62, 45, 12, kFormShown | kFormField)
            .Add(UPDOWN_CLASS, "", 2307 + n, x + 85, y + 62, 4, 12, kFormSpin)
            .Add(WC_STATIC, "", 8960 + n, x + 40, y + 78, 45, 10, 0)
            .Add(WC_BUTTON, "Up", 8910 + n, x + 88, y + 78, 10, 10, kFormKey)
            .Add(WC_BUTTON, "Down", 8920 + n, x + 100, y + 78, 10, 10, kFormKey)
            .Add(WC_STATIC, "", 1404 + n, x + 104, y + 30, 8, 40, SS_NOTIFY);
    }
}

}  // namespace

const SDialogTemplate& LineBFormTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(WS_CHILD | DS_SETFONT, 786, 378, "", "Arial", 8);
        AddTitleBand(d);
        AddCommandRow(d);
        AddStrips(d);
        return d;
    }();
    return t;
}

}  // namespace lineb
