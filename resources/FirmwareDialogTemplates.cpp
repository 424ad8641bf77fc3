// The help dialog's template: the program's picture on the left, the
// version lines beside it, the firmware, language and quit keys below.
#include "platform/ui/Button.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/Resources.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kKey = kShown | WS_TABSTOP | BS_PUSHBUTTON;

SDialogTemplate Make(int cx, int cy, const char* caption)
{
    SDialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.units = CRect(0, 0, cx, cy);
    t.caption = caption;
    t.fontFace = "Arial";
    t.pointSize = 9;
    return t;
}

const SDialogTemplate& VersionTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = Make(223, 90, "Help");
        d.Add(WC_STATIC, "", 2065, 1, 12, 73, 61, kShown | SS_BITMAP)
            .Add(WC_STATIC, "", 1876, 83, 5, 63, 8, kShown)
            .Add(WC_STATIC, "", 1877, 85, 19, 130, 8, kShown)
            .Add(WC_STATIC, "Static", 1875, 85, 29, 130, 8, kShown)
            .Add(WC_STATIC, "Karaoke processor editor", 1894, 84, 41, 130, 8, kShown)
            .Add(WC_STATIC, "Digital audio processor", 1895, 84, 51, 130, 8, kShown)
            .Add(WC_BUTTON, "Firmware Update", 1874, 80, 70, 64, 14, kKey)
            .Add(WC_BUTTON, "Chinese", 2858, 148, 70, 34, 14, kKey)
            .Add(WC_BUTTON, "Quit", 8802, 186, 70, 34, 14, kKey);
        return d;
    }();
    return t;
}

}  // namespace

void RegisterFirmwareDialogTemplates()
{
    RegisterResourceTable(RT_DIALOG, 269, &VersionTemplate());
}
