// Template 136 of line B: the output equaliser page, 1004 x 335 dialog units
// in Arial 7. Thirty-one band columns across the top, the mode, reset and
// all-bypass keys to their right, and the lower block (crossover, limiter,
// gain, "All ByPass") below. The columns and keys lie within the main
// form's tab area (1179 x 176 px, 943 x 128 units), where the page is
// shown; the lower block lies outside it. Every spin is hidden.
#include "lineb/ui/LineBResources.h"

#include "platform/base/String.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlDefs.h"
#include "resources/TemplateFrame.h"

namespace lineb {

namespace {

constexpr DWORD kEqShown = WS_VISIBLE;
// Fields centred without a border; the spins keep the arrow keys.
constexpr DWORD kEqField = kEqShown | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL;
constexpr DWORD kEqSpin = UDS_ARROWKEYS;
constexpr DWORD kEqKey = kEqShown | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kEqList = kEqShown | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL;

// Band 1's column at x 10, band 31's at x 810, evenly between.
int EqColumnX(int band)
{
    return 10 + (800 * band + 15) / 30;
}

}  // namespace

const SDialogTemplate& LineBOutputPageTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(WS_CHILD | DS_SETFONT, 1004, 335, "", "Arial", 7);
        for (int b = 0; b < 31; ++b) {
            const int x = EqColumnX(b);
            const UINT i = static_cast<UINT>(b);
            CString label;
            label.Format("%d", b + 1);
            // The number's 16-px font needs 11 units (15 px) of height.
            d.Add(WC_STATIC, label, 5280 + i, x - 2, 2, 22, 11, kEqShown | SS_CENTER)
                .Add(WC_EDIT, "", 5200 + i, x, 14, 22, 8, kEqField)
                .Add(UPDOWN_CLASS, "", 5240 + i, x + 22, 14, 8, 8, kEqSpin)
                .Add(WC_EDIT, "", 4500 + i, x, 26, 22, 8, kEqField)
                .Add(UPDOWN_CLASS, "", 4540 + i, x + 22, 26, 8, 8, kEqSpin)
                .Add(WC_EDIT, "", 5000 + i, x, 38, 22, 8, kEqField)
                .Add(UPDOWN_CLASS, "", 5040 + i, x + 22, 38, 8, 8, kEqSpin)
                .Add(WC_STATIC, "", 5100 + i, x + 1, 47, 20, 61, kEqShown | SS_NOTIFY)
                .Add(WC_BUTTON, "BY", 5320 + i, x + 5, 110, 16, 12, kEqKey);
        }
        d.Add(WC_BUTTON, "BY", 5686, 870, 14, 40, 14, kEqKey)
            .Add(WC_BUTTON, "BY", 5687, 870, 46, 40, 14, kEqKey)
            .Add(WC_BUTTON, "ALLBYPASS", 1976, 870, 78, 40, 14, kEqKey)
            // The lower block: crossover high-pass (418) and low-pass (470).
            .Add(WC_COMBOBOX, "", 1001, 418, 160, 48, 80, kEqList)
            .Add(WC_EDIT, "", 1004, 418, 185, 40, 10, kEqField)
            .Add(UPDOWN_CLASS, "", 1351, 458, 185, 8, 10, kEqSpin)
            .Add(WC_COMBOBOX, "", 1014, 418, 203, 48, 80, kEqList)
            .Add(WC_COMBOBOX, "", 1013, 470, 160, 48, 80, kEqList)
            .Add(WC_EDIT, "", 1005, 470, 185, 40, 10, kEqField)
            .Add(UPDOWN_CLASS, "", 1352, 510, 185, 8, 10, kEqSpin)
            .Add(WC_COMBOBOX, "", 1015, 470, 203, 48, 80, kEqList)
            // Limiter threshold, attack and release.
            .Add(WC_EDIT, "", 1010, 562, 175, 40, 10, kEqField)
            .Add(UPDOWN_CLASS, "", 1308, 602, 175, 8, 10, kEqSpin)
            .Add(WC_EDIT, "", 1609, 562, 197, 40, 10, kEqField)
            .Add(UPDOWN_CLASS, "", 1613, 602, 197, 8, 10, kEqSpin)
            .Add(WC_COMBOBOX, "", 1614, 562, 218, 48, 80, kEqList)
            .Add(WC_EDIT, "", 1625, 401, 320, 30, 10, kEqField)
            .Add(UPDOWN_CLASS, "", 1626, 431, 320, 8, 10, kEqSpin)
            .Add(WC_BUTTON, "All ByPass", 1870, 59, 201, 60, 10, kEqShown | WS_TABSTOP | BS_AUTOCHECKBOX);
        return d;
    }();
    return t;
}

}  // namespace lineb
