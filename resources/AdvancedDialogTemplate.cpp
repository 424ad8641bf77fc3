// The advanced settings dialog's template: the input source key and the
// five setting fields down the left, the network address, port and Apply
// under them with the factory-default key, the output list and the limiter
// curve in the middle with the limiter fields below them, the curve option
// and its (hidden) description, the source combo and Cancel on the right.
// The labels are painted on the dialog's background picture, the keys'
// captions on their own pictures.
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IPAddressCtrl.h"
#include "platform/ui/ListCtrl.h"
#include "resources/TemplateFrame.h"

namespace {

constexpr DWORD kAdvShown = WS_VISIBLE;
constexpr DWORD kAdvField = kAdvShown | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL;
// Invisible up-down controls at the field's right edge. Aligned there, an
// up-down takes its width off its field's: they are one unit wide, so the
// fields keep the room their texts need.
constexpr DWORD kAdvSpin = UDS_ALIGNRIGHT | UDS_ARROWKEYS;
// Push buttons: the bitmap buttons make themselves owner-drawn.
constexpr DWORD kAdvKey = kAdvShown | WS_TABSTOP | BS_PUSHBUTTON;
constexpr int kAdvSpinW = 1;

}  // namespace

const SDialogTemplate& AdvancedDialogTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog, 592, 207, "Advanced", "Arial", 8);

        d.Add(WC_BUTTON, "", 2729, 40, 16, 67, 10, kAdvKey);
        // The five setting fields, each with its spin.
        struct SSetting {
            UINT field, spin;
            int y;
            DWORD spinStyle;
        };
        const SSetting settings[5] = {
            {2731, 2732, 37, kAdvSpin | UDS_AUTOBUDDY}, {2791, 2793, 50, kAdvSpin}, {2792, 2794, 64, kAdvSpin},
            {2734, 2735, 96, kAdvSpin | UDS_AUTOBUDDY}, {2765, 2060, 109, kAdvSpin},
        };
        for (const SSetting& s : settings)
            d.Add(WC_EDIT, "", s.field, 95, s.y, 34, 8, kAdvField)
                .Add(UPDOWN_CLASS, "", s.spin, 95 + 34, s.y, kAdvSpinW, 8, s.spinStyle);

        d.Add(WC_IPADDRESS, "", 2739, 56, 140, 73, 10, kAdvShown | WS_TABSTOP)
            .Add(WC_EDIT, "", 2741, 56, 155, 53, 8, kAdvField | ES_NUMBER)
            .Add(WC_BUTTON, "", 2743, 74, 170, 39, 12, kAdvKey)
            .Add(WC_BUTTON, "", 2790, 12, 170, 39, 12, kAdvKey)
            .Add(WC_LISTVIEW, "", 2757, 150, 16, 133, 96,
                 kAdvShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL)
            .Add(WC_STATIC, "", 2764, 292, 16, 128, 96, kAdvShown | SS_NOTIFY);

        // The limiter of the chosen output: attack, release, threshold in
        // dBu and in Vpp.
        struct SLimiter {
            UINT field, spin;
            int x;
        };
        const SLimiter limiter[4] = {{2759, 2762, 149}, {2760, 2763, 233}, {2758, 2761, 319}, {2778, 2780, 386}};
        for (const SLimiter& l : limiter)
            d.Add(WC_EDIT, "", l.field, l.x, 127, 36, 8, kAdvField)
                .Add(UPDOWN_CLASS, "", l.spin, l.x + 36, 127, kAdvSpinW, 8, kAdvSpin);

        d.Add(WC_BUTTON, "", 2797, 148, 154, 50, 9, kAdvKey)
            .Add(WC_STATIC, "", 2805, 150, 164, 193, 20, SS_LEFT)
            .Add(WC_COMBOBOX, "", 2796, 467, 187, 68, 30, kAdvShown | WS_TABSTOP | CBS_DROPDOWN)
            .Add(WC_BUTTON, "", IDCANCEL, 530, 133, 39, 12, kAdvKey);
        return d;
    }();
    return t;
}
