#include "lineb/ui/LineBDialogResources.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlDefs.h"
#include "resources/TemplateFrame.h"

namespace lineb {

namespace {

constexpr DWORD kSysShown = WS_VISIBLE;
constexpr DWORD kSysDropList = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

// The System dialog: only the source row shows. The six limiter strips
// (group box, three labels, threshold and attack fields with their spins,
// release list) are made hidden, one over another; nothing shows them.
const SDialogTemplate& LineBSystemTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog, 171, 68, "", "Arial", 10);
        d.Add(WC_STATIC, "Source", 2061, 40, 36, 29, 8, kSysShown | SS_LEFT)
            .Add(WC_COMBOBOX, "", 2063, 73, 34, 48, 134, kSysShown | kSysDropList);
        static const char* const kLabels[3] = {"DBu", "At.Time", "Re.Time"};
        for (UINT n = 0; n < 6; ++n) {
            d.Add(WC_BUTTON, "", 2297 + n, 4, 2, 163, 30, BS_GROUPBOX)
                .Add(WC_STATIC, kLabels[n % 3], 5600 + n, 8, 12, 30, 8, SS_LEFT)
                .Add(WC_EDIT, "", 5620 + n, 40, 10, 30, 12, WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL)
                .Add(UPDOWN_CLASS, "", 5650 + n, 70, 10, 10, 12, UDS_ALIGNRIGHT | UDS_ARROWKEYS)
                .Add(WC_EDIT, "", 5630 + n, 82, 10, 30, 12, WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL)
                .Add(UPDOWN_CLASS, "", 5660 + n, 112, 10, 10, 12, UDS_ALIGNRIGHT | UDS_ARROWKEYS)
                .Add(WC_COMBOBOX, "", 5640 + n, 124, 10, 40, 80, kSysDropList);
        }
        return d;
    }();
    return t;
}

const char kLineBStartPrintFailed[] = "Could not start print job.";

}  // namespace

void AddLineBDialogResources(std::vector<SResourceTableEntry>& tables)
{
    tables.push_back({RT_DIALOG, 108, &LineBSystemTemplate()});
    tables.push_back({RT_STRING, 61702, kLineBStartPrintFailed});
}

}  // namespace lineb
