#include "lineb/ui/DelayDlgTemplate.h"

#include "platform/ui/ControlDefs.h"
#include "resources/TemplateFrame.h"

namespace lineb {

namespace {

constexpr DWORD kDelayDlgKey = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kDelayDlgField = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_CENTER | ES_AUTOHSCROLL;
constexpr DWORD kDelayDlgSpin = WS_VISIBLE | UDS_ARROWKEYS;

}  // namespace

// Each output's field (with its spin to the right) at its loudspeaker over
// the car: front left and right, rear left and right, centre, sub (whose
// spin stays hidden); the four position keys at the seats, the unit key top
// right, the file keys and OK and Cancel along the bottom.
const SDialogTemplate& LineBDelayTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog, 270, 228, "Delay Manager", "System", 10);
        constexpr int places[6][2] = {{18, 87}, {212, 87}, {18, 148}, {212, 148}, {116, 41}, {158, 183}};
        for (int n = 0; n < 6; ++n) {
            const int x = places[n][0], y = places[n][1];
            d.Add(WC_EDIT, "", 9110 + n, x, y, 36, 12, kDelayDlgField)
                .Add(UPDOWN_CLASS, "", 9120 + n, x + 36, y, 8, 12, n == 5 ? UDS_ARROWKEYS : kDelayDlgSpin);
        }
        d.Add(WC_BUTTON, "", 2066, 118, 108, 14, 14, kDelayDlgKey)
            .Add(WC_BUTTON, "", 2067, 134, 108, 14, 14, kDelayDlgKey)
            .Add(WC_BUTTON, "", 2068, 149, 108, 14, 14, kDelayDlgKey)
            .Add(WC_BUTTON, "", 2069, 134, 135, 14, 14, kDelayDlgKey)
            .Add(WC_BUTTON, "", 2260, 201, 22, 56, 14, kDelayDlgKey)
            .Add(WC_BUTTON, "Load", 2269, 9, 211, 57, 14, kDelayDlgKey)
            .Add(WC_BUTTON, "Save", 2270, 74, 211, 57, 14, kDelayDlgKey)
            .Add(WC_BUTTON, "OK", IDOK, 139, 211, 57, 14, kDelayDlgKey)
            .Add(WC_BUTTON, "Cancel", IDCANCEL, 204, 211, 57, 14, kDelayDlgKey);
        return d;
    }();
    return t;
}

}  // namespace lineb
