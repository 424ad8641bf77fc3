// The help dialog's template (the program's picture on the left, the
// version lines beside it, the firmware, language and quit keys below) and
// the firmware update dialog's (the update file in its frame, the status
// line, the bar and the keys; the window is cut to 397 x 160 pixels when
// it opens, a client area of 391 x 135, so what it shows lies in the top 75
// units with a margin under the keys, and the controls it keeps hidden lie
// below).
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/Resources.h"
#include "resources/TemplateFrame.h"

namespace {

constexpr DWORD kFwShown = WS_VISIBLE;
constexpr DWORD kFwKey = kFwShown | WS_TABSTOP | BS_PUSHBUTTON;

SDialogTemplate Make(int cx, int cy, const char* caption)
{
    return MakeTemplate(kPopupDialog | DS_CENTER, cx, cy, caption, "Arial", 9);
}

const SDialogTemplate& VersionTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = Make(223, 90, "Help");
        d.Add(WC_STATIC, "", 2065, 1, 12, 73, 61, kFwShown | SS_BITMAP)
            .Add(WC_STATIC, "", 1876, 83, 5, 63, 8, kFwShown)
            .Add(WC_STATIC, "", 1877, 85, 19, 130, 8, kFwShown)
            .Add(WC_STATIC, "Static", 1875, 85, 29, 130, 8, kFwShown)
            .Add(WC_STATIC, "Karaoke processor editor", 1894, 84, 41, 130, 8, kFwShown)
            .Add(WC_STATIC, "Digital audio processor", 1895, 84, 51, 130, 8, kFwShown)
            .Add(WC_BUTTON, "Firmware Update", 1874, 80, 70, 64, 14, kFwKey)
            .Add(WC_BUTTON, "Chinese", 2858, 148, 70, 34, 14, kFwKey)
            .Add(WC_BUTTON, "Quit", 8802, 186, 70, 34, 14, kFwKey);
        return d;
    }();
    return t;
}

const SDialogTemplate& UpgradeTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = Make(223, 158, "软件升级");
        constexpr DWORD kGroup = kFwShown | BS_GROUPBOX;
        constexpr DWORD kRadio = WS_TABSTOP | BS_AUTORADIOBUTTON;
        d.Add(WC_BUTTON, "Hex File", 1889, 5, 3, 213, 30, kGroup)
            .Add(WC_EDIT, "", 1882, 12, 15, 148, 12, kFwShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL)
            .Add(WC_BUTTON, "Browse file", 1883, 166, 14, 48, 14, kFwKey)
            .Add(WC_STATIC, "", 1886, 5, 36, 213, 10, kFwShown | SS_CENTER)
            .Add(PROGRESS_CLASS, "", 1414, 5, 47, 213, 10, kFwShown)
            .Add(WC_BUTTON, "Update", 1881, 102, 59, 54, 14, kFwKey)
            .Add(WC_BUTTON, "Cancel", 1891, 164, 59, 54, 14, kFwKey)
            // Kept hidden: the ways of connecting are offered by a popup.
            .Add(WC_STATIC, "Hex File", 1878, 5, 90, 60, 8, 0)
            .Add(WC_STATIC, "Update Tool", 1887, 70, 90, 60, 8, 0)
            .Add(WC_BUTTON, "Communication interface", 1890, 5, 102, 213, 44, BS_GROUPBOX)
            .Add(WC_BUTTON, "USB", 1798, 12, 116, 40, 10, kRadio | WS_GROUP)
            .Add(WC_BUTTON, "WIFI", 1880, 56, 116, 40, 10, kRadio)
            .Add(WC_BUTTON, "COM", 1888, 100, 116, 40, 10, kRadio)
            .Add(WC_COMBOBOX, "", 1898, 146, 114, 66, 60, WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL);
        return d;
    }();
    return t;
}

}  // namespace

void RegisterFirmwareDialogTemplates()
{
    RegisterDialogTemplate<&VersionTemplate>(269);
    RegisterDialogTemplate<&UpgradeTemplate>(270);
}
